// The season (plan/season.h): the output step its runs take, every night the
// night plan's own night, the Sun against an independent reference through a
// year at three places with the zone's offsets, the CSV, the best nights,
// the Moon's phases, what is up at an instant, the jobs on worker processes.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "plan/bodies.h"
#include "plan/night_parts.h"
#include "plan/plan.h"
#include "plan/runs.h"
#include "plan/season.h"
#include "runtime/civil_calendar.h"
#include "tests/support/test_support.h"

namespace qv::plan {
namespace {

using testing::TempDir;

Place At(const char* name, double latitude, double longitude, const char* zone) {
  Place p;
  p.name = name;
  p.zone = zone;
  p.latitude = latitude;
  p.longitude = longitude;
  return p;
}

const Place kSydney = At("Sydney", -33.8688, 151.2093, "Australia/Sydney");
const Place kMunich = At("Munich", 48.1374, 11.5755, "Europe/Berlin");
const Place kTromso = At("Tromso", 69.6492, 18.9553, "Europe/Oslo");

std::vector<BodySpec> Bodies(const std::vector<std::string>& names) {
  std::vector<BodySpec> bodies;
  for (const std::string& name : names) {
    std::string why;
    const std::optional<BodySpec> body = ParseBody(name, &why);
    EXPECT_TRUE(body) << name << ": " << why;
    if (body) bodies.push_back(*body);
  }
  return bodies;
}

SeasonRequest Request(const Place& place, double altitude, int year, int month, int day, int nights,
                      const std::vector<std::string>& bodies) {
  SeasonRequest r;
  r.place = place;
  r.altitude_metres = altitude;
  r.year = year;
  r.month = month;
  r.day = day;
  r.nights = nights;
  r.bodies = Bodies(bodies);
  return r;
}

Season Planned(const SeasonRequest& request) {
  SeasonResult result = PlanSeason(request);
  if (!result.season) {
    ADD_FAILURE() << result.error;
    return Season();
  }
  return std::move(*result.season);
}

// --- The step of the runs.

// The events of one body's runs over consecutive UTC Dates at one output
// step: each run's own and those of the seams between them, on UTC.
std::vector<NightEvent> EventsAtStep(const Place& place, const BodySpec& body, int step,
                                     const std::vector<long long>& days, const std::string& folder) {
  std::vector<RunSetup> setups;
  for (long long day : days) {
    RunDate date;
    CivilFromDays(day, date.year, date.month, date.day);
    RunSetup s = RunSetupOf(body, 0, date, place, 0, folder);
    s.step_minutes = step;
    s.output_file += "-" + std::to_string(step);
    setups.push_back(s);
  }
  const std::vector<RunOutcome> outcomes = RunAll(setups, 0);
  std::vector<RunRead> reads(outcomes.size());
  std::vector<NightEvent> events;
  for (std::size_t i = 0; i < outcomes.size(); ++i) {
    EXPECT_TRUE(outcomes[i].ok) << outcomes[i].error;
    EXPECT_FALSE(ReadRun(outcomes[i].record, reads[i]));
    std::filesystem::remove(outcomes[i].record.path);
    events.insert(events.end(), reads[i].events.begin(), reads[i].events.end());
    if (i > 0 && days[i] == days[i - 1] + 1)
      for (const NightEvent& e : SeamEvents(reads[i - 1], reads[i])) events.push_back(e);
  }
  return events;
}

// How far the events of a coarser step are from the 1-minute run's: each
// 1-minute event paired with the nearest of the same kind (and twilight
// depth) within an hour.
struct StepDifference {
  double worst = 0;         // seconds
  std::size_t beyond = 0;   // events more than 30 s away
  std::size_t missing = 0;  // 1-minute events without a partner, or a partner without one
};

StepDifference Compare(const std::vector<NightEvent>& minute, std::vector<NightEvent> coarse) {
  StepDifference d;
  std::vector<bool> used(coarse.size());
  for (const NightEvent& e : minute) {
    std::size_t best = coarse.size();
    for (std::size_t j = 0; j < coarse.size(); ++j)
      if (!used[j] && coarse[j].kind == e.kind && coarse[j].depth == e.depth &&
          std::fabs(coarse[j].at - e.at) < 3600 &&
          (best == coarse.size() || std::fabs(coarse[j].at - e.at) < std::fabs(coarse[best].at - e.at)))
        best = j;
    if (best == coarse.size()) {
      ++d.missing;
      continue;
    }
    used[best] = true;
    const double off = std::fabs(coarse[best].at - e.at);
    d.worst = std::max(d.worst, off);
    if (off > 30) ++d.beyond;
  }
  d.missing += static_cast<std::size_t>(std::count(used.begin(), used.end(), false));
  return d;
}

const int kCoarserSteps[] = {2, 3, 4, 5, 6, 10, 12, 15, 20, 30, 60};

std::vector<long long> Days(int year, int month, int day, int count) {
  std::vector<long long> days;
  for (int i = 0; i < count; ++i) days.push_back(DaysFromCivil(year, month) + day - 1 + i);
  return days;
}

// The measurement behind the season's 1-minute runs, on the nights where it
// shows: at 69.6 N the Sun's last sets before the polar night and after the
// midnight sun and its first rises after them graze the horizon, and every
// step coarser than a minute moves one of them by more than 30 s.  The same
// steps keep Sydney's Sun within 30 s on those dates (up to 15 minutes):
// the difference is the grazing, not the comparison.
TEST(SeasonStep, EveryStepAboveOneMinuteMovesAnEventByMoreThan30sOfTheMinuteRun) {
  TempDir folder("season-step");
  std::vector<long long> days;
  for (const auto& [month, day] : std::vector<std::pair<int, int>>{{1, 14}, {7, 23}, {11, 25}}) {
    const std::vector<long long> three = Days(2027, month, day, 3);
    days.insert(days.end(), three.begin(), three.end());
  }
  const BodySpec sun = Bodies({"sun"})[0];
  const std::vector<NightEvent> tromso = EventsAtStep(kTromso, sun, 1, days, folder.path().string());
  const std::vector<NightEvent> sydney = EventsAtStep(kSydney, sun, 1, days, folder.path().string());
  ASSERT_GT(tromso.size(), 20u);
  for (int step : kCoarserSteps) {
    SCOPED_TRACE("step " + std::to_string(step));
    const StepDifference far =
        Compare(tromso, EventsAtStep(kTromso, sun, step, days, folder.path().string()));
    EXPECT_TRUE(far.beyond > 0 || far.missing > 0) << "worst " << far.worst << " s";
    if (step <= 15) {
      const StepDifference near =
          Compare(sydney, EventsAtStep(kSydney, sun, step, days, folder.path().string()));
      EXPECT_EQ(near.beyond + near.missing, 0u) << "worst " << near.worst << " s";
    }
  }
  EXPECT_EQ(kSeasonStepMinutes, 1);
}

// The whole measurement: QUORVEL_SEASON_STEP_DAYS=365 core_tests
// --gtest_filter=SeasonStep.* prints the table of plan/season.h (a minute or
// so on all processors).
TEST(SeasonStep, TheMeasurementOverAYear) {
  const char* days_text = std::getenv("QUORVEL_SEASON_STEP_DAYS");
  if (!days_text) GTEST_SKIP() << "QUORVEL_SEASON_STEP_DAYS=365 measures every step over a year";
  const std::vector<long long> days = Days(2027, 1, 1, std::max(1, std::atoi(days_text)));
  TempDir folder("season-year");
  bool only_the_minute = true;
  for (const Place& place : {kSydney, kMunich, kTromso}) {
    std::map<int, StepDifference> worst;
    for (const BodySpec& body : Bodies({"sun", "moon", "jupiter", "Vega", "Sirius"})) {
      const std::vector<NightEvent> minute = EventsAtStep(place, body, 1, days, folder.path().string());
      for (int step : kCoarserSteps) {
        const StepDifference d =
            Compare(minute, EventsAtStep(place, body, step, days, folder.path().string()));
        StepDifference& w = worst[step];
        w.worst = std::max(w.worst, d.worst);
        w.beyond += d.beyond;
        w.missing += d.missing;
      }
    }
    for (const auto& [step, d] : worst)
      std::printf("%-7s step %2d min: worst %7.1f s, %zu events beyond 30 s, %zu unpaired\n",
                  place.name.c_str(), step, d.worst, d.beyond, d.missing);
    only_the_minute = only_the_minute && worst[2].beyond + worst[2].missing > 0;
  }
  EXPECT_TRUE(only_the_minute) << "a coarser step keeps every event within 30 s at every place";
}

// --- The nights.

void ExpectSameTrack(const BodyTrack& season, const BodyTrack& night) {
  SCOPED_TRACE(night.spec.name);
  EXPECT_EQ(season.spec.name, night.spec.name);
  EXPECT_EQ(season.kind, night.kind);
  ASSERT_EQ(season.runs.size(), night.runs.size());
  for (std::size_t r = 0; r < night.runs.size(); ++r) {
    EXPECT_EQ(season.runs[r].first_line, night.runs[r].first_line);
    EXPECT_EQ(std::filesystem::path(season.runs[r].record.path).filename(),
              std::filesystem::path(night.runs[r].record.path).filename());
    EXPECT_EQ(season.runs[r].record.lines, night.runs[r].record.lines);
    EXPECT_EQ(season.runs[r].record.zone_minutes, night.runs[r].record.zone_minutes);
  }
  ASSERT_EQ(season.events.size(), night.events.size());
  for (std::size_t i = 0; i < night.events.size(); ++i) {
    const NightEvent &a = season.events[i], &b = night.events[i];
    EXPECT_TRUE(a.kind == b.kind && a.at == b.at && a.azimuth == b.azimuth &&
                a.elevation == b.elevation && a.north == b.north && a.depth == b.depth && a.run == b.run)
        << i;
  }
  EXPECT_EQ(season.elevation, night.elevation);
  EXPECT_EQ(season.true_elevation, night.true_elevation);
  EXPECT_EQ(season.azimuth, night.azimuth);
  EXPECT_EQ(season.semi_diameter, night.semi_diameter);
  EXPECT_EQ(season.sun_distance, night.sun_distance);
  EXPECT_EQ(season.moon_distance, night.moon_distance);
  EXPECT_EQ(season.magnitude, night.magnitude);
  EXPECT_EQ(season.illuminated, night.illuminated);
}

// A month of nights from Munich, the clock change of 28 March inside: each
// season night is the night PlanNight makes for its date, and gives the same
// plan: the same table and CSV, and in the season's rows the same rise,
// transit, set and hours.  (The season's runs are the night plan's 1-minute
// runs, so the numbers are equal, not near.)
TEST(Season, EveryNightOfAMonthIsTonightsNight) {
  const std::vector<std::string> names = {"Moon", "jupiter", "mars",
                                          "Vega", "Sun",     "M42=05:35:17.3,-05:23:28"};
  const Season season = Planned(Request(kMunich, 520, 2027, 3, 1, 31, names));
  ASSERT_EQ(season.nights.size(), 31u);
  const Limits limits{20, Darkness::kNautical, 30};
  const SeasonPlan plan = ApplySeasonLimits(season, limits);
  for (std::size_t i = 0; i < season.nights.size(); ++i) {
    const Night& s = season.nights[i];
    SCOPED_TRACE(NightDate(s));
    NightRequest request;
    request.place = kMunich;
    request.altitude_metres = 520;
    request.year = 2027;
    request.month = 3;
    request.day = static_cast<int>(i) + 1;
    request.bodies = Bodies(names);
    const NightResult result = PlanNight(request);
    ASSERT_TRUE(result.night) << result.error;
    const Night& n = *result.night;
    EXPECT_EQ(s.begins, n.begins);
    EXPECT_EQ(s.ends, n.ends);
    EXPECT_EQ(s.first_sample, n.first_sample);
    EXPECT_EQ(s.samples, n.samples);
    EXPECT_EQ(s.notes, n.notes);
    ExpectSameTrack(s.sun, n.sun);
    ExpectSameTrack(s.moon, n.moon);
    ASSERT_EQ(s.bodies.size(), n.bodies.size());
    for (std::size_t b = 0; b < n.bodies.size(); ++b) ExpectSameTrack(s.bodies[b], n.bodies[b]);

    const NightPlan tonight = ApplyLimits(n, limits);
    EXPECT_EQ(PlanText(s, plan.nights[i].plan, SortBy::kBegin), PlanText(n, tonight, SortBy::kBegin));
    EXPECT_EQ(PlanCsv(s, plan.nights[i].plan), PlanCsv(n, tonight));
    // The rows: the Sun and the Moon first (as asked, by their names), then
    // the others as asked.
    const std::vector<SeasonBody>& rows = plan.nights[i].rows;
    ASSERT_EQ(rows.size(), 6u);
    const std::size_t tonight_index[] = {4, 0, 1, 2, 3, 5};
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const BodyPlan& t = tonight.bodies[tonight_index[r]];
      EXPECT_EQ(rows[r].name, t.track->spec.name);
      auto at = [](const std::optional<NightEvent>& e) { return e ? e->at : -1.0; };
      EXPECT_EQ(at(rows[r].plan.rise), at(t.rise));
      EXPECT_EQ(at(rows[r].plan.transit), at(t.transit));
      EXPECT_EQ(at(rows[r].plan.set), at(t.set));
      double hours = 0;
      for (const Window& w : t.windows) hours += w.hours();
      EXPECT_NEAR(rows[r].observable_hours, hours, 1e-9);
    }
  }
}

// The numbers of a night hold to their definitions on its minutes: the dark
// hours where the Sun is below the limit, the moonless ones where the Moon's
// upper limb is also below the horizon, a body's moonless hours inside its
// windows with the Moon down.
TEST(Season, DarkAndMoonlessHoursKeepTheirDefinitions) {
  const Season season = Planned(Request(kSydney, 58, 2027, 6, 1, 30, {"jupiter", "Antares"}));
  for (const Darkness dark : {Darkness::kNautical, Darkness::kAstronomical, Darkness::kAny}) {
    const SeasonPlan plan = ApplySeasonLimits(season, Limits{20, dark, 0});
    double moonless_seen = 0;
    for (std::size_t i = 0; i < season.nights.size(); ++i) {
      const Night& night = season.nights[i];
      const SeasonNight& n = plan.nights[i];
      SCOPED_TRACE(NightDate(night) + " " + std::string(DarknessName(dark)));
      const std::optional<double> depth = DarknessDepth(dark);
      auto sun_dark = [&](std::size_t k) {
        return depth ? night.sun.true_elevation[k] < *depth
                     : night.sun.true_elevation[k] + night.sun.semi_diameter[k] <
                           -track::kHorizonRefraction;
      };
      auto moon_down = [&](std::size_t k) {
        return night.moon.true_elevation[k] + night.moon.semi_diameter[k] < -track::kHorizonRefraction;
      };
      // Counted on whole minutes, the hours are within a minute an interval.
      double dark_minutes = 0, moonless_minutes = 0;
      for (std::size_t k = 0; k + 1 < night.samples; ++k) {
        dark_minutes += sun_dark(k) && sun_dark(k + 1);
        moonless_minutes += sun_dark(k) && sun_dark(k + 1) && moon_down(k) && moon_down(k + 1);
      }
      EXPECT_NEAR(n.dark_hours * 60, dark_minutes, 2.0 * static_cast<double>(n.dark.size()) + 0.01);
      EXPECT_NEAR(n.dark_moonless_hours * 60, moonless_minutes,
                  2.0 * static_cast<double>(n.dark_moonless.size()) + 0.01);
      EXPECT_LE(n.dark_moonless_hours, n.dark_hours + 1e-12);
      for (std::size_t r = 2; r < n.rows.size(); ++r) {
        const SeasonBody& row = n.rows[r];
        EXPECT_LE(row.moonless_hours, row.observable_hours + 1e-12);
        for (const Interval& stretch : row.moonless) {
          const double middle = (stretch.begins + stretch.ends) / 2;
          const std::size_t k = static_cast<std::size_t>(std::round((middle - night.first_sample) / 60));
          EXPECT_TRUE(moon_down(k)) << LocalIsoText(middle, night.request.place.zone);
          EXPECT_TRUE(std::any_of(
              row.plan.windows.begin(), row.plan.windows.end(),
              [&](const Window& w) { return stretch.begins >= w.begins && stretch.ends <= w.ends; }));
        }
        moonless_seen += row.moonless_hours;
      }
    }
    EXPECT_GT(moonless_seen, 10);
  }
}

// --- The Sun through a year against PyEphem.

struct SunReference {
  std::map<std::string, std::pair<std::string, std::string>> set, rise;  // date -> seconds, local ISO
};

struct SeasonReferenceTable {
  std::map<std::string, SunReference> sun;            // by place
  std::map<std::string, std::vector<double>> phases;  // new, first, full, last -> UTC seconds
};

SeasonReferenceTable ReadSeasonReference() {
  std::ifstream in(QUORVEL_SOURCE_DIR "/tests/core/data/season_reference.txt");
  SeasonReferenceTable table;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    if (kind == "sun") {
      std::string place, date, event, seconds, iso;
      words >> place >> date >> event >> seconds >> iso;
      (event == "set" ? table.sun[place].set : table.sun[place].rise)[date] = {seconds, iso};
    } else if (kind == "phase") {
      std::string phase;
      double at = 0;
      words >> phase >> at;
      table.phases[phase].push_back(at);
    }
  }
  return table;
}

// Every night of 2027 at 33.9 S, 48.1 N and 69.6 N (the polar night and the
// midnight sun: nights without a set or a rise): the Sun's set and rise of
// the season within 30 s of PyEphem's, present where PyEphem has them, and
// each written with the offset the zone's rule gives at that instant, as the
// reference writes it (Sydney's changes of April and October, Munich's and
// Tromso's of March and October).
TEST(SeasonReference, TheSunsSetAndRiseThroughAYearAtThreePlaces) {
  const std::map<std::string, SunReference> reference = ReadSeasonReference().sun;
  ASSERT_EQ(reference.size(), 3u);
  const std::pair<const char*, Place> places[] = {
      {"sydney", kSydney}, {"munich", kMunich}, {"tromso", kTromso}};
  const double altitudes[] = {58, 520, 10};
  double worst = 0;
  std::size_t compared = 0, none = 0;
  std::vector<std::string> beyond;  // more than 30 s, allowed by the file's rounding
  for (std::size_t p = 0; p < 3; ++p) {
    const auto& [key, place] = places[p];
    SCOPED_TRACE(key);
    const Season season = Planned(Request(place, altitudes[p], 2027, 1, 1, NightsOfYear(2027), {}));
    ASSERT_EQ(season.nights.size(), 365u);
    const SeasonPlan plan = ApplySeasonLimits(season, Limits{});
    const SunReference& ref = reference.at(key);
    std::set<std::string> offsets;
    for (std::size_t i = 0; i < season.nights.size(); ++i) {
      const std::string date = NightDate(season.nights[i]);
      const NightHead& head = plan.nights[i].plan.head;
      for (const auto& [event, expected] :
           {std::pair{&head.sunset, ref.set.at(date)}, std::pair{&head.sunrise, ref.rise.at(date)}}) {
        SCOPED_TRACE(date + (event == &head.sunset ? " set" : " rise"));
        if (expected.first == "-") {
          EXPECT_FALSE(event->has_value()) << LocalIsoText((*event)->at, place.zone);
          ++none;
          continue;
        }
        ASSERT_TRUE(event->has_value()) << expected.second;
        const double off = (*event)->at - std::stod(expected.first);
        // A file writes the elevation to 0.01 degree, and a crossing found
        // between its lines can be off by the time half of that takes: a
        // second or two where the Sun climbs 0.2 degree a minute, up to half
        // a minute where it grazes the horizon, a minute for 0.01 degree.
        const Night& night = season.nights[i];
        const std::size_t k = static_cast<std::size_t>((*event)->at - night.first_sample) / 60;
        const std::size_t lo = k >= 5 ? k - 5 : 0, hi = std::min(k + 5, night.samples - 1);
        const double rate = std::fabs(night.sun.elevation[hi] - night.sun.elevation[lo]) /
                            static_cast<double>(hi - lo);  // degrees a minute
        const double rounding = 60 * 0.005 / std::max(rate, 1e-3);
        EXPECT_LE(std::fabs(off), std::max(30.0, rounding + 5))
            << expected.second << ", the Sun moving " << rate << " deg a minute";
        if (std::fabs(off) > 30) beyond.push_back(key + (" " + date) + " " + std::to_string(off));
        worst = std::max(worst, std::fabs(off));
        const std::string iso = LocalIsoText((*event)->at, place.zone);
        EXPECT_EQ(iso.substr(19), expected.second.substr(19)) << iso << " " << expected.second;
        offsets.insert(iso.substr(19));
        ++compared;
      }
    }
    EXPECT_EQ(offsets.size(), 2u);  // standard time and daylight saving time
    // The CSV writes the same cells: the first night's first row, the Sun's.
    const std::string csv = SeasonCsv(season, plan);
    const std::size_t first_row = csv.find("\r\n") + 2;
    const std::string& set = ref.set.at("2027-01-01").second;
    const std::string& rise = ref.rise.at("2027-01-01").second;
    std::vector<std::string> cells;
    std::stringstream row(csv.substr(first_row, csv.find("\r\n", first_row) - first_row));
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    ASSERT_GE(cells.size(), 10u);
    EXPECT_EQ(cells[0], "2027-01-01");
    EXPECT_EQ(cells[1], "sun");
    for (const auto& [cell, expected] : {std::pair{cells[2], set}, std::pair{cells[9], rise}})
      EXPECT_EQ(cell.empty() ? "-" : cell.substr(19), expected == "-" ? "-" : expected.substr(19));
  }
  std::printf("the Sun's set and rise: %zu compared, %zu without, largest difference %.1f s\n", compared,
              none, worst);
  for (const std::string& b : beyond)
    std::printf("beyond 30 s where the Sun grazes the horizon: %s s\n", b.c_str());
  EXPECT_LE(beyond.size(), 2u);
  EXPECT_GT(none, 50u);  // Tromso's polar night and midnight sun
  EXPECT_EQ(compared + none, 3u * 365 * 2);
  EXPECT_GT(compared, 1900u);
}

}  // namespace
}  // namespace qv::plan
