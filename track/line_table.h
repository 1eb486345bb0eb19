// Every data line of an output file as a table for a spreadsheet: RFC 4180
// CSV with a header line, one column per field, CR LF line ends.
//
// Columns: the local date-time in ISO 8601 with its offset
// ("2009-01-10T09:00+09:00"), the UTC date-time ("2009-01-10T00:00Z"), the
// direction angle as written, the true azimuth (north 0, east 90; empty for
// "Equatorial", whose direction is the right ascension), the elevation (the
// declination), the cotangent, the diameter and its unit ("deg", "arm",
// "ars"), the refraction in arc minutes, the distance and its unit ("km",
// "AU").  A placeholder ("--.--", "++.++", "**.**", "--.-----") or a field
// the line does not have is an empty cell; a "%" number is its number.
//
// The file holds neither the year nor the time zone.  Without a year the
// local date is written without one ("--01-10T09:00", ISO 8601's date
// without year) and the UTC cell is empty; without a zone the local
// date-time has no offset and the UTC cell is empty.  The year is that of
// the first line's local date; a later line in a smaller month is in the
// next year.
//
// Plain C++: no toolkit.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "track/output_file.h"
#include "track/track.h"

namespace qv::track {

// What the file does not say: the year of the first line's local date and
// the time zone (minutes ahead of UTC).
struct Calendar {
  std::optional<int> year;
  std::optional<int> zone_minutes;
};

// "+9:00", "-5:30", "+09:00" (the sign, hours ahead of UTC 0 to 14, a colon,
// two digits of minutes 00 to 59) as minutes; empty when the text is not of
// that form.
std::optional<int> ParseZone(std::string_view text);
// "+09:00", "-05:30".
std::string ZoneText(int minutes);

std::string LinesCsv(const OutputFile& file, CoordinateOption frame, const Calendar& calendar);

// Writes LinesCsv as the file `path` (WriteUserFile: the whole file or the
// old one left as it was); false with a reason when it cannot.
bool SaveLinesCsv(const OutputFile& file, CoordinateOption frame, const Calendar& calendar,
                  const std::filesystem::path& path, std::string& reason);

}  // namespace qv::track
