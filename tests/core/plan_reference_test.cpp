// The night plan against an independent ephemeris: the PyEphem table
// tests/core/data/plan_reference.txt (written once by tools/plan_reference.py,
// whose header says how its definitions are made like the plan's).  Nights
// from 34 degrees south to 60 north, a night without nautical darkness
// (Helsinki in June), nights across a change of the clock (Munich in March,
// New York in November).  Tolerances: rise, transit and set 30 s; window
// edges 90 s; the planets' magnitudes 0.2; the Moon's illuminated percentage
// 0.5; elongations and distances from the Moon 0.1 degree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "plan/plan.h"

namespace qv::plan {
namespace {

struct RefWindow {
  double begins = 0, ends = 0, best = 0;
  std::string elongation, moon_distance, illuminated;
  double magnitude = 0;
};

struct RefBody {
  std::string name;
  std::map<std::string, double> events;  // rise, transit, set
  std::vector<RefWindow> windows;
};

struct Scenario {
  std::string name, zone, date, dark;
  double latitude = 0, longitude = 0, altitude = 0, min_altitude = 0, moon_distance = 0;
  double begins = 0, ends = 0, moon_illuminated = 0;
  std::vector<RefBody> bodies;
  RefBody* Body(const std::string& body) {
    for (RefBody& b : bodies)
      if (b.name == body) return &b;
    return nullptr;
  }
};

std::vector<Scenario> ReadReference() {
  std::ifstream in(QUORVEL_SOURCE_DIR "/tests/core/data/plan_reference.txt");
  std::vector<Scenario> scenarios;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string kind, name;
    words >> kind >> name;
    if (kind == "scenario") {
      Scenario s;
      s.name = name;
      words >> s.latitude >> s.longitude >> s.zone >> s.altitude >> s.date >> s.min_altitude >> s.dark >>
          s.moon_distance;
      std::string body;
      while (words >> body) s.bodies.push_back({body, {}, {}});
      scenarios.push_back(s);
      continue;
    }
    Scenario& s = scenarios.back();
    if (kind == "night") {
      words >> s.begins >> s.ends;
    } else if (kind == "moon") {
      words >> s.moon_illuminated;
    } else {
      std::string body;
      words >> body;
      RefBody* b = s.Body(body);
      if (!b) continue;
      if (kind == "event") {
        std::string event;
        double at = 0;
        words >> event >> at;
        b->events[event] = at;
      } else if (kind == "window") {
        RefWindow w;
        words >> w.begins >> w.ends >> w.best >> w.elongation >> w.moon_distance >> w.magnitude >>
            w.illuminated;
        b->windows.push_back(w);
      }
    }
  }
  return scenarios;
}

TEST(PlanReference, AgreesWithPyEphemOnSevenNights) {
  const std::vector<Scenario> scenarios = ReadReference();
  ASSERT_EQ(scenarios.size(), 7u);
  std::size_t events = 0, windows = 0;
  // The largest differences, printed for the record.
  std::map<std::string, double> worst;
  auto note = [&worst](const char* what, double difference) {
    worst[what] = std::max(worst[what], std::fabs(difference));
  };
  for (const Scenario& s : scenarios) {
    SCOPED_TRACE(s.name);
    NightRequest request;
    request.place.latitude = s.latitude;
    request.place.longitude = s.longitude;
    request.place.zone = s.zone;
    request.altitude_metres = s.altitude;
    ASSERT_EQ(std::sscanf(s.date.c_str(), "%d-%d-%d", &request.year, &request.month, &request.day), 3);
    for (const RefBody& b : s.bodies) {
      std::string why;
      const std::optional<BodySpec> asked =
          ParseBody(b.name == "M42" ? "M42=05:35:17.3,-05:23:28" : b.name, &why);
      ASSERT_TRUE(asked) << why;
      request.bodies.push_back(*asked);
    }
    NightResult result = PlanNight(request);
    ASSERT_TRUE(result.night) << result.error;
    const Night& night = *result.night;
    EXPECT_EQ(night.begins, s.begins);
    EXPECT_EQ(night.ends, s.ends);
    Limits limits;
    limits.min_altitude = s.min_altitude;
    limits.dark = *DarknessFromName(s.dark);
    limits.moon_distance = s.moon_distance;
    const NightPlan plan = ApplyLimits(night, limits);
    EXPECT_NEAR(plan.head.moon_illuminated_percent, s.moon_illuminated, 0.5);
    note("Moon illuminated (%)", plan.head.moon_illuminated_percent - s.moon_illuminated);
    ASSERT_EQ(plan.bodies.size(), s.bodies.size());
    for (std::size_t i = 0; i < s.bodies.size(); ++i) {
      const RefBody& ref = s.bodies[i];
      const BodyPlan& body = plan.bodies[i];
      SCOPED_TRACE(ref.name);
      const std::pair<const char*, const std::optional<NightEvent>*> kinds[] = {
          {"rise", &body.rise}, {"transit", &body.transit}, {"set", &body.set}};
      for (const auto& [kind, event] : kinds) {
        const auto found = ref.events.find(kind);
        EXPECT_EQ(event->has_value(), found != ref.events.end()) << kind;
        if (!event->has_value() || found == ref.events.end()) continue;
        EXPECT_NEAR((*event)->at, found->second, 30) << kind;
        note("rise, transit, set (s)", (*event)->at - found->second);
        ++events;
      }
      ASSERT_EQ(body.windows.size(), ref.windows.size());
      for (std::size_t k = 0; k < ref.windows.size(); ++k) {
        const Window& w = body.windows[k];
        const RefWindow& r = ref.windows[k];
        EXPECT_NEAR(w.begins, r.begins, 90);
        EXPECT_NEAR(w.ends, r.ends, 90);
        note("window edges (s)", w.begins - r.begins);
        note("window edges (s)", w.ends - r.ends);
        if (r.elongation != "-") {
          ASSERT_TRUE(w.elongation);
          EXPECT_NEAR(*w.elongation, std::stod(r.elongation), 0.1);
          note("elongation (deg)", *w.elongation - std::stod(r.elongation));
        }
        if (r.moon_distance != "-") {
          ASSERT_TRUE(w.moon_distance);
          EXPECT_NEAR(*w.moon_distance, std::stod(r.moon_distance), 0.1);
          note("distance from the Moon (deg)", *w.moon_distance - std::stod(r.moon_distance));
        }
        if (body.track->asked.is_planet()) {
          ASSERT_TRUE(w.magnitude);
          EXPECT_NEAR(*w.magnitude, r.magnitude, 0.2);
          note("planet magnitude", *w.magnitude - r.magnitude);
        }
        if (body.track->asked.is_moon()) {
          ASSERT_TRUE(w.illuminated_percent);
          EXPECT_NEAR(*w.illuminated_percent, std::stod(r.illuminated), 0.5);
          note("Moon illuminated (%)", *w.illuminated_percent - std::stod(r.illuminated));
        }
        ++windows;
      }
    }
    if (s.name == "helsinki-june") {
      for (const BodyPlan& body : plan.bodies)
        EXPECT_TRUE(body.windows.empty()) << body.track->asked.name;
      EXPECT_FALSE(plan.head.dusk[1].has_value());  // no nautical twilight ends: no nautical darkness
    }
  }
  for (const auto& [what, difference] : worst)
    std::printf("largest difference, %s: %.3f\n", what.c_str(), difference);
  EXPECT_GT(events, 100u);
  EXPECT_GT(windows, 20u);
}

}  // namespace
}  // namespace qv::plan
