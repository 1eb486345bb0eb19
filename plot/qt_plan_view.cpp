#include "plot/qt_plan_view.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::plot {
namespace {

using plan::Night;
using plan::NightPlan;

QString Text(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QString Fixed(double value, int decimals) { return QString::number(value, 'f', decimals); }

QString Degrees(double value) { return Fixed(value, 1) + QChar(0x00B0); }

// The distance from `p` to the segment a-b, pixels.
double SegmentDistance(QPointF p, QPointF a, QPointF b) {
  const QPointF ab = b - a;
  const double length2 = ab.x() * ab.x() + ab.y() * ab.y();
  double t = length2 > 0 ? ((p.x() - a.x()) * ab.x() + (p.y() - a.y()) * ab.y()) / length2 : 0;
  t = std::clamp(t, 0.0, 1.0);
  const QPointF d = p - (a + t * ab);
  return std::hypot(d.x(), d.y());
}

}  // namespace

PlanColumnHeading HeadingOf(PlanColumn column) {
  switch (column) {
    case PlanColumn::kBody: return {"Body", "The body, as it was asked for"};
    case PlanColumn::kRise: return {"Rise", "The first rise inside the night, local time"};
    case PlanColumn::kTransit:
      return {"Transit", "The first upper transit inside the night, local time"};
    case PlanColumn::kTransitAltitude: return {"Transit alt", "The elevation at the transit, degrees"};
    case PlanColumn::kSet: return {"Set", "The first set inside the night, local time"};
    case PlanColumn::kBegins: return {"From", "The window begins, local time"};
    case PlanColumn::kEnds: return {"To", "The window ends, local time"};
    case PlanColumn::kHours: return {"Hours", "The window's length, hours"};
    case PlanColumn::kBest:
      return {"Best", "The best moment of the window (the highest elevation), local time"};
    case PlanColumn::kBestAltitude:
      return {"Best alt", "The refracted elevation at the best moment, degrees"};
    case PlanColumn::kAirmass:
      return {"Airmass", "The airmass at the best moment (Kasten and Young 1989)"};
    case PlanColumn::kMagnitude: return {"Mag", "The visual magnitude at the best moment"};
    case PlanColumn::kIlluminated: return {"Illum %", "The illuminated percentage at the best moment"};
    case PlanColumn::kElongation:
      return {"Elong", "The elongation from the Sun at the best moment, degrees"};
    case PlanColumn::kMoonDistance:
      return {"Moon dist", "The distance from the Moon at the best moment, degrees"};
  }
  return {};
}

std::vector<PlanCell> RowCells(const Night& night, const plan::PlanRow& row) {
  const std::string& zone = night.request.place.zone;
  const bool offsets = plan::OffsetChangesInside(night);
  std::vector<PlanCell> cells(kPlanColumns);
  auto cell = [&](PlanColumn column) -> PlanCell& { return cells[static_cast<std::size_t>(column)]; };
  auto time = [&](PlanColumn column, double at) {
    cell(column) = {Text(plan::LocalClockText(at, zone, offsets)), at,
                    Text(plan::LocalIsoText(at, zone))};
  };
  auto number = [&](PlanColumn column, double value, QString text) { cell(column) = {text, value, {}}; };
  const plan::BodyPlan& body = *row.body;
  cell(PlanColumn::kBody) = {Text(body.track->asked.name), std::nullopt, {}};
  if (body.rise) {
    time(PlanColumn::kRise, body.rise->at);
    cell(PlanColumn::kRise).tooltip += ", azimuth " + Degrees(body.rise->azimuth);
  }
  if (body.transit) {
    time(PlanColumn::kTransit, body.transit->at);
    number(PlanColumn::kTransitAltitude, body.transit->elevation, Fixed(body.transit->elevation, 1));
  }
  if (body.set) {
    time(PlanColumn::kSet, body.set->at);
    cell(PlanColumn::kSet).tooltip += ", azimuth " + Degrees(body.set->azimuth);
  }
  const plan::Window* w = row.window;
  if (!w) {
    cell(PlanColumn::kBegins).text = "no window";
    return cells;
  }
  time(PlanColumn::kBegins, w->begins);
  time(PlanColumn::kEnds, w->ends);
  number(PlanColumn::kHours, w->hours(), Fixed(w->hours(), 2));
  time(PlanColumn::kBest, w->best);
  number(PlanColumn::kBestAltitude, w->best_altitude, Fixed(w->best_altitude, 1));
  number(PlanColumn::kAirmass, w->best_airmass, Fixed(w->best_airmass, 2));
  if (w->magnitude) number(PlanColumn::kMagnitude, *w->magnitude, Fixed(*w->magnitude, 1));
  if (w->illuminated_percent)
    number(PlanColumn::kIlluminated, *w->illuminated_percent, Fixed(*w->illuminated_percent, 0));
  if (w->elongation) number(PlanColumn::kElongation, *w->elongation, Fixed(*w->elongation, 1));
  if (w->moon_distance)
    number(PlanColumn::kMoonDistance, *w->moon_distance, Fixed(*w->moon_distance, 1));
  return cells;
}

std::optional<std::size_t> BodyAtPoint(const NightChartLayout& layout, const Night& night,
                                       const NightPlan& plan, QPointF point, double tolerance) {
  if (!layout.plot.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(point) ||
      night.samples < 2)
    return std::nullopt;
  // The samples whose segments can come within the tolerance across.
  const double seconds_per_pixel = (layout.ends - layout.begins) / layout.plot.width();
  auto index_of = [&](double x) {
    return (layout.begins + (x - layout.plot.left()) * seconds_per_pixel - night.first_sample) / 60;
  };
  const double last = static_cast<double>(night.samples - 1);
  const auto first =
      static_cast<std::size_t>(std::clamp(std::floor(index_of(point.x() - tolerance)), 0.0, last));
  const auto end =
      static_cast<std::size_t>(std::clamp(std::ceil(index_of(point.x() + tolerance)), 0.0, last));
  std::optional<std::size_t> nearest;
  double best = tolerance;
  for (std::size_t b = 0; b < plan.bodies.size(); ++b) {
    const std::vector<float>& e = plan.bodies[b].track->elevation;
    if (e.size() != night.samples) continue;
    for (std::size_t i = first; i < end; ++i) {
      const double d = SegmentDistance(point, layout.Point(night.SampleTime(double(i)), e[i]),
                                       layout.Point(night.SampleTime(double(i + 1)), e[i + 1]));
      if (d <= best) {
        best = d;
        nearest = b;
      }
    }
  }
  return nearest;
}

void DrawSelectedBody(QPainter& painter, const NightChartLayout& layout, const Night& night,
                      const NightPlan& plan, std::size_t index) {
  if (index >= plan.bodies.size()) return;
  const plan::BodyPlan& body = plan.bodies[index];
  const plan::BodyTrack& track = *body.track;
  const QColor colour = track.asked.is_moon() ? QColor(0xd8, 0xd8, 0xd8) : BodyColour(index);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setClipRect(layout.plot);
  painter.setBrush(Qt::NoBrush);
  const QPolygonF whole =
      NightCurve(layout, night, track.elevation, 0, static_cast<double>(night.samples) - 1);
  painter.setPen(QPen(Qt::white, 5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPolyline(whole);
  painter.setPen(QPen(colour, 2.5, track.asked.is_moon() ? Qt::DashLine : Qt::SolidLine, Qt::RoundCap,
                      Qt::RoundJoin));
  painter.drawPolyline(whole);
  for (const plan::Window& w : body.windows) {
    const QPolygonF part =
        NightCurve(layout, night, track.elevation, (w.begins - night.first_sample) / 60,
                   (w.ends - night.first_sample) / 60);
    painter.setPen(QPen(Qt::white, 10, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(part);
    painter.setPen(QPen(colour, 7, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(part);
  }
  // The name at the highest point, in a white box.
  const auto top = std::max_element(track.elevation.begin(), track.elevation.end());
  if (top != track.elevation.end()) {
    const double sample = static_cast<double>(top - track.elevation.begin());
    const QPointF p = layout.Point(night.SampleTime(sample), std::max<double>(*top, layout.low));
    QFont font = painter.font();
    font.setPixelSize(13);
    font.setBold(true);
    painter.setFont(font);
    const QString name = Text(track.asked.name);
    const double width = QFontMetricsF(font, painter.device()).horizontalAdvance(name) + 10;
    QRectF box(p.x() - width / 2, p.y() - 24, width, 18);
    box.moveLeft(std::clamp(box.left(), layout.plot.left(), layout.plot.right() - width));
    box.moveTop(std::clamp(box.top(), layout.plot.top(), layout.plot.bottom() - box.height()));
    painter.setClipping(false);
    painter.fillRect(box, Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(box);
    painter.drawText(box, Qt::AlignCenter, name);
  }
  painter.restore();
}

}  // namespace qv::plot
