// Time zones over the date/tz library built on the system's zoneinfo files.
#include "places/time_zone.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

#include <date/date.h>
#include <date/tz.h>

namespace qv {
namespace {

// Gives null for an empty name as well as for one the library rejects, so callers have a single
// failure test. The zone belongs to the library's database, and callers only borrow the pointer.
const date::time_zone* Locate(std::string_view name) {
  if (name.empty()) return nullptr;
  try {
    return date::locate_zone(name);
  } catch (const std::exception&) {
    return nullptr;  // the library throws std::runtime_error for an unknown name
  }
}

ZoneState StateOf(const date::sys_info& info) {
  ZoneState state;
  state.offset_seconds = static_cast<int>(info.offset.count());
  state.daylight_saving = info.save != std::chrono::minutes{0};
  state.abbreviation = info.abbrev;
  state.begins = info.begin.time_since_epoch().count();
  state.ends = info.end.time_since_epoch().count();
  return state;
}

date::sys_seconds At(UnixSeconds when) { return date::sys_seconds{std::chrono::seconds{when}}; }

}  // namespace

std::optional<ZoneState> ZoneAt(std::string_view name, UnixSeconds when, std::string* why) {
  const date::time_zone* zone = Locate(name);
  if (!zone) {
    if (why) *why = "no time zone named \"" + std::string(name) + "\"";
    return std::nullopt;
  }
  return StateOf(zone->get_info(At(when)));
}

std::optional<ZoneChange> NextOffsetChange(std::string_view name, UnixSeconds when) {
  const date::time_zone* zone = Locate(name);
  if (!zone) return std::nullopt;
  date::sys_info info = zone->get_info(At(when));
  const auto offset = info.offset;
  // A transition may change only the abbreviation or the daylight-saving
  // flag with the same offset (a zone moving from summer time to a standard
  // time of the same length); those are passed over.
  for (int step = 0; step < 1000; ++step) {
    // An end within 366 days of the largest sys_seconds value counts as no end at all. This test
    // must come before the end is used as the next instant to look up.
    if (info.end >= date::sys_seconds::max() - std::chrono::hours{24 * 366}) return std::nullopt;
    const date::sys_seconds next = info.end;
    // A period runs from its begin up to but not including its end, so asking at the end instant
    // yields the period that follows.
    info = zone->get_info(next);
    // The comparison is with the offset at the starting instant, not with that of the step before,
    // so periods that keep the same offset are walked through.
    if (info.offset != offset) return ZoneChange{next.time_since_epoch().count(), StateOf(info)};
  }
  return std::nullopt;
}

bool IsKnownZone(std::string_view name) { return Locate(name) != nullptr; }

const std::vector<std::string>& ZoneNames() {
  // Built once, on the first call, and shared by reference for the rest of the run. If the library
  // throws, the list keeps what was gathered until then.
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all;
    try {
      const date::tzdb& db = date::get_tzdb();
      for (const date::time_zone& zone : db.zones) all.emplace_back(zone.name());
    } catch (const std::exception&) {
    }
    std::sort(all.begin(), all.end());
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
  }();
  return names;
}

std::optional<UnixSeconds> MidnightUtc(int year, int month, int day) {
  // Checked before the casts: date::month and date::day keep a single byte, so a month of 257
  // would otherwise turn into January.
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  const date::year_month_day ymd{date::year{year}, date::month{static_cast<unsigned>(month)},
                                 date::day{static_cast<unsigned>(day)}};
  if (!ymd.ok()) return std::nullopt;
  return date::sys_seconds{date::sys_days{ymd}}.time_since_epoch().count();
}

// The sign is written apart from the magnitude, so -1800 gives "-0:30" although its hour part is
// zero. 19270 leaves 10 seconds over and gives "+5:21:10".
std::string OffsetText(int offset_seconds) {
  const int magnitude = std::abs(offset_seconds);
  char text[32];
  if (magnitude % 60 != 0)
    std::snprintf(text, sizeof text, "%c%d:%02d:%02d", offset_seconds < 0 ? '-' : '+', magnitude / 3600,
                  magnitude / 60 % 60, magnitude % 60);
  else
    std::snprintf(text, sizeof text, "%c%d:%02d", offset_seconds < 0 ? '-' : '+', magnitude / 3600,
                  magnitude / 60 % 60);
  return text;
}

std::string UtcText(UnixSeconds when) { return date::format("%Y-%m-%d %H:%M UTC", At(when)); }

}  // namespace qv
