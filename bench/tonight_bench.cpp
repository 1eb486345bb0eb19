// The Tonight window's work (gui/qt_tonight_window.cpp), without its widgets:
//
//  - BM_TonightPlan: the plan it makes, in its own process (workers = 1, no
//    fork beside the toolkit's threads), of the Sun, the Moon, the eight
//    planets Mercury to Neptune and four stars (three of the catalogue, one
//    by coordinates) from Munich; the date moves each pass.
//  - BM_TonightLimitChange: what a change of a limit costs the window, the
//    goal under 16 ms (one frame at 60 Hz): the windows again from the kept
//    samples (ApplyLimits), the rows and their cells, and the chart with its
//    selected body painted into an image of the chart's size in the window
//    (880 x 400 logical pixels) at the screen's scale, 1 and 2.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <string>
#include <vector>

#include "plan/bodies.h"
#include "plan/plan.h"
#include "plot/qt_plan_chart.h"
#include "plot/qt_plan_view.h"

namespace {

const char* const kBodies[] = {"Sun",
                               "Moon",
                               "Mercury",
                               "Venus",
                               "Mars",
                               "Jupiter",
                               "Saturn",
                               "Uranus",
                               "Neptune",
                               "Sirius",
                               "Vega",
                               "Betelgeuse",
                               "M42=05:35:17.3,-05:23:28"};

qv::plan::NightRequest Request(int day) {
  qv::plan::NightRequest request;
  request.place.name = "Munich";
  request.place.zone = "Europe/Berlin";
  request.place.latitude = 48.13743;
  request.place.longitude = 11.57549;
  request.altitude_metres = 520;
  request.year = 2027;
  request.month = 3;
  request.day = day;
  request.workers = 1;
  for (const char* name : kBodies) {
    std::string why;
    if (const std::optional<qv::plan::BodySpec> body = qv::plan::ParseBody(name, &why))
      request.bodies.push_back(*body);
  }
  return request;
}

void BM_TonightPlan(benchmark::State& state) {
  int day = 1;
  for (auto _ : state) {
    const qv::plan::NightResult result = qv::plan::PlanNight(Request(day));
    day = day % 28 + 1;
    if (!result.night) {
      state.SkipWithError(result.error.c_str());
      break;
    }
    benchmark::DoNotOptimize(result.night->bodies.size());
  }
  state.counters["bodies"] = static_cast<double>(std::size(kBodies));
}

void BM_TonightLimitChange(benchmark::State& state) {
  const qv::plan::NightResult result = qv::plan::PlanNight(Request(14));
  if (!result.night) {
    state.SkipWithError(result.error.c_str());
    return;
  }
  const qv::plan::Night& night = *result.night;
  const double ratio = static_cast<double>(state.range(0));
  const QSize logical(880, 400);
  QImage image((QSizeF(logical) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(ratio);
  double altitude = 10;
  std::size_t cells = 0;
  for (auto _ : state) {
    qv::plan::Limits limits;
    limits.min_altitude = altitude;
    limits.moon_distance = 25;
    altitude = altitude >= 50 ? 10 : altitude + 1;
    const qv::plan::NightPlan plan = qv::plan::ApplyLimits(night, limits);
    for (const qv::plan::PlanRow& row : qv::plan::Rows(plan, qv::plan::SortBy::kBegin))
      cells += qv::plot::RowCells(night, row).size();
    image.fill(Qt::white);
    QPainter painter(&image);
    const QRectF area(QPointF(0, 0), QSizeF(logical));
    qv::plot::DrawNightChart(painter, night, plan, area);
    qv::plot::DrawSelectedBody(painter, qv::plot::LayoutNightChart(night, area), night, plan, 5);
    painter.end();
  }
  benchmark::DoNotOptimize(cells);
}

}  // namespace

BENCHMARK(BM_TonightPlan)->Unit(benchmark::kMillisecond)->MinTime(2);
BENCHMARK(BM_TonightLimitChange)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QGuiApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
