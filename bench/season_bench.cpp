// A season of a year from Munich for the Sun, the Moon and three bodies
// (Jupiter, Saturn, Vega): every run made on all processors and read back,
// every night laid out (goal 2 s); and the limits applied to every night.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "plan/bodies.h"
#include "plan/season.h"

namespace {

qv::plan::SeasonRequest Request(int year) {
  qv::plan::SeasonRequest request;
  request.place.name = "Munich";
  request.place.zone = "Europe/Berlin";
  request.place.latitude = 48.13743;
  request.place.longitude = 11.57549;
  request.altitude_metres = 520;
  request.year = year;
  request.month = 1;
  request.day = 1;
  request.nights = qv::plan::NightsOfYear(year);
  for (const char* name : {"jupiter", "saturn", "Vega"}) {
    std::string why;
    if (const std::optional<qv::plan::BodySpec> body = qv::plan::ParseBody(name, &why))
      request.bodies.push_back(*body);
  }
  return request;
}

void BM_SeasonOfAYearOnAllProcessors(benchmark::State& state) {
  int year = 2027;
  for (auto _ : state) {
    // The year moves each pass, so that no cache of the ephemeris holds an answer ready.
    const qv::plan::SeasonResult result = qv::plan::PlanSeason(Request(year));
    year = year == 2035 ? 2027 : year + 1;
    if (!result.season) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    benchmark::DoNotOptimize(result.season->nights.size());
  }
}

void BM_SeasonLimits(benchmark::State& state) {
  const qv::plan::SeasonResult result = qv::plan::PlanSeason(Request(2027));
  if (!result.season) {
    state.SkipWithError(result.error.c_str());
    return;
  }
  double altitude = 10;
  for (auto _ : state) {
    qv::plan::Limits limits;
    limits.min_altitude = altitude;
    altitude = altitude >= 50 ? 10 : altitude + 1;
    const qv::plan::SeasonPlan plan = qv::plan::ApplySeasonLimits(*result.season, limits);
    benchmark::DoNotOptimize(plan.nights.size());
  }
}

}  // namespace

BENCHMARK(BM_SeasonOfAYearOnAllProcessors)->Unit(benchmark::kMillisecond)->MinTime(5)->UseRealTime();
BENCHMARK(BM_SeasonLimits)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
