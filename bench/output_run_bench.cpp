// The largest output run the form allows: a planet over a tabular interval of
// 99 days at an output step of 1 minute, 142,560 data lines, written from an
// in-memory form into a temporary file; and one day at the output step the
// form opens with, 10 minutes, 144 lines.  Each in the ways an output run can spread
// its moments: with a test at every store, the flags read once per moment on
// one thread, and on the worker threads the process may use.  The counter
// lines_per_s is data lines per second of wall time.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "form/memory_form.h"
#include "procedures/output_run.h"
#include "procedures/procedures.h"
#include "astro/shared_constants.h"
#include "tests/support/example_form.h"
#include "tests/support/fake_platform.h"
#include "runtime/numeric.h"

namespace {

namespace fs = std::filesystem;

enum Way { kEachStore, kOneThread, kWorkers };

qv::OutputRunTuning TuningFor(Way way) {
  qv::OutputRunTuning tuning;
  tuning.test_each_store = way == kEachStore;
  tuning.threads = way == kWorkers ? 0 : 1;
  return tuning;
}

// state.range(0): the Way; the largest run's inputs with this interval (days)
// and output step (minutes).
void OutputRun(benchmark::State& state, const char* interval, const char* step, std::int64_t lines) {
  qv::ResetFpu();
  qv::SetSharedConstants();
  qv::SetOutputRunTuning(TuningFor(static_cast<Way>(state.range(0))));
  std::string dir = (fs::temp_directory_path() / "quorvel-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  const fs::path output = fs::path(dir) / "planet.txt";
  qv::testing::FakePlatform platform;
  qv::MemoryForm form(platform, nullptr);
  qv::testing::ExampleInputs inputs = qv::testing::kLargestRun;
  inputs.interval = interval;
  inputs.step = step;
  qv::testing::ExampleForm(form, inputs, output.string());

  std::uintmax_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove(output);
    state.ResumeTiming();
    qv::BUTTON3_ON(form);
    state.PauseTiming();
    bytes = fs::file_size(output);
    state.ResumeTiming();
  }
  if (!platform.messages.empty()) state.SkipWithError("the run showed a message");
  // QUORVEL_BENCH_KEEP=path keeps a copy of the last run's file, to compare
  // the output of one build with another's byte for byte.
  if (const char* keep = std::getenv("QUORVEL_BENCH_KEEP")) {
    fs::copy_file(output, keep, fs::copy_options::overwrite_existing);
  }
  state.SetItemsProcessed(state.iterations() * lines);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  state.counters["lines"] = static_cast<double>(lines);
  state.counters["lines_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * lines), benchmark::Counter::kIsRate);
  qv::SetOutputRunTuning(qv::OutputRunTuning{});
  fs::remove_all(dir);
}

void BM_LargestOutputRun(benchmark::State& state) { OutputRun(state, "99", "1", 24 * 99 * 60); }
void BM_DayEveryTenMinutes(benchmark::State& state) { OutputRun(state, "1", "10", 144); }

void WayNames(benchmark::internal::Benchmark* b) {
  b->ArgName("way")->Arg(kEachStore)->Arg(kOneThread)->Arg(kWorkers)->UseRealTime();
}
BENCHMARK(BM_LargestOutputRun)->Apply(WayNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayEveryTenMinutes)->Apply(WayNames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
