// Filling the four tabulated rows from the ephemeris: planning (the four dates,
// eight library calls, the texts) and typing into an in-memory MAINFORM.  The
// Moon and a planet move the dates each pass, so that the library's caches
// hold no answer ready; the goal is under 10 ms for a fill.
#include <benchmark/benchmark.h>

#include <string>

#include "form/control_table.h"
#include "form/events.h"
#include "form/memory_form.h"
#include "procedures/almanac_fill.h"
#include "procedures/procedures.h"
#include "procedures/startup.h"
#include "tests/support/fake_platform.h"

namespace {

void Fill(benchmark::State& state, const char* radio, void (*procedure)(qv::Form&), qv::FillBody body) {
  qv::testing::FakePlatform platform;
  qv::EventQueue queue;
  qv::MemoryForm form(platform, &queue);
  qv::AddMainFormControls(form);
  qv::StartUp(form);
  for (const char* r : {"RADIO1", "RADIO2", "RADIO7", "RADIO3"})
    form.Control(r).on = std::string(r) == radio;
  procedure(form);
  int day = 1;
  for (auto _ : state) {
    form.SetText("EDIT33", std::to_string(day));
    day = day % 28 + 1;
    const qv::FillPlanResult result = qv::PlanFill(form, body);
    if (!result.plan) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    qv::ApplyFill(form, *result.plan);
    queue.Clear();
  }
}

void BM_FillMoon(benchmark::State& state) { Fill(state, "RADIO1", qv::RADIO1_ON, qv::FillBody{}); }

void BM_FillJupiter(benchmark::State& state) {
  qv::FillBody jupiter;
  jupiter.kind = qv::FillBody::Kind::kPlanet;
  jupiter.planet = qv::almanac::Body::kJupiter;
  Fill(state, "RADIO7", qv::RADIO7_ON, jupiter);
}

void BM_FillNamedStar(benchmark::State& state) {
  qv::FillBody star;
  star.kind = qv::FillBody::Kind::kNamedStar;
  star.star_name = "Sirius";
  Fill(state, "RADIO3", qv::RADIO3_ON, star);
}

BENCHMARK(BM_FillMoon)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillJupiter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillNamedStar)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
