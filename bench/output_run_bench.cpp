// The largest output run the form allows: a planet over a tabular interval of
// 99 days at an output step of 1 minute, 142,560 data lines, written from an
// in-memory form into a temporary file; and a day at the form's first output
// step of 10 minutes, 144 lines.  Each in the ways an output run can spread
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
#include "tests/support/fake_platform.h"
#include "runtime/numeric.h"

namespace {

namespace fs = std::filesystem;
using qv::ControlKind;
using qv::ControlState;

ControlState OfKind(ControlKind kind, std::string text = "") {
  ControlState state;
  state.kind = kind;
  state.text = std::move(text);
  return state;
}

void FillForm(qv::MemoryForm& form, const std::string& output, const char* interval, int step_item) {
  // clang-format off
  const char* texts[][2] = {
      {"EDIT1", "10"},  {"EDIT2", "0"},  {"EDIT3", "+10"}, {"EDIT4", "0"},  {"EDIT5", "1.52"},
      {"EDIT6", "10"},  {"EDIT7", "50"}, {"EDIT8", "+5"},  {"EDIT9", "0"},  {"EDIT10", "1.50"},
      {"EDIT11", "11"}, {"EDIT12", "40"}, {"EDIT13", "0"}, {"EDIT14", "0"}, {"EDIT15", "1.48"},
      {"EDIT16", "12"}, {"EDIT17", "30"}, {"EDIT18", "-5"}, {"EDIT19", "0"}, {"EDIT20", "1.46"},
      {"EDIT21", interval}, {"EDIT23", "+135"}, {"EDIT24", "00.00"}, {"EDIT25", "+35"},
      {"EDIT26", "00.00"}, {"EDIT27", "0"}, {"EDIT28", "benchmark"}, {"EDIT30", "+9"},
      {"EDIT31", "00"}, {"EDIT32", "2008"}, {"EDIT33", "31"}, {"EDIT34", "3396"}};
  // clang-format on
  for (const auto& [name, text] : texts) form.Add(name, OfKind(ControlKind::kTextBox, text));
  form.Add("EDIT29", OfKind(ControlKind::kTextBox, output));
  ControlState months = OfKind(ControlKind::kDropDownList);
  months.items = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  months.selected = 11;
  form.Add("COMBO1", months);
  ControlState steps = OfKind(ControlKind::kDropDownList);
  steps.items = {"60", "30", "20", "15", "12", "10", "6", "5", "4", "3", "2", "1"};
  steps.selected = step_item;
  form.Add("COMBO2", steps);
  for (int i = 1; i <= 10; ++i) form.Add("RADIO" + std::to_string(i), OfKind(ControlKind::kRadioButton));
  form.Add("CHECK1", OfKind(ControlKind::kCheckBox));
  form.Add("CHECK2", OfKind(ControlKind::kCheckBox));
  for (const char* on : {"RADIO7", "RADIO6", "RADIO9", "CHECK1", "CHECK2"}) form.Control(on).on = true;
}

enum Way { kEachStore, kOneThread, kWorkers };

qv::OutputRunTuning TuningFor(Way way) {
  qv::OutputRunTuning tuning;
  tuning.test_each_store = way == kEachStore;
  tuning.threads = way == kWorkers ? 0 : 1;
  return tuning;
}

// state.range(0): the Way; the form's interval (days) and output step item.
void OutputRun(benchmark::State& state, const char* interval, int step_item, std::int64_t lines) {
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
  FillForm(form, output.string(), interval, step_item);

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

void BM_LargestOutputRun(benchmark::State& state) { OutputRun(state, "99", 11, 24 * 99 * 60); }
void BM_DayEveryTenMinutes(benchmark::State& state) { OutputRun(state, "1", 5, 144); }

void WayNames(benchmark::internal::Benchmark* b) {
  b->ArgName("way")->Arg(kEachStore)->Arg(kOneThread)->Arg(kWorkers)->UseRealTime();
}
BENCHMARK(BM_LargestOutputRun)->Apply(WayNames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DayEveryTenMinutes)->Apply(WayNames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
