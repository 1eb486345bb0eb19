// quorvel-plot on the largest output run the form allows: a planet over a
// tabular interval of 99 days at an output step of 1 minute, 142,560 data
// lines, written once by the batch player into a temporary folder.  The
// goals: reading and drawing it together under 0.5 s; its events found in
// under 0.3 s; its lines written as CSV in under 0.5 s.
#include <stdlib.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <benchmark/benchmark.h>

#include "batch/batch_session.h"
#include "plot/qt_sky_track_chart.h"
#include "track/events.h"
#include "track/file_kind.h"
#include "track/line_table.h"
#include "track/output_file.h"

namespace {

namespace fs = std::filesystem;

// The planet of the output run benchmark, as an action file.
constexpr const char* kActions =
    "click RADIO7\n"
    "EDIT1 = 10\nEDIT2 = 0\nEDIT3 = +10\nEDIT4 = 0\nEDIT5 = 1.52\n"
    "EDIT6 = 10\nEDIT7 = 50\nEDIT8 = +5\nEDIT9 = 0\nEDIT10 = 1.50\n"
    "EDIT11 = 11\nEDIT12 = 40\nEDIT13 = 0\nEDIT14 = 0\nEDIT15 = 1.48\n"
    "EDIT16 = 12\nEDIT17 = 30\nEDIT18 = -5\nEDIT19 = 0\nEDIT20 = 1.46\n"
    "EDIT21 = 99\nEDIT34 = 3396\nEDIT28 = benchmark\nclick RADIO9\nCOMBO2 = 1\n"
    "EDIT29 = largest.txt\nclick BUTTON3\n";

// The folder holding largest.txt, made on first use.
const fs::path& LargestRun() {
  static QTemporaryDir dir;
  static const fs::path path = [] {
    const fs::path folder = dir.path().toStdString();
    std::ofstream(folder / "largest.actions") << kActions;
    const fs::path old = fs::current_path();
    fs::current_path(folder);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
    std::ostringstream out, err;
    qv::BatchMain({"largest.actions"}, out, err);
    fs::current_path(old);
    return folder / "largest.txt";
  }();
  return path;
}

void BM_ReadLargestRun(benchmark::State& state) {
  qv::track::OutputFile file;
  qv::track::ReadError error;
  const fs::path& path = LargestRun();
  for (auto _ : state) {
    if (!qv::track::ReadOutputFile(path, file, error)) state.SkipWithError(error.reason.c_str());
  }
  state.counters["lines"] = static_cast<double>(file.samples.size());
}
BENCHMARK(BM_ReadLargestRun)->Unit(benchmark::kMillisecond);

void BM_DrawLargestRun(benchmark::State& state) {
  qv::track::OutputFile file;
  qv::track::ReadError error;
  if (!qv::track::ReadOutputFile(LargestRun(), file, error)) state.SkipWithError(error.reason.c_str());
  const auto frame = static_cast<qv::CoordinateOption>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(qv::plot::RenderChart(file, frame));
}
BENCHMARK(BM_DrawLargestRun)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_EventsOfLargestRun(benchmark::State& state) {
  qv::track::OutputFile file;
  qv::track::ReadError error;
  if (!qv::track::ReadOutputFile(LargestRun(), file, error)) state.SkipWithError(error.reason.c_str());
  std::size_t events = 0;
  for (auto _ : state) {
    const qv::track::EventTable table = qv::track::FindEvents(file, qv::CoordinateOption::kZenithSouth);
    events = table.events.size();
    benchmark::DoNotOptimize(qv::track::EventsText(table));
  }
  state.counters["events"] = static_cast<double>(events);
}
BENCHMARK(BM_EventsOfLargestRun)->Unit(benchmark::kMillisecond);

// What the file shows (its option and body), as quorvel-plot finds it
// before anything else.
void BM_KindOfLargestRun(benchmark::State& state) {
  qv::track::OutputFile file;
  qv::track::ReadError error;
  if (!qv::track::ReadOutputFile(LargestRun(), file, error)) state.SkipWithError(error.reason.c_str());
  for (auto _ : state) benchmark::DoNotOptimize(qv::track::KindOfFile(file));
}
BENCHMARK(BM_KindOfLargestRun)->Unit(benchmark::kMillisecond);

// The CSV of every line, written to a file as quorvel-plot FILE OUT.csv does.
void BM_CsvOfLargestRun(benchmark::State& state) {
  qv::track::OutputFile file;
  qv::track::ReadError error;
  if (!qv::track::ReadOutputFile(LargestRun(), file, error)) state.SkipWithError(error.reason.c_str());
  const fs::path csv = LargestRun().parent_path() / "largest.csv";
  const qv::track::Calendar calendar{2009, 9 * 60};
  for (auto _ : state) {
    std::string reason;
    if (!qv::track::SaveLinesCsv(file, qv::CoordinateOption::kZenithSouth, calendar, csv, reason))
      state.SkipWithError(reason.c_str());
  }
}
BENCHMARK(BM_CsvOfLargestRun)->Unit(benchmark::kMillisecond);

// What quorvel-plot does: read, draw, write the PNG or the SVG.
void BM_PlotLargestRun(benchmark::State& state) {
  const bool svg = state.range(0) == 1;
  const QString picture = QString::fromStdString(
      (LargestRun().parent_path() / (svg ? "largest.svg" : "largest.png")).string());
  const fs::path& path = LargestRun();
  for (auto _ : state) {
    qv::track::OutputFile file;
    qv::track::ReadError error;
    std::string reason;
    if (!qv::track::ReadOutputFile(path, file, error) ||
        !qv::plot::SaveChart(file, qv::CoordinateOption::kZenithSouth, qv::plot::kDefaultChartSize,
                             picture, reason))
      state.SkipWithError("the picture was not written");
  }
}
BENCHMARK(BM_PlotLargestRun)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
