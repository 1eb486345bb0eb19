// The plan as text: local times, the CSV, the table for a terminal.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "runtime/civil_calendar.h"
#include "places/time_zone.h"
#include "plan/night_parts.h"
#include "plan/plan.h"
#include "runtime/fixed_text.h"

namespace qv::plan {

namespace {

std::string Fixed(const std::optional<double>& value, int decimals) {
  return value ? FixedText(*value, decimals) : std::string();
}

// "+01:00", "-03:30"; "+05:21:10" for an offset with seconds (local mean time).
std::string IsoOffset(int seconds) {
  const char sign = seconds < 0 ? '-' : '+';
  const int a = std::abs(seconds);
  char text[16];
  if (a % 60)
    std::snprintf(text, sizeof text, "%c%02d:%02d:%02d", sign, a / 3600, a / 60 % 60, a % 60);
  else
    std::snprintf(text, sizeof text, "%c%02d:%02d", sign, a / 3600, a / 60 % 60);
  return text;
}

struct Local {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  int offset = 0;
};

Local LocalOf(Instant when, const std::string& zone) {
  const long long t = std::llround(when);
  const std::optional<ZoneState> state = ZoneAt(zone, t);
  Local l;
  l.offset = state ? state->offset_seconds : 0;
  const long long local = t + l.offset;
  const long long days = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
  const long long rest = local - days * 86400;
  CivilFromDays(days, l.year, l.month, l.day);
  l.hour = static_cast<int>(rest / 3600);
  l.minute = static_cast<int>(rest / 60 % 60);
  l.second = static_cast<int>(rest % 60);
  return l;
}

std::string Degrees(double value) { return Fixed(std::fabs(value), 2) + (value < 0 ? " S" : " N"); }

}  // namespace

std::string LocalIsoText(Instant when, const std::string& zone) {
  const Local l = LocalOf(when, zone);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", l.year, l.month, l.day, l.hour,
                l.minute, l.second);
  return text + IsoOffset(l.offset);
}

std::string LocalIsoText(const std::optional<NightEvent>& event, const std::string& zone) {
  return event ? LocalIsoText(event->at, zone) : std::string();
}

std::string LocalClockText(Instant when, const std::string& zone, bool with_offset) {
  // Rounded to the minute first, so that 21:05:40 shows as 21:06.
  const Local l = LocalOf(std::round(when / 60) * 60, zone);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d", l.hour, l.minute);
  return with_offset ? text + IsoOffset(l.offset) : std::string(text);
}

void LocalDateOf(Instant when, const std::string& zone, int& year, int& month, int& day) {
  const Local l = LocalOf(when, zone);
  year = l.year;
  month = l.month;
  day = l.day;
}

bool OffsetChangesInside(const Night& night) {
  const std::optional<ZoneState> at =
      ZoneAt(night.request.place.zone, static_cast<UnixSeconds>(std::floor(night.begins)));
  return at && static_cast<double>(at->ends) <= night.ends;
}

std::optional<SortBy> SortFromName(std::string_view name) {
  if (name == "begin") return SortBy::kBegin;
  if (name == "best") return SortBy::kBest;
  if (name == "hours") return SortBy::kHours;
  if (name == "magnitude") return SortBy::kMagnitude;
  return std::nullopt;
}

std::vector<PlanRow> Rows(const NightPlan& plan, SortBy sort) {
  std::vector<PlanRow> rows, empty;
  for (const BodyPlan& body : plan.bodies) {
    if (body.windows.empty()) empty.push_back({&body, nullptr});
    for (const Window& w : body.windows) rows.push_back({&body, &w});
  }
  auto key = [sort](const PlanRow& r) -> double {
    const Window& w = *r.window;
    switch (sort) {
      case SortBy::kBegin: return w.begins;
      case SortBy::kBest: return w.best;
      case SortBy::kHours: return -w.hours();
      case SortBy::kMagnitude: return w.magnitude ? *w.magnitude : 1e9;
    }
    return w.begins;
  };
  std::stable_sort(rows.begin(), rows.end(), [&](const PlanRow& a, const PlanRow& b) {
    const double ka = key(a), kb = key(b);
    return ka != kb ? ka < kb : a.window->begins < b.window->begins;
  });
  rows.insert(rows.end(), empty.begin(), empty.end());
  return rows;
}

std::string PlanCsv(const Night& night, const NightPlan& plan) {
  const std::string& zone = night.request.place.zone;
  std::string text = std::string(kCsvHeader) + "\r\n";
  for (const PlanRow& row : Rows(plan, SortBy::kBegin)) {
    const BodyPlan& b = *row.body;
    std::vector<std::string> cells = {
        track::CsvCell(b.track->asked.name),
        LocalIsoText(b.rise, zone),
        b.rise ? Fixed(b.rise->azimuth, 1) : "",
        LocalIsoText(b.transit, zone),
        b.transit ? Fixed(b.transit->elevation, 2) : "",
        LocalIsoText(b.set, zone),
        b.set ? Fixed(b.set->azimuth, 1) : "",
    };
    if (const Window* w = row.window) {
      cells.insert(cells.end(),
                   {LocalIsoText(w->begins, zone), LocalIsoText(w->ends, zone), Fixed(w->hours(), 2),
                    LocalIsoText(w->best, zone), Fixed(w->best_altitude, 2), Fixed(w->best_airmass, 3),
                    Fixed(w->magnitude, 2), Fixed(w->illuminated_percent, 1), Fixed(w->elongation, 2),
                    Fixed(w->moon_distance, 2)});
    } else {
      cells.resize(17);
    }
    for (std::size_t i = 0; i < cells.size(); ++i) text += (i ? "," : "") + cells[i];
    text += "\r\n";
  }
  return text;
}

std::string PlaceText(const Place& place, double altitude_metres) {
  std::string where = place.name.empty() ? std::string() : PlaceTitle(place) + " ";
  where += "(" + Degrees(place.latitude) + ", " + Fixed(std::fabs(place.longitude), 2) +
           (place.longitude < 0 ? " W" : " E") + ", " + Fixed(altitude_metres, 0) + " m)";
  return where;
}

std::string LimitsLine(const Limits& limits) {
  const std::optional<double> depth = DarknessDepth(limits.dark);
  return "Limits: altitude at least " + Fixed(limits.min_altitude, 1) + " deg; " +
         (depth
              ? "Sun below " + Fixed(*depth, 0) + " deg (" + std::string(DarknessName(limits.dark)) + ")"
              : std::string("Sun anywhere")) +
         "; " +
         (limits.moon_distance > 0
              ? "Moon at least " + Fixed(limits.moon_distance, 1) + " deg away or set"
              : std::string("Moon anywhere"));
}

std::vector<std::string> HeadLines(const Night& night, const NightPlan& plan) {
  const NightRequest& r = night.request;
  const std::string& zone = r.place.zone;
  const bool offsets = OffsetChangesInside(night);
  auto clock = [&](const std::optional<NightEvent>& e) {
    return e ? LocalClockText(e->at, zone, offsets) : std::string("none");
  };
  std::vector<std::string> lines;
  char date[32];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", r.year, r.month, r.day);
  lines.push_back("Night of " + std::string(date) + " at " + PlaceText(r.place, r.altitude_metres) +
                  ", " + zone);
  lines.push_back("From " + LocalIsoText(night.begins, zone) + " to " + LocalIsoText(night.ends, zone));
  if (offsets) {
    const std::optional<ZoneState> at = ZoneAt(zone, static_cast<UnixSeconds>(std::floor(night.begins)));
    const std::optional<ZoneState> after = ZoneAt(zone, at->ends);
    lines.push_back("The clock changes at " + LocalIsoText(static_cast<Instant>(at->ends), zone) + " (" +
                    at->abbreviation + " to " + (after ? after->abbreviation : std::string("?")) +
                    "); each time shows the offset then in force");
  }
  const NightHead& h = plan.head;
  lines.push_back("Sun: sets " + clock(h.sunset) + ", rises " + clock(h.sunrise) +
                  " (upper limb); twilight ends: civil " + clock(h.dusk[0]) + ", nautical " +
                  clock(h.dusk[1]) + ", astronomical " + clock(h.dusk[2]) + "; begins: astronomical " +
                  clock(h.dawn[2]) + ", nautical " + clock(h.dawn[1]) + ", civil " + clock(h.dawn[0]));
  lines.push_back("Moon: rises " + clock(h.moonrise) + ", sets " + clock(h.moonset) + " (upper limb); " +
                  h.moon_phase + ", " + Fixed(h.moon_illuminated_percent, 1) + "% illuminated");
  lines.push_back(LimitsLine(plan.limits));
  return lines;
}

std::string PlanText(const Night& night, const NightPlan& plan, SortBy sort) {
  const std::string& zone = night.request.place.zone;
  const bool offsets = OffsetChangesInside(night);
  std::string text;
  for (const std::string& line : HeadLines(night, plan)) text += line + "\n";
  for (const std::string& note : night.notes) text += "Note: " + note + "\n";
  text += "\n";
  const int clock = offsets ? 11 : 5;
  auto time = [&](const std::optional<NightEvent>& e) {
    return e ? LocalClockText(e->at, zone, offsets) : std::string("-");
  };
  std::size_t name_width = 4;
  for (const BodyPlan& b : plan.bodies) name_width = std::max(name_width, b.track->asked.name.size());
  char line[512];
  std::snprintf(
      line, sizeof line, "%-*s  %-*s %-*s %6s %-*s  %-*s %-*s %5s  %-*s %6s %7s %5s %5s %6s %6s\n",
      static_cast<int>(name_width), "body", clock, "rise", clock, "trans", "alt", clock, "set", clock,
      "from", clock, "to", "hours", clock, "best", "alt", "airmass", "mag", "illum", "elong", "moon");
  text += line;
  for (const PlanRow& row : Rows(plan, sort)) {
    const BodyPlan& b = *row.body;
    const std::string transit_alt = b.transit ? Fixed(b.transit->elevation, 1) : "-";
    if (const Window* w = row.window) {
      std::snprintf(
          line, sizeof line, "%-*s  %-*s %-*s %6s %-*s  %-*s %-*s %5s  %-*s %6s %7s %5s %5s %6s %6s\n",
          static_cast<int>(name_width), b.track->asked.name.c_str(), clock, time(b.rise).c_str(), clock,
          time(b.transit).c_str(), transit_alt.c_str(), clock, time(b.set).c_str(), clock,
          LocalClockText(w->begins, zone, offsets).c_str(), clock,
          LocalClockText(w->ends, zone, offsets).c_str(), Fixed(w->hours(), 2).c_str(), clock,
          LocalClockText(w->best, zone, offsets).c_str(), Fixed(w->best_altitude, 1).c_str(),
          Fixed(w->best_airmass, 2).c_str(), w->magnitude ? Fixed(*w->magnitude, 1).c_str() : "-",
          w->illuminated_percent ? (Fixed(*w->illuminated_percent, 0) + "%").c_str() : "-",
          w->elongation ? Fixed(*w->elongation, 1).c_str() : "-",
          w->moon_distance ? Fixed(*w->moon_distance, 1).c_str() : "-");
    } else {
      std::snprintf(line, sizeof line, "%-*s  %-*s %-*s %6s %-*s  no window\n",
                    static_cast<int>(name_width), b.track->asked.name.c_str(), clock,
                    time(b.rise).c_str(), clock, time(b.transit).c_str(), transit_alt.c_str(), clock,
                    time(b.set).c_str());
    }
    text += line;
  }
  return text;
}

}  // namespace qv::plan
