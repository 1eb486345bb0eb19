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

// The rows of a CSV (RFC 4180: CR LF, quoted cells).
std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> cells(1);
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted && c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
      cells.back() += '"';
      ++i;
    } else if (c == '"') {
      quoted = !quoted;
    } else if (c == ',' && !quoted) {
      cells.emplace_back();
    } else if (c == '\r' && !quoted && i + 1 < text.size() && text[i + 1] == '\n') {
      rows.push_back(cells);
      cells.assign(1, std::string());
      ++i;
    } else {
      cells.back() += c;
    }
  }
  EXPECT_EQ(cells, std::vector<std::string>(1)) << "the text ends without CR LF";
  return rows;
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
// --gtest_filter=SeasonStep.* prints the table of plan/season.h (ten
// seconds on all processors).
TEST(SeasonStep, TheMeasurementOverAYear) {
  const char* days_text = std::getenv("QUORVEL_SEASON_STEP_DAYS");
  if (!days_text) GTEST_SKIP() << "QUORVEL_SEASON_STEP_DAYS=365 measures every step over a year";
  const std::vector<long long> days = Days(2027, 1, 1, std::max(1, std::atoi(days_text)));
  TempDir folder("season-year");
  bool a_step_of_two_fails = false;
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
    a_step_of_two_fails = a_step_of_two_fails || worst[2].beyond + worst[2].missing > 0;
  }
  EXPECT_TRUE(a_step_of_two_fails) << "a coarser step keeps every event within 30 s at every place";
}

// --- The nights.

void ExpectSameTrack(const BodyTrack& season, const BodyTrack& night) {
  SCOPED_TRACE(night.asked.name);
  EXPECT_EQ(season.asked.name, night.asked.name);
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
  TempDir kept("season-kept");
  SeasonRequest season_request = Request(kMunich, 520, 2027, 3, 1, 31, names);
  season_request.keep_runs = kept.path().string();
  const Season season = Planned(season_request);
  ASSERT_EQ(season.nights.size(), 31u);
  // One run a body and UTC Date (1 March to 1 April), each serving the two
  // nights it touches, named as the night plan names its runs.
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(kept.path()))
    files += entry.is_regular_file();
  EXPECT_EQ(files, 6u * 32);
  EXPECT_TRUE(std::filesystem::exists(kept.File("02-jupiter-2027-03-28.txt")));
  EXPECT_TRUE(std::filesystem::exists(kept.File("01-moon-2027-04-01.txt")));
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
      EXPECT_EQ(rows[r].name, t.track->asked.name);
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

// The Moon's principal phases of 2027 from the illuminated fraction of its
// phenomena, against PyEphem's by the ecliptic longitudes: the same 49
// phases in the same order.  The least and greatest illuminated fraction
// (and one half of it) come within an hour of the conjunction, opposition
// and quadratures in longitude (half an hour seen), the Moon's latitude
// making the difference.
TEST(SeasonReference, TheMoonsPhasesOfAYear) {
  const std::map<std::string, std::vector<double>> reference = ReadSeasonReference().phases;
  const Season season = Planned(Request(kMunich, 520, 2027, 1, 1, 365, {}));
  const std::vector<MoonPhaseAt> phases = MoonPhases(season);
  std::vector<std::pair<double, std::string>> expected;
  const std::map<std::string, MoonPhase> names = {{"new", MoonPhase::kNew},
                                                  {"first", MoonPhase::kFirstQuarter},
                                                  {"full", MoonPhase::kFull},
                                                  {"last", MoonPhase::kLastQuarter}};
  for (const auto& [name, times] : reference)
    for (double at : times)
      if (at >= season.begins() && at <= season.ends()) expected.emplace_back(at, name);
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(phases.size(), expected.size());
  double worst = 0;
  for (std::size_t i = 0; i < phases.size(); ++i) {
    SCOPED_TRACE(expected[i].second + " " + LocalIsoText(expected[i].first, "UTC"));
    EXPECT_EQ(phases[i].phase, names.at(expected[i].second));
    EXPECT_NEAR(phases[i].at, expected[i].first, 3600.0);
    worst = std::max(worst, std::fabs(phases[i].at - expected[i].first));
    const Night& night = season.nights[phases[i].night];
    EXPECT_GE(phases[i].at, night.begins);
    EXPECT_LT(phases[i].at, night.ends);
  }
  std::printf("the Moon's phases: %zu, largest difference %.1f h\n", phases.size(), worst / 3600);
  EXPECT_GT(phases.size(), 45u);
}

// The CSV: the header as given, a row a night and body (the Sun and the Moon
// first), the night's date, local times with their offsets, empty cells for
// what a night has not (Tromso's midnight sun: no set, no twilight).
TEST(Season, TheCsvHasARowANightAndBody) {
  SeasonRequest request = Request(kTromso, 10, 2027, 6, 18, 5, {"Vega", "Arcturus"});
  request.bodies[1].name = "Arcturus, alpha Bootis";  // a name from a target list: quoted
  const Season season = Planned(request);
  const SeasonPlan plan = ApplySeasonLimits(season, Limits{10, Darkness::kAny, 0});
  const std::string csv = SeasonCsv(season, plan);
  EXPECT_NE(csv.find("\r\n2027-06-18,\"Arcturus, alpha Bootis\",,"), std::string::npos);
  const std::vector<std::vector<std::string>> rows = CsvRows(csv);
  ASSERT_EQ(rows.size(), 1 + 5u * 4);
  std::string header;
  for (const std::string& cell : rows[0]) header += (header.empty() ? "" : ",") + cell;
  EXPECT_EQ(header, kSeasonCsvHeader);
  const char* bodies[] = {"sun", "moon", "Vega", "Arcturus, alpha Bootis"};
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const std::vector<std::string>& row = rows[i];
    ASSERT_EQ(row.size(), 20u) << i;
    EXPECT_EQ(row[0], "2027-06-" + std::to_string(18 + (i - 1) / 4));
    EXPECT_EQ(row[1], bodies[(i - 1) % 4]);
    for (int c = 2; c <= 9; ++c)
      EXPECT_EQ(row[static_cast<std::size_t>(c)], "") << c;  // the midnight sun
    for (int c : {10, 11, 13, 14, 16})
      if (!row[static_cast<std::size_t>(c)].empty()) {
        EXPECT_EQ(row[static_cast<std::size_t>(c)].size(), 25u);
        EXPECT_EQ(row[static_cast<std::size_t>(c)].substr(19), "+02:00");
      }
    EXPECT_EQ(row[18], "0.00");  // never dark: the Sun never sets
    EXPECT_EQ(row[19], "0.00");
  }
  // Vega is circumpolar there: no rise, no set, a transit, and up all night.
  EXPECT_EQ(rows[3][13], "");
  EXPECT_EQ(rows[3][16], "");
  EXPECT_FALSE(rows[3][14].empty());
  EXPECT_NEAR(std::stod(rows[3][17]), 24, 0.02);
}

// The best nights: the most hours with the Moon down first; what the table
// shows as a tie goes to the darker night, then to the less illuminated
// Moon; nights without such hours are no best nights.
TEST(Season, BestNightsRankByHoursWithTheMoonDownThenTheDarkerNight) {
  SeasonPlan plan;
  struct Case {
    double moonless, dark_moonless, illuminated;
  };
  const Case cases[] = {{3.0, 5.0, 40}, {4.001, 6.0, 10}, {0.0, 9.0, 0},  {3.0, 7.0, 60},
                        {4.0, 6.0, 5},  {3.0, 7.0, 50},   {2.5, 8.0, 20}, {3.004, 7.0, 55}};
  for (const Case& c : cases) {
    SeasonNight n;
    n.rows.resize(3);
    n.rows[2].moonless_hours = c.moonless;
    n.dark_moonless_hours = c.dark_moonless;
    n.plan.head.moon_illuminated_percent = c.illuminated;
    plan.nights.push_back(n);
  }
  std::vector<std::size_t> order;
  for (const BestNight& b : BestNights(plan, 2, 10)) order.push_back(b.night);
  // 4.0 h (5% before 10%), then 3.0 h: the 7-hour nights (50%, 55%, 60%),
  // then the 5-hour one; then 2.5 h; the night without is none.
  EXPECT_EQ(order, (std::vector<std::size_t>{4, 1, 5, 7, 3, 0, 6}));
  EXPECT_EQ(BestNights(plan, 2, 3).size(), 3u);

  // A real month: the CSV ranks each body's nights so.
  const Season season = Planned(Request(kMunich, 520, 2027, 10, 1, 31, {"moon", "Vega", "Capella"}));
  const SeasonPlan real = ApplySeasonLimits(season, Limits{});
  EXPECT_EQ(RankedRows(real), (std::vector<std::size_t>{2, 3}));
  const std::string csv = BestNightsCsv(season, real, 5);
  EXPECT_EQ(csv.substr(0, csv.find("\r\n")), kBestNightsCsvHeader);
  std::map<std::string, std::vector<double>> hours;
  const std::vector<std::vector<std::string>> rows = CsvRows(csv);
  for (std::size_t r = 1; r < rows.size(); ++r) {
    const std::vector<std::string>& cells = rows[r];
    ASSERT_EQ(cells.size(), 12u) << r;
    EXPECT_EQ(std::stoul(cells[1]), hours[cells[0]].size() + 1);
    hours[cells[0]].push_back(std::stod(cells[3]));
  }
  for (const char* body : {"Vega", "Capella"}) {
    SCOPED_TRACE(body);
    ASSERT_EQ(hours[body].size(), 5u);
    EXPECT_TRUE(std::is_sorted(hours[body].rbegin(), hours[body].rend()));
    // The best is the month's most.
    double most = 0;
    const std::size_t row = std::string(body) == "Vega" ? 2 : 3;
    for (const SeasonNight& n : real.nights) most = std::max(most, n.rows[row].moonless_hours);
    EXPECT_NEAR(hours[body][0], most, 0.005);
  }
  EXPECT_EQ(hours.count("moon"), 0u);
}

// What is up at an instant of a night: the sky by the Sun, the Moon, each
// body above the horizon and whether it is observable then.
TEST(Season, WhatIsUpAtAnInstant) {
  const Season season = Planned(Request(kMunich, 520, 2027, 3, 14, 1, {"jupiter", "Sirius"}));
  const SeasonPlan plan = ApplySeasonLimits(season, Limits{});
  const Night& night = season.nights[0];
  const SeasonNight& n = plan.nights[0];
  const BodyPlan& jupiter = n.rows[2].plan;
  ASSERT_TRUE(jupiter.transit);
  const std::optional<UpAt> late = WhatIsUp(night, n, jupiter.transit->at);
  ASSERT_TRUE(late);
  EXPECT_EQ(late->sky, Sky::kNight);
  bool seen = false;
  for (const BodyUp& b : late->bodies)
    if (b.name == "jupiter") {
      seen = true;
      EXPECT_TRUE(b.observable);
      EXPECT_NEAR(b.elevation, jupiter.transit->elevation, 0.01);
    } else {
      EXPECT_NE(b.name, "sun");
    }
  EXPECT_TRUE(seen);
  const std::optional<UpAt> noon = WhatIsUp(night, n, night.begins + 1800);
  ASSERT_TRUE(noon);
  EXPECT_EQ(noon->sky, Sky::kDay);
  EXPECT_EQ(noon->bodies.front().name, "sun");
  EXPECT_FALSE(noon->bodies.front().observable);
  // Just after the end of nautical twilight (the dark limit): dark, with
  // Jupiter up but not yet observable under 30 degrees until it climbs.
  ASSERT_TRUE(n.plan.head.dusk[1]);
  const std::optional<UpAt> dusk = WhatIsUp(night, n, n.plan.head.dusk[1]->at + 60);
  ASSERT_TRUE(dusk);
  EXPECT_EQ(dusk->sky, Sky::kAstronomical);
  EXPECT_FALSE(WhatIsUp(night, n, night.ends + 1));
}

TEST(Season, RefusesWhatCannotBePlanned) {
  EXPECT_EQ(PlanSeason(Request(kMunich, 0, 2027, 1, 1, 0, {})).error,
            "a season has 1 to 366 nights, not 0");
  EXPECT_TRUE(PlanSeason(Request(kMunich, 0, 2027, 1, 1, 367, {})).bad_input);
  Place nowhere = kMunich;
  nowhere.zone = "Europe/Munich";
  SeasonResult r = PlanSeason(Request(nowhere, 0, 2027, 1, 1, 2, {}));
  EXPECT_TRUE(r.bad_input);
  EXPECT_EQ(r.error, "no time zone named \"Europe/Munich\"");
  EXPECT_TRUE(PlanSeason(Request(kMunich, 0, 2027, 2, 29, 2, {})).bad_input);
  // Past the ephemeris' years on the way (its analytic part ends in the
  // spring of 3003): the season is refused, nothing half made.
  r = PlanSeason(Request(kMunich, 0, 3003, 4, 1, 90, {"mars"}));
  EXPECT_FALSE(r.season);
  EXPECT_TRUE(r.bad_input) << r.error;
  EXPECT_EQ(NightsOfYear(2028), 366);
  EXPECT_EQ(NightsOfYear(2100), 365);
}

// Jobs on worker processes: each job's bytes in order, whichever worker made
// them; a worker that dies loses its jobs from there on, named, and the
// others' stand.
TEST(Season, JobsOnWorkerProcessesAndAWorkerThatDies) {
  auto job = [](std::size_t i) { return std::string(i * 1000, static_cast<char>('a' + i % 26)); };
  std::vector<WorkerResult> results = InWorkers(40, 4, job);
  ASSERT_EQ(results.size(), 40u);
  for (std::size_t i = 0; i < results.size(); ++i) {
    EXPECT_TRUE(results[i].done) << i << ": " << results[i].error;
    EXPECT_EQ(results[i].bytes, job(i));
  }
  results = InWorkers(12, 3, [&](std::size_t i) {
    if (i == 4) raise(SIGKILL);
    return job(i);
  });
  for (std::size_t i = 0; i < results.size(); ++i) {
    SCOPED_TRACE(i);
    const bool lost = i % 3 == 1 && i >= 4;  // worker 1 made 1, then died at 4
    EXPECT_EQ(results[i].done, !lost);
    EXPECT_EQ(results[i].error, lost ? "the worker process ended by signal 9" : "");
    if (!lost) {
      EXPECT_EQ(results[i].bytes, job(i));
    }
  }
}

}  // namespace
}  // namespace qv::plan
