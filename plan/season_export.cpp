// The season as text: the CSV, the best nights, the tables for a terminal.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "places/time_zone.h"
#include "plan/night_parts.h"
#include "plan/season.h"
#include "track/events.h"
#include "runtime/fixed_text.h"

namespace qv::plan {
namespace {

std::string Line(const std::vector<std::string>& cells) {
  std::string text;
  for (std::size_t i = 0; i < cells.size(); ++i) text += (i ? "," : "") + cells[i];
  return text + "\r\n";
}

// "+1 h", "-1 h", "+30 min".
std::string ShiftText(int seconds) {
  const char sign = seconds < 0 ? '-' : '+';
  const int a = std::abs(seconds);
  char text[32];
  if (a % 3600 == 0)
    std::snprintf(text, sizeof text, "%c%d h", sign, a / 3600);
  else
    std::snprintf(text, sizeof text, "%c%d min", sign, a / 60);
  return text;
}

// "  the clock: 03:00 +1 h" at the end of the line of a night in which the
// clock changes (its times are each by the offset then in force).
std::string ClockNote(const Season& season, std::size_t night) {
  std::string note;
  for (const ClockChange& c : season.clock_changes)
    if (c.night == night)
      note += "  the clock: " + LocalClockText(c.at, season.request.place.zone, false) + " " +
              ShiftText(c.offset_after - c.offset_before);
  return note;
}

}  // namespace

std::string NightDate(const Night& night) {
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", night.request.year, night.request.month,
                night.request.day);
  return text;
}

std::string SeasonCsv(const Season& season, const SeasonPlan& plan) {
  const std::string& zone = season.request.place.zone;
  std::string text = std::string(kSeasonCsvHeader) + "\r\n";
  for (std::size_t i = 0; i < plan.nights.size(); ++i) {
    const SeasonNight& n = plan.nights[i];
    const NightHead& h = n.plan.head;
    const std::vector<std::string> night_cells = {LocalIsoText(h.sunset, zone),
                                                  LocalIsoText(h.dusk[0], zone),
                                                  LocalIsoText(h.dusk[1], zone),
                                                  LocalIsoText(h.dusk[2], zone),
                                                  LocalIsoText(h.dawn[2], zone),
                                                  LocalIsoText(h.dawn[1], zone),
                                                  LocalIsoText(h.dawn[0], zone),
                                                  LocalIsoText(h.sunrise, zone),
                                                  LocalIsoText(h.moonrise, zone),
                                                  LocalIsoText(h.moonset, zone),
                                                  FixedText(h.moon_illuminated_percent, 1)};
    for (const SeasonBody& row : n.rows) {
      std::vector<std::string> cells = {NightDate(season.nights[i]), track::CsvCell(row.name)};
      cells.insert(cells.end(), night_cells.begin(), night_cells.end());
      const BodyPlan& b = row.plan;
      cells.insert(cells.end(), {LocalIsoText(b.rise, zone), LocalIsoText(b.transit, zone),
                                 b.transit ? FixedText(b.transit->elevation, 2) : "",
                                 LocalIsoText(b.set, zone), FixedText(row.observable_hours, 2),
                                 FixedText(n.dark_hours, 2), FixedText(n.dark_moonless_hours, 2)});
      text += Line(cells);
    }
  }
  return text;
}

std::string BestNightsCsv(const Season& season, const SeasonPlan& plan, std::size_t count) {
  const std::string& zone = season.request.place.zone;
  std::string text = std::string(kBestNightsCsvHeader) + "\r\n";
  for (std::size_t row : RankedRows(plan)) {
    std::size_t rank = 0;
    for (const BestNight& best : BestNights(plan, row, count)) {
      const SeasonNight& n = plan.nights[best.night];
      const SeasonBody& b = n.rows[row];
      text += Line({track::CsvCell(b.name), std::to_string(++rank), NightDate(season.nights[best.night]),
                    FixedText(b.moonless_hours, 2), FixedText(b.observable_hours, 2),
                    FixedText(n.dark_moonless_hours, 2), FixedText(n.dark_hours, 2),
                    FixedText(n.plan.head.moon_illuminated_percent, 1),
                    LocalIsoText(b.moonless.front().begins, zone),
                    LocalIsoText(b.moonless.back().ends, zone), LocalIsoText(b.plan.transit, zone),
                    b.plan.transit ? FixedText(b.plan.transit->elevation, 2) : ""});
    }
  }
  return text;
}

std::vector<std::string> SeasonHeadLines(const Season& season, const SeasonPlan& plan) {
  const SeasonRequest& r = season.request;
  const std::string& zone = r.place.zone;
  std::vector<std::string> lines;
  lines.push_back("Season of " + std::to_string(season.nights.size()) +
                  (season.nights.size() == 1 ? " night" : " nights") + ", " +
                  NightDate(season.nights.front()) + " to " + NightDate(season.nights.back()) + ", at " +
                  PlaceText(r.place, r.altitude_metres) + ", " + zone);
  lines.push_back("From " + LocalIsoText(season.begins(), zone) + " to " +
                  LocalIsoText(season.ends(), zone));
  for (const ClockChange& c : season.clock_changes)
    lines.push_back("The clock changes at " + LocalIsoText(c.at, zone) + " (" + c.abbreviation_before +
                    " to " + c.abbreviation_after + ", " + ShiftText(c.offset_after - c.offset_before) +
                    "), in the night of " + NightDate(season.nights[c.night]));
  lines.push_back(LimitsLine(plan.limits));
  const std::optional<double> depth = DarknessDepth(plan.limits.dark);
  lines.push_back(depth ? "Dark: the Sun's centre below " + FixedText(*depth, 0) +
                              " deg; moonless: and the Moon's upper limb below the horizon"
                        : std::string("Dark: the Sun's upper limb below the horizon; moonless: and the "
                                      "Moon's upper limb below the horizon"));
  return lines;
}

std::string SeasonText(const Season& season, const SeasonPlan& plan) {
  const std::string& zone = season.request.place.zone;
  const int clock = 5;
  std::string text;
  for (const std::string& line : SeasonHeadLines(season, plan)) text += line + "\n";
  for (const std::string& note : season.notes) text += "Note: " + note + "\n";
  // Local clock times, each by the offset then in force; the night in which
  // the clock changes says so at the end of its line.
  auto time = [&](const Night&, const std::optional<NightEvent>& e) {
    return e ? LocalClockText(e->at, zone, false) : std::string("-");
  };
  char line[512];
  text +=
      "\nThe Sun sets; the twilights end: civil, nautical, astronomical; begin: astronomical, nautical, "
      "civil; the Sun rises; the Moon rises and sets (upper limbs); the Moon's illuminated part; the "
      "hours of darkness, and of darkness with the Moon down\n";
  std::snprintf(line, sizeof line,
                "%-10s  %-*s %-*s %-*s %-*s  %-*s %-*s %-*s %-*s  %-*s %-*s %6s  %5s %8s\n", "night",
                clock, "sets", clock, "civil", clock, "naut", clock, "astro", clock, "astro", clock,
                "naut", clock, "civil", clock, "rises", clock, "mrise", clock, "mset", "illum", "dark",
                "moonless");
  text += line;
  for (std::size_t i = 0; i < plan.nights.size(); ++i) {
    const Night& night = season.nights[i];
    const SeasonNight& n = plan.nights[i];
    const NightHead& h = n.plan.head;
    std::snprintf(line, sizeof line,
                  "%-10s  %-*s %-*s %-*s %-*s  %-*s %-*s %-*s %-*s  %-*s %-*s %5s%%  %5s %8s%s\n",
                  NightDate(night).c_str(), clock, time(night, h.sunset).c_str(), clock,
                  time(night, h.dusk[0]).c_str(), clock, time(night, h.dusk[1]).c_str(), clock,
                  time(night, h.dusk[2]).c_str(), clock, time(night, h.dawn[2]).c_str(), clock,
                  time(night, h.dawn[1]).c_str(), clock, time(night, h.dawn[0]).c_str(), clock,
                  time(night, h.sunrise).c_str(), clock, time(night, h.moonrise).c_str(), clock,
                  time(night, h.moonset).c_str(), FixedText(h.moon_illuminated_percent, 0).c_str(),
                  FixedText(n.dark_hours, 2).c_str(), FixedText(n.dark_moonless_hours, 2).c_str(),
                  ClockNote(season, i).c_str());
    text += line;
  }
  if (plan.nights.empty()) return text;
  for (std::size_t r = 0; r < plan.nights.front().rows.size(); ++r) {
    // The Sun and the Moon have a table of their own only when asked.
    if (r < 2 && std::none_of(season.request.bodies.begin(), season.request.bodies.end(),
                              [&](const BodySpec& b) { return r == 0 ? b.is_sun() : b.is_moon(); }))
      continue;
    text +=
        "\n" + plan.nights.front().rows[r].name +
        ": rise, transit and its altitude, set; the hours observable, and of those with the Moon down\n";
    std::snprintf(line, sizeof line, "%-10s  %-*s %-*s %6s %-*s  %5s %8s\n", "night", clock, "rise",
                  clock, "trans", "alt", clock, "set", "hours", "moonless");
    text += line;
    for (std::size_t i = 0; i < plan.nights.size(); ++i) {
      const Night& night = season.nights[i];
      const SeasonBody& b = plan.nights[i].rows[r];
      std::snprintf(line, sizeof line, "%-10s  %-*s %-*s %6s %-*s  %5s %8s%s\n",
                    NightDate(night).c_str(), clock, time(night, b.plan.rise).c_str(), clock,
                    time(night, b.plan.transit).c_str(),
                    b.plan.transit ? FixedText(b.plan.transit->elevation, 1).c_str() : "-", clock,
                    time(night, b.plan.set).c_str(), FixedText(b.observable_hours, 2).c_str(),
                    FixedText(b.moonless_hours, 2).c_str(), ClockNote(season, i).c_str());
      text += line;
    }
  }
  return text;
}

std::string BestNightsText(const Season& season, const SeasonPlan& plan, std::size_t count) {
  const std::string& zone = season.request.place.zone;
  const int clock = 5;
  std::string text;
  char line[512];
  const std::vector<std::size_t> rows = RankedRows(plan);
  if (rows.empty())
    return "No best nights: the Sun and the Moon are never observable with the Moon down\n";
  for (std::size_t row : rows) {
    if (!text.empty()) text += "\n";
    const std::vector<BestNight> best = BestNights(plan, row, count);
    const std::string& name = plan.nights.front().rows[row].name;
    text += "The best nights for " + name +
            ": observable hours with the Moon down, the most first (ties: the darker night)\n";
    if (best.empty()) {
      text += "none: " + name + " is never observable with the Moon down\n";
      continue;
    }
    std::snprintf(line, sizeof line, "%4s  %-10s  %8s %5s  %4s %8s %5s  %-*s %-*s  %-*s %6s\n", "rank",
                  "night", "moonless", "hours", "dark", "moonless", "moon", clock, "from", clock, "to",
                  clock, "trans", "alt");
    text += line;
    std::size_t rank = 0;
    for (const BestNight& b : best) {
      const Night& night = season.nights[b.night];
      const SeasonNight& n = plan.nights[b.night];
      const SeasonBody& body = n.rows[row];
      const bool with_offset = OffsetChangesInside(night);
      std::snprintf(
          line, sizeof line, "%4zu  %-10s  %8s %5s  %4s %8s %4s%%  %-*s %-*s  %-*s %6s\n", ++rank,
          NightDate(night).c_str(), FixedText(body.moonless_hours, 2).c_str(),
          FixedText(body.observable_hours, 2).c_str(), FixedText(n.dark_hours, 1).c_str(),
          FixedText(n.dark_moonless_hours, 2).c_str(),
          FixedText(n.plan.head.moon_illuminated_percent, 0).c_str(), clock,
          LocalClockText(body.moonless.front().begins, zone, with_offset).c_str(), clock,
          LocalClockText(body.moonless.back().ends, zone, with_offset).c_str(), clock,
          body.plan.transit ? LocalClockText(body.plan.transit->at, zone, with_offset).c_str() : "-",
          body.plan.transit ? FixedText(body.plan.transit->elevation, 1).c_str() : "-");
      text += line;
    }
  }
  return text;
}

}  // namespace qv::plan
