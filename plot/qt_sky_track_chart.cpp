#include "plot/qt_sky_track_chart.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPainterPath>
#include <QPdfWriter>
#include <QStringDecoder>
#include <QSvgGenerator>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string_view>
#include <vector>

#include "plot/qt_drawing_file.h"
#include "astro/target_kind.h"

namespace qv::plot {

// The drawing and the command read and name what track/ finds in a file.
using namespace qv::track;
namespace {

constexpr double kDegree = M_PI / 180;

const QColor kInk(0x20, 0x20, 0x20);
const QColor kGrid(0xc8, 0xc8, 0xc8);
const QColor kSky(0xf1, 0xf5, 0xfc);
const QColor kGround(0xec, 0xea, 0xe6);

// Room, in font heights (BaseSize), left of a plot for its value labels and
// its rotated axis title, and below it for its tick labels, dates and axis
// name.
constexpr double kValueLabelRoom = 3.6;
constexpr double kTimeLabelRoom = 3.6;
// Where the rotated axis title sits, font heights left of its plot.
constexpr double kAxisTitleOffset = 2.6;

// Font height in pixels for a picture of this size.
double BaseSize(QSize size) {
  // Nearly every distance and font is a multiple of this, so the picture scales as a whole. At
  // 1400x700 it is min(980, 700) / 48, about 14.6; small pictures stop at 9 to stay readable.
  return std::clamp(std::min(size.width() * 0.7, double(size.height())) / 48.0, 9.0, 40.0);
}

QFont ChartFont(const ChartLayout& layout, double scale = 1, bool bold = false) {
  QFont font(QStringLiteral("Liberation Sans"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(std::max(6, int(std::lround(BaseSize(layout.size) * scale))));
  font.setBold(bold);
  return font;
}

// Keeps the points of a polyline that are at least `spacing` pixels from the
// last one kept (and always the last point): a run of a minute's step has
// many more points than pixels.
class Thinned {
 public:
  // The spacing is kept squared so that Add can compare distances without a square root.
  explicit Thinned(double spacing) : spacing2_(spacing * spacing) {}
  void Add(QPointF p) {
    if (!points_.empty()) {
      const QPointF d = p - points_.back();
      if (d.x() * d.x() + d.y() * d.y() < spacing2_) {
        // A point too close to the last one kept is only remembered; if it turns out to be the
        // run's last, Flush adds it so that the line ends where the track does.
        pending_ = p;
        has_pending_ = true;
        return;
      }
    }
    points_.push_back(p);
    has_pending_ = false;
  }
  // Draws what was added and starts a new run.
  void Flush(QPainter& painter) {
    if (has_pending_) points_.push_back(pending_);
    // In pieces: the raster engine fills a wide stroke's outline by scan
    // lines, at a cost that grows faster than the outline's length, and a run
    // of many days crosses itself thousands of times.  Round caps join the
    // pieces without a seam.
    constexpr std::size_t kPiece = 64;
    // Each piece has one point more than the step, so neighbours share an end point: 130 points
    // give 0 to 64, 64 to 128 and 128 to 129. A run of a single point draws nothing.
    for (std::size_t first = 0; first + 1 < points_.size(); first += kPiece)
      painter.drawPolyline(points_.data() + first, int(std::min(kPiece + 1, points_.size() - first)));
    points_.clear();
    has_pending_ = false;
  }

 private:
  double spacing2_;
  std::vector<QPointF> points_;
  QPointF pending_;
  bool has_pending_ = false;
};

// A curve whose x never decreases, reduced to what each pixel column shows:
// its first and last point there and its lowest and highest, in the order
// they came.  A minute's step over many days puts a hundred points in a
// column.
std::vector<QPointF> ColumnEnvelope(const std::vector<QPointF>& points) {
  // Works on pixel coordinates, so "low" is the smallest y, which is the top of the picture.
  // Without both extremes a steep daily curve would lose its peaks.
  std::vector<QPointF> out;
  std::size_t i = 0;
  while (i < points.size()) {
    const double column = std::floor(points[i].x());
    std::size_t end = i, low = i, high = i;
    while (end < points.size() && std::floor(points[end].x()) == column) {
      if (points[end].y() < points[low].y()) low = end;
      if (points[end].y() > points[high].y()) high = end;
      ++end;
    }
    // The four indices are in ascending order, so comparing each with the one before removes all
    // repeats. If the first point is also an extreme, the column gives three points or fewer.
    std::size_t picks[4] = {i, std::min(low, high), std::max(low, high), end - 1};
    for (std::size_t k = 0; k < 4; ++k)
      if (k == 0 || picks[k] != picks[k - 1]) out.push_back(points[picks[k]]);
    i = end;
  }
  return out;
}

// The track's pen: a hairline where a run of many days draws the daily path
// over itself again and again (and a wide stroke of all of it would be slow).
QPen TrackPen(const OutputFile& file, const ChartLayout& layout) {
  const bool many_days = file.samples.back().minutes - file.samples.front().minutes > 4 * 1440;
  QPen pen(kTrackColour, many_days ? 1.0 : std::max(1.5, BaseSize(layout.size) * 0.16), Qt::SolidLine,
           Qt::RoundCap, Qt::RoundJoin);
  return pen;
}

// Labels that must not overlap: a label is drawn only where it meets none
// drawn before.
class LabelSpace {
 public:
  // First come, first served: the order of the calls is the priority of the labels. A refused box
  // is not recorded and blocks nothing later.
  bool Take(const QRectF& box) {
    for (const QRectF& taken : taken_)
      if (taken.intersects(box)) return false;
    taken_.push_back(box);
    return true;
  }

 private:
  std::vector<QRectF> taken_;
};

QString PlaceText(const OutputFile& file) {
  auto angle = [](double value, char plus, char minus) {
    const double a = std::abs(value);
    double degrees = std::floor(a);
    double minutes = std::round((a - degrees) * 600) / 10;
    // Rounding to tenths can reach 60 minutes: 35.9995 degrees gives 59.97, rounded to 60.0, which
    // must be carried and shown as 36 degrees 00.0.
    if (minutes >= 60) degrees += 1, minutes -= 60;
    return QString("%1\u00b0%2\u2032%3")
        .arg(int(degrees))
        .arg(minutes, 4, 'f', 1, QChar('0'))
        .arg(QChar(value < 0 ? minus : plus));
  };
  return angle(file.latitude, 'N', 'S') + "  " + angle(file.longitude, 'E', 'W');
}

// A line's local date as the chart writes it: "Jan/10".
QString DateLabel(const Sample& s) {
  return QString("%1/%2").arg(QString::fromLatin1(MonthName(s.month).data(), 3)).arg(std::lround(s.day));
}

QString Clock(double minutes) {
  long m = std::lround(minutes);
  // The second remainder brings negative minutes into the day. Rounding comes first, so 1439.6
  // shows as 0:00 and not as 24:00.
  m = ((m % 1440) + 1440) % 1440;
  return QString("%1:%2").arg(m / 60).arg(m % 60, 2, 10, QChar('0'));
}

// The box of `text` in the painter's font, placed at `anchor` by `align`.
QRectF TextBox(const QPainter& painter, QPointF anchor, const QString& text, Qt::Alignment align) {
  // Measures with the font the painter has now, so the font must be set before a box is computed
  // or a text is drawn.
  const QFontMetricsF metrics(painter.font());
  const double w = metrics.horizontalAdvance(text), h = metrics.height();
  double x = anchor.x(), y = anchor.y();
  if (align & Qt::AlignHCenter) x -= w / 2;
  if (align & Qt::AlignRight) x -= w;
  if (align & Qt::AlignVCenter) y -= h / 2;
  if (align & Qt::AlignBottom) y -= h;
  return QRectF(x, y, w, h);
}

void DrawText(QPainter& painter, QPointF anchor, const QString& text, Qt::Alignment align) {
  painter.drawText(TextBox(painter, anchor, text, align).adjusted(0, 0, 1, 0),
                   Qt::AlignLeft | Qt::AlignTop, text);
}

// The name of a plot's vertical axis, turned a quarter left, beside the plot.
void DrawAxisTitle(QPainter& painter, const QRectF& plot, double base, const QString& title) {
  painter.save();
  painter.translate(plot.left() - base * kAxisTitleOffset, plot.center().y());
  painter.rotate(-90);
  DrawText(painter, QPointF(0, 0), title, Qt::AlignHCenter | Qt::AlignVCenter);
  painter.restore();
}

// Degrees between the value labels of an axis spanning `span` degrees.
double DegreeStep(double span) { return span > 90 ? 30 : span > 40 ? 10 : 5; }

// Right ascension in hours along the track, made continuous: each line
// differs from the one before by the shorter turn.  The first value is moved
// by whole days of hours into [low, high] (unmoved for the full range).
std::vector<double> UnwrappedRightAscension(const std::vector<Sample>& samples, double low = -HUGE_VAL,
                                            double high = HUGE_VAL) {
  std::vector<double> unwrapped(samples.size());
  double ra = 0, previous = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const double hours = RightAscensionHours(samples[i].direction);
    if (i == 0) {
      ra = hours;
      while (ra < low) ra += 24;
      while (ra > high) ra -= 24;
    } else {
      ra += TurnBetween(previous * 15, hours * 15) / 15;
    }
    previous = hours;
    unwrapped[i] = ra;
  }
  return unwrapped;
}

// A clock hour's label: "7h".
QString HourLabel(double minutes) { return Clock(minutes).section(':', 0, 0) + "h"; }

// A value of the track at a full local hour, linearly between the samples
// around it; `angle` turns the shorter way (azimuth, right ascension).  A
// run of more than two days draws nearly the same path every day: its hours
// are marked over its first day only.
struct HourPoint {
  double minutes;
  double angle;   // degrees
  double height;  // degrees
};

template <class AngleOf>
std::vector<HourPoint> HourPoints(const std::vector<Sample>& samples, AngleOf angle_of) {
  std::vector<HourPoint> points;
  if (samples.empty()) return points;
  std::size_t i = 0;
  const double first = samples.front().minutes, last = samples.back().minutes;
  // The small amount taken off keeps the same clock hour of the next day out: a long run from
  // midnight gets marks from 0 to 1380 minutes, but none at 1440.
  const double end = last - first > 2 * 1440 ? first + 1440 - 1e-9 : last;
  // Begins at the first full hour not before the first sample: a start at 1290 minutes (21:30)
  // gives 1320. The sample index only moves forward, so one pass serves all hours.
  for (double hour = std::ceil(first / 60) * 60; hour <= end; hour += 60) {
    while (i + 1 < samples.size() && samples[i + 1].minutes <= hour) ++i;
    const Sample& a = samples[i];
    // A sample exactly on the hour is used as it is. The second test keeps the code below from
    // reaching past the last sample.
    if (a.minutes == hour || i + 1 == samples.size()) {
      points.push_back({hour, angle_of(a), a.elevation});
      continue;
    }
    const Sample& b = samples[i + 1];
    // The divisor is positive because the parser accepts only increasing time stamps.
    const double f = (hour - a.minutes) / (b.minutes - a.minutes);
    // The result may leave 0 to 360: halfway from 350 to 10 it is 360. The callers must cope with
    // that, as sine and cosine do by themselves.
    const double angle = angle_of(a) + f * TurnBetween(angle_of(a), angle_of(b));
    points.push_back({hour, angle, a.elevation + f * (b.elevation - a.elevation)});
  }
  return points;
}

void DrawTitle(QPainter& painter, const OutputFile& file, const ChartLayout& layout) {
  painter.setPen(kInk);
  painter.setFont(ChartFont(layout, 1.3, true));
  QString first = PlaceText(file);
  // The body when the run's target kind is known, then the comment.
  QString about = layout.body ? QString::fromLatin1(TargetKindName(*layout.body)) : QString();
  const QString comment = FromFileText(file.comment).trimmed();
  if (!comment.isEmpty()) about += (about.isEmpty() ? "" : ": ") + comment;
  if (!about.isEmpty()) first += "   \u2014   " + about;
  DrawText(painter, layout.title.topLeft(), first, Qt::AlignLeft | Qt::AlignTop);
  painter.setFont(ChartFont(layout, 1.0));
  const QString second = QString("%1 to %2 local time, %3 lines, %4")
                             .arg(QString::fromStdString(ShortStamp(file.samples.front())),
                                  QString::fromStdString(ShortStamp(file.samples.back())))
                             .arg(file.samples.size())
                             .arg(QString::fromLatin1(FrameCaption(layout.frame).data()));
  DrawText(painter, QPointF(layout.title.left(), layout.title.top() + BaseSize(layout.size) * 1.75),
           second, Qt::AlignLeft | Qt::AlignTop);
}

void DrawHourMark(QPainter& painter, const ChartLayout& layout, QPointF at, double minutes,
                  QPointF outward, LabelSpace& labels) {
  const double base = BaseSize(layout.size);
  const double r = std::max(2.5, base * 0.28);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kHourMarkColour);
  painter.drawEllipse(at, r, r);
  painter.setFont(ChartFont(layout, 0.9));
  const QString text = HourLabel(minutes);
  const QPointF anchor = at + outward * (r + base * 0.25);
  Qt::Alignment align = (outward.x() < -0.3  ? Qt::AlignRight
                         : outward.x() > 0.3 ? Qt::AlignLeft
                                             : Qt::AlignHCenter) |
                        (outward.y() < -0.3  ? Qt::AlignBottom
                         : outward.y() > 0.3 ? Qt::AlignTop
                                             : Qt::AlignVCenter);
  const QRectF box = TextBox(painter, anchor, text, align).adjusted(-2, -1, 2, 1);
  if (!labels.Take(box)) return;
  // A light ground keeps the time readable over a dense track.
  painter.setBrush(QColor(255, 255, 255, 190));
  painter.drawRoundedRect(box, 3, 3);
  painter.setPen(kHourMarkColour.darker(130));
  DrawText(painter, anchor, text, align);
}

void DrawSkyChart(QPainter& painter, const OutputFile& file, const ChartLayout& layout) {
  const QPointF c = layout.sky_centre;
  const double R = layout.sky_radius, base = BaseSize(layout.size);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kSky);
  painter.drawEllipse(c, R, R);
  // Altitude rings at 30 and 60 degrees, and the meridian and prime vertical.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kGrid, 1, Qt::DashLine));
  for (double altitude : {30.0, 60.0}) {
    const double r = R * (90 - altitude) / 90;
    painter.drawEllipse(c, r, r);
  }
  painter.setPen(QPen(kGrid, 1));
  painter.drawLine(layout.SkyPoint(0, 0), layout.SkyPoint(180, 0));
  painter.drawLine(layout.SkyPoint(90, 0), layout.SkyPoint(270, 0));
  painter.setFont(ChartFont(layout, 0.8));
  painter.setPen(kInk.lighter(250));
  for (double altitude : {30.0, 60.0})
    DrawText(painter, layout.SkyPoint(45, altitude) + QPointF(3, -2),
             QString("%1\u00b0").arg(int(altitude)), Qt::AlignLeft | Qt::AlignBottom);
  // The horizon and the zenith.
  painter.setPen(QPen(kInk, std::max(1.0, base * 0.12)));
  painter.drawEllipse(c, R, R);
  const double z = base * 0.4;
  painter.setPen(QPen(kInk, 1));
  painter.drawLine(c + QPointF(-z, 0), c + QPointF(z, 0));
  painter.drawLine(c + QPointF(0, -z), c + QPointF(0, z));
  painter.setFont(ChartFont(layout, 0.8));
  DrawText(painter, c + QPointF(z * 0.6, z * 0.6), "zenith", Qt::AlignLeft | Qt::AlignTop);
  // Compass points outside the circle: north up, east on the left.
  painter.setFont(ChartFont(layout, 1.3, true));
  const double out = base * 0.35;
  DrawText(painter, layout.SkyPoint(0, 0) - QPointF(0, out), "N", Qt::AlignHCenter | Qt::AlignBottom);
  DrawText(painter, layout.SkyPoint(180, 0) + QPointF(0, out), "S", Qt::AlignHCenter | Qt::AlignTop);
  DrawText(painter, layout.SkyPoint(90, 0) - QPointF(out, 0), "E", Qt::AlignRight | Qt::AlignVCenter);
  DrawText(painter, layout.SkyPoint(270, 0) + QPointF(out, 0), "W", Qt::AlignLeft | Qt::AlignVCenter);

  // The track above the horizon; a segment that crosses it ends on the circle.
  const CoordinateOption frame = layout.frame;
  auto azimuth = [frame](const Sample& s) { return TrueAzimuth(frame, s.direction); };
  painter.setPen(TrackPen(file, layout));
  painter.setBrush(Qt::NoBrush);
  Thinned run(0.75);
  const std::vector<Sample>& samples = file.samples;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const Sample& s = samples[i];
    const bool above = s.elevation >= 0;
    if (i > 0) {
      const Sample& p = samples[i - 1];
      if ((p.elevation >= 0) != above) {
        const double f = p.elevation / (p.elevation - s.elevation);
        const QPointF edge = layout.SkyPoint(azimuth(p) + f * TurnBetween(azimuth(p), azimuth(s)), 0);
        run.Add(edge);
        if (!above) run.Flush(painter);
      }
    }
    if (above) run.Add(layout.SkyPoint(azimuth(s), s.elevation));
  }
  run.Flush(painter);

  LabelSpace labels;
  for (const HourPoint& h : HourPoints(samples, azimuth)) {
    if (h.height < 0) continue;
    const QPointF at = layout.SkyPoint(h.angle, h.height);
    QPointF outward = at - c;
    const double length = std::hypot(outward.x(), outward.y());
    outward = length > 1 ? outward / length : QPointF(0, 1);
    // Near the horizon the label goes inside the circle.
    if (length + base * 2.2 > R) outward = -outward;
    DrawHourMark(painter, layout, at, h.minutes, outward, labels);
  }
}

// Hours between ticks on an axis of `pixels_per_hour`, at least `room` apart.
double TickHours(double pixels_per_hour, double room) {
  // Picks the first step wide enough. With 30 pixels an hour and 44 needed, 1 hour is too narrow
  // and 2 hours give 60.
  for (double step : {1.0, 2.0, 3.0, 6.0, 12.0, 24.0, 48.0, 72.0, 120.0, 240.0, 480.0, 960.0})
    if (step * pixels_per_hour >= room) return step;
  return 1920;
}

// The horizon's height on the elevation chart, kept inside the plot.
double HorizonY(const ChartLayout& layout) {
  return std::clamp(layout.TimePoint(0, 0).y(), layout.time_plot.top(), layout.time_plot.bottom());
}

// Pixels of the elevation chart's width per hour of the file.
double PixelsPerHour(const ChartLayout& layout) {
  return layout.time_plot.width() / ((layout.time_last - layout.time_first) / 60);
}

void DrawEquatorialChart(QPainter& painter, const OutputFile& file, const ChartLayout& layout) {
  const QRectF plot = layout.sky_plot;
  const double base = BaseSize(layout.size);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kSky);
  painter.drawRect(plot);
  painter.setFont(ChartFont(layout, 0.85));
  // Right ascension ticks.
  const double span = layout.ra_left - layout.ra_right;
  const double ra_step = TickHours(plot.width() / span, base * 3.5);
  for (double ra = std::ceil(layout.ra_right / ra_step) * ra_step; ra <= layout.ra_left + 1e-9;
       ra += ra_step) {
    const double x = layout.EquatorialPoint(ra, 0).x();
    painter.setPen(QPen(kGrid, 1));
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    painter.setPen(kInk);
    const int shown = int(std::lround(std::fmod(std::fmod(ra, 24) + 24, 24)));
    DrawText(painter, QPointF(x, plot.bottom() + base * 0.3), QString("%1h").arg(shown),
             Qt::AlignHCenter | Qt::AlignTop);
  }
  const double dec_step = DegreeStep(layout.dec_high - layout.dec_low);
  for (double d = std::ceil(layout.dec_low / dec_step) * dec_step; d <= layout.dec_high + 1e-9;
       d += dec_step) {
    const double y = layout.EquatorialPoint(0, d).y();
    painter.setPen(QPen(d == 0 ? kInk.lighter(200) : kGrid, 1));
    painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    painter.setPen(kInk);
    DrawText(painter, QPointF(plot.left() - base * 0.3, y), QString("%1\u00b0").arg(int(d)),
             Qt::AlignRight | Qt::AlignVCenter);
  }
  painter.setPen(QPen(kInk, 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(plot);
  DrawText(painter, QPointF(plot.center().x(), plot.bottom() + base * 1.6), "right ascension",
           Qt::AlignHCenter | Qt::AlignTop);
  DrawAxisTitle(painter, plot, base, "declination");

  // The track, on the unwrapped right ascension of the layout; where the
  // range is the whole circle, the track breaks where it leaves one side.
  const bool whole = span >= 24 - 1e-9;
  painter.save();
  painter.setClipRect(plot);
  painter.setPen(TrackPen(file, layout));
  Thinned run(0.75);
  std::vector<double> unwrapped = UnwrappedRightAscension(file.samples, layout.ra_right, layout.ra_left);
  for (std::size_t i = 0; i < file.samples.size(); ++i) {
    if (whole) {
      const double wrapped = std::fmod(std::fmod(unwrapped[i], 24) + 24, 24);
      if (i > 0 && std::abs(wrapped - unwrapped[i - 1]) > 12) run.Flush(painter);
      unwrapped[i] = wrapped;
    }
    run.Add(layout.EquatorialPoint(unwrapped[i], file.samples[i].elevation));
  }
  run.Flush(painter);
  painter.restore();

  LabelSpace labels;
  auto ra_of = [&](const Sample& s) { return unwrapped[&s - file.samples.data()] * 15; };
  for (const HourPoint& h : HourPoints(file.samples, ra_of)) {
    const QPointF at = layout.EquatorialPoint(h.angle / 15, h.height);
    if (!plot.contains(at)) continue;
    DrawHourMark(painter, layout, at, h.minutes, QPointF(0, at.y() > plot.center().y() ? -1 : 1),
                 labels);
  }
}

// The elevation chart's ground: sky above the horizon, ground below it (none
// for "Equatorial"), the value lines with their degrees, and the hour ticks.
void DrawTimeGrid(QPainter& painter, const ChartLayout& layout) {
  const QRectF plot = layout.time_plot;
  const double base = BaseSize(layout.size);
  const double horizon_y = HorizonY(layout);
  painter.setPen(Qt::NoPen);
  painter.setBrush(kSky);
  painter.drawRect(plot);
  if (layout.frame != CoordinateOption::kEquatorial) {
    painter.setBrush(kGround);
    painter.drawRect(QRectF(plot.left(), horizon_y, plot.width(), plot.bottom() - horizon_y));
  }

  painter.setFont(ChartFont(layout, 0.85));
  const double value_step = DegreeStep(layout.value_high - layout.value_low);
  for (double e = std::ceil(layout.value_low / value_step) * value_step; e <= layout.value_high + 1e-9;
       e += value_step) {
    const double y = layout.TimePoint(0, e).y();
    painter.setPen(QPen(kGrid, 1));
    if (e != 0 && e != layout.value_high && e != layout.value_low)
      painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    painter.setPen(kInk);
    DrawText(painter, QPointF(plot.left() - base * 0.3, y), QString("%1\u00b0").arg(int(e)),
             Qt::AlignRight | Qt::AlignVCenter);
  }
  const double t0 = layout.time_first, t1 = layout.time_last;
  const double step = TickHours(PixelsPerHour(layout), base * 3);
  if (step < 24) {
    for (double h = std::ceil(t0 / 60 / step) * step; h * 60 <= t1 + 1e-9; h += step) {
      const double x = layout.TimePoint(h * 60, 0).x();
      painter.setPen(QPen(kGrid, 1));
      painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
      painter.setPen(kInk);
      DrawText(painter, QPointF(x, plot.bottom() + base * 0.25), HourLabel(h * 60),
               Qt::AlignHCenter | Qt::AlignTop);
    }
  }
}

// The time axis's name, and a line and the date at each local midnight: the
// first date at the left edge unless a midnight follows closely, then every
// midnight that has room; a line at every midnight where the days are wide
// enough, else at the dated ones only.
void DrawMidnights(QPainter& painter, const OutputFile& file, const ChartLayout& layout) {
  const QRectF plot = layout.time_plot;
  const double base = BaseSize(layout.size);
  const double t0 = layout.time_first, t1 = layout.time_last;
  LabelSpace dates;
  const double date_y = plot.bottom() + base * 1.45;
  painter.setFont(ChartFont(layout, 0.85));
  painter.setPen(kInk);
  const QRectF axis_name =
      TextBox(painter, QPointF(plot.right(), date_y), "local time", Qt::AlignRight | Qt::AlignTop);
  dates.Take(axis_name.adjusted(-base, 0, 0, 0));
  DrawText(painter, axis_name.topLeft(), "local time", Qt::AlignLeft | Qt::AlignTop);
  painter.setFont(ChartFont(layout, 0.85, true));
  const bool every_midnight = PixelsPerHour(layout) * 24 >= base * 1.5;
  painter.setPen(kInk);
  const double first_midnight = std::ceil(t0 / 1440) * 1440;
  if (first_midnight > t1 || layout.TimePoint(first_midnight, 0).x() - plot.left() > base * 6) {
    const QString first_date = DateLabel(file.samples.front());
    dates.Take(TextBox(painter, QPointF(plot.left(), date_y), first_date, Qt::AlignLeft | Qt::AlignTop)
                   .adjusted(-base, 0, base, 0));
    DrawText(painter, QPointF(plot.left(), date_y), first_date, Qt::AlignLeft | Qt::AlignTop);
  }
  std::size_t i = 0;
  for (double midnight = first_midnight; midnight <= t1; midnight += 1440) {
    while (i < file.samples.size() && file.samples[i].minutes < midnight) ++i;
    if (i == file.samples.size()) break;
    const double x = layout.TimePoint(midnight, 0).x();
    const QString text = DateLabel(file.samples[i]);
    const QRectF box = TextBox(painter, QPointF(x, date_y), text, Qt::AlignHCenter | Qt::AlignTop);
    const bool dated = dates.Take(box.adjusted(-base, 0, base, 0));
    if (dated || every_midnight) {
      painter.setPen(QPen(kInk.lighter(300), 1, Qt::DashLine));
      painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    }
    if (dated) {
      painter.setPen(kInk);
      DrawText(painter, QPointF(x, date_y), text, Qt::AlignHCenter | Qt::AlignTop);
    }
  }
}

// The value axis's name, the horizon (the equator for "Equatorial") and the
// plot's frame.
void DrawTimeFrame(QPainter& painter, const ChartLayout& layout) {
  const QRectF plot = layout.time_plot;
  const double base = BaseSize(layout.size);
  painter.setFont(ChartFont(layout, 0.85));
  painter.setPen(kInk);
  DrawAxisTitle(painter, plot, base,
                layout.frame == CoordinateOption::kEquatorial ? "declination" : "elevation");
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(kInk, std::max(1.0, base * 0.12)));
  const double horizon_y = HorizonY(layout);
  if (layout.value_low <= 0 && layout.value_high >= 0)
    painter.drawLine(QPointF(plot.left(), horizon_y), QPointF(plot.right(), horizon_y));
  painter.setPen(QPen(kInk, 1));
  painter.drawRect(plot);
}

// The curve: full colour above the horizon, faint below it; "Equatorial" has
// no ground, the whole curve in full colour.
void DrawTimeCurve(QPainter& painter, const OutputFile& file, const ChartLayout& layout) {
  const QRectF plot = layout.time_plot;
  const double horizon_y = HorizonY(layout);
  std::vector<QPointF> curve;
  curve.reserve(file.samples.size());
  for (const Sample& s : file.samples) curve.push_back(layout.TimePoint(s.minutes, s.elevation));
  curve = ColumnEnvelope(curve);
  auto draw = [&](const QRectF& clip, int alpha) {
    painter.save();
    painter.setClipRect(clip);
    QPen pen = TrackPen(file, layout);
    QColor colour = kTrackColour;
    colour.setAlpha(alpha);
    pen.setColor(colour);
    painter.setPen(pen);
    Thinned run(0.75);
    for (const QPointF& p : curve) run.Add(p);
    run.Flush(painter);
    painter.restore();
  };
  if (layout.frame == CoordinateOption::kEquatorial) {
    draw(plot.adjusted(0, -2, 0, 2), 255);
    return;
  }
  draw(QRectF(plot.left(), plot.top() - 2, plot.width(), horizon_y - plot.top() + 2), 255);
  draw(QRectF(plot.left(), horizon_y, plot.width(), plot.bottom() - horizon_y + 2), 90);
}

// A triangle on the horizon pointing up for a rise, down for a set; filled
// for the centre, an outline for the upper limb.
void DrawCrossingMark(QPainter& painter, QPointF at, double r, bool rise, bool filled,
                      const QColor& colour) {
  const double dir = rise ? -1 : 1;
  const QPointF triangle[3] = {at + QPointF(0, dir * r), at + QPointF(-r * 0.8, -dir * r * 0.6),
                               at + QPointF(r * 0.8, -dir * r * 0.6)};
  painter.setPen(filled ? QPen(Qt::NoPen) : QPen(colour, std::max(1.0, r * 0.25)));
  painter.setBrush(filled ? QBrush(colour) : QBrush(Qt::NoBrush));
  painter.drawPolygon(triangle, 3);
}

// An event's time in its colour, where it meets no label drawn before.
void DrawLabel(QPainter& painter, LabelSpace& labels, QPointF anchor, const QString& text,
               Qt::Alignment align, const QColor& colour, double base) {
  if (!labels.Take(TextBox(painter, anchor, text, align).adjusted(-base * 0.3, 0, base * 0.3, 0)))
    return;
  painter.setPen(colour.darker(120));
  DrawText(painter, anchor, text, align);
}

// Every event of the file marked, whether or not its label finds room: rise
// and set of the centre (a triangle on the horizon and the time) and of the
// upper limb (an outline), each upper transit (a diamond on the curve and
// the time), each twilight (a tick at its depth).
void DrawEvents(QPainter& painter, const OutputFile& file, const ChartLayout& layout) {
  const QRectF plot = layout.time_plot;
  const double base = BaseSize(layout.size);
  LabelSpace labels;
  painter.setFont(ChartFont(layout, 0.85, true));
  const double r = std::max(4.0, base * 0.45);
  const EventTable table = FindEvents(file, layout.frame, layout.body);
  for (const Event& event : table.events) {
    switch (event.kind) {
      case EventKind::kLimbRise:
      case EventKind::kLimbSet: {
        const bool rise = event.kind == EventKind::kLimbRise;
        DrawCrossingMark(painter, layout.TimePoint(event.minutes, 0), r * 0.7, rise, false,
                         rise ? kRiseColour : kSetColour);
        continue;
      }
      case EventKind::kTransit: {
        const QPointF at = layout.TimePoint(event.minutes, event.elevation);
        const double d = r * 0.8;
        const QPointF diamond[4] = {at + QPointF(0, -d), at + QPointF(d, 0), at + QPointF(0, d),
                                    at + QPointF(-d, 0)};
        painter.setPen(Qt::NoPen);
        painter.setBrush(kTransitColour);
        painter.drawPolygon(diamond, 4);
        // The time above the mark, or below it where the plot's top is too
        // near.
        const QString text = QString("transit %1").arg(Clock(event.minutes));
        const double gap = d + base * 0.2;
        const double half = QFontMetricsF(painter.font()).horizontalAdvance(text) / 2 + 2;
        const double x =
            std::clamp(at.x(), plot.left() + half, std::max(plot.left() + half, plot.right() - half));
        QPointF anchor(x, at.y() - gap);
        Qt::Alignment align = Qt::AlignHCenter | Qt::AlignBottom;
        if (TextBox(painter, anchor, text, align).top() < plot.top()) {
          anchor.setY(at.y() + gap);
          align = Qt::AlignHCenter | Qt::AlignTop;
        }
        DrawLabel(painter, labels, anchor, text, align, kTransitColour, base);
        continue;
      }
      case EventKind::kTwilightBegins:
      case EventKind::kTwilightEnds: {
        const QPointF at = layout.TimePoint(event.minutes, event.elevation);
        painter.setPen(QPen(kTwilightColour, std::max(1.5, base * 0.12)));
        painter.drawLine(at + QPointF(0, -r * 0.7), at + QPointF(0, r * 0.7));
        continue;
      }
      case EventKind::kRise:
      case EventKind::kSet: break;
      default: continue;
    }
    const bool rise = event.kind == EventKind::kRise;
    const QPointF at = layout.TimePoint(event.minutes, 0);
    const QColor colour = rise ? kRiseColour : kSetColour;
    const double dir = rise ? -1 : 1;
    DrawCrossingMark(painter, at, r, rise, true, colour);
    const QString text = QString(rise ? "rise %1" : "set %1").arg(Clock(event.minutes));
    // Rise labels above the horizon, set labels below it, inside the plot.
    QPointF anchor = at + QPointF(0, dir * (r + base * 0.2));
    const Qt::Alignment align = Qt::AlignHCenter | (rise ? Qt::AlignBottom : Qt::AlignTop);
    const double half = QFontMetricsF(painter.font()).horizontalAdvance(text) / 2 + 2;
    anchor.setX(
        std::clamp(anchor.x(), plot.left() + half, std::max(plot.left() + half, plot.right() - half)));
    DrawLabel(painter, labels, anchor, text, align, colour, base);
  }
}

void DrawTimeChart(QPainter& painter, const OutputFile& file, const ChartLayout& layout) {
  DrawTimeGrid(painter, layout);
  DrawMidnights(painter, file, layout);
  DrawTimeFrame(painter, layout);
  DrawTimeCurve(painter, file, layout);
  if (layout.frame != CoordinateOption::kEquatorial) DrawEvents(painter, file, layout);
}

}  // namespace

QPointF ChartLayout::SkyPoint(double azimuth, double altitude) const {
  // Altitude 90 falls on the centre and 0 on the circle; a negative altitude lies outside it.
  // Azimuth 90 has sine 1 and is subtracted from x, which puts east on the left.
  const double r = sky_radius * (90 - altitude) / 90;
  return QPointF(sky_centre.x() - r * std::sin(azimuth * kDegree),
                 sky_centre.y() - r * std::cos(azimuth * kDegree));
}

QPointF ChartLayout::EquatorialPoint(double ra_hours, double declination) const {
  // Right ascension runs from right to left, so ra_left lands on the left edge. LayoutChart keeps
  // both ranges wider than zero, which the divisions need.
  return QPointF(sky_plot.left() + (ra_left - ra_hours) / (ra_left - ra_right) * sky_plot.width(),
                 sky_plot.bottom() - (declination - dec_low) / (dec_high - dec_low) * sky_plot.height());
}

QPointF ChartLayout::TimePoint(double minutes, double elevation) const {
  return QPointF(
      time_plot.left() + (minutes - time_first) / (time_last - time_first) * time_plot.width(),
      time_plot.top() + (value_high - elevation) / (value_high - value_low) * time_plot.height());
}

ChartLayout LayoutChart(const OutputFile& file, CoordinateOption frame, QSize size,
                        std::optional<TargetKind> body) {
  ChartLayout layout;
  layout.frame = frame;
  layout.body = body;
  layout.size = size;
  const double W = size.width(), H = size.height();
  const double base = BaseSize(size);
  const double margin = std::max(6.0, std::min(W, H) * 0.02);
  layout.title = QRectF(margin, margin, W - 2 * margin, base * 3.2);
  const double top = layout.title.bottom() + base * 0.6;
  const double height = H - top - margin;
  const double left_width = std::max(50.0, std::min(height, (W - 3 * margin) * 0.45));

  if (frame == CoordinateOption::kEquatorial) {
    layout.sky_plot = QRectF(margin + base * kValueLabelRoom, top + base * 0.5, left_width - base * 4.1,
                             height - base * kTimeLabelRoom);
    // Right ascension: the unwrapped range of the track, at least 2 hours,
    // increasing to the left; the whole circle when the track goes round.
    double lo = 0, hi = 0;
    const std::vector<double> unwrapped = UnwrappedRightAscension(file.samples);
    if (!unwrapped.empty()) {
      const auto [low, high] = std::minmax_element(unwrapped.begin(), unwrapped.end());
      lo = *low, hi = *high;
    }
    const double pad = std::max(0.5, (hi - lo) * 0.08);
    if (hi - lo + 2 * pad >= 20) {
      layout.ra_left = 24, layout.ra_right = 0;
    } else {
      const double mid = (hi + lo) / 2, half = std::max(1.0, (hi - lo) / 2 + pad);
      const double shift = std::floor((mid - half) / 24) * 24;  // keeps the right edge in [0, 24)
      layout.ra_right = std::floor(mid - half) - shift;
      layout.ra_left = std::ceil(mid + half) - shift;
    }
    double dlo = 90, dhi = -90;
    for (const Sample& s : file.samples)
      dlo = std::min(dlo, s.elevation), dhi = std::max(dhi, s.elevation);
    const double dpad = std::max(5.0, (dhi - dlo) * 0.1);
    dlo = std::floor((dlo - dpad) / 5) * 5, dhi = std::ceil((dhi + dpad) / 5) * 5;
    if (dhi - dlo < 20) {
      const double mid = (dhi + dlo) / 2;
      dlo = std::floor((mid - 10) / 5) * 5, dhi = dlo + 20;
    }
    layout.dec_low = std::max(-90.0, dlo), layout.dec_high = std::min(90.0, dhi);
    layout.value_low = layout.dec_low, layout.value_high = layout.dec_high;
  } else {
    layout.sky_radius = std::max(10.0, left_width / 2 - base * 1.9);
    layout.sky_centre = QPointF(margin + left_width / 2, top + height / 2);
  }
  const double plot_left = margin + left_width + margin + base * kValueLabelRoom;
  layout.time_plot =
      QRectF(plot_left, top + base * 0.5, std::max(20.0, W - margin - base * 0.8 - plot_left),
             std::max(20.0, height - base * kTimeLabelRoom));
  layout.time_first = file.samples.empty() ? 0 : file.samples.front().minutes;
  layout.time_last = file.samples.empty() ? 1 : file.samples.back().minutes;
  if (layout.time_last <= layout.time_first) layout.time_last = layout.time_first + 1;
  return layout;
}

void DrawChart(QPainter& painter, const OutputFile& file, const ChartLayout& layout) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  painter.fillRect(QRectF(QPointF(0, 0), QSizeF(layout.size)), Qt::white);
  if (file.samples.empty()) return;
  DrawTitle(painter, file, layout);
  if (layout.frame == CoordinateOption::kEquatorial)
    DrawEquatorialChart(painter, file, layout);
  else
    DrawSkyChart(painter, file, layout);
  DrawTimeChart(painter, file, layout);
}

QImage RenderChart(const OutputFile& file, CoordinateOption frame, QSize size,
                   std::optional<TargetKind> body, qreal device_pixel_ratio) {
  const qreal ratio = device_pixel_ratio > 0 ? device_pixel_ratio : 1;
  QImage image(ratio == 1 ? size : (QSizeF(size) * ratio).toSize(), QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  image.fill(Qt::white);
  QPainter painter(&image);
  DrawChart(painter, file, LayoutChart(file, frame, size, body));
  painter.end();
  return image;
}

bool IsChartFileName(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == "png" || suffix == "svg" || suffix == "pdf";
}

namespace {

// Draws the chart on a vector device (SVG or PDF) that writes to the buffer.
bool DrawOn(QPaintDevice& device, const char* kind, const OutputFile& file, CoordinateOption frame,
            QSize size, std::optional<TargetKind> body, std::string& reason) {
  QPainter painter;
  if (!painter.begin(&device)) {
    reason = std::string("cannot write: the ") + kind + " painter did not start";
    return false;
  }
  DrawChart(painter, file, LayoutChart(file, frame, size, body));
  painter.end();
  return true;
}

}  // namespace

bool SaveChart(const OutputFile& file, CoordinateOption frame, QSize size, const QString& path,
               std::string& reason, std::optional<TargetKind> body) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == "png") {
    return SaveDrawing(path, reason, [&](QBuffer& out, std::string& why) {
      // A light compression: the picture is mostly flat colour, and the
      // highest level takes longer than reading and drawing together.
      if (RenderChart(file, frame, size, body).save(&out, "PNG", 80)) return true;
      why = "cannot write: the PNG encoder failed";
      return false;
    });
  }
  if (suffix == "svg") {
    return SaveDrawing(path, reason, [&](QBuffer& out, std::string& why) {
      // The generator writes the end of the document when it goes.
      QSvgGenerator svg;
      svg.setOutputDevice(&out);
      svg.setSize(size);
      svg.setViewBox(QRect(QPoint(0, 0), size));
      svg.setTitle("Sky track");
      svg.setDescription(FromFileText(file.comment));
      return DrawOn(svg, "SVG", file, frame, size, body, why);
    });
  }
  if (suffix == "pdf") {
    return SaveDrawing(path, reason, [&](QBuffer& out, std::string& why) {
      // One page of the picture's size, a pixel to a point, no margins: the
      // painter draws the same layout as on screen, as vectors.
      QPdfWriter pdf(&out);
      pdf.setResolution(72);
      pdf.setPageSize(QPageSize(QSizeF(size), QPageSize::Point, QString(), QPageSize::ExactMatch));
      pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
      pdf.setTitle("Sky track");
      pdf.setCreator("quorvel-plot");
      return DrawOn(pdf, "PDF", file, frame, size, body, why);
    });
  }
  reason = "the picture's name must end in .png, .svg or .pdf";
  return false;
}

QString FromFileText(const std::string& text) {
  QStringDecoder utf8(QStringConverter::Utf8);
  // The decoder does its work only when the result is turned into a QString. The type must
  // therefore be spelled out here, or hasError would be asked before anything was decoded.
  const QString decoded = utf8(QByteArrayView(text.data(), qsizetype(text.size())));
  if (!utf8.hasError()) return decoded;
  // Latin-1 gives every byte a character, so this way cannot fail: a single byte 0xFC, which is
  // not valid UTF-8, becomes "ü".
  return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

}  // namespace qv::plot
