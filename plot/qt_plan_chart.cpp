#include "plot/qt_plan_chart.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainterPath>
#include <QPdfWriter>
#include <QBuffer>
#include <QByteArray>
#include <QFile>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <functional>

#include "plot/qt_drawing_file.h"
#include "plot/qt_sky_track_page.h"
#include "places/time_zone.h"

namespace qv::plot {
namespace {

using plan::Night;
using plan::NightPlan;

QString Text(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// The sky by the Sun's true elevation: day, civil, nautical, astronomical, night.
QColor SkyColour(double sun) {
  if (sun > -0.833) return kDayColour;
  if (sun > -6) return kCivilColour;
  if (sun > -12) return kNauticalColour;
  if (sun > -18) return kAstronomicalColour;
  return kNightColour;
}

int SkyClass(double sun) { return sun > -0.833 ? 0 : sun > -6 ? 1 : sun > -12 ? 2 : sun > -18 ? 3 : 4; }

void Curve(QPainter& painter, const NightChartLayout& layout, const Night& night,
           const std::vector<float>& elevation, double from, double to, const QPen& pen) {
  const QPolygonF points = NightCurve(layout, night, elevation, from, to);
  if (points.size() < 2) return;
  painter.save();
  painter.setClipRect(layout.plot);
  painter.setPen(pen);
  painter.setBrush(Qt::NoBrush);
  painter.drawPolyline(points);
  painter.restore();
}

}  // namespace

QPolygonF NightCurve(const NightChartLayout& layout, const Night& night,
                     const std::vector<float>& elevation, double from, double to, double tolerance) {
  QPolygonF curve;
  if (elevation.empty()) return curve;
  auto point = [&](double index) {
    const double i0 = std::floor(index);
    const std::size_t i = static_cast<std::size_t>(i0);
    const double f = index - i0;
    const double e =
        i + 1 < elevation.size() ? elevation[i] + f * (elevation[i + 1] - elevation[i]) : elevation[i];
    return layout.Point(night.SampleTime(index), e);
  };
  const double last = static_cast<double>(elevation.size() - 1);
  from = std::clamp(from, 0.0, last);
  to = std::clamp(to, 0.0, last);
  // The minutes' points, each dropped that a straight line from the last one
  // kept to a later one passes within `tolerance` of: the "cone" test, one
  // pass.  The directions from the point kept that pass within `tolerance`
  // of every point since form an interval of angles; the next point's
  // direction must lie inside it.  Time runs to the right, so the angles
  // stay within -90 .. 90 degrees.
  QPointF anchor = point(from);
  curve << anchor;
  QPointF pending = anchor;  // the last point passed over
  bool any = false;          // a point passed over since the anchor
  double low = 0, high = 0;  // the interval of directions, radians
  for (double index = from;;) {
    index = std::min(std::floor(index) + 1, to);
    const QPointF p = point(index);
    const QPointF d = p - anchor;
    const double distance = std::hypot(d.x(), d.y());
    const double angle = std::atan2(d.y(), d.x());
    const double spread = distance > tolerance ? std::asin(tolerance / distance) : M_PI / 2;
    if (!any) {
      low = angle - spread;
      high = angle + spread;
      any = true;
    } else if (angle >= low && angle <= high) {
      low = std::max(low, angle - spread);
      high = std::min(high, angle + spread);
    } else {
      curve << pending;
      anchor = pending;
      const QPointF e = p - anchor;
      const double reach = std::hypot(e.x(), e.y());
      const double turn = std::atan2(e.y(), e.x());
      const double cone = reach > tolerance ? std::asin(tolerance / reach) : M_PI / 2;
      low = turn - cone;
      high = turn + cone;
    }
    pending = p;
    if (index >= to) break;
  }
  if (curve.back() != pending) curve << pending;
  return curve;
}

QPointF NightChartLayout::Point(double instant, double elevation) const {
  const double x = plot.left() + (instant - begins) / (ends - begins) * plot.width();
  const double y = plot.bottom() - (elevation - low) / (high - low) * plot.height();
  return {x, y};
}

NightChartLayout LayoutNightChart(const Night& night, QRectF area) {
  NightChartLayout layout;
  layout.area = area;
  const double left = 48, right = 16, top = 12, bottom = 40;
  layout.plot = QRectF(area.left() + left, area.top() + top, std::max(10.0, area.width() - left - right),
                       std::max(10.0, area.height() - top - bottom));
  layout.begins = night.begins;
  layout.ends = night.ends;
  return layout;
}

QColor BodyColour(std::size_t index) {
  static const QColor palette[] = {
      QColor(0xe6, 0x9f, 0x00), QColor(0x56, 0xb4, 0xe9), QColor(0x00, 0x9e, 0x73),
      QColor(0xf0, 0xe4, 0x42), QColor(0xd5, 0x5e, 0x00), QColor(0xcc, 0x79, 0xa7),
      QColor(0x8d, 0xd3, 0xc7), QColor(0xfb, 0x80, 0x72), QColor(0xb3, 0xde, 0x69),
      QColor(0xfc, 0xcd, 0xe5), QColor(0xbe, 0xba, 0xda), QColor(0xff, 0xff, 0xb3)};
  return palette[index % (sizeof palette / sizeof palette[0])];
}

void DrawNightChart(QPainter& painter, const Night& night, const NightPlan& plan, QRectF area) {
  const NightChartLayout layout = LayoutNightChart(night, area);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.fillRect(area, Qt::white);
  QFont font = painter.font();
  font.setPixelSize(12);
  painter.setFont(font);
  const QFontMetricsF metrics(font, painter.device());

  // The sky, column by column of the Sun's depth.
  const std::vector<float>& sun = night.sun.true_elevation;
  std::size_t start = 0;
  for (std::size_t i = 1; i <= sun.size(); ++i) {
    if (i < sun.size() && SkyClass(sun[i]) == SkyClass(sun[start])) continue;
    const double x0 = layout.Point(night.SampleTime(static_cast<double>(start) - 0.5), 0).x();
    const double x1 = layout.Point(night.SampleTime(static_cast<double>(i) - 0.5), 0).x();
    QRectF band(std::max(x0, layout.plot.left()), layout.plot.top(), 0, layout.plot.height());
    band.setRight(std::min(x1, layout.plot.right()));
    painter.fillRect(band, SkyColour(sun[start]));
    start = i;
  }
  // Below the horizon, a veil.
  const QPointF horizon_left = layout.Point(layout.begins, 0);
  painter.fillRect(QRectF(QPointF(layout.plot.left(), horizon_left.y()), layout.plot.bottomRight()),
                   QColor(0x40, 0x38, 0x30, 150));

  // Elevation grid and labels every 10 degrees.
  painter.setPen(QPen(QColor(255, 255, 255, 70), 1));
  for (int e = 0; e <= 90; e += 10) {
    const double y = layout.Point(layout.begins, e).y();
    painter.drawLine(QPointF(layout.plot.left(), y), QPointF(layout.plot.right(), y));
  }
  painter.setPen(Qt::black);
  for (int e = 0; e <= 90; e += 10) {
    const double y = layout.Point(layout.begins, e).y();
    painter.drawText(QRectF(area.left(), y - 8, 42, 16), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(e) + QChar(0x00B0));
  }
  // Local hours along the bottom (a clock change repeats or skips one).
  const std::string& zone = night.request.place.zone;
  for (double t = std::ceil(layout.begins / 900) * 900; t <= layout.ends; t += 900) {
    const std::optional<ZoneState> state = ZoneAt(zone, static_cast<UnixSeconds>(t));
    const long long local = static_cast<long long>(t) + (state ? state->offset_seconds : 0);
    if (((local % 3600) + 3600) % 3600 != 0) continue;
    const int hour = static_cast<int>(((local / 3600) % 24 + 24) % 24);
    const double x = layout.Point(t, 0).x();
    painter.setPen(QPen(QColor(255, 255, 255, 50), 1));
    painter.drawLine(QPointF(x, layout.plot.top()), QPointF(x, layout.plot.bottom()));
    painter.setPen(Qt::black);
    painter.drawText(QRectF(x - 20, layout.plot.bottom() + 2, 40, 16), Qt::AlignCenter,
                     QString("%1").arg(hour, 2, 10, QChar('0')));
  }
  painter.drawText(QRectF(layout.plot.left(), layout.plot.bottom() + 18, layout.plot.width(), 18),
                   Qt::AlignCenter, Text("local time, " + zone));

  // The minimum altitude.
  QPen minimum(kMinimumAltitudeColour, 1.5, Qt::DashLine);
  painter.setPen(minimum);
  const double ym = layout.Point(layout.begins, plan.limits.min_altitude).y();
  painter.drawLine(QPointF(layout.plot.left(), ym), QPointF(layout.plot.right(), ym));

  // Each body: its curve thin (the Moon dashed), its windows thick, its name
  // at its highest point.
  for (std::size_t b = 0; b < plan.bodies.size(); ++b) {
    const plan::BodyPlan& body = plan.bodies[b];
    const plan::BodyTrack& track = *body.track;
    const QColor colour = track.asked.is_moon() ? QColor(0xd8, 0xd8, 0xd8) : BodyColour(b);
    QPen thin(colour, 1.5, track.asked.is_moon() ? Qt::DashLine : Qt::SolidLine);
    Curve(painter, layout, night, track.elevation, 0, static_cast<double>(night.samples - 1), thin);
    QPen thick(colour, 5, Qt::SolidLine, Qt::RoundCap);
    for (const plan::Window& w : body.windows)
      Curve(painter, layout, night, track.elevation, (w.begins - night.first_sample) / 60,
            (w.ends - night.first_sample) / 60, thick);
    const auto top = std::max_element(track.elevation.begin(), track.elevation.end());
    if (top != track.elevation.end() && *top > 0) {
      const double index = static_cast<double>(top - track.elevation.begin());
      const QPointF p = layout.Point(night.SampleTime(index), *top);
      const QString name = Text(track.asked.name);
      const double w = metrics.horizontalAdvance(name) + 6;
      QRectF box(p.x() - w / 2, p.y() - 20, w, 16);
      box.moveLeft(std::clamp(box.left(), layout.plot.left(), layout.plot.right() - w));
      box.moveTop(std::max(box.top(), layout.plot.top()));
      painter.fillRect(box, QColor(0, 0, 0, 120));
      painter.setPen(colour);
      painter.drawText(box, Qt::AlignCenter, name);
    }
  }
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(layout.plot);
  painter.restore();
}

QImage RenderNightChart(const Night& night, const NightPlan& plan, QSize size) {
  QImage image(size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::white);
  QPainter painter(&image);
  DrawNightChart(painter, night, plan, QRectF(QPointF(0, 0), QSizeF(size)));
  painter.end();
  return image;
}

namespace {

bool Paint(QPaintDevice& device, std::string& reason, const std::function<void(QPainter&)>& draw) {
  QPainter painter;
  if (!painter.begin(&device)) {
    reason = "cannot write: the painter did not start";
    return false;
  }
  draw(painter);
  painter.end();
  return true;
}

}  // namespace

bool SaveNightChart(const Night& night, const NightPlan& plan, QSize size, const QString& path,
                    std::string& reason) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  const QRectF area(QPointF(0, 0), QSizeF(size));
  auto draw = [&](QPainter& painter) { DrawNightChart(painter, night, plan, area); };
  if (suffix == "png")
    return SaveDrawing(path, reason, [&](QBuffer& out, std::string& why) {
      if (RenderNightChart(night, plan, size).save(&out, "PNG", 80)) return true;
      why = "cannot write: " + out.errorString().toStdString();
      return false;
    });
  if (suffix == "svg")
    return SaveDrawing(path, reason, [&](QBuffer& out, std::string& why) {
      QSvgGenerator svg;
      svg.setOutputDevice(&out);
      svg.setSize(size);
      svg.setViewBox(QRect(QPoint(0, 0), size));
      svg.setTitle("Night plan");
      return Paint(svg, why, draw);
    });
  if (suffix == "pdf")
    return SaveDrawing(path, reason, [&](QBuffer& out, std::string& why) {
      QPdfWriter pdf(&out);
      pdf.setResolution(72);
      pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setTitle("Night plan");
      pdf.setCreator("quorvel-plan");
      return Paint(pdf, why, draw);
    });
  reason = "the chart's name must end in .png, .svg or .pdf";
  return false;
}

QPageSize::PageSizeId LocalePaper() { return PaperOf(QLocale::system()).id(); }

void DrawNightPage(QPainter& painter, const Night& night, const NightPlan& plan, plan::SortBy sort,
                   QRectF page) {
  painter.save();
  QPaintDevice* device = painter.device();
  QFont font("Liberation Sans");
  font.setPixelSize(9);
  painter.setFont(font);
  double y = page.top();
  for (const std::string& line : plan::HeadLines(night, plan)) {
    const QRectF box(page.left(), y, page.width(), 200);
    const QRectF used = painter.boundingRect(box, Qt::TextWordWrap, Text(line));
    painter.drawText(box, Qt::TextWordWrap, Text(line));
    y += used.height() + 1;
  }
  y += 4;
  const double chart_height = std::min(page.height() * 0.42, page.width() * 0.6);
  DrawNightChart(painter, night, plan, QRectF(page.left(), y, page.width(), chart_height));
  y += chart_height + 8;
  // The table in a fixed-width face, smaller when long or wide.
  const std::string table = plan::PlanText(night, plan, sort);
  std::vector<QString> lines;
  bool head = true;
  std::size_t start = 0;
  while (start < table.size()) {
    const std::size_t end = std::min(table.find('\n', start), table.size());
    const std::string line = table.substr(start, end - start);
    start = end + 1;
    if (head) {  // the head lines are shown above already
      if (line.empty()) head = false;
      continue;
    }
    lines.push_back(Text(line));
  }
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  mono.setPixelSize(8);
  std::size_t widest = 1;
  for (const QString& line : lines)
    widest = std::max<std::size_t>(widest, static_cast<std::size_t>(line.size()));
  const double fit_width = page.width() / (0.6 * static_cast<double>(widest));
  const double fit_height =
      (page.bottom() - y) / (1.2 * static_cast<double>(std::max<std::size_t>(1, lines.size())));
  mono.setPixelSize(std::max(4, static_cast<int>(std::floor(std::min({8.0, fit_width, fit_height})))));
  painter.setFont(mono);
  const QFontMetricsF mono_metrics(mono, device);
  const double step = mono_metrics.lineSpacing();
  for (const QString& line : lines) {
    if (y + step > page.bottom()) break;
    painter.drawText(QPointF(page.left(), y + mono_metrics.ascent()), line);
    y += step;
  }
  painter.restore();
}

bool SaveNightPage(const Night& night, const NightPlan& plan, plan::SortBy sort,
                   QPageSize::PageSizeId paper, const QString& path, std::string& reason) {
  return SaveDrawing(path, reason, [&](QBuffer& out, std::string& why) {
    QPdfWriter pdf(&out);
    pdf.setResolution(72);  // a point a unit
    pdf.setPageSize(QPageSize(paper));
    pdf.setPageOrientation(QPageLayout::Portrait);
    pdf.setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    pdf.setTitle("Night plan");
    pdf.setCreator("quorvel-plan");
    return Paint(pdf, why, [&](QPainter& painter) {
      DrawNightPage(painter, night, plan, sort,
                    QRectF(QPointF(0, 0), QSizeF(pdf.width(), pdf.height())));
    });
  });
}

}  // namespace qv::plot
