// The night plan of the Sun, the Moon, the eight planets Mercury to Neptune
// (and Pluto) and 20 stars of the catalogue from Munich: every run made and
// read back, on all processors (goal 0.2 s) and in one process; and a change
// of the limits, which uses the kept samples alone (goal under 16 ms).  The
// date moves each pass, so that no cache of the ephemeris holds an answer
// ready.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "plan/bodies.h"
#include "plan/plan.h"

namespace {

const char* const kBodies[] = {"sun",       "moon",   "mercury",   "venus",   "mars",      "jupiter",
                               "saturn",    "uranus", "neptune",   "pluto",   "Sirius",    "Canopus",
                               "Arcturus",  "Vega",   "Capella",   "Rigel",   "Procyon",   "Betelgeuse",
                               "Achernar",  "Altair", "Aldebaran", "Antares", "Spica",     "Pollux",
                               "Fomalhaut", "Deneb",  "Regulus",   "Castor",  "Bellatrix", "Polaris"};

qv::plan::NightRequest Request(int day, int workers) {
  qv::plan::NightRequest request;
  request.place.name = "Munich";
  request.place.zone = "Europe/Berlin";
  request.place.latitude = 48.13743;
  request.place.longitude = 11.57549;
  request.altitude_metres = 520;
  request.year = 2027;
  request.month = 3;
  request.day = day;
  request.workers = workers;
  for (const char* name : kBodies) {
    std::string why;
    if (const std::optional<qv::plan::BodySpec> body = qv::plan::ParseBody(name, &why))
      request.bodies.push_back(*body);
  }
  return request;
}

void Plan(benchmark::State& state, int workers) {
  int day = 1;
  for (auto _ : state) {
    const qv::plan::NightRequest request = Request(day, workers);
    day = day % 28 + 1;
    const qv::plan::NightResult result = qv::plan::PlanNight(request);
    if (!result.night) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    benchmark::DoNotOptimize(result.night->bodies.size());
  }
  state.counters["bodies"] = static_cast<double>(std::size(kBodies));
}

void BM_PlanOnAllProcessors(benchmark::State& state) { Plan(state, 0); }
void BM_PlanOnOneProcess(benchmark::State& state) { Plan(state, 1); }

void BM_ChangeOfLimits(benchmark::State& state) {
  const qv::plan::NightResult result = qv::plan::PlanNight(Request(14, 0));
  if (!result.night) {
    state.SkipWithError(result.error.c_str());
    return;
  }
  double altitude = 10;
  std::size_t windows = 0;
  for (auto _ : state) {
    qv::plan::Limits limits;
    limits.min_altitude = altitude;
    limits.moon_distance = 25;
    altitude = altitude >= 50 ? 10 : altitude + 1;
    const qv::plan::NightPlan plan = qv::plan::ApplyLimits(*result.night, limits);
    for (const qv::plan::BodyPlan& body : plan.bodies) windows += body.windows.size();
  }
  benchmark::DoNotOptimize(windows);
}

}  // namespace

BENCHMARK(BM_PlanOnAllProcessors)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_PlanOnOneProcess)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_ChangeOfLimits)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
