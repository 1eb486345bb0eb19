// What the Tonight window shows of a plan beside the night chart
// (plot/qt_plan_chart.h): the cells of its table, the body a point of the
// chart falls on, and the chart with one body picked out.  QtGui only, so
// that the benchmarks measure what the window draws.
#pragma once

#include <QPainter>
#include <QPointF>
#include <QString>

#include <cstddef>
#include <optional>
#include <vector>

#include "plan/plan.h"
#include "plot/qt_plan_chart.h"

namespace qv::plot {

// The table's columns: the CSV's, less the azimuths (the tooltips of the
// rise and set cells give them).
enum class PlanColumn {
  kBody,
  kRise,
  kTransit,
  kTransitAltitude,
  kSet,
  kBegins,
  kEnds,
  kHours,
  kBest,
  kBestAltitude,
  kAirmass,
  kMagnitude,
  kIlluminated,
  kElongation,
  kMoonDistance,
};
inline constexpr int kPlanColumns = 15;

struct PlanColumnHeading {
  QString text;     // "Rise", "Best alt"
  QString tooltip;  // what it holds and in which unit
};
PlanColumnHeading HeadingOf(PlanColumn column);

// One cell: its text, the key the table sorts by (an instant, degrees,
// hours, a magnitude; nothing for the body's name, which sorts by its
// text, and for an empty cell, which sorts after every value), and its
// tooltip.
struct PlanCell {
  QString text;
  std::optional<double> key;
  QString tooltip;
};

// The cells of a row of plan::Rows, in column order.  Times are the local
// clock, with the offset when it changes inside the night (as the text
// table gives them); a row without a window leaves the window's cells empty.
std::vector<PlanCell> RowCells(const plan::Night& night, const plan::PlanRow& row);

// The body of `plan` (its index in plan.bodies) whose curve passes within
// `tolerance` pixels of `point` on a chart laid out as `layout`, the nearest
// one; nothing when none does or the point is outside the plot.
std::optional<std::size_t> BodyAtPoint(const NightChartLayout& layout, const plan::Night& night,
                                       const plan::NightPlan& plan, QPointF point, double tolerance);

// Draws body `index` of `plan` over a chart drawn by DrawNightChart: its
// curve and windows again, wider and ringed in white, and its name.
void DrawSelectedBody(QPainter& painter, const NightChartLayout& layout, const plan::Night& night,
                      const plan::NightPlan& plan, std::size_t index);

}  // namespace qv::plot
