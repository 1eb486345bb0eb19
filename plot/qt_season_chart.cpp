#include "plot/qt_season_chart.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QPdfWriter>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <functional>

#include "places/time_zone.h"
#include "plot/qt_drawing_file.h"
#include "plot/qt_plan_chart.h"

namespace qv::plot {
namespace {

using plan::Instant;
using plan::Night;
using plan::Season;
using plan::SeasonPlan;

QString Text(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

QColor SkyColour(plan::Sky sky) {
  switch (sky) {
    case plan::Sky::kDay: return kDayColour;
    case plan::Sky::kCivil: return kCivilColour;
    case plan::Sky::kNautical: return kNauticalColour;
    case plan::Sky::kAstronomical: return kAstronomicalColour;
    case plan::Sky::kNight: return kNightColour;
  }
  return kNightColour;
}

// 12:00 of a night's date as local seconds (its wall clock read as if UTC).
double LocalNoon(const Night& night) {
  const plan::NightRequest& r = night.request;
  return static_cast<double>(MidnightUtc(r.year, r.month, r.day).value_or(0)) + 43200;
}

// A night's clock: the offsets in force from its begin to its end.
class NightClock {
 public:
  explicit NightClock(const Night& night) : noon_(LocalNoon(night)) {
    const std::string& zone = night.request.place.zone;
    UnixSeconds at = static_cast<UnixSeconds>(std::floor(night.begins));
    const std::optional<ZoneState> first = ZoneAt(zone, at);
    offsets_.push_back({night.begins, first ? first->offset_seconds : 0});
    while (true) {
      const std::optional<ZoneChange> change = NextOffsetChange(zone, at);
      if (!change || static_cast<Instant>(change->at) > night.ends) break;
      offsets_.push_back({static_cast<Instant>(change->at), change->after.offset_seconds});
      at = change->at;
    }
  }
  int OffsetAt(Instant t) const {
    int offset = offsets_.front().second;
    for (const auto& [from, o] : offsets_)
      if (t >= from) offset = o;
    return offset;
  }
  double Hours(Instant t) const { return (t + OffsetAt(t) - noon_) / 3600; }
  // [a, b] as clock hours, a piece for each offset in force inside.
  void Spans(Instant a, Instant b, const std::function<void(double, double)>& piece) const {
    Instant from = a;
    for (std::size_t k = 1; k <= offsets_.size(); ++k) {
      const Instant until = k < offsets_.size() ? std::min(b, offsets_[k].first) : b;
      if (until > from) {
        const int offset = offsets_[k - 1].second;
        piece((from + offset - noon_) / 3600, (until + offset - noon_) / 3600);
        from = until;
      }
      if (from >= b) break;
    }
  }

 private:
  double noon_;
  std::vector<std::pair<Instant, int>> offsets_;
};

// The sizes of the chart's text and margins, from its width: 12 px type for
// a picture 1200 wide, smaller on a page.
struct Metrics {
  double type = 12;
  double left = 0, right = 0, top = 0, phase = 0;
};

Metrics MetricsFor(QRectF area) {
  Metrics m;
  m.type = std::clamp(area.width() / 100, 5.0, 12.0);
  m.left = m.type * 5.5;    // the dates
  m.phase = m.type * 1.4;   // the Moon's phases, between the dates and the rows
  m.right = m.type * 13.5;  // the clock changes
  m.top = m.type * 3.2;     // a title line and the hours
  return m;
}

std::vector<std::string> LegendBodies(const SeasonPlan& plan) {
  std::vector<std::string> names;
  if (plan.nights.empty()) return names;
  for (const plan::BodyPlan& body : plan.nights.front().plan.bodies)
    names.push_back(body.track->asked.name);
  return names;
}

// The legend: the sky and the phases on one line, the bodies four to a line.
double LegendHeight(std::size_t bodies, const Metrics& m) {
  return m.type * (1.8 + 1.6 * static_cast<double>(1 + (bodies + 3) / 4));
}

// Whether a body of the plan gets curves: the Sun's and the Moon's rise and
// set are the edges of the shading and the veil.
bool DrawsCurves(const plan::BodyPlan& body) {
  return !body.track->asked.is_sun() && !body.track->asked.is_moon();
}

QColor ColourOf(const plan::BodyPlan& body, std::size_t index) {
  return body.track->asked.is_moon() ? QColor(0xd8, 0xd8, 0xd8) : BodyColour(index);
}

// The Moon at a phase as the sky shows it: at the first quarter the lit half
// is the right one seen from the north, the left one from the south.
void PhaseMark(QPainter& painter, QPointF centre, double radius, plan::MoonPhase phase, bool south) {
  const QRectF disc(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  const QColor lit(0xff, 0xf1, 0xb8), dark(0x30, 0x30, 0x38);
  painter.save();
  painter.setPen(QPen(QColor(0x60, 0x60, 0x60), std::max(0.5, radius / 5)));
  painter.setBrush(phase == plan::MoonPhase::kFull ? lit : dark);
  painter.drawEllipse(disc);
  if (phase == plan::MoonPhase::kFirstQuarter || phase == plan::MoonPhase::kLastQuarter) {
    const bool right = (phase == plan::MoonPhase::kFirstQuarter) != south;
    painter.setPen(Qt::NoPen);
    painter.setBrush(lit);
    painter.drawPie(disc, right ? -90 * 16 : 90 * 16, 180 * 16);
  }
  painter.restore();
}

std::string ShiftText(int seconds) {
  const int a = std::abs(seconds);
  char text[32];
  if (a % 3600 == 0)
    std::snprintf(text, sizeof text, "%c%d h", seconds < 0 ? '-' : '+', a / 3600);
  else
    std::snprintf(text, sizeof text, "%c%d min", seconds < 0 ? '-' : '+', a / 60);
  return text;
}

const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                               "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

double ClockHours(const Night& night, Instant at) {
  const std::optional<ZoneState> state =
      ZoneAt(night.request.place.zone, static_cast<UnixSeconds>(std::floor(at)));
  return (at + (state ? state->offset_seconds : 0) - LocalNoon(night)) / 3600;
}

SeasonChartLayout LayoutSeasonChart(const Season& season, QRectF area) {
  SeasonChartLayout layout;
  layout.area = area;
  layout.nights = std::max<std::size_t>(1, season.nights.size());
  const Metrics m = MetricsFor(area);
  // The legend's bodies are those asked, as the plan's.
  const double legend = LegendHeight(season.request.bodies.size(), m);
  const double left = m.left + m.phase;
  layout.plot =
      QRectF(area.left() + left, area.top() + m.top, std::max(10.0, area.width() - left - m.right),
             std::max(10.0, area.height() - m.top - legend - m.type));
  return layout;
}

void DrawSeasonChart(QPainter& painter, const Season& season, const SeasonPlan& plan, QRectF area) {
  const SeasonChartLayout layout = LayoutSeasonChart(season, area);
  const Metrics m = MetricsFor(area);
  const QRectF& p = layout.plot;
  const double row = layout.RowHeight();
  const std::string& zone = season.request.place.zone;
  painter.save();
  painter.fillRect(area, Qt::white);
  QFont font("Liberation Sans");
  font.setPixelSize(std::max(1, static_cast<int>(std::lround(m.type))));
  painter.setFont(font);
  const QFontMetricsF metrics(font, painter.device());

  // The rows: the sky, the Moon's veil, the observable hours.
  painter.setRenderHint(QPainter::Antialiasing, false);
  const std::size_t nights = std::min(season.nights.size(), plan.nights.size());
  for (std::size_t i = 0; i < nights; ++i) {
    const Night& night = season.nights[i];
    const plan::SeasonNight& n = plan.nights[i];
    const NightClock clock(night);
    const double top = layout.RowTop(i);
    auto fill = [&](Instant a, Instant b, double y, double h, const QColor& colour) {
      clock.Spans(std::max(a, night.begins), std::min(b, night.ends), [&](double h0, double h1) {
        const double x0 = layout.X(std::clamp(h0, 0.0, 24.0)), x1 = layout.X(std::clamp(h1, 0.0, 24.0));
        if (x1 > x0) painter.fillRect(QRectF(x0, y, x1 - x0, h), colour);
      });
    };
    // The sky, minute by minute of the Sun's depth.
    std::size_t start = 0;
    const plan::BodyTrack& sun = night.sun;
    auto sky = [&](std::size_t k) { return plan::SkyOf(sun.true_elevation[k], sun.semi_diameter[k]); };
    for (std::size_t k = 1; k <= night.samples; ++k) {
      if (k < night.samples && sky(k) == sky(start)) continue;
      fill(night.SampleTime(static_cast<double>(start) - 0.5),
           night.SampleTime(static_cast<double>(k) - 0.5), top, row, SkyColour(sky(start)));
      start = k;
    }
    // The Moon above the horizon: what is not down.
    Instant from = night.begins;
    for (const plan::Interval& down : plan::MoonDownIntervals(night)) {
      if (down.begins > from) fill(from, down.begins, top, row, kMoonUpVeil);
      from = std::max(from, down.ends);
    }
    if (night.ends > from && night.samples > 1 &&
        night.SampleTime(static_cast<double>(night.samples - 1)) > from)
      fill(from, night.ends, top, row, kMoonUpVeil);
    // The observable hours: a bar for each body, side by side in the row.
    const std::size_t bodies = n.plan.bodies.size();
    for (std::size_t b = 0; b < bodies; ++b) {
      const plan::BodyPlan& body = n.plan.bodies[b];
      const double lane = row * 0.6 / static_cast<double>(bodies);
      const double y = top + row * 0.2 + lane * static_cast<double>(b);
      QColor colour = ColourOf(body, b);
      colour.setAlpha(225);
      for (const plan::Window& w : body.windows)
        fill(w.begins, w.ends, y, std::max(lane * 0.85, 0.3), colour);
    }
  }

  // The month's first nights (or every night when there is room) on the
  // left, a line across at each month.
  painter.setRenderHint(QPainter::Antialiasing, true);
  const bool every_night = row >= m.type * 1.05;
  for (std::size_t i = 0; i < nights; ++i) {
    const plan::NightRequest& r = season.nights[i].request;
    const double top = layout.RowTop(i);
    const bool month_starts = r.day == 1 || i == 0;
    if (month_starts && i > 0) {
      painter.setPen(QPen(QColor(255, 255, 255, 110), std::max(0.5, m.type / 12)));
      painter.drawLine(QPointF(p.left(), top), QPointF(p.right(), top));
    }
    const bool weekly = row * 7 >= m.type * 1.1 && (r.day == 8 || r.day == 15 || r.day == 22);
    if (!every_night && !month_starts && !weekly) continue;
    const QString label = every_night || month_starts
                              ? QString("%1 %2").arg(kMonths[r.month - 1]).arg(r.day)
                              : QString::number(r.day);
    painter.setPen(month_starts ? Qt::black : QColor(0x60, 0x60, 0x60));
    const double centre = every_night ? top + row / 2 : top + m.type * 0.5;
    painter.drawText(QRectF(area.left(), centre - m.type, m.left - m.type * 0.4, 2 * m.type),
                     Qt::AlignRight | Qt::AlignVCenter, label);
  }

  // The hours across the top, a faint line at each.
  painter.setPen(Qt::black);
  for (int h = 0; h <= 24; ++h) {
    const double x = layout.X(h);
    painter.setPen(QPen(QColor(255, 255, 255, h % 6 == 0 ? 90 : 40), std::max(0.5, m.type / 12)));
    painter.drawLine(QPointF(x, p.top()), QPointF(x, p.bottom()));
    if (h % 2) continue;
    painter.setPen(Qt::black);
    painter.drawText(QRectF(x - m.type * 2, p.top() - m.type * 1.6, m.type * 4, m.type * 1.4),
                     Qt::AlignCenter, QString("%1").arg((12 + h) % 24, 2, 10, QChar('0')));
  }
  const plan::SeasonRequest& req = season.request;
  const std::string title = (req.place.name.empty() ? zone : PlaceTitle(req.place)) + ": " +
                            plan::NightDate(season.nights.front()) + " to " +
                            plan::NightDate(season.nights.back()) + ", the local clock of each night (" +
                            zone + ")";
  painter.drawText(QRectF(p.left(), area.top(), p.width(), m.type * 1.5),
                   Qt::AlignLeft | Qt::AlignVCenter,
                   metrics.elidedText(Text(title), Qt::ElideRight, p.width()));

  // Rise, transit and set down the nights: a curve for each, broken where a
  // night has none or the time jumps across noon.
  painter.save();
  painter.setClipRect(p);
  for (std::size_t b = 0; nights > 0 && b < plan.nights.front().plan.bodies.size(); ++b) {
    const plan::BodyPlan& first = plan.nights.front().plan.bodies[b];
    if (!DrawsCurves(first)) continue;
    const QColor colour = ColourOf(first, b);
    const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DotLine, Qt::DashLine};
    for (int which = 0; which < 3; ++which) {
      QPen pen(colour, std::max(0.6, m.type / 7), styles[which], Qt::FlatCap);
      painter.setPen(pen);
      QPainterPath path;
      bool drawing = false;
      double last_x = 0;
      for (std::size_t i = 0; i < nights; ++i) {
        const plan::BodyPlan& body = plan.nights[i].plan.bodies[b];
        const std::optional<plan::NightEvent>& e = which == 0   ? body.rise
                                                   : which == 1 ? body.transit
                                                                : body.set;
        if (!e) {
          drawing = false;
          continue;
        }
        const QPointF at(layout.X(ClockHours(season.nights[i], e->at)), layout.RowTop(i) + row / 2);
        if (drawing && std::fabs(at.x() - last_x) < p.width() / 8) {
          path.lineTo(at);
        } else {
          path.moveTo(at);
          path.lineTo(at + QPointF(0.01, 0));
        }
        drawing = true;
        last_x = at.x();
      }
      painter.drawPath(path);
    }
  }
  painter.restore();

  // The Moon's phases beside their nights.
  const bool south = season.request.place.latitude < 0;
  for (const plan::MoonPhaseAt& phase : plan::MoonPhases(season)) {
    if (phase.night >= nights) continue;
    const double radius = std::min(m.phase * 0.32, std::max(row * 0.5, m.type * 0.3));
    PhaseMark(painter, QPointF(p.left() - m.phase / 2, layout.RowTop(phase.night) + row / 2), radius,
              phase.phase, south);
  }

  // The clock's changes: the step in the curves, written beside it; the
  // hour a clock skips hatched in its night.
  for (const plan::ClockChange& change : season.clock_changes) {
    if (change.night >= nights) continue;
    const double y = layout.RowTop(change.night) + row / 2;
    const double x = layout.X(ClockHours(season.nights[change.night], change.at - 1));
    if (change.offset_after > change.offset_before) {
      const double skipped = layout.X(ClockHours(season.nights[change.night], change.at));
      const QRectF gap(x, layout.RowTop(change.night), skipped - x, row);
      painter.fillRect(gap, Qt::white);
      painter.fillRect(gap, QBrush(QColor(0x90, 0x90, 0x90), Qt::BDiagPattern));
    }
    painter.setPen(QPen(QColor(0xc0, 0x30, 0x30), std::max(0.6, m.type / 8)));
    painter.drawLine(QPointF(x, y), QPointF(p.right() + m.type * 0.6, y));
    const std::string text = plan::LocalClockText(change.at, zone, false) + " " +
                             ShiftText(change.offset_after - change.offset_before) + " (" +
                             change.abbreviation_before + " to " + change.abbreviation_after + ")";
    painter.setPen(QColor(0xa0, 0x20, 0x20));
    painter.drawText(QRectF(p.right() + m.type * 0.8, y - m.type, m.right - m.type, 2 * m.type),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(Text(text), Qt::ElideRight, m.right - m.type));
  }
  painter.setPen(QPen(Qt::black, std::max(0.5, m.type / 12)));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(p);

  // The legend: the sky and the Moon, then each body's colour and lines.
  double x = area.left() + m.type, y = p.bottom() + m.type * 0.9;
  const double box = m.type * 0.9;
  auto swatch = [&](const QColor& colour, const QString& label) {
    painter.fillRect(QRectF(x, y + (m.type * 1.4 - box) / 2, box * 1.6, box), colour);
    painter.setPen(Qt::black);
    const double w = metrics.horizontalAdvance(label);
    painter.drawText(QRectF(x + box * 2, y, w + 2, m.type * 1.4), Qt::AlignLeft | Qt::AlignVCenter,
                     label);
    x += box * 2 + w + m.type * 1.2;
  };
  swatch(kDayColour, "day");
  swatch(kCivilColour, "civil");
  swatch(kNauticalColour, "nautical");
  swatch(kAstronomicalColour, "astronomical twilight");
  swatch(kNightColour, "night");
  {
    QColor veiled = kNightColour;
    QImage blend(1, 1, QImage::Format_ARGB32_Premultiplied);
    blend.fill(kNightColour);
    QPainter mix(&blend);
    mix.fillRect(QRect(0, 0, 1, 1), kMoonUpVeil);
    mix.end();
    veiled = QColor(blend.pixel(0, 0));
    swatch(veiled, "the Moon up");
  }
  const std::pair<plan::MoonPhase, const char*> phases[] = {
      {plan::MoonPhase::kNew, "new"},
      {plan::MoonPhase::kFirstQuarter, "first quarter"},
      {plan::MoonPhase::kFull, "full"},
      {plan::MoonPhase::kLastQuarter, "last quarter"}};
  for (const auto& [phase, label] : phases) {
    PhaseMark(painter, QPointF(x + box / 2, y + m.type * 0.7), box / 2, phase, south);
    painter.setPen(Qt::black);
    const double w = metrics.horizontalAdvance(label);
    painter.drawText(QRectF(x + box * 1.3, y, w + 2, m.type * 1.4), Qt::AlignLeft | Qt::AlignVCenter,
                     label);
    x += box * 1.3 + w + m.type * 1.2;
  }
  const std::vector<std::string> names = LegendBodies(plan);
  for (std::size_t b = 0; b < names.size() && nights > 0; ++b) {
    if (b % 4 == 0) {
      x = area.left() + m.type;
      y += m.type * 1.6;
    }
    const plan::BodyPlan& body = plan.nights.front().plan.bodies[b];
    const QColor colour = ColourOf(body, b);
    painter.fillRect(QRectF(x, y + m.type * 0.35, box * 1.6, m.type * 0.7), colour);
    x += box * 2;
    QString label = Text(names[b]) + ": observable";
    if (DrawsCurves(body)) {
      label += ";";
      const double w = metrics.horizontalAdvance(label);
      painter.setPen(Qt::black);
      painter.drawText(QRectF(x, y, w + 2, m.type * 1.4), Qt::AlignLeft | Qt::AlignVCenter, label);
      x += w + m.type * 0.5;
      const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DotLine, Qt::DashLine};
      const char* words[] = {"rise", "transit", "set"};
      for (int k = 0; k < 3; ++k) {
        painter.setPen(QPen(colour.darker(130), std::max(0.6, m.type / 7), styles[k], Qt::FlatCap));
        painter.drawLine(QPointF(x, y + m.type * 0.7), QPointF(x + m.type * 1.8, y + m.type * 0.7));
        x += m.type * 2.1;
        painter.setPen(Qt::black);
        const double ww = metrics.horizontalAdvance(words[k]);
        painter.drawText(QRectF(x, y, ww + 2, m.type * 1.4), Qt::AlignLeft | Qt::AlignVCenter, words[k]);
        x += ww + m.type * 0.8;
      }
      x += m.type;
    } else {
      const double w = metrics.horizontalAdvance(label);
      painter.setPen(Qt::black);
      painter.drawText(QRectF(x, y, w + 2, m.type * 1.4), Qt::AlignLeft | Qt::AlignVCenter, label);
      x += w + m.type * 1.8;
    }
  }
  painter.restore();
}

QImage RenderSeasonChart(const Season& season, const SeasonPlan& plan, QSize size,
                         qreal device_pixel_ratio) {
  QImage image(size * device_pixel_ratio, QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(device_pixel_ratio);
  image.fill(Qt::white);
  QPainter painter(&image);
  DrawSeasonChart(painter, season, plan, QRectF(QPointF(0, 0), QSizeF(size)));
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

bool SaveSeasonChart(const Season& season, const SeasonPlan& plan, QSize size, const QString& path,
                     std::string& reason) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  const QRectF area(QPointF(0, 0), QSizeF(size));
  auto draw = [&](QPainter& painter) { DrawSeasonChart(painter, season, plan, area); };
  if (suffix == "png")
    return SaveDrawing(path, reason, [&](QBuffer& out, std::string& why) {
      if (RenderSeasonChart(season, plan, size).save(&out, "PNG", 80)) return true;
      why = "cannot write: " + out.errorString().toStdString();
      return false;
    });
  if (suffix == "svg")
    return SaveDrawing(path, reason, [&](QBuffer& out, std::string& why) {
      QSvgGenerator svg;
      svg.setOutputDevice(&out);
      svg.setSize(size);
      svg.setViewBox(QRect(QPoint(0, 0), size));
      svg.setTitle("Season");
      return Paint(svg, why, draw);
    });
  if (suffix == "pdf")
    return SaveDrawing(path, reason, [&](QBuffer& out, std::string& why) {
      QPdfWriter pdf(&out);
      pdf.setResolution(72);
      pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setTitle("Season");
      pdf.setCreator("quorvel-plan");
      return Paint(pdf, why, draw);
    });
  reason = "the chart's name must end in .png, .svg or .pdf";
  return false;
}

void DrawSeasonPage(QPainter& painter, const Season& season, const SeasonPlan& plan, std::size_t best,
                    QRectF page) {
  QFont font("Liberation Sans");
  font.setPixelSize(8);
  painter.setFont(font);
  double y = 0;
  for (const std::string& line : plan::SeasonHeadLines(season, plan)) {
    const QRectF box(0, y, page.width(), 200);
    const QRectF used = painter.boundingRect(box, Qt::TextWordWrap, Text(line));
    painter.drawText(box, Qt::TextWordWrap, Text(line));
    y += used.height() + 0.5;
  }
  y += 3;
  // The best nights below the chart, in a fixed-width face.
  std::vector<QString> lines;
  if (best > 0) {
    const std::string table = plan::BestNightsText(season, plan, best);
    std::size_t start = 0;
    while (start < table.size()) {
      const std::size_t end = std::min(table.find('\n', start), table.size());
      lines.push_back(Text(table.substr(start, end - start)));
      start = end + 1;
    }
  }
  QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  std::size_t widest = 1;
  for (const QString& line : lines) widest = std::max<std::size_t>(widest, std::size_t(line.size()));
  const double size = std::clamp(page.width() / (0.6 * double(widest)), 4.0, 7.0);
  mono.setPixelSize(static_cast<int>(std::floor(size)));
  const double step = QFontMetricsF(mono, painter.device()).lineSpacing();
  const double table_height =
      lines.empty() ? 0 : std::min(page.height() * 0.3, step * static_cast<double>(lines.size()) + 6);
  const double chart_height = page.height() - y - table_height;
  DrawSeasonChart(painter, season, plan, QRectF(0, y, page.width(), chart_height));
  y += chart_height + 6;
  painter.setFont(mono);
  const double ascent = QFontMetricsF(mono, painter.device()).ascent();
  for (const QString& line : lines) {
    if (y + step > page.height()) break;
    painter.drawText(QPointF(page.left(), y + ascent), line);
    y += step;
  }
}

bool SaveSeasonPage(const Season& season, const SeasonPlan& plan, std::size_t best,
                    QPageSize::PageSizeId paper, const QString& path, std::string& reason) {
  return SaveDrawing(path, reason, [&](QBuffer& out, std::string& why) {
    QPdfWriter pdf(&out);
    pdf.setResolution(72);  // a point a unit
    pdf.setPageSize(QPageSize(paper));
    pdf.setPageOrientation(QPageLayout::Portrait);
    pdf.setPageMargins(QMarginsF(30, 30, 30, 30), QPageLayout::Point);
    pdf.setTitle("Season");
    pdf.setCreator("quorvel-plan");
    return Paint(pdf, why, [&](QPainter& painter) {
      DrawSeasonPage(painter, season, plan, best,
                     QRectF(QPointF(0, 0), QSizeF(pdf.width(), pdf.height())));
    });
  });
}

std::optional<SeasonChartHit> HitSeasonChart(const Season& season, const SeasonPlan& plan, QRectF area,
                                             QPointF point) {
  const SeasonChartLayout layout = LayoutSeasonChart(season, area);
  if (!layout.plot.contains(point) || season.nights.empty()) return std::nullopt;
  const std::size_t night =
      std::min(season.nights.size() - 1,
               static_cast<std::size_t>((point.y() - layout.plot.top()) / layout.RowHeight()));
  if (night >= plan.nights.size()) return std::nullopt;
  const Night& n = season.nights[night];
  const double hours = (point.x() - layout.plot.left()) / layout.plot.width() * 24;
  const double wall = LocalNoon(n) + hours * 3600;  // the local clock as if UTC
  // The instant whose clock reads so: by the offset at the begin, or by a
  // later one (after a change); the earlier where the clock reads it twice.
  const NightClock clock(n);
  std::optional<Instant> at;
  for (const Instant guess : {wall - clock.OffsetAt(n.begins), wall - clock.OffsetAt(n.ends)})
    if (guess >= n.begins && guess <= n.ends && std::fabs(guess + clock.OffsetAt(guess) - wall) < 0.5 &&
        (!at || guess < *at))
      at = guess;
  if (!at) return std::nullopt;
  const std::optional<plan::UpAt> up = plan::WhatIsUp(n, plan.nights[night], *at);
  if (!up) return std::nullopt;
  return SeasonChartHit{night, *at, *up};
}

QString SeasonHitText(const Season& season, const SeasonChartHit& hit) {
  const std::string& zone = season.request.place.zone;
  const plan::UpAt& up = hit.up;
  std::string text = "Night of " + plan::NightDate(season.nights[hit.night]) + ", " +
                     plan::LocalClockText(hit.at, zone, true) + ": " +
                     std::string(plan::SkyName(up.sky)) + ", the Moon " + (up.moon_up ? "up" : "down");
  char percent[32];
  std::snprintf(percent, sizeof percent, " (%.0f%% illuminated)", up.moon_illuminated_percent);
  text += percent;
  std::string bodies;
  for (const plan::BodyUp& body : up.bodies) {
    char elevation[32];
    std::snprintf(elevation, sizeof elevation, " %.1f\u00b0", body.elevation);
    bodies +=
        (bodies.empty() ? "" : ", ") + body.name + elevation + (body.observable ? " observable" : "");
  }
  text += bodies.empty() ? "; nothing asked is up" : "; up: " + bodies;
  return Text(text);
}

}  // namespace qv::plot
