// The texts a place or a time zone gives the place-of-view boxes: longitude
// and latitude as the location loader converts them, the zone's hours and
// minutes in force at 0h UTC of the Date, and a comment naming the place; and
// the location file that gives the boxes' texts back when it is loaded.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "places/degrees_text.h"
#include "places/gazetteer.h"
#include "places/time_zone.h"

namespace qv {

// The time-zone boxes: hours with their sign ("+9", "-3", "+0") and minutes
// ("00", "45", "30"), so that the sign rule (hours + minutes/60, the minutes
// negated when the hours begin with "-") gives the offset back.
struct ZoneBoxTexts {
  std::string hours;
  std::string minutes;
  bool operator==(const ZoneBoxTexts&) const = default;
};

// Nothing, with `why` set, for an offset the boxes cannot hold: one with
// seconds (a local mean time such as +5:21:10) or of 100 hours or more.
std::optional<ZoneBoxTexts> ZoneBoxesFromOffset(int offset_seconds, std::string* why = nullptr);

// Decimal degrees as a location file's field holds them: the shortest text
// that reads back as the same double ("48.13743", "-122.41942", "135").
std::string CoordinateField(double degrees);

// "Munich, Bavaria, Germany (Europe/Berlin, CEST +2:00)": the place's title
// and its zone at the Date.  The abbreviation is left out where the zone has
// only a numeric one ("+0545").  Longer than `limit` characters (UTF-8
// characters, as the comment box counts them; the caller gives the box's
// typing limit), whole parts of the title are left out, the country first,
// then the region ("Springfield, Illinois (America/Chicago, CDT -5:00)");
// only a name too long on its own is cut, at a word, so that the zone in
// brackets stays whole.
std::string PlaceComment(const Place& place, const ZoneState& zone, std::size_t limit);

// The parts of a place's title: the name, the region and the country, each
// left out where empty or the same as the part before it.
std::vector<std::string> PlaceTitleParts(const Place& place);

// The comment of title `parts` and a zone, shortened as PlaceComment says.
std::string CommentOfParts(const std::vector<std::string>& parts, std::string_view zone_name,
                           const ZoneState& zone, std::size_t limit);

// The parts of a comment that PlaceComment wrote: the title, and the name of
// the zone in brackets at its end.  Nothing for any other comment (one typed
// or loaded, or whose brackets name no known zone).
struct CommentZonePart {
  std::string title;
  std::string zone;
};
std::optional<CommentZonePart> ZonePartOfComment(std::string_view comment);

// A comment that PlaceComment wrote, with its zone part now naming
// `zone_name` in the state `zone`; nothing for any other comment, which is to
// be left as it is.
std::optional<std::string> CommentWithZone(std::string_view comment, std::string_view zone_name,
                                           const ZoneState& zone, std::size_t limit);

// The run the boxes are for: from 0h UTC of the Date for `days` days.
struct RunSpan {
  UnixSeconds begins = 0;
  int days = 1;
};

// The zone boxes and a note for the zone `name` at the start of `run`.  The
// note tells of an offset change inside the run (the output keeps one offset
// for the whole run); it is empty otherwise.
struct ZoneFill {
  ZoneState state;
  ZoneBoxTexts boxes;
  std::string note;
};
std::optional<ZoneFill> ZoneFillFor(std::string_view name, const RunSpan& run,
                                    std::string* why = nullptr);

// Every text a place gives the boxes.
struct PlaceFill {
  DegreesMinutesText longitude;  // EDIT23, EDIT24
  DegreesMinutesText latitude;   // EDIT25, EDIT26
  ZoneFill zone;                 // EDIT30, EDIT31 and the note
  std::string comment;           // EDIT28
};
// `comment_limit`: the comment box's typing limit, in characters.
std::optional<PlaceFill> PlaceFillFor(const Place& place, const RunSpan& run, std::size_t comment_limit,
                                      std::string* why = nullptr);

// The place-of-view boxes as they stand.
struct LocationBoxes {
  DegreesMinutesText longitude, latitude;
  ZoneBoxTexts zone;
  std::string comment, altitude;
};

// A location file of the 15-line layout the loader reads, with the fields it
// skips written as in the worked example (examples/home.ini), CR LF line ends.
// Loading it gives the boxes' texts back wherever a text is one the loader
// can write; `note` says which boxes would load differently (a degrees or
// minutes text the conversion never gives, such as "00.00", or a text with a
// double quote or a line break).
struct LocationFileText {
  std::string text;
  std::string note;
};
LocationFileText LocationFileFor(const LocationBoxes& boxes);

// The decimal-degrees field for a degrees and a minutes box, chosen so that
// DegreesMinutesFromField gives the boxes back where it can; `exact` tells
// whether it does.
std::string DecimalField(const DegreesMinutesText& boxes, bool* exact = nullptr);

}  // namespace qv
