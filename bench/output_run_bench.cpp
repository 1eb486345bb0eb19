// The largest output run the form allows: a planet over a tabular interval of
// 99 days at an output step of 1 minute, 142,560 data lines, written from an
// in-memory form into a temporary file.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "form/memory_form.h"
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

void FillForm(qv::MemoryForm& form, const std::string& output) {
  const char* texts[][2] = {
      {"EDIT1", "10"},  {"EDIT2", "0"},  {"EDIT3", "+10"}, {"EDIT4", "0"},  {"EDIT5", "1.52"},
      {"EDIT6", "10"},  {"EDIT7", "50"}, {"EDIT8", "+5"},  {"EDIT9", "0"},  {"EDIT10", "1.50"},
      {"EDIT11", "11"}, {"EDIT12", "40"}, {"EDIT13", "0"}, {"EDIT14", "0"}, {"EDIT15", "1.48"},
      {"EDIT16", "12"}, {"EDIT17", "30"}, {"EDIT18", "-5"}, {"EDIT19", "0"}, {"EDIT20", "1.46"},
      {"EDIT21", "99"}, {"EDIT23", "+135"}, {"EDIT24", "00.00"}, {"EDIT25", "+35"},
      {"EDIT26", "00.00"}, {"EDIT27", "0"}, {"EDIT28", "benchmark"}, {"EDIT30", "+9"},
      {"EDIT31", "00"}, {"EDIT32", "2008"}, {"EDIT33", "31"}, {"EDIT34", "3396"}};
  for (const auto& [name, text] : texts) form.Add(name, OfKind(ControlKind::kTextBox, text));
  form.Add("EDIT29", OfKind(ControlKind::kTextBox, output));
  ControlState months = OfKind(ControlKind::kDropDownList);
  months.items = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  months.selected = 11;
  form.Add("COMBO1", months);
  ControlState steps = OfKind(ControlKind::kDropDownList);
  steps.items = {"60", "30", "20", "15", "12", "10", "6", "5", "4", "3", "2", "1"};
  steps.selected = 11;  // 1 minute
  form.Add("COMBO2", steps);
  for (int i = 1; i <= 10; ++i) form.Add("RADIO" + std::to_string(i), OfKind(ControlKind::kRadioButton));
  form.Add("CHECK1", OfKind(ControlKind::kCheckBox));
  form.Add("CHECK2", OfKind(ControlKind::kCheckBox));
  for (const char* on : {"RADIO7", "RADIO6", "RADIO9", "CHECK1", "CHECK2"}) form.Control(on).on = true;
}

void BM_LargestOutputRun(benchmark::State& state) {
  qv::ResetFpu();
  qv::SetSharedConstants();
  std::string dir = (fs::temp_directory_path() / "quorvel-bench-XXXXXX").string();
  if (!mkdtemp(dir.data())) {
    state.SkipWithError("mkdtemp failed");
    return;
  }
  const fs::path output = fs::path(dir) / "planet.txt";
  qv::testing::FakePlatform platform;
  qv::MemoryForm form(platform, nullptr);
  FillForm(form, output.string());

  constexpr std::int64_t kLines = 24 * 99 * 60;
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
  state.SetItemsProcessed(state.iterations() * kLines);
  state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
  state.counters["lines"] = static_cast<double>(kLines);
  fs::remove_all(dir);
}
BENCHMARK(BM_LargestOutputRun)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
