// Texts of a place for the place-of-view boxes, and the location file.
#include "places/place_texts.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "runtime/utf8.h"

namespace qv {
namespace {

// Converts in two directions between places, time zones and the texts of the form's boxes.
// PlaceFillFor goes forwards: it takes the zone at the start of the run, sends each coordinate
// through a text field and DegreesMinutesFromField, and builds a comment short enough for its box.
// LocationFileFor goes backwards: DecimalField searches for a decimal value that the same
// conversion cuts to the given texts, and what would load differently is reported in a note. The
// functions share no state; failures come back as an empty optional with a reason, or as a cleared
// `exact` flag.
constexpr int kSecondsPerDay = 86400;

// `text` cut at a word to at most `limit` characters; a word longer than the
// whole limit is cut inside.  Commas and blanks left at the end are dropped.
std::string ShortenedAtWord(std::string_view text, std::size_t limit) {
  if (CharacterCount(text) <= limit) return std::string(text);
  std::string_view cut = FirstCharacters(text, limit);
  // When a blank follows the cut, its last word is whole and must not be dropped.
  const bool at_word_end = cut.size() < text.size() && text[cut.size()] == ' ';
  if (!at_word_end) {
    const std::size_t blank = cut.rfind(' ');
    if (blank != std::string_view::npos) cut = cut.substr(0, blank);
  }
  while (!cut.empty() && (cut.back() == ' ' || cut.back() == ',')) cut.remove_suffix(1);
  return std::string(cut);
}

std::string ZoneLabel(std::string_view zone_name, const ZoneState& zone) {
  std::string label = std::string(zone_name) + ", ";
  const std::string& abbreviation = zone.abbreviation;
  // A numeric abbreviation such as "+0545" would only repeat the offset that follows it.
  if (!abbreviation.empty() && abbreviation[0] != '+' && abbreviation[0] != '-')
    label += abbreviation + " ";
  return label + OffsetText(zone.offset_seconds);
}

// A location file's text field: quoted where the loader would otherwise split
// it (a comma or colon) or drop its blanks at either end.
std::string Field(std::string_view text) {
  const bool plain = text.find_first_of(",:") == std::string_view::npos &&
                     (text.empty() || (text.front() != ' ' && text.front() != '\t' &&
                                       text.back() != ' ' && text.back() != '\t'));
  if (plain) return std::string(text);
  // A quote inside the text is not escaped here; FieldKeeps detects that case for the note.
  return "\"" + std::string(text) + "\"";
}

// Whether the loader reads `text` back from Field(text) whole.
bool FieldKeeps(std::string_view text) {
  return text.find_first_of("\"\r\n") == std::string_view::npos &&
         text.find('\x1a') == std::string_view::npos;
}

std::string DecimalText(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.9f", value);
  // Trailing zeros say nothing: "139.766666667", "135".
  std::string out = text;
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  // A tiny negative value rounds to "-0.000000000" and is stripped to "-0", so the sign is removed
  // last.
  if (out == "-0") out = "0";
  return out;
}

}  // namespace

std::optional<ZoneBoxTexts> ZoneBoxesFromOffset(int offset_seconds, std::string* why) {
  const int magnitude = std::abs(offset_seconds);
  // +5:21:10 is 19270 seconds, which leaves 10 after whole minutes and is refused.
  if (magnitude % 60 != 0) {
    if (why)
      *why = "the offset " + OffsetText(offset_seconds) +
             " is not whole minutes: the time-zone boxes hold hours and minutes";
    return std::nullopt;
  }
  if (magnitude >= 100 * 3600) {
    if (why) *why = "the offset " + OffsetText(offset_seconds) + " is too large for the hours box";
    return std::nullopt;
  }
  char minutes[8];
  std::snprintf(minutes, sizeof minutes, "%02d", magnitude / 60 % 60);
  // The sign comes from the offset, not from the hours: -1800 gives "-0" and "30", where the hours
  // alone would lose it. -12600 gives "-3" and "30".
  return ZoneBoxTexts{std::string(offset_seconds < 0 ? "-" : "+") + std::to_string(magnitude / 3600),
                      minutes};
}

std::string CoordinateField(double degrees) {
  char text[64];
  const auto result = std::to_chars(text, text + sizeof text, degrees);
  std::string out(text, result.ptr);
  if (out == "-0") out = "0";
  return out;
}

std::string PlaceComment(const Place& place, const ZoneState& zone, std::size_t limit) {
  return CommentOfParts(PlaceTitleParts(place), place.zone, zone, limit);
}

std::string CommentOfParts(const std::vector<std::string>& parts, std::string_view zone_name,
                           const ZoneState& zone, std::size_t limit) {
  const std::string tail = " (" + ZoneLabel(zone_name, zone) + ")";
  const std::size_t tail_count = CharacterCount(tail);
  // The parts that fit, the last (the country) dropped first, then the
  // region: a whole part goes, no word is cut, while the name alone fits.
  for (std::size_t kept = parts.size(); kept >= 1; --kept) {
    std::string title;
    for (std::size_t i = 0; i < kept; ++i) title += (i ? ", " : "") + parts[i];
    if (CharacterCount(title) + tail_count <= limit) return title + tail;
  }
  const std::string name = parts.empty() ? std::string() : parts.front();
  if (tail_count + 1 >= limit) return ShortenedAtWord(name + tail, limit);
  return ShortenedAtWord(name, limit - tail_count) + tail;
}

std::optional<CommentZonePart> ZonePartOfComment(std::string_view comment) {
  // "TITLE (ZONE, ABBR +H:MM)" or "TITLE (ZONE, +H:MM)", as CommentOfParts
  // writes it, with ZONE a zone the database knows.
  if (comment.empty() || comment.back() != ')') return std::nullopt;
  const std::size_t open = comment.rfind(" (");
  if (open == std::string_view::npos) return std::nullopt;
  const std::string_view inside = comment.substr(open + 2, comment.size() - open - 3);
  const std::size_t comma = inside.find(", ");
  if (comma == std::string_view::npos) return std::nullopt;
  const std::string_view zone = inside.substr(0, comma);
  std::string_view label = inside.substr(comma + 2);
  if (const std::size_t blank = label.rfind(' '); blank != std::string_view::npos)
    label = label.substr(blank + 1);
  // The offset as OffsetText writes it: a sign, hours, ":" and two digits (and ":SS").
  const bool offset = label.size() >= 5 && (label[0] == '+' || label[0] == '-') &&
                      label.find_first_not_of("0123456789:", 1) == std::string_view::npos &&
                      label[label.size() - 3] == ':';
  if (!offset || !IsKnownZone(zone)) return std::nullopt;
  return CommentZonePart{std::string(comment.substr(0, open)), std::string(zone)};
}

std::optional<std::string> CommentWithZone(std::string_view comment, std::string_view zone_name,
                                           const ZoneState& zone, std::size_t limit) {
  const std::optional<CommentZonePart> part = ZonePartOfComment(comment);
  if (!part) return std::nullopt;
  // The title's parts as they stand (perhaps fewer already), dropped from
  // the end as a new zone needs the room.
  std::vector<std::string> parts;
  std::string_view title = part->title;
  for (std::size_t comma; (comma = title.find(", ")) != std::string_view::npos;
       title.remove_prefix(comma + 2))
    parts.emplace_back(title.substr(0, comma));
  parts.emplace_back(title);
  return CommentOfParts(parts, zone_name, zone, limit);
}

std::vector<std::string> PlaceTitleParts(const Place& place) {
  std::vector<std::string> parts{place.name};
  for (const std::string* part : {&place.region, &place.country}) {
    if (part->empty() || *part == parts.back()) continue;
    parts.push_back(*part);
  }
  return parts;
}

std::optional<ZoneFill> ZoneFillFor(std::string_view name, const RunSpan& run, std::string* why) {
  std::optional<ZoneState> state = ZoneAt(name, run.begins, why);
  if (!state) return std::nullopt;
  std::string box_why;
  std::optional<ZoneBoxTexts> boxes = ZoneBoxesFromOffset(state->offset_seconds, &box_why);
  if (!boxes) {
    if (why) *why = std::string(name) + " at 0h UTC of the Date: " + box_why;
    return std::nullopt;
  }
  ZoneFill fill{*state, *boxes, {}};
  // A run of zero or negative days counts as one day. The end is exclusive: a change exactly at
  // `run_end` gives no note.
  const UnixSeconds run_end =
      run.begins + static_cast<UnixSeconds>(std::max(run.days, 1)) * kSecondsPerDay;
  if (std::optional<ZoneChange> change = NextOffsetChange(name, run.begins);
      change && change->at < run_end) {
    // Equal daylight-saving flags on both sides mean that the offset moved for another reason,
    // hence the neutral wording.
    const char* what =
        !state->daylight_saving && change->after.daylight_saving   ? "daylight saving begins"
        : state->daylight_saving && !change->after.daylight_saving ? "daylight saving ends"
                                                                   : "the offset changes";
    fill.note = std::string(name) + ": " + what + " at " + UtcText(change->at) +
                ", inside the run (local time " + OffsetText(change->after.offset_seconds) +
                " from then); the output keeps " + OffsetText(state->offset_seconds) +
                " for the whole run";
  }
  return fill;
}

std::optional<PlaceFill> PlaceFillFor(const Place& place, const RunSpan& run, std::size_t comment_limit,
                                      std::string* why) {
  std::optional<ZoneFill> zone = ZoneFillFor(place.zone, run, why);
  if (!zone) return std::nullopt;
  PlaceFill fill;
  fill.longitude = DegreesMinutesFromField(CoordinateField(place.longitude));
  fill.latitude = DegreesMinutesFromField(CoordinateField(place.latitude));
  fill.comment = PlaceComment(place, zone->state, comment_limit);
  fill.zone = std::move(*zone);
  return fill;
}

std::string DecimalField(const DegreesMinutesText& boxes, bool* exact) {
  // The sign is read from the text because "-0" parses to a negative zero, which does not compare
  // below 0.
  const bool negative = !boxes.degrees.empty() && boxes.degrees[0] == '-';
  // The boxes' own texts are read leniently (text that is not a number as 0);
  // only the written field goes through the loader's conversion.
  const double degrees = std::fabs(std::strtod(boxes.degrees.c_str(), nullptr));
  const double minutes = std::fabs(std::strtod(boxes.minutes.c_str(), nullptr));
  // Written as negated comparisons so that a NaN, which strtod accepts as text, is refused along
  // with huge values.
  if (!(degrees < 1e6) || !(minutes < 1e6)) {
    if (exact) *exact = false;
    return "0";
  }
  // The minutes box is a cut, not a rounding: a value a little above the
  // shown minutes gives them back.  Half a unit of the last shown digit is
  // tried first, then points nearer either end of the unit.
  const std::size_t point = boxes.minutes.find('.');
  const int decimals =
      point == std::string::npos ? 0 : static_cast<int>(boxes.minutes.size() - point - 1);
  const double unit = std::pow(10.0, -decimals);
  for (double part : {0.5, 0.25, 0.75, 0.1, 0.9, 0.0}) {
    // For "+139" and "46.0" the unit is 0.1, so the first try is 139 + 46.05/60 = 139.7675, which
    // reads back as 46.0. The plain 139.766666667 is held as a slightly smaller single and would
    // be cut to 45.9. Part 0.0 is still needed for whole degrees: "+135" and "0" match only the
    // field "135".
    const double value = degrees + (minutes + part * unit) / 60;
    const std::string field = DecimalText(negative ? -value : value);
    if (DegreesMinutesFromField(field) == boxes) {
      if (exact) *exact = true;
      return field;
    }
  }
  // No field gives these texts back ("00.00"): the value the boxes mean.
  if (exact) *exact = false;
  // "+35" with "00.00" ends here as "35", which loads as "+35" and "0".
  const double value = degrees + minutes / 60;
  return DecimalText(negative ? -value : value);
}

LocationFileText LocationFileFor(const LocationBoxes& boxes) {
  LocationFileText out;
  std::vector<std::string> differ;
  bool exact = true;
  const std::string longitude = DecimalField(boxes.longitude, &exact);
  if (!exact)
    differ.push_back("the longitude loads as " + DegreesMinutesFromField(longitude).degrees + " " +
                     DegreesMinutesFromField(longitude).minutes);
  const std::string latitude = DecimalField(boxes.latitude, &exact);
  if (!exact)
    differ.push_back("the latitude loads as " + DegreesMinutesFromField(latitude).degrees + " " +
                     DegreesMinutesFromField(latitude).minutes);
  if (!FieldKeeps(boxes.zone.hours) || !FieldKeeps(boxes.zone.minutes))
    differ.push_back("a time-zone box holds a quote or a line break");
  // The comment is written as a bare line, not through Field, so quotes are not checked here.
  if (boxes.comment.find_first_of("\r\n") != std::string::npos)
    differ.push_back("the comment holds a line break");
  if (!FieldKeeps(boxes.altitude)) differ.push_back("the altitude holds a quote or a line break");
  for (std::size_t i = 0; i < differ.size(); ++i) out.note += (i ? "; " : "") + differ[i];

  const char* crlf = "\r\n";
  std::string& t = out.text;
  for (int line = 1; line <= 3; ++line) t += std::string("0,0") + crlf;
  t += "Home," + longitude + "," + latitude + crlf;
  t += std::string("-,-") + crlf;
  t += Field(boxes.zone.hours) + "," + Field(boxes.zone.minutes) + crlf;
  t += std::string("-,0,-") + crlf;
  t += std::string("-,-") + crlf;
  t += boxes.comment + crlf;
  for (int line = 10; line <= 13; ++line) t += std::string("-") + crlf;
  t += std::string("0") + crlf;
  t += Field(boxes.altitude) + crlf;
  return out;
}

}  // namespace qv
