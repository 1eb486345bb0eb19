// The events of output files against an independent reference: the runs of
// tests/core/data/events_reference.txt (PyEphem, written once by
// tools/events_reference.py) are made with the batch player at 1-minute and
// 10-minute steps, and the events found in their files must be the
// reference's, each once, within 20 s (1-minute files), and the 10-minute
// files' within 30 s of the 1-minute files'.  Then the rules on small
// hand-made files: the horizon of a file without refraction, the date of a
// set after midnight, the meridian of a northern transit, the twilights, an
// "Equatorial" file.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "astro/shared_constants.h"
#include "batch/batch_session.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "tests/support/test_support.h"
#include "track/events.h"
#include "track/file_kind.h"
#include "track/line_table.h"
#include "track/output_file.h"

namespace qv::track {
namespace {

namespace fs = std::filesystem;

struct ReferenceEvent {
  std::string kind;    // rise, set, limb-rise, limb-set, transit, always-up, never-up
  double seconds = 0;  // after 0h UTC of the Date
  double azimuth = 0;
  double elevation = 0;
};

struct Scenario {
  std::string name, body;  // body: "sun", "moon", "planet jupiter", "star Sirius"
  int year = 0, month = 0, day = 0;
  std::string lat_deg, lat_min, long_deg, long_min, zone_h, zone_m;
  int height = 0;
  std::vector<ReferenceEvent> events;
};

std::vector<Scenario> ReadReference() {
  std::ifstream in(fs::path(QUORVEL_SOURCE_DIR) / "tests/core/data/events_reference.txt");
  std::vector<Scenario> scenarios;
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream words(line);
    std::string what;
    words >> what;
    if (what == "scenario") {
      Scenario& s = scenarios.emplace_back();
      words >> s.name >> s.body;
      if (s.body == "planet" || s.body == "star") {
        std::string name;
        words >> name;
        s.body += " " + name;
      }
      words >> s.year >> s.month >> s.day >> s.lat_deg >> s.lat_min >> s.long_deg >> s.long_min >>
          s.zone_h >> s.zone_m >> s.height;
    } else if (what == "event") {
      std::string name;
      ReferenceEvent e;
      words >> name >> e.kind >> e.seconds >> e.azimuth >> e.elevation;
      scenarios.back().events.push_back(e);
    }
  }
  return scenarios;
}

constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// The scenario's run as a user types it: the Date, the place, the target and
// its rows from the ephemeris, one day at `step` minutes, refraction and
// parallax on (the form's start), "Zenithal(South=0deg)", diameter in arc
// minutes.
std::string Actions(const Scenario& s, int step, const std::string& out) {
  std::ostringstream a;
  a << "EDIT32 = " << s.year << "\nCOMBO1 = " << kMonths[s.month - 1] << "\nEDIT33 = " << s.day << "\n";
  const std::string kind = s.body.substr(0, s.body.find(' '));
  a << (kind == "sun"      ? "click RADIO2\n"
        : kind == "moon"   ? "click RADIO1\n"
        : kind == "planet" ? "click RADIO7\n"
                           : "click RADIO3\n");
  if (kind != "star") a << "EDIT21 = 1\n";  // a star's interval box is disabled
  if (kind == "planet") a << "EDIT34 = 71492\n";
  a << "EDIT25 = " << s.lat_deg << "\nEDIT26 = " << s.lat_min << "\nEDIT23 = " << s.long_deg
    << "\nEDIT24 = " << s.long_min << "\nEDIT30 = " << s.zone_h << "\nEDIT31 = " << s.zone_m
    << "\nEDIT27 = " << s.height << "\n";
  // "fill", "fill jupiter", "fill star Sirius".
  a << (kind == "sun" || kind == "moon" ? std::string("fill")
        : kind == "planet"              ? "fill " + s.body.substr(s.body.find(' ') + 1)
                                        : "fill " + s.body)
    << "\n";
  a << "click RADIO9\nCOMBO2 = " << step << "\nEDIT28 = " << s.name << "\nEDIT29 = " << out
    << "\nclick BUTTON3\n";
  return a.str();
}

std::optional<TargetKind> BodyOf(const Scenario& s) {
  return BodyFromName(s.body.substr(0, s.body.find(' ')));
}

std::string KindName(EventKind kind) {
  switch (kind) {
    case EventKind::kRise: return "rise";
    case EventKind::kSet: return "set";
    case EventKind::kLimbRise: return "limb-rise";
    case EventKind::kLimbSet: return "limb-set";
    case EventKind::kTransit: return "transit";
    case EventKind::kAlwaysUp: return "always-up";
    case EventKind::kNeverUp: return "never-up";
    default: return "twilight";
  }
}

class EventsAgainstReference : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFpu();
    SetSharedConstants();
  }
  void TearDown() override { CloseFiles({}); }

  // The file of the scenario's run at `step` minutes.
  OutputFile Run(const Scenario& s, int step) {
    const std::string name = s.name + "-" + std::to_string(step) + ".txt";
    std::ofstream(s.name + ".actions", std::ios::binary) << Actions(s, step, name);
    std::ostringstream out, err;
    EXPECT_EQ(BatchMain({s.name + ".actions"}, out, err), 0) << err.str();
    OutputFile file;
    ReadError error;
    EXPECT_TRUE(ReadOutputFile(name, file, error)) << name << ":" << error.line << ": " << error.reason;
    return file;
  }

  testing::TempDir dir_{"quorvel-events"};
  testing::ScopedEnvironment config_{"XDG_CONFIG_HOME", (dir_.path() / "config").string()};
  testing::ScopedEnvironment state_{"XDG_STATE_HOME", (dir_.path() / "state").string()};
  testing::ScopedCurrentPath cwd_{dir_.path()};
};

// Seconds after 0h UTC of the Date: the first line is that moment.
double SecondsOf(const OutputFile& file, const Event& e) {
  return (e.minutes - file.samples.front().minutes) * 60;
}

TEST_F(EventsAgainstReference, EveryReferenceEventOnceWithin20sAnd10MinuteFilesWithin30s) {
  const std::vector<Scenario> scenarios = ReadReference();
  ASSERT_GE(scenarios.size(), 8u);
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    const OutputFile fine = Run(s, 1), coarse = Run(s, 10);
    ASSERT_EQ(fine.samples.size(), 1440u);
    ASSERT_EQ(coarse.samples.size(), 144u);
    // The rule finds the option and the body of both files.
    for (const OutputFile* file : {&fine, &coarse}) {
      const FileKind kind = KindOfFile(*file);
      EXPECT_EQ(kind.option, CoordinateOption::kZenithSouth) << kind.reason;
      EXPECT_EQ(kind.body, BodyOf(s)) << kind.body_reason;
    }
    const EventTable fine_table = FindEvents(fine, CoordinateOption::kZenithSouth, BodyOf(s));
    const EventTable coarse_table = FindEvents(coarse, CoordinateOption::kZenithSouth, BodyOf(s));
    // The events the reference has kinds for (no twilight there).
    std::vector<const Event*> found;
    for (const Event& e : fine_table.events)
      if (KindName(e.kind) != "twilight") found.push_back(&e);
    std::vector<bool> used(found.size(), false);
    for (const ReferenceEvent& r : s.events) {
      SCOPED_TRACE(r.kind + " at " + std::to_string(r.seconds) + " s");
      const bool whole_day = r.kind == "always-up" || r.kind == "never-up";
      int matches = 0;
      for (std::size_t i = 0; i < found.size(); ++i) {
        if (KindName(found[i]->kind) != r.kind) continue;
        if (!whole_day && std::abs(SecondsOf(fine, *found[i]) - r.seconds) > 20) continue;
        ++matches;
        used[i] = true;
        if (r.kind == "rise" || r.kind == "set") {
          EXPECT_NEAR(found[i]->azimuth, r.azimuth, 0.3);
        }
        if (r.kind == "transit") {
          EXPECT_NEAR(found[i]->azimuth, r.azimuth, 1e-9);
          // The file's elevation is refracted, the reference's true.
          EXPECT_NEAR(found[i]->elevation, r.elevation, 0.1);
        }
      }
      if (whole_day) {
        EXPECT_GE(matches, 1);  // one for each local day of the run
      } else {
        EXPECT_EQ(matches, 1);
      }
    }
    for (std::size_t i = 0; i < found.size(); ++i)
      EXPECT_TRUE(used[i]) << "not in the reference: " << KindName(found[i]->kind) << " at "
                           << SecondsOf(fine, *found[i]) << " s";
    // The 10-minute file finds the same events.
    ASSERT_EQ(coarse_table.events.size(), fine_table.events.size());
    for (std::size_t i = 0; i < fine_table.events.size(); ++i) {
      const Event &a = fine_table.events[i], &b = coarse_table.events[i];
      EXPECT_EQ(a.kind, b.kind) << i;
      if (a.kind != EventKind::kAlwaysUp && a.kind != EventKind::kNeverUp) {
        EXPECT_NEAR(SecondsOf(coarse, b), SecondsOf(fine, a), 30) << KindName(a.kind);
      }
    }
  }
}

OutputFile Parse(const std::vector<std::string>& lines) {
  std::string bytes = "#:Lati=+35deg 0.0',Long=+135deg 0.0'\r\n#hand-made\r\n";
  for (const std::string& line : lines) bytes += line + "\r\n";
  OutputFile file;
  ReadError error;
  EXPECT_TRUE(ParseOutputFile(bytes + '\x1a', file, error)) << error.line << ": " << error.reason;
  return file;
}

// A set after midnight is dated the next day and comes after the rise
// before it; a file without refraction has its horizon at -A[0]; a northern
// upper transit (azimuth falling through 0) is one, the lower (rising
// through 0) is not.
TEST(Events, RulesOnHandMadeFiles) {
  const OutputFile file = Parse({
      "Dec/31,22h 0m:Drct +91.00deg,Elev -1.00deg,Cot--.--",
      "Dec/31,22h10m:Drct +90.00deg,Elev +0.00deg,Cot++.++",  // true -A[0] at 22h 5m 53s
      "Dec/31,23h50m:Drct+178.00deg,Elev+20.00deg,Cot 2.75",  // azimuth 2: east of north
      "Jan/ 1, 0h10m:Drct-178.00deg,Elev+20.00deg,Cot 2.75",  // azimuth 358: upper transit at 0h 0m,
                                                              // north
      "Jan/ 1, 0h30m:Drct-178.00deg,Elev+20.00deg,Cot 2.75",
      "Jan/ 1, 0h50m:Drct+178.00deg,Elev+20.00deg,Cot 2.75",  // back east through north: a lower transit
      "Jan/ 1, 1h10m:Drct+100.00deg,Elev +1.00deg,Cot++.++",  // still east: no transit
      "Jan/ 1, 1h20m:Drct+101.00deg,Elev -1.00deg,Cot--.--",  // set at 1h17m57s
  });
  const EventTable table = FindEvents(file, CoordinateOption::kZenithSouth, TargetKind::kFixedStar);
  EXPECT_FALSE(table.refracted);
  ASSERT_EQ(table.events.size(), 3u);
  const Event &rise = table.events[0], &transit = table.events[1], &set = table.events[2];
  EXPECT_EQ(rise.kind, EventKind::kRise);
  EXPECT_NEAR(rise.minutes, 22 * 60 + (1 - kHorizonRefraction) * 10, 1e-9);
  EXPECT_NEAR(rise.azimuth, 89 + (1 - kHorizonRefraction), 1e-9);  // 180 - direction, interpolated
  EXPECT_EQ(CellsOf(rise).date, "Dec/31");
  EXPECT_EQ(transit.kind, EventKind::kTransit);
  EXPECT_TRUE(transit.north);
  EXPECT_NEAR(transit.minutes, 24 * 60, 1e-9);
  EXPECT_EQ(CellsOf(transit).date, "Jan/1");
  EXPECT_EQ(CellsOf(transit).time, " 0:00:00");
  EXPECT_EQ(CellsOf(transit).event, "transit (north)");
  EXPECT_EQ(CellsOf(transit).elevation, "20.00");
  EXPECT_EQ(set.kind, EventKind::kSet);
  EXPECT_NEAR(set.minutes, 24 * 60 + 70 + (1 + kHorizonRefraction) / 2 * 10, 1e-9);
  EXPECT_EQ(CellsOf(set).date, "Jan/1");
  EXPECT_EQ(CellsOf(set).azimuth, "79.2");
}

// A rise 0.4 s before midnight is shown at 0:00:00, and so dated the next
// day, which leaves the day before without a rise.
TEST(Events, TimeShownAtMidnightIsTheNextDay) {
  // -A[0] is reached 1.41056 / 1.42 of the minute after 23:59, at 23:59:59.6.
  const OutputFile file = Parse({"Dec/31,23h59m:Drct +91.00deg,Elev -2.00deg,Cot--.--",
                                 "Jan/ 1, 0h 0m:Drct +90.00deg,Elev -0.58deg,Cot--.--"});
  const EventTable table = FindEvents(file, CoordinateOption::kZenithSouth, TargetKind::kFixedStar);
  ASSERT_EQ(table.events.size(), 2u);
  EXPECT_EQ(table.events[0].kind, EventKind::kNeverUp);
  EXPECT_EQ(CellsOf(table.events[0]).date, "Dec/31");
  const EventCells rise = CellsOf(table.events[1]);
  EXPECT_EQ(rise.event, "rise");
  EXPECT_EQ(rise.time, " 0:00:00");
  EXPECT_EQ(rise.date, "Jan/1");
}

// The constant is the program's own horizon refraction, as start-up makes it.
TEST(Events, HorizonRefractionIsTheTablesFirstValue) {
  SetSharedConstants();
  EXPECT_FLOAT_EQ(static_cast<float>(kHorizonRefraction), Shared().refraction[0]);
}

// The written elevation of a refracted file jumps where the refraction
// starts; crossings are found in the true elevation (written less the
// refraction), so a line just below that step does not pull the rise early.
TEST(Events, RefractedFilesCrossInTheTrueElevation) {
  const OutputFile file = Parse({
      "Dec/31, 6h 0m:Drct +91.00deg,Elev -1.70deg,Cot--.--,Refr--.-----",
      "Dec/31, 6h10m:Drct +90.00deg,Elev +0.30deg,Cot++.++,Refr31.80arm",  // true -0.23
  });
  const EventTable table = FindEvents(file, CoordinateOption::kZenithSouth, TargetKind::kFixedStar);
  EXPECT_TRUE(table.refracted);
  ASSERT_EQ(table.events.size(), 1u);
  const double true_after = 0.30 - 31.80 / 60;
  const double f = (-kHorizonRefraction + 1.70) / (true_after + 1.70);
  EXPECT_NEAR(table.events[0].minutes, 6 * 60 + f * 10, 1e-9);
}

// The Sun's twilights at -6, -12 and -18 degrees, begun rising and ended
// falling; a day without a crossing says "always up" or "never up"; the
// upper limb for the Sun, none for a planet.
TEST(Events, TwilightsWholeDaysAndLimbs) {
  std::vector<std::string> lines;
  // Dec/31 never up (the Sun climbs from -30 to -20), Jan/1 from -19 to +1.
  for (int h = 0; h < 30; ++h) {
    char line[96];
    const double elevation = h < 24 ? -30 + h * 10.0 / 23 : -19 + (h - 24) * 4;
    std::snprintf(line, sizeof line,
                  "%s,%2dh 0m:Drct +90.00deg,Elev%+6.2fdeg,Cot--.--,Diam32.00arm,Refr--.-----",
                  h < 24 ? "Dec/31" : "Jan/ 1", h % 24, elevation);
    lines.push_back(line);
  }
  lines.push_back("Jan/ 1, 6h 0m:Drct +90.00deg,Elev +3.00deg,Cot19.08,Diam32.00arm,Refr14.00arm");
  const OutputFile file = Parse(lines);
  const EventTable sun = FindEvents(file, CoordinateOption::kZenithSouth, TargetKind::kSun);
  std::vector<std::string> names;
  for (const Event& e : sun.events) names.push_back(CellsOf(e).event);
  EXPECT_EQ(names, (std::vector<std::string>{"never up", "astronomical twilight begins",
                                             "nautical twilight begins", "civil twilight begins",
                                             "rise (upper limb)", "rise"}));
  EXPECT_EQ(CellsOf(sun.events[0]).time, " 0:00-23:00");
  const EventTable planet = FindEvents(file, CoordinateOption::kZenithSouth, TargetKind::kPlanet);
  ASSERT_EQ(planet.events.size(), 2u);  // never up, rise: no limb, no twilight
  EXPECT_EQ(planet.events[1].kind, EventKind::kRise);
  // An "Equatorial" file holds no elevations.
  const EventTable equatorial = FindEvents(file, CoordinateOption::kEquatorial);
  EXPECT_TRUE(equatorial.events.empty());
  EXPECT_NE(EventsText(equatorial).find("events need a zenithal file"), std::string::npos);
}

}  // namespace
}  // namespace qv::track
