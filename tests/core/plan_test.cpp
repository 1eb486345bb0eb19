// The night plan (plan/): its runs are the ones quorvel-batch makes of the
// same actions, side by side or not, byte for byte; its events are the ones
// quorvel-plot --events lists on each run; its windows keep the limits; the
// night follows the zone's rule through a change of the clock; the CSV and
// the iCalendar file say the same windows.
#include <libical/ical.h>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "places/gazetteer.h"
#include "plan/bodies.h"
#include "plan/ical.h"
#include "plan/plan.h"
#include "runtime/civil_calendar.h"
#include "tests/support/test_support.h"
#include "track/events.h"
#include "track/output_file.h"

namespace qv::plan {
namespace {

using testing::ReadFile;
using testing::TempDir;

Place Munich() {
  Place p;
  p.name = "Munich";
  p.region = "Bavaria";
  p.country = "Germany";
  p.zone = "Europe/Berlin";
  p.latitude = 48.13743;
  p.longitude = 11.57549;
  return p;
}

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

NightRequest Request(const Place& place, int year, int month, int day,
                     const std::vector<std::string>& bodies) {
  NightRequest r;
  r.place = place;
  r.altitude_metres = 520;
  r.year = year;
  r.month = month;
  r.day = day;
  r.bodies = Bodies(bodies);
  return r;
}

Night Planned(const NightRequest& request) {
  NightResult result = PlanNight(request);
  if (!result.night) {
    ADD_FAILURE() << result.error;
    return Night();
  }
  return std::move(*result.night);
}

// The Sun, the Moon, the planets Mercury to Neptune and Pluto, ten stars.
const std::vector<std::string> kTwentyBodies = {
    "sun",     "moon",   "mercury", "venus",    "mars",
    "jupiter", "saturn", "uranus",  "neptune",  "pluto",
    "Sirius",  "Vega",   "Polaris", "Arcturus", "Capella",
    "Rigel",   "Deneb",  "Spica",   "Antares",  "05:35:17.3,-05:23:28"};

// An event's date and time as quorvel-plot --events --csv writes it on the
// file's own stamps: local by the run's zone, the year of the first line.
std::pair<std::string, std::string> FileStamp(Instant at, const OutputRunRecord& record) {
  const long long local = std::llround(at + record.zone_minutes * 60);
  const long long days = local >= 0 ? local / 86400 : -((-local + 86399) / 86400);
  const long long s = local - days * 86400;
  int y = 0, m = 0, d = 0;
  CivilFromDays(days, y, m, d);
  char date[48], time[64];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", y, m, d);
  std::snprintf(time, sizeof time, "%02lld:%02lld:%02lld", s / 3600, s / 60 % 60, s % 60);
  return {date, time};
}

std::vector<std::vector<std::string>> CsvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const char c = line[i];
      if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        cells.back() += '"';
        ++i;
      } else if (c == '"') {
        quoted = !quoted;
      } else if (c == ',' && !quoted) {
        cells.emplace_back();
      } else {
        cells.back() += c;
      }
    }
    rows.push_back(cells);
  }
  return rows;
}

TEST(Plan, EventsAreThoseOfQuorvelPlotOnEachRunForTwentyBodies) {
  TempDir folder("plan-events");
  NightRequest request = Request(Munich(), 2027, 3, 14, kTwentyBodies);
  request.keep_runs = folder.path().string();
  const Night night = Planned(request);
  ASSERT_EQ(night.bodies.size(), 20u);
  for (const BodyTrack& body : night.bodies) {
    SCOPED_TRACE(body.asked.name);
    ASSERT_EQ(body.runs.size(), 2u);
    // What quorvel-plot --events --csv --body=KIND --year=YEAR prints of each
    // run, the events inside the night.
    std::vector<std::string> plotted;
    for (const BodyRun& run : body.runs) {
      track::OutputFile file;
      track::ReadError error;
      ASSERT_TRUE(track::ReadOutputFile(run.record.path, file, error)) << error.reason;
      const track::EventTable table =
          track::FindEvents(file, CoordinateOption::kZenithSouth, run.record.kind);
      const std::string csv = track::EventsCsv(table, run.record.first_year);
      const std::vector<std::vector<std::string>> rows = CsvRows(csv);
      ASSERT_GE(rows.size(), 1u);
      for (std::size_t i = 1; i < rows.size(); ++i) {
        const track::Event& e = table.events[i - 1];
        if (e.kind == track::EventKind::kAlwaysUp || e.kind == track::EventKind::kNeverUp) continue;
        const double origin = run.first_line - file.samples.front().minutes * 60;
        const double at = origin + e.minutes * 60;
        if (at < night.begins || at > night.ends) continue;
        plotted.push_back(rows[i][0] + "," + rows[i][1] + "," + rows[i][2] + "," + rows[i][3] + "," +
                          rows[i][4]);
      }
    }
    // The plan's, written the same way on the run's own stamps; an event in
    // the minute between the two files is in neither file's table.
    std::vector<std::string> planned;
    for (const NightEvent& e : body.events) {
      const BodyRun& run = body.runs[e.run];
      const double last_line = run.first_line + 60 * (static_cast<double>(run.record.lines) - 1);
      if (e.at > last_line) continue;
      track::Event event;
      event.kind = e.kind;
      event.north = e.north;
      event.depth = e.depth;
      event.azimuth = e.azimuth;
      event.elevation = e.elevation;
      const track::EventCells cells = track::CellsOf(event);
      const auto [date, time] = FileStamp(e.at, run.record);
      planned.push_back(date + "," + time + "," + cells.event + "," + cells.azimuth + "," +
                        cells.elevation);
    }
    EXPECT_EQ(planned, plotted);
    EXPECT_FALSE(planned.empty());
  }
}

TEST(Plan, RunsAreWhatQuorvelBatchWritesOfTheSameActionsOnOneProcessOrMany) {
  TempDir one("plan-one"), many("plan-many"), batch("plan-batch");
  NightRequest request = Request(Munich(), 2027, 3, 14, {"jupiter", "Sirius", "05:35:17.3,-05:23:28"});
  request.keep_runs = one.path().string();
  request.workers = 1;
  const Night alone = Planned(request);
  request.keep_runs = many.path().string();
  request.workers = 4;
  const Night spread = Planned(request);
  std::size_t files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(one.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(ReadFile(entry.path().string()), ReadFile(many.File(name))) << name;
    ++files;
  }
  EXPECT_EQ(files, 10u);  // the Sun, the Moon and three bodies, two Dates each
  // The same run played by quorvel-batch from an action file, as a user
  // writes it: the target kind, h, the Date, fill, place, the altitude, the
  // options, the file, Output.
  struct Played {
    const char* file;
    const char* actions;
  };
  const Played played[] = {
      {"02-jupiter-2027-03-14.txt",
       "click RADIO7\nEDIT21 = 1\nEDIT32 = 2027\nCOMBO1 = Mar\nEDIT33 = 14\nfill jupiter\nplace Munich\n"
       "EDIT27 = 520\nCOMBO2 = 1\nclick RADIO6\n"},
      {"03-sirius-2027-03-15.txt",
       "click RADIO3\nEDIT32 = 2027\nCOMBO1 = Mar\nEDIT33 = 15\nfill star Sirius\nplace Munich\n"
       "EDIT27 = 520\nCOMBO2 = 1\nclick RADIO6\n"},
      {"01-moon-2027-03-15.txt",
       "click RADIO1\nEDIT21 = 1\nEDIT32 = 2027\nCOMBO1 = Mar\nEDIT33 = 15\nfill\nplace Munich\n"
       "EDIT27 = 520\nCOMBO2 = 1\nclick RADIO6\n"},
  };
  for (const Played& p : played) {
    const std::string actions =
        batch.Write(std::string(p.file) + ".actions",
                    std::string(p.actions) + "EDIT29 = " + batch.File(p.file) + "\nclick BUTTON3\n");
    const std::string command = std::string(QUORVEL_BATCH_PROGRAM) + " " + actions + " 2>/dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0) << p.actions;
    EXPECT_EQ(ReadFile(batch.File(p.file)), ReadFile(one.File(p.file))) << p.file;
  }
}

TEST(Plan, APrivateFolderGoesWithTheNightAndAKeptFileIsNeverWrittenOver) {
  std::string folder;
  {
    const Night night = Planned(Request(Munich(), 2027, 3, 14, {"mars"}));
    folder = night.folder->path();
    EXPECT_FALSE(night.folder->kept());
    struct stat info {};
    ASSERT_EQ(stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::exists(night.bodies[0].runs[0].record.path));
  }
  EXPECT_FALSE(std::filesystem::exists(folder));

  TempDir kept("plan-kept");
  NightRequest request = Request(Munich(), 2027, 3, 14, {"mars"});
  request.keep_runs = kept.path().string();
  Planned(request);
  const std::string before = ReadFile(kept.File("02-mars-2027-03-14.txt"));
  const NightResult again = PlanNight(request);
  EXPECT_FALSE(again.night);
  EXPECT_TRUE(again.bad_input);
  EXPECT_NE(again.error.find("exists"), std::string::npos) << again.error;
  EXPECT_EQ(ReadFile(kept.File("02-mars-2027-03-14.txt")), before);
}

// Every minute inside a window keeps the three limits; the minute before and
// after it (inside the night) breaks one.
TEST(Plan, WindowsKeepTheLimitsAndChangingThemNeedsNoRun) {
  const Night night =
      Planned(Request(Munich(), 2027, 3, 14, {"moon", "jupiter", "mars", "Vega", "Sirius"}));
  const std::string before = night.bodies[1].runs[0].record.path;
  struct Case {
    Limits limits;
  };
  const Case cases[] = {{{30, Darkness::kNautical, 0}},
                        {{10, Darkness::kAstronomical, 0}},
                        {{20, Darkness::kCivil, 60}},
                        {{5, Darkness::kAny, 90}},
                        {{45, Darkness::kNautical, 20}}};
  std::size_t windows = 0;
  for (const Case& c : cases) {
    const NightPlan plan = ApplyLimits(night, c.limits);
    const std::optional<double> depth = DarknessDepth(c.limits.dark);
    for (const BodyPlan& body : plan.bodies) {
      const BodyTrack& t = *body.track;
      auto keeps = [&](std::size_t i) {
        if (t.elevation[i] < c.limits.min_altitude) return false;
        if (depth && !(night.sun.true_elevation[i] < *depth)) return false;
        if (c.limits.moon_distance > 0 && !t.asked.is_moon()) {
          const bool moon_down =
              night.moon.true_elevation[i] + night.moon.semi_diameter[i] < -track::kHorizonRefraction;
          if (!moon_down && t.moon_distance[i] < c.limits.moon_distance) return false;
        }
        return true;
      };
      for (const Window& w : body.windows) {
        ++windows;
        SCOPED_TRACE(t.asked.name + " " + LocalIsoText(w.begins, "Europe/Berlin"));
        const double first = std::ceil((w.begins - night.first_sample) / 60);
        const double last = std::floor((w.ends - night.first_sample) / 60);
        for (double i = first; i <= last; ++i) EXPECT_TRUE(keeps(static_cast<std::size_t>(i))) << i;
        if (first >= 1) {
          EXPECT_FALSE(keeps(static_cast<std::size_t>(first) - 1));
        }
        if (last + 1 < static_cast<double>(night.samples)) {
          EXPECT_FALSE(keeps(static_cast<std::size_t>(last) + 1));
        }
        EXPECT_GE(w.best, w.begins);
        EXPECT_LE(w.best, w.ends);
        EXPECT_GE(w.best_altitude, c.limits.min_altitude - 0.01);
        EXPECT_GT(w.best_airmass, 0.99);
      }
    }
  }
  EXPECT_GT(windows, 10u);
  EXPECT_EQ(night.bodies[1].runs[0].record.path, before);  // the same runs throughout
}

TEST(Plan, ANightAcrossAChangeOfTheClockShowsEachTimeWithItsOffset) {
  // Europe/Berlin: 2027-03-28 02:00 CET becomes 03:00 CEST.
  const Night night = Planned(Request(Munich(), 2027, 3, 27, {"jupiter"}));
  EXPECT_EQ(LocalIsoText(night.begins, "Europe/Berlin"), "2027-03-27T12:00:00+01:00");
  EXPECT_EQ(LocalIsoText(night.ends, "Europe/Berlin"), "2027-03-28T12:00:00+02:00");
  EXPECT_EQ(night.ends - night.begins, 23 * 3600.0);
  EXPECT_EQ(night.samples, 23u * 60 + 1);
  EXPECT_TRUE(OffsetChangesInside(night));
  const NightPlan plan = ApplyLimits(night, Limits{});
  // The Sun sets in CET and rises in CEST.
  ASSERT_TRUE(plan.head.sunset && plan.head.sunrise);
  EXPECT_NE(LocalIsoText(plan.head.sunset->at, "Europe/Berlin").find("+01:00"), std::string::npos);
  EXPECT_NE(LocalIsoText(plan.head.sunrise->at, "Europe/Berlin").find("+02:00"), std::string::npos);
  // Each run keeps the one offset of 0h UTC of its Date, CET for both (the
  // clock changes at 1h UTC of the second): the plan shows the rule's.
  EXPECT_EQ(night.bodies[0].runs[0].record.zone_minutes, 60);
  EXPECT_EQ(night.bodies[0].runs[1].record.zone_minutes, 60);
  EXPECT_EQ(LocalIsoText(1806195600 - 1, "Europe/Berlin"), "2027-03-28T01:59:59+01:00");
  EXPECT_EQ(LocalIsoText(1806195600, "Europe/Berlin"), "2027-03-28T03:00:00+02:00");
}

TEST(Plan, TheCsvHasOneRowAWindowInTimeOrderAndOneForABodyWithout) {
  const Night night =
      Planned(Request(Munich(), 2027, 3, 14, {"Sirius", "jupiter", "Vega", "M42=05:35:17.3,-05:23:28"}));
  const NightPlan plan = ApplyLimits(night, Limits{});
  const std::vector<std::vector<std::string>> rows = CsvRows(PlanCsv(night, plan));
  ASSERT_GE(rows.size(), 2u);
  std::string header;
  for (const std::string& cell : rows[0]) header += (header.empty() ? "" : ",") + cell;
  EXPECT_EQ(header, kCsvHeader);
  // "2027-03-14T21:05:12+01:00": digits where the pattern has 9.
  auto iso = [](const std::string& text) {
    const std::string pattern = "9999-99-99T99:99:99+99:99";
    if (text.size() != pattern.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
      const bool digit = text[i] >= '0' && text[i] <= '9';
      if (pattern[i] == '9'   ? !digit
          : pattern[i] == '+' ? text[i] != '+' && text[i] != '-'
                              : text[i] != pattern[i])
        return false;
    }
    return true;
  };
  std::size_t windows = 0;
  std::string previous;
  bool empty_seen = false;
  for (std::size_t i = 1; i < rows.size(); ++i) {
    ASSERT_EQ(rows[i].size(), 17u);
    for (int c : {1, 3, 5, 7, 8, 10}) {
      if (!rows[i][c].empty()) {
        EXPECT_TRUE(iso(rows[i][c])) << rows[i][c];
      }
    }
    if (rows[i][7].empty()) {
      empty_seen = true;
      continue;
    }
    EXPECT_FALSE(empty_seen) << "a body without a window comes after the windows";
    EXPECT_LE(previous, rows[i][7]);  // one offset in this night: the text sorts as the time
    previous = rows[i][7];
    ++windows;
  }
  std::size_t expected = 0;
  for (const BodyPlan& b : plan.bodies) expected += b.windows.size();
  EXPECT_EQ(windows, expected);
  EXPECT_TRUE(empty_seen);  // Sirius culminates at 25 degrees
  EXPECT_EQ(rows[rows.size() - 1][0], "Sirius");
  bool named = false;
  for (const auto& row : rows) named = named || row[0] == "M42";
  EXPECT_TRUE(named);
}

// The calendar read back by libical: one VEVENT a window, in the place's
// zone, the same begin and end to the second.
TEST(Plan, TheICalendarFileReadBackByLibicalGivesTheSameWindows) {
  const Night night = Planned(Request(Munich(), 2027, 3, 27, {"jupiter", "mars", "Vega", "moon"}));
  const NightPlan plan = ApplyLimits(night, Limits{20, Darkness::kNautical, 0});
  const std::string text = PlanIcs(night, plan, 1806000000);
  icalcomponent* calendar = icalparser_parse_string(text.c_str());
  ASSERT_NE(calendar, nullptr);
  std::vector<std::pair<long long, long long>> read;
  std::vector<std::string> summaries;
  for (icalcomponent* e = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); e;
       e = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT)) {
    icalproperty* start = icalcomponent_get_first_property(e, ICAL_DTSTART_PROPERTY);
    icalparameter* tzid = icalproperty_get_first_parameter(start, ICAL_TZID_PARAMETER);
    ASSERT_NE(tzid, nullptr);
    icaltimezone* zone = icalcomponent_get_timezone(calendar, icalparameter_get_tzid(tzid));
    ASSERT_NE(zone, nullptr) << icalparameter_get_tzid(tzid);
    const icaltimetype begins = icalproperty_get_dtstart(start);
    EXPECT_FALSE(icaltime_is_utc(begins))
        << icalproperty_as_ical_string(start);  // a local time of its TZID
    const icaltimetype ends =
        icalproperty_get_dtend(icalcomponent_get_first_property(e, ICAL_DTEND_PROPERTY));
    read.emplace_back(icaltime_as_timet_with_zone(begins, zone),
                      icaltime_as_timet_with_zone(ends, zone));
    summaries.push_back(icalcomponent_get_summary(e));
  }
  icalcomponent_free(calendar);
  std::vector<std::pair<long long, long long>> windows;
  std::vector<std::string> expected_summaries;
  for (const PlanRow& row : Rows(plan, SortBy::kBegin))
    if (row.window) {
      windows.emplace_back(std::llround(row.window->begins), std::llround(row.window->ends));
      expected_summaries.push_back(WindowSummary(night, *row.body, *row.window));
    }
  EXPECT_EQ(read, windows);
  EXPECT_EQ(summaries, expected_summaries);
  EXPECT_GE(windows.size(), 3u);
  EXPECT_NE(text.find("BEGIN:VTIMEZONE"), std::string::npos);
}

TEST(PlanBodies, NamesCoordinatesAndTargetLists) {
  struct Case {
    const char* text;
    FillBody::Kind kind;  // kMoon with `fails` for a refusal
    bool fails;
    const char* name;
  };
  const Case cases[] = {
      {"Moon", FillBody::Kind::kMoon, false, "Moon"},
      {"SUN", FillBody::Kind::kSun, false, "SUN"},
      {"jupiter", FillBody::Kind::kPlanet, false, "jupiter"},
      {"alCMa", FillBody::Kind::kNamedStar, false, "alCMa"},
      {"05:35:17.3,-05:23:28", FillBody::Kind::kCatalogueStar, false, "05:35:17.3,-05:23:28"},
      {"M42=05:35:17.3,-05:23:28", FillBody::Kind::kCatalogueStar, false, "M42"},
      {"vulcan", FillBody::Kind::kMoon, true, ""},
      {"25:00:00,+10:00:00", FillBody::Kind::kMoon, true, ""},
      {"05:35:17.3,-95:00:00", FillBody::Kind::kMoon, true, ""},
      {"=05:35:17.3,-05:23:28", FillBody::Kind::kMoon, true, ""},
      {"05:35:17.3,-05:23:28,1", FillBody::Kind::kMoon, true, ""},
  };
  for (const Case& c : cases) {
    std::string why;
    const std::optional<BodySpec> body = ParseBody(c.text, &why);
    EXPECT_EQ(!body, c.fails) << c.text << ": " << why;
    if (!body) {
      EXPECT_FALSE(why.empty());
      continue;
    }
    EXPECT_EQ(body->body.kind, c.kind) << c.text;
    EXPECT_EQ(body->name, c.name);
  }
  std::string why;
  const std::optional<BodySpec> sirius = ParseBody("sirius", &why);
  ASSERT_TRUE(sirius);
  EXPECT_EQ(sirius->body.star_name, "Sirius");
  EXPECT_NEAR(*sirius->catalogue_magnitude, -1.46, 1e-9);
  const std::optional<BodySpec> orion = ParseBody("05:35:17.3,-05:23:28", &why);
  EXPECT_NEAR(orion->body.star.ra_hours, 5 + 35 / 60.0 + 17.3 / 3600, 1e-12);
  EXPECT_NEAR(orion->body.star.dec_degrees, -(5 + 23 / 60.0 + 28 / 3600.0), 1e-12);

  const std::optional<std::vector<BodySpec>> list = ParseTargetList(
      "# my list\r\nname,ra,dec,pm_ra,pm_dec\n\"M 42, Orion\",05:35:17.3,-05:23:28\n"
      "Barnard,17:57:48.5,+04:41:36.1,-798.58,10328.12\n\n",
      "list.csv", &why);
  ASSERT_TRUE(list) << why;
  ASSERT_EQ(list->size(), 2u);
  EXPECT_EQ((*list)[0].name, "M 42, Orion");
  EXPECT_NEAR((*list)[1].body.star.pm_dec_mas_per_year, 10328.12, 1e-9);
  EXPECT_FALSE(ParseTargetList("a,05:35:17.3\n", "list.csv", &why));
  EXPECT_EQ(why, "list.csv:1: not name, ra, dec[, pm_ra, pm_dec] but 2 cells");
  EXPECT_FALSE(ParseTargetList("# x\nb,05:35:17.3,+99:00:00\n", "list.csv", &why));
  EXPECT_EQ(why.rfind("list.csv:2: ", 0), 0u) << why;

  // A list file is read as every file the user names: a FIFO without a
  // writer is refused at once, not waited for; so is a folder.
  testing::TempDir dir{"quorvel-targets"};
  ASSERT_EQ(::mkfifo(dir.File("fifo.csv").c_str(), 0644), 0);
  EXPECT_FALSE(ReadTargetList(dir.File("fifo.csv"), &why));
  EXPECT_NE(why.find("FIFO"), std::string::npos) << why;
  EXPECT_FALSE(ReadTargetList(dir.path(), &why));
  EXPECT_NE(why.find("is a folder"), std::string::npos) << why;
  dir.Write("list.csv", "Orion,05:35:17.3,-05:23:28\n");
  const std::optional<std::vector<BodySpec>> read = ReadTargetList(dir.File("list.csv"), &why);
  ASSERT_TRUE(read) << why;
  EXPECT_EQ(read->front().name, "Orion");
}

TEST(Plan, RefusesWhatCannotBePlanned) {
  Place nowhere = Munich();
  nowhere.zone = "Europe/Munich";
  NightResult r = PlanNight(Request(nowhere, 2027, 3, 14, {"mars"}));
  EXPECT_TRUE(r.bad_input);
  EXPECT_EQ(r.error, "no time zone named \"Europe/Munich\"");
  Place pole = Munich();
  pole.latitude = 91;
  EXPECT_TRUE(PlanNight(Request(pole, 2027, 3, 14, {"mars"})).bad_input);
  EXPECT_TRUE(PlanNight(Request(Munich(), 2027, 2, 29, {"mars"})).bad_input);
  // 1900 is a leap year to the program's calendar, not to the Gregorian one.
  r = PlanNight(Request(Munich(), 1900, 2, 28, {"mars"}));
  EXPECT_FALSE(r.night);
  EXPECT_TRUE(r.bad_input) << r.error;
  r = PlanNight(Request(Munich(), 9000, 6, 1, {"mars"}));
  EXPECT_FALSE(r.night);
  EXPECT_TRUE(r.bad_input) << r.error;
}

TEST(Plan, AirmassAndAngularDistance) {
  // Kasten and Young (1989): their formula gives 1.0 at the zenith and 37.92
  // at the horizon (their table, 38.09).
  EXPECT_NEAR(Airmass(90), 1.0, 1e-3);
  EXPECT_NEAR(Airmass(0), 37.92, 0.01);
  EXPECT_NEAR(Airmass(30), 1.995, 0.005);
  EXPECT_NEAR(AngularDistance(10, 20, 10, 25), 5, 1e-9);
  EXPECT_NEAR(AngularDistance(0, 0, 90, 0), 90, 1e-9);
  EXPECT_NEAR(AngularDistance(359.5, 0, 0.5, 0), 1, 1e-9);
  EXPECT_NEAR(AngularDistance(123, 90, 300, 90), 0, 1e-9);
}

}  // namespace
}  // namespace qv::plan
