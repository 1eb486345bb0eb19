// Time zones by their IANA names, over the system's time-zone database
// (/usr/share/zoneinfo, through the date/tz library): the offset from UTC and
// the daylight-saving state in force at an instant, and the next change.  The
// changes the database lists hold up to the last of them (2037 in the files
// as installed); every later instant follows the zone's rule (the POSIX TZ
// string of its file), as the system's own localtime does.  Only the names of
// the database's zones and links are zones here: not "localtime",
// "posixrules", "Factory", nor the "posix/" and "right/" copies.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

// Seconds since 1970-01-01 0h UTC.
using UnixSeconds = std::int64_t;

// The years (proleptic Gregorian) for which a zone's offset is given; an
// instant outside them is refused rather than taken for another year.
inline constexpr int kFirstZoneYear = -32000;
inline constexpr int kLastZoneYear = 32000;

// The state of a zone at one instant.
struct ZoneState {
  int offset_seconds = 0;        // local time minus UTC, daylight saving included
  bool daylight_saving = false;  // a daylight-saving offset is in force
  std::string abbreviation;      // "CEST", "JST"; "+0545" where the zone has none
  UnixSeconds begins = 0;        // the instant this state began
  UnixSeconds ends = 0;          // the instant it ends (the next transition)
};

// The zone `name` at `when`; nothing, with `why` set, for a name the
// database does not know ("no time zone named \"Europe/Munich\"") or an
// instant outside the years kFirstZoneYear to kLastZoneYear.
std::optional<ZoneState> ZoneAt(std::string_view name, UnixSeconds when, std::string* why = nullptr);

// The first instant after `when` at which the zone's offset from UTC differs
// from the one in force at `when`, with the state that begins there; nothing
// when the offset never changes again (or the name is unknown).
struct ZoneChange {
  UnixSeconds at = 0;
  ZoneState after;
};
std::optional<ZoneChange> NextOffsetChange(std::string_view name, UnixSeconds when);

// Whether the database knows the zone `name`.
bool IsKnownZone(std::string_view name);

// The IANA names of the database, sorted.
const std::vector<std::string>& ZoneNames();

// 0h UTC of a Gregorian date (month 1..12); nothing for a date that does not
// exist ("2023-02-29") or a year outside kFirstZoneYear to kLastZoneYear.
std::optional<UnixSeconds> MidnightUtc(int year, int month, int day);

// "+2:00", "+5:45", "-3:30", "+0:00", and "+5:21:10" when the offset has seconds.
std::string OffsetText(int offset_seconds);

// "2024-10-27 01:00 UTC".
std::string UtcText(UnixSeconds when);

}  // namespace qv
