// The places room and the place fill: the zone offsets against an independent
// reference (GNU date over the same tzdata, tests/core/data/zone_offsets.tsv,
// written by tools/zone_reference.sh), the gazetteer's choice among
// namesakes, the comment text, the note of an offset change inside the run,
// the refusals, and the location file that loads back into the same texts.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "form/control_table.h"
#include "form/memory_form.h"
#include "places/gazetteer.h"
#include "places/place_texts.h"
#include "places/time_zone.h"
#include "procedures/location_loader.h"
#include "procedures/night_of_form.h"
#include "procedures/place_fill.h"
#include "procedures/startup.h"
#include "runtime/files.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_support.h"

namespace qv {
namespace {

// The comment box's typing limit, which the place's comment keeps to.
const std::size_t kCommentLimit = static_cast<std::size_t>(FindControlEntry("EDIT28")->typing_limit);

// A query of "-" marks a row that tests a zone without a place. The seconds in colons_z tell
// whether the boxes can hold the offset at all, which z alone cannot show.
struct ReferenceRow {
  std::string query, zone, date, z, colons_z;  // %z "+0545", %::z "+05:45:00"
  int year = 0, month = 0, day = 0;
};

// Blank lines and lines starting with # are skipped. A file that cannot be opened gives an empty
// list and no error, so a caller that relies on the rows has to check their number.
std::vector<ReferenceRow> ReferenceRows() {
  std::ifstream in(QUORVEL_SOURCE_DIR "/tests/core/data/zone_offsets.tsv");
  std::vector<ReferenceRow> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    ReferenceRow row;
    std::getline(fields, row.query, '\t');
    std::getline(fields, row.zone, '\t');
    std::getline(fields, row.date, '\t');
    std::getline(fields, row.z, '\t');
    std::getline(fields, row.colons_z, '\t');
    // %d reads decimal even with a leading zero, so "08" is 8. A date that does not parse leaves
    // the fields at 0.
    std::sscanf(row.date.c_str(), "%d-%d-%d", &row.year, &row.month, &row.day);
    rows.push_back(row);
  }
  return rows;
}

// The boxes the reference's "+0545" gives by the sign rule: "+5" and "45".
ZoneBoxTexts BoxesOfReference(const std::string& z) {
  // The sign is copied as a character and only the digits go through stoi, which drops the leading
  // zero. "-0030" thus gives "-0" and "30"; converting sign and digits together would lose the
  // minus.
  return {z.substr(0, 1) + std::to_string(std::stoi(z.substr(1, 2))), z.substr(3, 2)};
}

TEST(ZoneReferenceTest, OffsetsAtMidnightUtcAreWhatGnuDatePrints) {
  const std::vector<ReferenceRow> rows = ReferenceRows();
  ASSERT_GE(rows.size(), 15u);
  for (const ReferenceRow& row : rows) {
    SCOPED_TRACE(row.zone + " " + row.date);
    const std::optional<UnixSeconds> midnight = MidnightUtc(row.year, row.month, row.day);
    ASSERT_TRUE(midnight);
    std::string why;
    const std::optional<ZoneFill> fill = ZoneFillFor(row.zone, {*midnight, 1}, &why);
    if (row.colons_z.substr(7) != "00") {
      // A local mean time with seconds: refused, with the offset in the reason.
      EXPECT_FALSE(fill);
      EXPECT_NE(why.find(row.colons_z.substr(0, 1) +
                         std::to_string(std::stoi(row.colons_z.substr(1, 2))) + row.colons_z.substr(3)),
                std::string::npos)
          << why;
      continue;
    }
    ASSERT_TRUE(fill) << why;
    EXPECT_EQ(fill->boxes, BoxesOfReference(row.z));
    if (row.query == "-") continue;
    const std::optional<Place> place = FindPlace(row.query, &why);
    ASSERT_TRUE(place) << why;
    EXPECT_EQ(place->zone, row.zone);
    const std::optional<PlaceFill> place_fill =
        PlaceFillFor(*place, {*midnight, 1}, kCommentLimit, &why);
    ASSERT_TRUE(place_fill) << why;
    EXPECT_EQ(place_fill->zone.boxes, BoxesOfReference(row.z));
  }
}

TEST(ZoneTest, BoxesOfOffsetsAndTheirRefusals) {
  struct Case {
    int seconds;
    const char* hours;
    const char* minutes;
  };
  // The hours text carries the sign for both boxes, even when the hours are zero: -1800 seconds is
  // "-0" and "30", and without that minus it would read as half an hour east. Zero itself is
  // written "+0".
  for (const Case& c : std::vector<Case>{{32400, "+9", "00"},
                                         {0, "+0", "00"},
                                         {-12600, "-3", "30"},
                                         {20700, "+5", "45"},
                                         {-1800, "-0", "30"},
                                         {50400, "+14", "00"}}) {
    const std::optional<ZoneBoxTexts> boxes = ZoneBoxesFromOffset(c.seconds);
    ASSERT_TRUE(boxes) << c.seconds;
    EXPECT_EQ(boxes->hours, c.hours);
    EXPECT_EQ(boxes->minutes, c.minutes);
  }
  std::string why;
  // 19270 seconds is 5 h 21 min 10 s. It is refused rather than rounded to the nearest minute, and
  // the reason gives the exact offset.
  EXPECT_FALSE(ZoneBoxesFromOffset(19270, &why));
  EXPECT_EQ(why, "the offset +5:21:10 is not whole minutes: the time-zone boxes hold hours and minutes");
  EXPECT_FALSE(ZoneAt("Europe/Munich", 0, &why));
  EXPECT_EQ(why, "no time zone named \"Europe/Munich\"");
  EXPECT_FALSE(IsKnownZone(""));
  EXPECT_TRUE(IsKnownZone("Asia/Tokyo"));
  // A floor and not an exact count, so zone data with a few names more or less still passes.
  EXPECT_GT(ZoneNames().size(), 300u);
}

// The tzdata version a reference table was written with ("2025b"), from its
// header, and the installed one, from the database's own source file.
std::string TzdataVersionOfTable(const std::string& path) {
  std::ifstream in(path);
  for (std::string line; std::getline(in, line) && !line.empty() && line[0] == '#';) {
    const std::size_t at = line.find(", tzdata ");
    if (at != std::string::npos) return line.substr(at + 9, line.find('-', at + 9) - (at + 9));
  }
  return "";
}

std::string InstalledTzdataVersion() {
  std::ifstream in("/usr/share/zoneinfo/tzdata.zi");
  std::string line;
  std::getline(in, line);  // "# version 2025b"
  return line.rfind("# version ", 0) == 0 ? line.substr(10) : "";
}

// Five centuries of 40 zones of both hemispheres, at 0h UTC of the 15th of
// every month from 1900 to 2399, against GNU date over the same tzdata
// (tests/core/data/zone_offsets_by_month.tsv, written once by
// tools/zone_month_reference.sh): the listed changes up to 2037 and the
// zones' rules after them (Europe/Berlin 2038 July 15: +2:00; Sydney's summer
// time ends every April).
//
// The table holds the rules of the tzdata it was written with; a machine's
// tzdata moves on (Debian updates it as countries change their clocks), and
// ours and GNU date read the same installed files.  Where the installed
// version is not the table's, the same script writes the reference afresh
// from the installed tzdata and that is compared instead.
TEST(ZoneReferenceTest, EveryMonthFrom1900To2399IsWhatGnuDatePrints) {
  std::string table = QUORVEL_SOURCE_DIR "/tests/core/data/zone_offsets_by_month.tsv";
  testing::TempDir fresh{"quorvel-zones"};
  const std::string kept = TzdataVersionOfTable(table), installed = InstalledTzdataVersion();
  ASSERT_FALSE(kept.empty());
  if (installed != kept) {
    const std::string written = fresh.File("zone_offsets_by_month.tsv");
    const std::string command =
        "bash " QUORVEL_SOURCE_DIR "/tools/zone_month_reference.sh > '" + written + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::cout << "tzdata " << installed << " is not the table's " << kept
              << ": compared with the reference written from it\n";
    table = written;
  }
  std::ifstream in(table);
  std::set<std::string> zones;
  int compared = 0, years = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    std::string zone, offsets[12];
    int first = 0, last = 0;
    fields >> zone >> first >> last;
    for (std::string& offset : offsets) fields >> offset;
    ASSERT_FALSE(fields.fail()) << line;
    zones.insert(zone);
    for (int year = first; year <= last; ++year, ++years)
      for (int month = 1; month <= 12; ++month) {
        const std::optional<ZoneState> state = ZoneAt(zone, *MidnightUtc(year, month, 15));
        ASSERT_TRUE(state) << zone;
        const int seconds = state->offset_seconds, magnitude = std::abs(seconds);
        char text[16];
        std::snprintf(text, sizeof text, "%c%02d:%02d:%02d", seconds < 0 ? '-' : '+', magnitude / 3600,
                      magnitude / 60 % 60, magnitude % 60);
        // "-00:00:00": no local time, where the zone was not yet inhabited
        // (the abbreviation "-00", Antarctica/Troll before 2005).
        if (offsets[month - 1] == "-00:00:00")
          EXPECT_TRUE(seconds == 0 && state->abbreviation == "-00") << zone << " " << year;
        else
          EXPECT_EQ(text, offsets[month - 1]) << zone << " " << year << "-" << month << "-15";
        ++compared;
      }
  }
  EXPECT_EQ(zones.size(), 40u);
  EXPECT_EQ(years, 40 * 500);
  EXPECT_EQ(compared, 40 * 500 * 12);
}

// Only the database's names are zones; a year beyond what the reader takes
// is refused, never wrapped into another.
TEST(ZoneTest, NamesOfTheDatabaseOnlyAndYearsItCovers) {
  for (const char* name :
       {"localtime", "posixrules", "Factory", "posix/Europe/Berlin", "right/UTC", "Europe/Munich",
        "../zoneinfo/UTC", "Europe/Berlin/", "tzdata.zi", "zone.tab"})
    EXPECT_FALSE(IsKnownZone(name)) << name;
  for (const char* name : {"Europe/Berlin", "UTC", "US/Eastern", "Asia/Calcutta", "Etc/GMT-14"})
    EXPECT_TRUE(IsKnownZone(name)) << name;
  std::string why;
  EXPECT_FALSE(ZoneAt("localtime", 0, &why));
  EXPECT_EQ(why, "no time zone named \"localtime\"");
  EXPECT_FALSE(ZoneAt(std::string(1000, 'x'), 0, &why));
  EXPECT_EQ(why, "no time zone named \"" + std::string(40, 'x') + "...\"");

  EXPECT_EQ(ZoneAt("Europe/Berlin", *MidnightUtc(2038, 7, 15))->offset_seconds, 7200);
  EXPECT_EQ(ZoneAt("Europe/Berlin", *MidnightUtc(32000, 7, 15))->offset_seconds, 7200);
  EXPECT_EQ(ZoneAt("Australia/Sydney", *MidnightUtc(2100, 7, 15))->offset_seconds, 36000);
  EXPECT_EQ(ZoneAt("Australia/Sydney", *MidnightUtc(2100, 1, 15))->offset_seconds, 39600);
  EXPECT_FALSE(MidnightUtc(32001, 1, 1));
  EXPECT_FALSE(MidnightUtc(40000, 7, 15));
  EXPECT_FALSE(MidnightUtc(-32001, 1, 1));
  EXPECT_FALSE(ZoneAt("Europe/Berlin", *MidnightUtc(32000, 12, 31) + 86400, &why));
  EXPECT_EQ(why, "the zone's offset is known for the years -32000 to 32000 only");
  // The change inside a run after 2037 is found by the rule too.
  EXPECT_NE(
      ZoneFillFor("Europe/Berlin", {*MidnightUtc(2300, 3, 20), 30})->note.find("daylight saving begins"),
      std::string::npos);
}

// Central European summer time ends on 2024 October 27 at 01:00 UTC.  A run
// of h days from 0h UTC of the Date covers [Date, Date + h days).
TEST(ZoneTest, AChangeInsideTheRunIsTold) {
  const UnixSeconds oct20 = *MidnightUtc(2024, 10, 20);
  const UnixSeconds oct27 = *MidnightUtc(2024, 10, 27);
  EXPECT_EQ(ZoneFillFor("Europe/Berlin", {oct27, 1})->note,
            "Europe/Berlin: daylight saving ends at 2024-10-27 01:00 UTC, inside the run (local time "
            "+1:00 from then); the output keeps +2:00 for the whole run");
  // Seven days from 20 October end at 0h UTC on the 27th, one hour before the change, so the note
  // is empty. The eighth day takes the change in.
  EXPECT_EQ(ZoneFillFor("Europe/Berlin", {oct20, 7})->note, "");
  EXPECT_NE(ZoneFillFor("Europe/Berlin", {oct20, 8})->note.find("daylight saving ends"),
            std::string::npos);
  EXPECT_NE(
      ZoneFillFor("Europe/Berlin", {*MidnightUtc(2024, 3, 31), 1})->note.find("daylight saving begins"),
      std::string::npos);
  // A zone without a change gives no note, however long the run.
  EXPECT_EQ(ZoneFillFor("Asia/Tokyo", {oct27, 99})->note, "");
}

TEST(GazetteerTest, NamesakesAndRefusals) {
  EXPECT_EQ(PlaceCount(), 24361);
  std::string why;
  struct Case {
    const char* query;
    const char* region;
    const char* zone;
  };
  for (const Case& c : std::vector<Case>{
           {"Munich", "Bavaria", "Europe/Berlin"},
           {"munich", "Bavaria", "Europe/Berlin"},
           {"San Francisco", "California", "America/Los_Angeles"},
           {"San Francisco, California", "California", "America/Los_Angeles"},
           {"San Francisco , Argentina", "Cordoba Province", "America/Argentina/Cordoba"},
           {"San Francisco, PH", "Central Luzon", "Asia/Manila"},
       }) {
    const std::optional<Place> place = FindPlace(c.query, &why);
    ASSERT_TRUE(place) << c.query << ": " << why;
    EXPECT_EQ(place->region, c.region) << c.query;
    EXPECT_EQ(place->zone, c.zone) << c.query;
  }
  EXPECT_FALSE(FindPlace("Xyzzyq", &why));
  EXPECT_EQ(why, "no place named \"Xyzzyq\" in the gazetteer");
  EXPECT_FALSE(FindPlace("Munic", &why));  // a beginning is not a name
  EXPECT_EQ(
      why.rfind(
          "no place named \"Munic\" in the gazetteer (names beginning so: Munich, Bavaria, Germany; ",
          0),
      0u)
      << why;
  // A qualifier fits whole only: a beginning picks no namesake in a file.
  EXPECT_FALSE(FindPlace("San Francisco, Argent", &why));
  EXPECT_FALSE(FindPlace("San Francisco, Narnia", &why));
  EXPECT_EQ(
      why.rfind("no place named \"San Francisco\" in \"Narnia\" (there are: San Francisco, California, "
                "United States of America; San Francisco, Cordoba Province, Argentina",
                0),
      0u)
      << why;

  // The search: the most populous first, the limit kept, nothing for blanks.
  const std::vector<Place> found = SearchPlaces("San", 5);
  ASSERT_EQ(found.size(), 5u);
  for (std::size_t i = 1; i < found.size(); ++i) EXPECT_GE(found[i - 1].population, found[i].population);
  EXPECT_TRUE(SearchPlaces("  ").empty());
  // A word inside the name begins a match too; case and accents aside.
  ASSERT_FALSE(SearchPlaces("sao pau", 1).empty());
  EXPECT_EQ(SearchPlaces("sao pau", 1)[0].name, "São Paulo");
  ASSERT_FALSE(SearchPlaces("francisco", 1).empty());
  EXPECT_EQ(SearchPlaces("francisco", 1)[0].name.rfind("San Francisco", 0), 0u);

  // The comma picks among them as in FindPlace, and while the qualifier is
  // being typed its beginning fits too.
  for (const char* typed : {"San Francisco, Argentina", "san francisco ,argentina", "San Francisco, AR",
                            "San Francisco, Argen", "San Francisco, Cordoba Prov"}) {
    SCOPED_TRACE(typed);
    const std::vector<Place> in = SearchPlaces(typed, 5);
    ASSERT_FALSE(in.empty());
    EXPECT_EQ(in[0].region, "Cordoba Province");
    for (const Place& place : in)
      EXPECT_NE(FitOfQualifier(place, SplitPlaceQuery(typed).qualifier), QualifierFit::kNone);
  }
  EXPECT_EQ(SearchPlaces("San Francisco, Argentina", 1)[0].zone,
            FindPlace("San Francisco, Argentina")->zone);
  EXPECT_TRUE(SearchPlaces("San Francisco, Narnia", 5).empty());
  EXPECT_EQ(SearchPlaces("San Francisco,", 5).size(), 5u);  // an empty qualifier picks nothing out
  EXPECT_TRUE(SearchPlaces(", Argentina", 5).empty());
}

TEST(PlaceTextsTest, Comment) {
  const Place munich = *FindPlace("Munich");
  const UnixSeconds july = *MidnightUtc(2024, 7, 15);
  EXPECT_EQ(PlaceComment(munich, *ZoneAt(munich.zone, july), kCommentLimit),
            "Munich, Bavaria, Germany (Europe/Berlin, CEST +2:00)");
  const Place kathmandu = *FindPlace("Kathmandu");
  EXPECT_EQ(PlaceComment(kathmandu, *ZoneAt(kathmandu.zone, july), kCommentLimit),
            "Kathmandu, Bagmati Province, Nepal (Asia/Kathmandu, +5:45)");
  // The region repeating the name is left out.
  EXPECT_EQ(PlaceComment(*FindPlace("Tokyo"), *ZoneAt("Asia/Tokyo", july), kCommentLimit),
            "Tokyo, Japan (Asia/Tokyo, JST +9:00)");

  // Longer than the box: the title is cut at a word, the zone stays whole;
  // characters are counted, not bytes.
  Place long_place;
  long_place.name = "Ciudad Nezahualcóyotl Oriente";
  long_place.region = "Estado de México Región Oriente";
  long_place.country = "Mexico";
  long_place.zone = "America/Mexico_City";
  const std::string comment = PlaceComment(long_place, *ZoneAt(long_place.zone, july), kCommentLimit);
  EXPECT_EQ(comment, "Ciudad Nezahualcóyotl Oriente (America/Mexico_City, CST -6:00)");
  // Whole parts go, never a word of one: the region does not fit in 80 either.
  EXPECT_EQ(PlaceComment(long_place, *ZoneAt(long_place.zone, july), 80),
            "Ciudad Nezahualcóyotl Oriente (America/Mexico_City, CST -6:00)");
  EXPECT_EQ(PlaceComment(long_place, *ZoneAt(long_place.zone, july), 40),
            "Ciudad (America/Mexico_City, CST -6:00)");
  // The country is dropped first, then the region.
  Place springfield;
  springfield.name = "Springfield";
  springfield.region = "Illinois";
  springfield.country = "United States of America";
  springfield.zone = "America/Chicago";
  const ZoneState cdt = *ZoneAt(springfield.zone, july);
  EXPECT_EQ(PlaceComment(springfield, cdt, kCommentLimit),
            "Springfield, Illinois (America/Chicago, CDT -5:00)");
  EXPECT_EQ(PlaceComment(springfield, cdt, 80),
            "Springfield, Illinois, United States of America (America/Chicago, CDT -5:00)");
  EXPECT_EQ(PlaceComment(springfield, cdt, 45), "Springfield (America/Chicago, CDT -5:00)");
}

// The zone part of a comment a chosen place wrote is found and replaced; any
// other comment is left alone.
TEST(PlaceTextsTest, ZonePartOfAChosenPlacesComment) {
  const UnixSeconds january = *MidnightUtc(2024, 1, 15);
  const ZoneState newfoundland = *ZoneAt("America/St_Johns", january);
  const ZoneState kathmandu = *ZoneAt("Asia/Kathmandu", january);
  struct Case {
    const char* comment;
    const char* zone;  // the zone part found, nullptr for none
    const char* with_st_johns;
  };
  for (const Case& c : std::vector<Case>{
           {"Munich, Bavaria, Germany (Europe/Berlin, CEST +2:00)", "Europe/Berlin",
            "Munich, Bavaria, Germany (America/St_Johns, NST -3:30)"},
           {"Kathmandu (Asia/Kathmandu, +5:45)", "Asia/Kathmandu",
            "Kathmandu (America/St_Johns, NST -3:30)"},
           {"my roof (Mars/Olympus, +2:00)", nullptr, nullptr},
           {"my roof (Europe/Berlin)", nullptr, nullptr},
           {"Berlin (Europe/Berlin, summer)", nullptr, nullptr},
           {"Roof: terrace", nullptr, nullptr},
           {"", nullptr, nullptr},
       }) {
    SCOPED_TRACE(c.comment);
    const std::optional<CommentZonePart> part = ZonePartOfComment(c.comment);
    ASSERT_EQ(part.has_value(), c.zone != nullptr);
    const std::optional<std::string> replaced =
        CommentWithZone(c.comment, "America/St_Johns", newfoundland, kCommentLimit);
    ASSERT_EQ(replaced.has_value(), c.zone != nullptr);
    if (!part) continue;
    EXPECT_EQ(part->zone, c.zone);
    EXPECT_EQ(*replaced, c.with_st_johns);
  }
  // A new zone longer than the old one: the title's last part goes whole,
  // and the zone part stays whole.
  const std::string long_title = "Ciudad Nezahualcóyotl, Estado de México (Asia/Kathmandu, +5:45)";
  EXPECT_EQ(CommentWithZone(long_title, "Asia/Kathmandu", kathmandu, kCommentLimit), long_title);
  EXPECT_EQ(CommentWithZone(long_title, "America/St_Johns", newfoundland, kCommentLimit),
            "Ciudad Nezahualcóyotl (America/St_Johns, NST -3:30)");
}

TEST(PlaceTextsTest, CoordinatesAreTheLoadersConversionOfTheDecimalField) {
  EXPECT_EQ(CoordinateField(48.13743), "48.13743");
  EXPECT_EQ(CoordinateField(-122.41942), "-122.41942");
  EXPECT_EQ(CoordinateField(135.0), "135");
  const Place munich = *FindPlace("Munich");
  const std::optional<PlaceFill> fill =
      PlaceFillFor(munich, {*MidnightUtc(2024, 1, 15), 1}, kCommentLimit);
  ASSERT_TRUE(fill);
  EXPECT_EQ(fill->longitude, DegreesMinutesFromField("11.57549"));
  EXPECT_EQ(fill->latitude, DegreesMinutesFromField("48.13743"));
  EXPECT_EQ(fill->longitude, (DegreesMinutesText{"+11", "34.5"}));
  EXPECT_EQ(fill->latitude, (DegreesMinutesText{"+48", "8.24"}));
}

// The form is built on platform, so platform has to be declared before it; that order also makes
// the form go first at the end.
class PlaceFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The controls are added before StartUp, which is handed the form and needs them there.
    AddMainFormControls(form);
    StartUp(form);
  }
  // gtest calls this even after a failed ASSERT in the test body, so one test's open files do not
  // reach the next.
  void TearDown() override { CloseFiles({}); }

  void SetDate(const std::string& year, int month, const std::string& day,
               const std::string& interval = "1") {
    form.Control("EDIT32").text = year;
    // The list counts from 0 and the month from 1: July, 7, is entry 6.
    form.Control("COMBO1").selected = month - 1;
    form.Control("EDIT33").text = day;
    form.Control("EDIT21").text = interval;
  }

  std::map<std::string, std::string> Boxes() const {
    std::map<std::string, std::string> texts;
    for (const char* name :
         {"EDIT23", "EDIT24", "EDIT25", "EDIT26", "EDIT27", "EDIT28", "EDIT30", "EDIT31"})
      texts[name] = form.Text(name);
    return texts;
  }

  testing::FakePlatform platform;
  MemoryForm form{platform, nullptr};
  testing::TempDir dir{"quorvel-places"};
};

TEST_F(PlaceFormTest, FillTypesTheBoxesAndLeavesTheAltitude) {
  SetDate("2024", 7, "15");
  form.Control("EDIT27").text = "520";
  const PlaceFillPlanResult result = PlanPlaceFill(form, *FindPlace("Munich"));
  ASSERT_TRUE(result.plan) << result.error;
  ApplyPlaceFill(form, *result.plan);
  EXPECT_EQ(Boxes(), (std::map<std::string, std::string>{
                         {"EDIT23", "+11"},
                         {"EDIT24", "34.5"},
                         {"EDIT25", "+48"},
                         {"EDIT26", "8.24"},
                         {"EDIT27", "520"},
                         {"EDIT28", "Munich, Bavaria, Germany (Europe/Berlin, CEST +2:00)"},
                         {"EDIT30", "+2"},
                         {"EDIT31", "00"}}));

  // The zone alone changes only its two boxes.
  const PlaceFillPlanResult zone = PlanZoneFill(form, "America/St_Johns");
  ASSERT_TRUE(zone.plan) << zone.error;
  ApplyPlaceFill(form, *zone.plan);
  EXPECT_EQ(form.Text("EDIT30"), "-2");
  EXPECT_EQ(form.Text("EDIT31"), "30");
  EXPECT_EQ(form.Text("EDIT23"), "+11");

  EXPECT_EQ(PlanZoneFill(form, "Mars/Olympus").error, "no time zone named \"Mars/Olympus\"");
  SetDate("2023", 2, "29");
  EXPECT_EQ(PlanPlaceFill(form, *FindPlace("Munich")).error,
            "the Date 2023/Feb/29 is no calendar day, so the zone's offset on it is not known");
  SetDate("40000", 6, "15");  // beyond the reader's years: refused, not wrapped to the 19th century
  EXPECT_EQ(
      PlanZoneFill(form, "Europe/Berlin").error,
      "the zone's offset is known for the years -32000 to 32000 only, not for the Date's year 40000");
  SetDate("1880", 1, "1");
  EXPECT_EQ(
      PlanPlaceFill(form, *FindPlace("Kolkata")).error,
      "Kolkata, State of West Bengal, India: Asia/Kolkata at 0h UTC of the Date: the offset +5:21:10 is "
      "not whole minutes: the time-zone boxes hold hours and minutes");
}

// Plan > Tonight... takes the place of view and the Date from the boxes: the
// zone where a chosen place named it and the zone boxes still hold its offset
// on the Date; a typed offset is no zone.
TEST_F(PlaceFormTest, NightOfFormTakesTheChosenPlaceWithItsZone) {
  SetDate("2027", 3, "14");
  form.Control("EDIT27").text = "520";
  const PlaceFillPlanResult result = PlanPlaceFill(form, *FindPlace("Munich"));
  ASSERT_TRUE(result.plan) << result.error;
  ApplyPlaceFill(form, *result.plan);
  std::string why;
  std::optional<FormNight> night = NightOfForm(form, &why);
  ASSERT_TRUE(night) << why;
  EXPECT_EQ(night->place.zone, "Europe/Berlin");
  EXPECT_EQ(night->place.name, "Munich, Bavaria, Germany");
  // +11 34.5 and +48 8.24: the degrees the boxes mean, by the sign rule.
  EXPECT_NEAR(night->place.longitude, 11 + 34.5 / 60, 0.1 / 60);
  EXPECT_NEAR(night->place.latitude, 48 + 8.24 / 60, 0.01 / 60);
  EXPECT_EQ(night->altitude_metres, 520);
  EXPECT_EQ(std::vector<int>({night->year, night->month, night->day}), std::vector<int>({2027, 3, 14}));

  form.Control("EDIT25").text = "-33";  // the minus sign rules the minutes too
  form.Control("EDIT26").text = "52.0";
  night = NightOfForm(form, &why);
  ASSERT_TRUE(night) << why;
  EXPECT_NEAR(night->place.latitude, -(33 + 52.0 / 60), 0.1 / 60);

  form.Control("EDIT30").text = "+5";  // the zone boxes no longer hold Berlin's offset
  night = NightOfForm(form, &why);
  ASSERT_TRUE(night) << why;
  EXPECT_EQ(night->place.zone, "");
  EXPECT_EQ(night->place.name, "Munich, Bavaria, Germany (Europe/Berlin, CET +1:00)");

  SetDate("2023", 2, "29");
  EXPECT_FALSE(NightOfForm(form, &why));
  EXPECT_EQ(why, "the Date 2023/Feb/29 is no calendar day, so the zone's offset on it is not known");
  SetDate("2027", 3, "14");
  form.Control("EDIT27").text = "1e39";  // beyond a single
  EXPECT_FALSE(NightOfForm(form, &why));
  EXPECT_EQ(why, "the altitude 1e39 cannot be read (run-time error 6)");
}

// Every place of the reference table, and texts typed by hand, written as a
// location file and loaded back by INILOAD give the same texts.
TEST_F(PlaceFormTest, SavedLocationFileLoadsBackIntoTheSameTexts) {
  std::vector<LocationBoxes> cases;
  for (const ReferenceRow& row : ReferenceRows()) {
    if (row.query == "-" || row.colons_z.substr(7) != "00") continue;
    const std::optional<PlaceFill> fill = PlaceFillFor(
        *FindPlace(row.query), {*MidnightUtc(row.year, row.month, row.day), 1}, kCommentLimit);
    ASSERT_TRUE(fill) << row.query;
    cases.push_back({fill->longitude, fill->latitude, fill->zone.boxes, fill->comment, "35"});
  }
  cases.push_back({{"+139", "41.9"}, {"-0", ".599"}, {"+9", "00"}, "Roof: terrace, \"north\"", " 12 "});
  cases.push_back({{"-179", "59.9"}, {"+89", "59.9"}, {"-12", "00"}, "", ""});
  cases.push_back({{"+0", "0"}, {"-0", "30"}, {"+5:4", "5"}, "x,y", "1,5"});
  int file = 0;
  for (const LocationBoxes& boxes : cases) {
    SCOPED_TRACE(boxes.comment);
    const LocationFileText written = LocationFileFor(boxes);
    EXPECT_EQ(written.note, "");
    std::string path = dir.Write("place" + std::to_string(++file) + ".ini", written.text);
    INILOAD(form, path);
    const LocationBoxes loaded = LocationBoxesOf(form);
    EXPECT_EQ(loaded.longitude, boxes.longitude);
    EXPECT_EQ(loaded.latitude, boxes.latitude);
    EXPECT_EQ(loaded.zone, boxes.zone);
    EXPECT_EQ(loaded.comment, boxes.comment);
    EXPECT_EQ(loaded.altitude, boxes.altitude);
  }
  // The layout of the worked example, its skipped fields as there.
  EXPECT_EQ(
      LocationFileFor({{"+139", "46.0"}, {"+35", "40.8"}, {"+9", "00"}, "Roof terrace", "40"}).text,
      "0,0\r\n0,0\r\n0,0\r\nHome,139.7675,35.680833333\r\n-,-\r\n+9,00\r\n-,0,-\r\n-,-\r\n"
      "Roof terrace\r\n-\r\n-\r\n-\r\n-\r\n0\r\n40\r\n");
  // The window's first minutes texts: "00.00" is no text the loader writes.
  form.Control("EDIT23").text = "+135";
  form.Control("EDIT24").text = "00.00";
  form.Control("EDIT25").text = "+35";
  form.Control("EDIT26").text = "00.00";
  EXPECT_EQ(LocationFileFor(LocationBoxesOf(form)).note,
            "the longitude loads as +135 0; the latitude loads as +35 0");
}

}  // namespace
}  // namespace qv
