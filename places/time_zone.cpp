// Time zones over the system's time-zone database: the changes the zoneinfo
// file lists (through the date/tz library), and after the last of them the
// zone's rule, the POSIX TZ string at the end of the file (RFC 8536, 3.3),
// through the same library's POSIX zones (date/ptz.h).  The zoneinfo files
// list the changes only up to 2037 (or, in their slim form, to the last
// change of the rules); every later year follows the rule, as glibc's
// localtime does.
#include "places/time_zone.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <date/date.h>
#include <date/tz.h>

#include "runtime/civil_calendar.h"
#include "runtime/utf8.h"

namespace qv {
namespace {

constexpr const char* kZoneFolder = "/usr/share/zoneinfo";

// The names of the database's zones and links, from its source as the
// system installs it (tzdata.zi: "Z NAME ..." a zone, "L TARGET NAME" a
// link).  "Factory" is a zone of the file that stands for no place; files
// that are no entry of the database ("localtime", "posixrules", the "posix/"
// and "right/" copies) are not named there at all.
std::vector<std::string> ReadZoneNames() {
  std::vector<std::string> names;
  std::ifstream in(std::string(kZoneFolder) + "/tzdata.zi");
  for (std::string line; std::getline(in, line);) {
    if (line.size() > 2 && line[0] == 'Z' && line[1] == ' ') {
      const std::size_t end = line.find(' ', 2);
      names.push_back(line.substr(2, end == std::string::npos ? std::string::npos : end - 2));
    } else if (line.size() > 2 && line[0] == 'L' && line[1] == ' ') {
      const std::size_t space = line.rfind(' ');
      if (space > 2) names.push_back(line.substr(space + 1));
    }
  }
  std::erase(names, std::string("Factory"));
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

// The POSIX TZ string at the end of a zoneinfo file of version 2 or later:
// the text between the last two line feeds.  Empty when the file has none
// (version 1, or a zone without a rule after its last change).
std::string FooterOf(const std::string& name) {
  const std::string path = std::string(kZoneFolder) + "/" + name;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  std::string bytes;
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size < (1 << 20)) {
    char buffer[8192];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) bytes.append(buffer, std::size_t(n));
  }
  ::close(fd);
  if (bytes.size() < 6 || bytes.compare(0, 4, "TZif") != 0 || bytes[4] < '2' || bytes.back() != '\n')
    return {};
  const std::size_t start = bytes.rfind('\n', bytes.size() - 2);
  if (start == std::string::npos) return {};
  return bytes.substr(start + 1, bytes.size() - start - 2);
}

// A zone's rule after its last listed change, the POSIX TZ string
// (IEEE 1003.1, 8.3; RFC 8536, 3.3): "CET-1CEST,M3.5.0,M10.5.0/3",
// "<+1030>-10:30<+11>-11,M10.1.0,M4.1.0", "JST-9".  Offsets in the string
// count west of Greenwich; here they are seconds east (local minus UTC).
class PosixRule {
 public:
  // Reads `text`; false when it is no rule of that form.
  bool Read(std::string_view text) {
    text_ = text;
    at_ = 0;
    if (!Name(standard_.abbreviation) || !Offset(standard_.offset)) return false;
    if (at_ == text_.size()) return true;  // no daylight saving
    if (!Name(daylight_.abbreviation)) return false;
    daylight_.offset = standard_.offset + 3600;
    if (at_ < text_.size() && text_[at_] != ',' && !Offset(daylight_.offset)) return false;
    has_daylight_ = true;
    if (at_ == text_.size()) {  // no dates given: the rule of the United States
      start_ = {DateRule::kMonthWeek, 3, 2, 0, 0, 7200};
      end_ = {DateRule::kMonthWeek, 11, 1, 0, 0, 7200};
      return true;
    }
    return Literal(',') && Date(start_) && Literal(',') && Date(end_) && at_ == text_.size();
  }

  // The state at `when` (seconds since 1970), with the changes around it.
  date::sys_info InfoAt(std::int64_t when) const {
    date::sys_info info;
    if (!has_daylight_) {
      info.begin = date::sys_seconds::min();
      info.end = date::sys_seconds::max();
      info.offset = std::chrono::seconds{standard_.offset};
      info.save = std::chrono::minutes{0};
      info.abbrev = standard_.abbreviation;
      return info;
    }
    // The changes of the year before, the year and the year after, in
    // order; at one instant the end of daylight saving comes first, so a
    // rule of daylight saving all year ("EST5EDT,0/0,J365/25") stays in it.
    const int year = int(date::year_month_day{date::floor<date::days>(At(when))}.year());
    struct Change {
      std::int64_t at;
      bool to_daylight;
    };
    std::vector<Change> changes;
    for (int y = year - 1; y <= year + 1; ++y) {
      changes.push_back({Instant(end_, y) - daylight_.offset, false});
      changes.push_back({Instant(start_, y) - standard_.offset, true});
    }
    std::stable_sort(changes.begin(), changes.end(), [](const Change& a, const Change& b) {
      return a.at < b.at || (a.at == b.at && !a.to_daylight && b.to_daylight);
    });
    std::size_t last = 0;
    while (last + 1 < changes.size() && changes[last + 1].at <= when) ++last;
    const bool daylight = changes[last].to_daylight;
    std::size_t next = last + 1;
    while (next < changes.size() && changes[next].to_daylight == daylight) ++next;
    const Part& part = daylight ? daylight_ : standard_;
    info.begin = At(changes[last].at);
    info.end = next < changes.size() ? At(changes[next].at) : date::sys_seconds::max();
    info.offset = std::chrono::seconds{part.offset};
    info.save = daylight ? std::chrono::duration_cast<std::chrono::minutes>(
                               std::chrono::seconds{daylight_.offset - standard_.offset})
                         : std::chrono::minutes{0};
    if (daylight && info.save == std::chrono::minutes{0}) info.save = std::chrono::minutes{1};
    info.abbrev = part.abbreviation;
    return info;
  }

 private:
  struct Part {
    std::string abbreviation;
    int offset = 0;  // seconds east of Greenwich
  };
  struct DateRule {
    enum Kind { kJulian, kZeroBased, kMonthWeek } kind = kMonthWeek;
    int month = 0, week = 0, weekday = 0;  // Mm.w.d
    int day = 0;                           // Jn (1..365, no Feb 29) or n (0..365)
    int time = 7200;                       // seconds after local midnight, -167 h to 167 h
  };

  static date::sys_seconds At(std::int64_t when) {
    return date::sys_seconds{std::chrono::seconds{when}};
  }

  // The local wall-clock instant of `rule` in `year`, as seconds since 1970
  // of a clock that runs on local time.
  static std::int64_t Instant(const DateRule& rule, int year) {
    using namespace std::chrono;
    date::sys_days day;
    const date::year y{year};
    if (rule.kind == DateRule::kMonthWeek) {
      const date::year_month first = y / date::month{unsigned(rule.month)};
      const date::weekday wanted{unsigned(rule.weekday)};
      if (rule.week == 5) {
        const date::sys_days last_day{first / date::last};
        day = last_day - (date::weekday{last_day} - wanted);
      } else {
        const date::sys_days first_day{first / 1};
        day = first_day + (wanted - date::weekday{first_day}) + date::days{7 * (rule.week - 1)};
      }
    } else {
      int offset = rule.day;
      if (rule.kind == DateRule::kJulian)
        offset = rule.day - 1 + (y.is_leap() && rule.day >= 60 ? 1 : 0);
      day = date::sys_days{y / 1 / 1} + date::days{offset};
    }
    return duration_cast<seconds>(day.time_since_epoch()).count() + rule.time;
  }

  bool Literal(char c) {
    if (at_ >= text_.size() || text_[at_] != c) return false;
    ++at_;
    return true;
  }
  bool Number(int& value, int most) {
    const std::size_t from = at_;
    value = 0;
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9' && at_ - from < 4)
      value = value * 10 + (text_[at_++] - '0');
    return at_ > from && value <= most;
  }
  bool Name(std::string& name) {
    const std::size_t from = at_;
    if (Literal('<')) {
      const std::size_t close = text_.find('>', at_);
      if (close == std::string_view::npos || close == at_) return false;
      name = std::string(text_.substr(at_, close - at_));
      at_ = close + 1;
      return true;
    }
    while (at_ < text_.size() &&
           ((text_[at_] >= 'A' && text_[at_] <= 'Z') || (text_[at_] >= 'a' && text_[at_] <= 'z')))
      ++at_;
    if (at_ - from < 3) return false;
    name = std::string(text_.substr(from, at_ - from));
    return true;
  }
  // [+-]hh[:mm[:ss]] with hours up to `most_hours`, as seconds.
  bool Time(int& seconds, int most_hours) {
    const bool negative = Literal('-');
    if (!negative) Literal('+');
    int hours = 0, minutes = 0, rest = 0;
    if (!Number(hours, most_hours)) return false;
    if (Literal(':') && (!Number(minutes, 59) || (Literal(':') && !Number(rest, 59)))) return false;
    seconds = (negative ? -1 : 1) * (hours * 3600 + minutes * 60 + rest);
    return true;
  }
  // The offset as the string writes it (hours west), as seconds east.
  bool Offset(int& east) {
    int west = 0;
    if (!Time(west, 24)) return false;
    east = -west;
    return true;
  }
  bool Date(DateRule& rule) {
    if (Literal('M')) {
      rule.kind = DateRule::kMonthWeek;
      if (!Number(rule.month, 12) || rule.month < 1 || !Literal('.') || !Number(rule.week, 5) ||
          rule.week < 1 || !Literal('.') || !Number(rule.weekday, 6))
        return false;
    } else if (Literal('J')) {
      rule.kind = DateRule::kJulian;
      if (!Number(rule.day, 365) || rule.day < 1) return false;
    } else {
      rule.kind = DateRule::kZeroBased;
      if (!Number(rule.day, 365)) return false;
    }
    rule.time = 7200;
    return !Literal('/') || Time(rule.time, 167);
  }

  std::string_view text_;
  std::size_t at_ = 0;
  Part standard_, daylight_;
  bool has_daylight_ = false;
  DateRule start_, end_;
};

// One zone as read once: the listed changes, and the rule after the last.
struct Zone {
  const date::time_zone* listed = nullptr;
  std::optional<PosixRule> rule;
  date::sys_seconds rule_from{};  // the last listed change: the rule holds from here on
};

const Zone* Find(std::string_view name) {
  if (!IsKnownZone(name)) return nullptr;
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<Zone>, std::less<>> zones;
  const std::lock_guard<std::mutex> hold(lock);
  if (const auto found = zones.find(name); found != zones.end()) return found->second.get();
  auto zone = std::make_unique<Zone>();
  try {
    zone->listed = date::locate_zone(name);
  } catch (const std::exception&) {
    return nullptr;  // named in the list but without a file: not usable
  }
  // A file without a rule, or with one this reader does not take, goes on
  // in the state of its last listed change.
  const std::string footer = FooterOf(std::string(name));
  PosixRule rule;
  if (!footer.empty() && rule.Read(footer)) {
    zone->rule = std::move(rule);
    // The last interval the file lists begins at its last change.
    const auto far = date::sys_days{date::year{kLastZoneYear} / 1 / 1};
    zone->rule_from = zone->listed->get_info(far).begin;
  }
  return zones.emplace(std::string(name), std::move(zone)).first->second.get();
}

date::sys_info InfoAt(const Zone& zone, date::sys_seconds when) {
  if (zone.rule && when >= zone.rule_from) {
    date::sys_info info = zone.rule->InfoAt(when.time_since_epoch().count());
    info.begin = std::max(info.begin, zone.rule_from);
    return info;
  }
  return zone.listed->get_info(when);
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

// Instants the zone may be asked about: 0h UTC of January 1 of the first
// year to the end of the last.
const UnixSeconds kFirstInstant =
    date::sys_seconds{date::sys_days{date::year{kFirstZoneYear} / 1 / 1}}.time_since_epoch().count();
const UnixSeconds kEndInstant =
    date::sys_seconds{date::sys_days{date::year{kLastZoneYear + 1} / 1 / 1}}.time_since_epoch().count();

}  // namespace

std::optional<ZoneState> ZoneAt(std::string_view name, UnixSeconds when, std::string* why) {
  const Zone* zone = Find(name);
  if (!zone) {
    if (why) *why = "no time zone named " + QuotedText(name);
    return std::nullopt;
  }
  if (when < kFirstInstant || when >= kEndInstant) {
    if (why)
      *why = "the zone's offset is known for the years " + std::to_string(kFirstZoneYear) + " to " +
             std::to_string(kLastZoneYear) + " only";
    return std::nullopt;
  }
  return StateOf(InfoAt(*zone, At(when)));
}

std::optional<ZoneChange> NextOffsetChange(std::string_view name, UnixSeconds when) {
  const Zone* zone = Find(name);
  if (!zone || when < kFirstInstant || when >= kEndInstant) return std::nullopt;
  date::sys_info info = InfoAt(*zone, At(when));
  const auto offset = info.offset;
  // A transition may change only the abbreviation or the daylight-saving
  // flag with the same offset (a zone moving from summer time to a standard
  // time of the same length); those are passed over.
  for (int step = 0; step < 1000; ++step) {
    if (info.end >= At(kEndInstant)) return std::nullopt;
    const date::sys_seconds next = info.end;
    info = InfoAt(*zone, next);
    if (info.offset != offset) return ZoneChange{next.time_since_epoch().count(), StateOf(info)};
  }
  return std::nullopt;
}

bool IsKnownZone(std::string_view name) {
  const std::vector<std::string>& names = ZoneNames();
  return std::binary_search(names.begin(), names.end(), name, std::less<>());
}

const std::vector<std::string>& ZoneNames() {
  static const std::vector<std::string> names = ReadZoneNames();
  return names;
}

std::optional<UnixSeconds> MidnightUtc(int year, int month, int day) {
  if (year < kFirstZoneYear || year > kLastZoneYear) return std::nullopt;
  if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  const long long first = DaysFromCivil(year, month);
  const long long next = month == 12 ? DaysFromCivil(year + 1, 1) : DaysFromCivil(year, month + 1);
  if (day > next - first) return std::nullopt;
  return (first + day - 1) * 86400;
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
