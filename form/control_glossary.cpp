#include "form/control_glossary.h"

#include <algorithm>
#include <array>

#include "form/control_table.h"

namespace qv {
namespace {

// Sign rule: a "-" as the first character of a degrees (hours) text makes the
// minutes of the pair negative too; the minutes box itself takes no sign.
constexpr const char* kSignInDegrees =
    "Type the sign here: with a \"-\" as the first character the arc minutes count negative too (\"-0\" "
    "and 30 is minus half a degree).";
// Shared by the minutes boxes of declination, longitude and latitude. The time zone has its own
// wording, because its sign is typed in the hours.
constexpr const char* kSignFromDegrees = "No sign here: the sign typed in the degrees applies.";
constexpr const char* kMinutesOfArc = "Arc minutes, 0 to below 60; decimals allowed.";

// This sentence goes to boxes, whose typed text survives the disabling; the next one goes to
// labels, which have no typed text to keep.
constexpr const char* kNotForFixedStar = "Not used for a fixed star: then disabled, its text kept.";
constexpr const char* kGreyForFixedStar = "Greyed out for a fixed star.";

// The four tabulated rows, top to bottom: the date each is for, and what the
// date label says of it.
struct TabulatedRow {
  // Set into the middle of a text, after "0h UTC of " and after ", ", so it starts in lower case
  // and has no full stop.
  const char* date;
  const char* label_hint;
};
// The position is the row number r, from which the control names are computed, so a new order here
// would put the words on the wrong row. Position 1 must stay the Date: AddTabulatedRow treats that
// row differently.
constexpr std::array<TabulatedRow, 4> kRows{{
    {"the Previous Date", "The Date minus the tabular interval."},
    {"the Date", "The Date itself, where the output starts."},
    {"the Next Date", "The Date plus the tabular interval."},
    {"the Third Date", "The Date plus twice the tabular interval."},
}};

// The five boxes of a tabulated row and their unit labels, left to right.
struct RowColumn {
  const char* what;  // followed by ", " and the row's date
  const char* unit;
  const char* hint;
  // Carries no date, so the labels of one column read alike in all four rows; TEXT8 and TEXT13 are
  // both "Unit of the right ascension: hours". The entry's describes field tells them apart, EDIT1
  // for one and EDIT6 for the other.
  const char* label_what;
};
// The position is the column number c and takes part in the control names as well. AddTabulatedRow
// takes position 4 for the distance, so that column must stay last.
constexpr std::array<RowColumn, 5> kColumns{{
    {"Right ascension, hours", "Hours of right ascension, 0 to 23.", "",
     "Unit of the right ascension: hours"},
    {"Right ascension, minutes of time", "Minutes of time, 0 to below 60; decimals allowed.",
     "Minutes of time, not arc minutes: 60 of them make one hour.",
     "Unit of the right ascension: minutes of time"},
    {"Declination, degrees", "Whole degrees, -90 to +90.", kSignInDegrees,
     "Unit of the declination: degrees"},
    {"Declination, arc minutes", kMinutesOfArc, kSignFromDegrees,
     "Unit of the declination: arc minutes"},
    {"Distance",
     "Kilometres for the Moon, astronomical units (AU) for the Sun and a planet: the label beside the "
     "box shows which.",
     "Must not be empty or 0 for the Moon, the Sun or a planet: the output run would end the program "
     "with an error.",
     "Unit of the distance: km for the Moon, AU for the Sun and a planet"},
}};

// Joins two texts with one space and leaves out an empty one, so that optional parts cause no
// stray space at either end. It adds no punctuation: each part must bring its own full stop.
std::string Sentences(std::string a, const std::string& b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return a + " " + b;
}

// Row r (0 to 3) is the date label TEXT(r+1), the boxes EDIT(5r+1) ... EDIT(5r+5)
// and their unit labels TEXT(5r+8) ... TEXT(5r+12).
void AddTabulatedRow(std::vector<GlossaryEntry>& glossary, int r) {
  // r is not checked here; it must be 0 to 3, which the loop in BuildGlossary keeps to.
  const TabulatedRow& row = kRows[r];
  const bool date_row = r == 1;
  // The date label belongs to all five boxes of its row, so its describes field stays empty. For r
  // = 0 this makes TEXT1, "Date label: 0h UTC of the Previous Date". The Date's own label gets no
  // sentence on greying out, since a fixed star still uses that row.
  glossary.push_back({"TEXT" + std::to_string(r + 1), std::string("Date label: 0h UTC of ") + row.date,
                      "",
                      Sentences(Sentences(row.label_hint,
                                          "The row beside it takes the almanac values for this moment; "
                                          "rewritten whenever the Date or the interval changes."),
                                date_row ? "" : kGreyForFixedStar),
                      ""});
  for (int c = 0; c < 5; ++c) {
    const RowColumn& column = kColumns[c];
    const std::string box = TabulatedBox(r, c);
    const bool distance = c == 4;
    std::string hint = column.hint;
    // Only the first four boxes of the Date's row, EDIT6 to EDIT9, matter to a fixed star. Its
    // distance, EDIT10, falls to the other branch like every box of the other three rows.
    if (date_row && !distance)
      hint = Sentences(hint, "A fixed star needs only the right ascension and declination of the Date.");
    else
      hint = Sentences(hint, kNotForFixedStar);
    glossary.push_back({box, std::string(column.what) + ", " + row.date, column.unit, hint, ""});
    // For the Next Date's arc minutes, r = 2 and c = 3, the label is TEXT21 (10 + 3 + 8) and its
    // box EDIT14 (10 + 3 + 1). The label follows its box, which keeps the screen order of the
    // control table.
    glossary.push_back({"TEXT" + std::to_string(5 * r + c + 8), column.label_what, "",
                        date_row && !distance ? "" : kGreyForFixedStar, box});
  }
}

// Entries are written by hand in the order of the control table. A control added to that table
// needs its entry at the same place here, as nothing in this function compares the two lists.
std::vector<GlossaryEntry> BuildGlossary() {
  std::vector<GlossaryEntry> g;
  // The Date.
  g.push_back({"TEXT30", "The Date", "",
               "Year, month and day of the Date: the output starts at 0h UTC of it.", ""});
  // Five values leave caption false: "AD" stands beside the year box but does not name it, so it
  // must not be spoken in place of the box's own name.
  g.push_back({"TEXT31", "Year of the Date (AD)", "", "", "EDIT32"});
  // The Gregorian calendar has no 29 February in 2100, so a user who compares the date labels with
  // a calendar needs the leap year sentence.
  g.push_back({"EDIT32", "Year of the Date", "Year AD, for example 2008.",
               "Every year divisible by 4 counts as a leap year, 2100 too. A change rewrites the four "
               "date labels.",
               ""});
  g.push_back({"COMBO1", "Month of the Date", "January to December.",
               "Choosing a month rewrites the four date labels.", ""});
  // By this rule 31 February is 2 March in 2008, a leap year, and 3 March in 2009.
  g.push_back({"EDIT33", "Day of the month of the Date", "Day of the month, 1 to 31.",
               "Not checked against the month: 31 February counts on into March. A change rewrites the "
               "four date labels.",
               ""});
  g.push_back({"TEXT32", "Day of the month of the Date", "", "", "EDIT33"});
  g.push_back({"BUTTON1", "Step forward to the Next Date", "",
               "Moves the Date forward by the tabular interval and every row up by one; the Third "
               "Date's row is emptied for the new values. Disabled for a fixed star.",
               ""});
  g.push_back({"BUTTON2", "Step back to the Previous Date", "",
               "Moves the Date back by the tabular interval and every row down by one; the Previous "
               "Date's row is emptied for the new values. Disabled for a fixed star.",
               ""});
  // Target kind and radius.
  g.push_back({"TEXT33", "Target kind: the body whose almanac data are typed", "",
               "Moon, Sun, Planet or Fixed Star; each sets the distance unit, the tabular interval and "
               "the radius.",
               ""});
  // The form opens in this same state: the control table starts with RADIO1 on, "1" in EDIT21 and
  // "1737" in EDIT34.
  g.push_back({"RADIO1", "Target kind: Moon", "",
               "Distances in km. Sets the tabular interval to 1 day and the radius to 1737 km, also "
               "when it is on already.",
               ""});
  g.push_back({"RADIO2", "Target kind: Sun", "",
               "Distances in AU. Sets the tabular interval to 1 day and the radius to 696000 km, also "
               "when it is on already.",
               ""});
  // One radius is set whichever planet is meant, and choosing the kind again would replace a typed
  // one; hence the advice to type the radius afterwards.
  g.push_back({"RADIO7", "Target kind: Planet", "",
               "Distances in AU. Sets the tabular interval to 10 days and the radius to 3397 km: type "
               "your planet's radius after choosing it.",
               ""});
  // The same facts are told again at the controls concerned, through the two fixed star sentences
  // and in the texts of BUTTON1, BUTTON2, EDIT34 and EDIT21. A change of what a fixed star
  // disables touches all of them.
  g.push_back({"RADIO3", "Target kind: Fixed Star", "",
               "Needs only the right ascension and declination of the Date: the other rows, the "
               "distances, the radius, the interval and the stepping buttons are disabled, their texts "
               "kept; the interval becomes 1 day.",
               ""});
  // The last value sets caption: "Radius" names the box EDIT34. The "km" label after the box
  // describes it too, but stays a mere unit.
  g.push_back({"TEXT52", "Radius of the body", "", kGreyForFixedStar, "EDIT34", true});
  // A sphere of radius r seen from distance d spans twice the arcsine of r / d, which has no value
  // once r is greater than d; hence the condition in the hint.
  g.push_back({"EDIT34", "Radius of the body in kilometres",
               "Kilometres, for example 1737 for the Moon.",
               "Gives the apparent diameter; it must be smaller than the body's distance from the "
               "observer. Not used for a fixed star.",
               ""});
  g.push_back({"TEXT53", "Unit of the radius: kilometres", "", kGreyForFixedStar, "EDIT34"});
  // Tabular interval and column heads.
  g.push_back({"TEXT28", "Tabular interval", "", kGreyForFixedStar, "EDIT21", true});
  // The control table lets this box take at most two digits, so 0 and an empty text are the only
  // entries outside 1 to 99 that typing can produce, and the hint names both.
  g.push_back(
      {"EDIT21", "Tabular interval in days", "Days between two tabulated dates, 1 to 99.",
       "The date labels follow it and the output covers this many days. It must not be 0 or empty: the "
       "output run would end the program with an error. Disabled for a fixed star, which always uses 1.",
       ""});
  g.push_back({"TEXT29", "Unit of the tabular interval: days", "", kGreyForFixedStar, "EDIT21"});
  // The three column heads stand above boxes of all four rows, so they name no single control in
  // describes.
  g.push_back({"TEXT5", "Column: right ascension at 0h UTC, hours and minutes of time", "", "", ""});
  g.push_back({"TEXT6", "Column: declination at 0h UTC, degrees and arc minutes", "",
               "The sign goes in the degrees box and applies to the arc minutes too.", ""});
  g.push_back({"TEXT7", "Column: distance at 0h UTC",
               "Kilometres for the Moon, AU for the Sun and a planet.", kGreyForFixedStar, ""});
  // Each call adds 11 entries, a date label and five boxes with their unit labels. The calls stand
  // here because the control table has the rows between the column heads and the place of view.
  for (int r = 0; r < 4; ++r) AddTabulatedRow(g, r);
  // The place of view.
  g.push_back({"TEXT34", "The place of view: the observer's time zone, altitude, longitude and latitude",
               "", "", ""});
  // Names no control, since the zone fills two boxes, EDIT30 and EDIT31; the two unit labels each
  // point at their own box.
  g.push_back({"TEXT35", "Time zone of the output's time stamps", "",
               "Hours and minutes ahead of UTC; they move only the time stamps, not the positions.",
               ""});
  // With "-3" here and "30" in the minutes the zone is three and a half hours behind UTC, not two
  // and a half.
  g.push_back({"EDIT30", "Time zone, hours", "Hours ahead of UTC, with sign: +9, -5.",
               "With a \"-\" as the first character the minutes count negative too (\"-0\" and 30 is "
               "half an hour behind UTC). Only the time stamps change.",
               ""});
  g.push_back({"TEXT36", "Unit of the time zone: hours", "", "", "EDIT30"});
  // The control table marks this box digits only, so a sign cannot be typed at all. The arc
  // minutes boxes lack that mark because their decimals need a point.
  g.push_back({"EDIT31", "Time zone, minutes", "Minutes, 0 to 59.",
               "No sign here: the sign of the hours applies.", ""});
  g.push_back({"TEXT37", "Unit of the time zone: minutes", "", "", "EDIT31"});
  g.push_back({"TEXT44", "Altitude of the place of view", "", "", "EDIT27", true});
  g.push_back({"EDIT27", "Altitude of the place of view in metres", "Metres above sea level.", "", ""});
  g.push_back({"TEXT45", "Unit of the altitude: metres", "", "", "EDIT27"});
  // The comment is among the fields filled, so loading a place also replaces a comment typed
  // before.
  g.push_back({"BUTTON5", "Load Location File", "",
               "Fills the longitude, latitude, time zone, comment and altitude from a location file "
               "(*.ini). A file with a bad field ends the program with an error.",
               ""});
  g.push_back({"TEXT38", "Longitude of the place of view, east positive", "", "", ""});
  g.push_back({"EDIT23", "Longitude, degrees", "Whole degrees with sign, east positive: +135, -73.",
               "With a \"-\" as the first character the arc minutes count negative too (west).", ""});
  g.push_back({"TEXT39", "Unit of the longitude: degrees", "", "", "EDIT23"});
  g.push_back({"EDIT24", "Longitude, arc minutes", kMinutesOfArc, kSignFromDegrees, ""});
  g.push_back({"TEXT40", "Unit of the longitude: arc minutes", "", "", "EDIT24"});
  g.push_back({"TEXT41", "Latitude of the place of view, north positive", "", "", ""});
  // The control table gives both latitude boxes the limit 32767, so their descriptions carry no
  // typing sentence, while the longitude degrees read "At most 4 characters."
  g.push_back({"EDIT25", "Latitude, degrees", "Whole degrees with sign, north positive: +35, -33.",
               "With a \"-\" as the first character the arc minutes count negative too (south).", ""});
  g.push_back({"TEXT42", "Unit of the latitude: degrees", "", "", "EDIT25"});
  g.push_back({"EDIT26", "Latitude, arc minutes", kMinutesOfArc, kSignFromDegrees, ""});
  g.push_back({"TEXT43", "Unit of the latitude: arc minutes", "", "", "EDIT26"});
  // Output settings.
  g.push_back({"TEXT46", "Coordinate for output: the frame of the direction angle and the elevation", "",
               "", ""});
  // A right ascension past 12 hours comes out negative: 18 hours are 270 degrees, written as -90.
  g.push_back({"RADIO4", "Coordinate for output: Equatorial", "",
               "Writes the right ascension in degrees (-180 to 180) and the declination; no refraction "
               "is added.",
               ""});
  g.push_back({"RADIO5", "Coordinate for output: Zenithal(Normal)", "",
               "Direction angle from the north point towards west (west +90, east -90) and the "
               "elevation above the horizon.",
               ""});
  // Both zenithal frames turn in the same sense and differ by 180 degrees: west is +90 from the
  // north point and 90 - 180 = -90 here.
  g.push_back({"RADIO6", "Coordinate for output: Zenithal(South=0deg)", "",
               "Direction angle from the south point towards east (east +90, west -90) and the "
               "elevation above the horizon.",
               ""});
  g.push_back({"TEXT47", "Output options: output step, parallax and refraction", "", "", ""});
  g.push_back({"TEXT48", "Output step", "", "", "COMBO2", true});
  // The values repeat the items of the step list in the control table and must change with them.
  // All of them divide 60, so a line falls on every full hour; one day at 10 minutes gives 1440 /
  // 10 = 144 lines.
  g.push_back({"COMBO2", "Output step in minutes",
               "Minutes: 60, 30, 20, 15, 12, 10, 6, 5, 4, 3, 2 or 1.",
               "One output line every step, from 0h UTC of the Date for the tabular interval.", ""});
  g.push_back({"TEXT49", "Unit of the output step: minutes", "", "", "COMBO2"});
  // "Parallex" is the caption as the control table shows it on screen; change both together, or
  // the spoken name no longer matches the visible one.
  g.push_back({"CHECK2", "Parallex: correct for the parallax of the place of view", "",
               "Positions as seen from the place of view instead of the Earth's centre. No effect for a "
               "fixed star.",
               ""});
  g.push_back(
      {"CHECK1", "Refraction: add the atmospheric refraction to the elevation", "",
       "The lines then give the refraction instead of the distance. Never applied to Equatorial output.",
       ""});
  g.push_back({"TEXT50", "Unit of the apparent diameter in the output", "", "", ""});
  g.push_back({"RADIO8", "Diameter unit: degree", "", "Apparent diameter in degrees.", ""});
  g.push_back({"RADIO9", "Diameter unit: arcm", "", "Apparent diameter in arc minutes.", ""});
  // The Moon's figure follows from its radius and a distance of about 384400 km: 2 x 1737 / 384400
  // x 206265 is about 1864 arc seconds.
  g.push_back({"RADIO10", "Diameter unit: arcs", "",
               "Apparent diameter in arc seconds; one too wide for its column (the Moon's, about 1860) "
               "is written after a \"%\".",
               ""});
  // File name, comment, output.
  g.push_back({"TEXT51", "Output file name", "", "", "EDIT29", true});
  g.push_back({"EDIT29", "Output file name", "A file name or a full path.",
               "It must not name an existing file: the output run never overwrites one and says \"The "
               "file with same name exists.\". A name without a folder goes into the current folder.",
               ""});
  g.push_back({"BUTTON4", "Refer File Name: choose the output file", "",
               "Opens a save dialog; the chosen path goes into the output file name box.", ""});
  g.push_back({"TEXT54", "Comment", "", "", "EDIT28", true});
  g.push_back({"EDIT28", "Comment for the output file", "Any text.",
               "Written after \"#\" as the second line of the output file.", ""});
  g.push_back({"BUTTON3", "Output: write the output file", "",
               "One line per output step from 0h UTC of the Date for the tabular interval. The window "
               "does not respond until the file is written.",
               ""});
  return g;
}

// The longest typing limit of the form (32767 characters) is no limit a user meets: it is not mentioned.
int LongestTypingLimit() {
  int longest = 0;
  for (const ControlEntry& control : MainFormControls())
    longest = std::max(longest, control.typing_limit);
  return longest;
}

}  // namespace

// A static inside the function is built once, at the first call, even when several threads call at
// the same time. Later calls return the same list, so references and pointers to its entries stay
// valid while the program runs.
const std::vector<GlossaryEntry>& ControlGlossary() {
  static const std::vector<GlossaryEntry> glossary = BuildGlossary();
  return glossary;
}

// Compares whole names, with case, one entry after another. The pointer leads into the shared
// list: the caller must not delete it and must test it for nullptr.
const GlossaryEntry* FindGlossaryEntry(std::string_view control) {
  for (const GlossaryEntry& entry : ControlGlossary())
    if (entry.control == control) return &entry;
  return nullptr;
}

std::string GlossaryDescription(const GlossaryEntry& entry) {
  std::string typing;
  if (const ControlEntry* table_entry = FindControlEntry(entry.control);
      table_entry && table_entry->kind == ControlKind::kTextBox) {
    const bool limited = table_entry->typing_limit < LongestTypingLimit();
    if (table_entry->digits_only())
      typing = limited ? "Digits only, at most " : "Digits only.";
    else if (limited)
      typing = "At most ";
    if (limited) typing += std::to_string(table_entry->typing_limit) + " characters.";
  }
  return Sentences(Sentences(entry.unit, typing), entry.hint);
}

}  // namespace qv
