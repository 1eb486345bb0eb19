// The place search and the place fill.  A search answers one keystroke of the
// search box: every place whose name has a word beginning with the text typed
// so far, the most populous first, the first 200 of them as the dialog lists
// them; a single letter is the largest answer.  A fill plans the boxes of one
// place (zone at 0h UTC of the Date, the next change, the texts) and types
// them into an in-memory MAINFORM; the Date moves each pass so that no zone
// lookup repeats.  The goals: under 50 ms a keystroke, under 10 ms a fill.
// A zone lookup alone (ZoneAt: the listed changes, and the zone's rule after
// 2037), beside the system's own localtime with TZ set under a lock, the
// other reader that applies the rules after 2037 (it reloads the zone's file
// whenever TZ names another zone, and changes the environment of every
// thread).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "form/control_table.h"
#include "form/events.h"
#include "form/memory_form.h"
#include "places/gazetteer.h"
#include "places/time_zone.h"
#include "procedures/place_fill.h"
#include "procedures/startup.h"
#include "tests/support/fake_platform.h"

namespace {

void SearchKeystroke(benchmark::State& state, const char* typed) {
  qv::SearchPlaces("warm up", 1);  // the library loads its table once, at the first query
  for (auto _ : state) {
    const std::vector<qv::Place> found = qv::SearchPlaces(typed, 200);
    benchmark::DoNotOptimize(found.data());
  }
}
BENCHMARK_CAPTURE(SearchKeystroke, one_letter_S, "S")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchKeystroke, two_letters_Sa, "Sa")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchKeystroke, Munich, "Munich")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SearchKeystroke, San_Francisco, "San Francisco")->Unit(benchmark::kMillisecond);

void PlaceFill(benchmark::State& state, const char* name) {
  qv::testing::FakePlatform platform;
  qv::EventQueue queue;
  qv::MemoryForm form(platform, &queue);
  qv::AddMainFormControls(form);
  qv::StartUp(form);
  const qv::Place place = *qv::FindPlace(name);
  int day = 1;
  for (auto _ : state) {
    form.SetText("EDIT33", std::to_string(day));
    day = day % 28 + 1;
    const qv::PlaceFillPlanResult result = qv::PlanPlaceFill(form, place);
    if (!result.plan) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    qv::ApplyPlaceFill(form, *result.plan);
    queue.Clear();
  }
}
BENCHMARK_CAPTURE(PlaceFill, Munich, "Munich")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PlaceFill, Kathmandu, "Kathmandu")->Unit(benchmark::kMillisecond);

// Two zones in turn, a day later each pass, from 0h UTC of January 15 of `year`.
void ZoneLookup(benchmark::State& state, int year) {
  const qv::UnixSeconds start = *qv::MidnightUtc(year, 1, 15);
  const char* zones[] = {"Europe/Berlin", "Australia/Sydney"};
  long pass = 0;
  for (auto _ : state) {
    const std::optional<qv::ZoneState> zone = qv::ZoneAt(zones[pass % 2], start + 86400 * (pass % 365));
    benchmark::DoNotOptimize(zone->offset_seconds);
    ++pass;
  }
}
BENCHMARK_CAPTURE(ZoneLookup, listed_2024, 2024)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(ZoneLookup, by_rule_2300, 2300)->Unit(benchmark::kMicrosecond);

void SystemLocaltime(benchmark::State& state, int year) {
  static std::mutex lock;
  const qv::UnixSeconds start = *qv::MidnightUtc(year, 1, 15);
  const char* zones[] = {":Europe/Berlin", ":Australia/Sydney"};
  long pass = 0;
  for (auto _ : state) {
    const std::lock_guard<std::mutex> hold(lock);
    ::setenv("TZ", zones[pass % 2], 1);
    ::tzset();
    const std::time_t when = start + 86400 * (pass % 365);
    std::tm local{};
    ::localtime_r(&when, &local);
    benchmark::DoNotOptimize(local.tm_gmtoff);
    ++pass;
  }
  ::unsetenv("TZ");
}
BENCHMARK_CAPTURE(SystemLocaltime, listed_2024, 2024)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SystemLocaltime, by_rule_2300, 2300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
