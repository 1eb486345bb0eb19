// The sky track pictures, checked on the rendered image (never against stored
// picture bytes: fonts differ between machines): synthetic files whose lines
// lie at known azimuths, altitudes and times put their marks at the expected
// pixels, transits their times beside them; a picture for a screen at scale
// 2 has twice the pixels; the SVG is well-formed and holds the track; the
// page of paper is the locale's and a long table goes on over more pages.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "track/events.h"
#include "track/output_file.h"
#include "plot/qt_sky_track_chart.h"
#include "plot/qt_sky_track_page.h"
#include "track/track.h"

using namespace qv;
using namespace qv::plot;
using namespace qv::track;

namespace {

constexpr double kPi = 3.14159265358979323846;

OutputFile Parse(const std::vector<std::string>& lines) {
  std::string bytes = "#:Lati=+35deg 0.0',Long=+135deg 0.0'\r\n#synthetic\r\n";
  for (const std::string& line : lines) bytes += line + "\r\n";
  bytes += '\x1a';
  OutputFile file;
  ReadError error;
  if (!ParseOutputFile(bytes, file, error)) qFatal("line %d: %s", error.line, error.reason.c_str());
  return file;
}

// Whether a pixel of exactly `colour` lies within `reach` pixels of `at`.
bool ColourNear(const QImage& image, QPointF at, const QColor& colour, int reach = 2) {
  const QRgb wanted = colour.rgb();
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const QPoint p(int(std::lround(at.x())) + dx, int(std::lround(at.y())) + dy);
      if (image.rect().contains(p) && image.pixel(p) == wanted) return true;
    }
  return false;
}

QString Where(QPointF p) { return QString("(%1, %2)").arg(p.x()).arg(p.y()); }

// Whether a pixel of exactly `colour` lies in `box`.
bool ColourIn(const QImage& image, const QRectF& box, const QColor& colour) {
  const QRect pixels = box.toAlignedRect().intersected(image.rect());
  for (int y = pixels.top(); y <= pixels.bottom(); ++y)
    for (int x = pixels.left(); x <= pixels.right(); ++x)
      if (image.pixel(x, y) == colour.rgb()) return true;
  return false;
}

// Ten days of a body up about 12 hours a day, hourly: 10 rises, 10 sets and
// 10 transits at the south.
OutputFile TenDays() {
  std::vector<std::string> lines;
  for (int h = 0; h < 240; ++h) {
    const double elevation = 40 * std::sin((h % 24 - 6) * kPi / 12) + 5;  // up 6h to 18h, highest 12h
    const double direction = 90 - 15 * (h % 24 - 6);                      // east at 6h, south at 12h
    char line[120];
    std::snprintf(line, sizeof line, "Jan/%2d,%2dh 0m:Drct%+7.2fdeg,Elev%+6.2fdeg,Cot 1.00,Refr 1.00arm",
                  1 + h / 24, h % 24, direction > 180 ? direction - 360 : direction, elevation);
    lines.push_back(line);
  }
  return Parse(lines);
}

// The media box (width, height in points) of every page of a PDF file as
// Qt writes it ("/MediaBox [0 0 841.890000 595.276000]"), in page order.
std::vector<QSizeF> MediaBoxes(const QString& path) {
  QFile pdf(path);
  std::vector<QSizeF> boxes;
  if (!pdf.open(QIODevice::ReadOnly)) return boxes;
  static const QRegularExpression box(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])");
  auto matches = box.globalMatch(QString::fromLatin1(pdf.readAll()));
  while (matches.hasNext()) {
    const QRegularExpressionMatch m = matches.next();
    boxes.emplace_back(m.captured(1).toDouble(), m.captured(2).toDouble());
  }
  return boxes;
}

}  // namespace

class SkyTrackChartTest : public QObject {
  Q_OBJECT

 private slots:
  // Hourly lines at known places.  In "Zenithal(South=0deg)" +90 is east
  // (left on the chart), in "Zenithal(Normal)" +90 is west (right); the
  // pixels are worked out here from the horizon circle alone.
  void hourMarksSitWhereTheirAzimuthAndAltitudeSay() {
    struct Line {
      const char* text;
      double south_azimuth, normal_azimuth, altitude;
    };
    const Line lines[] = {
        {"Dec/31,20h 0m:Drct +90.00deg,Elev +0.00deg,Cot++.++", 90, 270, 0},
        {"Dec/31,21h 0m:Drct  +0.00deg,Elev+30.00deg,Cot 1.73", 180, 0, 30},
        {"Dec/31,22h 0m:Drct  +0.00deg,Elev+90.00deg,Cot**.**", 180, 0, 90},
        {"Dec/31,23h 0m:Drct+180.00deg,Elev+45.00deg,Cot 1.00", 0, 180, 45},
        {"Jan/ 1, 0h 0m:Drct -90.00deg,Elev+10.00deg,Cot 5.67", 270, 90, 10},
        {"Jan/ 1, 1h 0m:Drct -45.00deg,Elev-10.00deg,Cot--.--", 225, 45, -10},
    };
    std::vector<std::string> texts;
    for (const Line& line : lines) texts.push_back(line.text);
    const OutputFile file = Parse(texts);
    for (CoordinateOption frame : {CoordinateOption::kZenithSouth, CoordinateOption::kZenithNormal}) {
      const QSize size(1000, 560);
      const ChartLayout layout = LayoutChart(file, frame, size);
      const QImage image = RenderChart(file, frame, size);
      QCOMPARE(image.size(), size);
      const QPointF c = layout.sky_centre;
      const double R = layout.sky_radius;
      QVERIFY(R > 150);
      for (const Line& line : lines) {
        const double az =
            (frame == CoordinateOption::kZenithSouth ? line.south_azimuth : line.normal_azimuth) * kPi /
            180;
        const double r = R * (90 - line.altitude) / 90;
        // North up, east on the left: x = cx - r sin(az), y = cy - r cos(az).
        const QPointF expected(c.x() - r * std::sin(az), c.y() - r * std::cos(az));
        const bool shown = line.altitude >= 0;
        QVERIFY2(
            ColourNear(image, expected, kHourMarkColour) == shown,
            qPrintable(
                QString("%1 in frame %2 at %3").arg(line.text).arg(int(frame)).arg(Where(expected))));
      }
      // The zenith line is at the centre; the south point ("Zenithal(South=0deg)"
      // direction 0 at altitude 30) straight below it.
      QVERIFY(ColourNear(image, c, kHourMarkColour));
      const QPointF south(c.x(), c.y() + R * 60 / 90);
      QCOMPARE(ColourNear(image, south, kHourMarkColour), frame == CoordinateOption::kZenithSouth);
    }
  }

  // A body rising 1 degree every 10 minutes from -5 degrees at 18h: in a file
  // without refraction its true elevation meets the horizon, -A[0], at
  // 18h44m, and again on the way down.
  void riseAndSetAreMarkedAtTheirTimes() {
    std::vector<std::string> lines;
    for (int i = 0; i <= 24; ++i) {
      const int minutes = 18 * 60 + i * 10;
      const double elevation = i <= 12 ? -5 + i : 7 - (i - 12) * 1.5;  // back down after 20h
      char line[120];
      std::snprintf(line, sizeof line, "Dec/31,%2dh%2dm:Drct +90.00deg,Elev%+6.2fdeg,Cot 1.00",
                    minutes / 60, minutes % 60, elevation);
      lines.push_back(line);
    }
    const OutputFile file = Parse(lines);
    // The file has no refraction: its horizon is the true elevation -A[0].
    const std::vector<Event> events = FindEvents(file, CoordinateOption::kZenithSouth).events;
    QCOMPARE(events.size(), std::size_t{2});
    const double rise = 18 * 60 + 50.0 - 10 * kHorizonRefraction;        // 18h44m06s
    const double set = 20 * 60 + 10 * ((7 + kHorizonRefraction) / 1.5);  // 20h50m36s
    QVERIFY(std::abs(events[0].minutes - rise) < 1e-9);
    QVERIFY(std::abs(events[1].minutes - set) < 1e-9);

    const QSize size(1200, 600);
    const ChartLayout layout = LayoutChart(file, CoordinateOption::kZenithSouth, size);
    const QImage image = RenderChart(file, CoordinateOption::kZenithSouth, size);
    const QRectF plot = layout.time_plot;
    const double t0 = 18 * 60, t1 = 22 * 60;  // first and last lines
    auto pixel = [&](double minutes, double elevation) {
      return QPointF(plot.left() + (minutes - t0) / (t1 - t0) * plot.width(),
                     plot.top() + (90 - elevation) / 180 * plot.height());
    };
    QVERIFY2(ColourNear(image, pixel(rise, 0), kRiseColour), qPrintable(Where(pixel(rise, 0))));
    QVERIFY2(ColourNear(image, pixel(set, 0), kSetColour), qPrintable(Where(pixel(set, 0))));
    // Not at the line before or after the rise (10 minutes either side).
    QVERIFY(!ColourNear(image, pixel(rise - 15, 0), kRiseColour));
    QVERIFY(!ColourNear(image, pixel(rise + 15, 0), kRiseColour));
    // The curve passes the highest line, 7 degrees at 20h.
    QVERIFY(ColourNear(image, pixel(20 * 60, 7), kTrackColour));
  }

  // Ten days of a body up about 12 hours a day, on a small picture: the rise
  // and set times cannot all be written, but every rise, set and transit
  // has its mark, the mark's colour at the event's place.
  void everyEventIsMarkedWhenLabelsAreLeftOut() {
    const OutputFile file = TenDays();
    const QSize size(700, 350);
    const ChartLayout layout = LayoutChart(file, CoordinateOption::kZenithSouth, size);
    const QImage image = RenderChart(file, CoordinateOption::kZenithSouth, size);
    const std::vector<Event> events =
        FindEvents(file, CoordinateOption::kZenithSouth, TargetKind::kFixedStar).events;
    int rises = 0, sets = 0, transits = 0;
    for (const Event& e : events) {
      if (e.kind == EventKind::kRise || e.kind == EventKind::kSet) {
        const QPointF at = layout.TimePoint(e.minutes, 0);
        const bool rise = e.kind == EventKind::kRise;
        (rise ? rises : sets) += 1;
        QVERIFY2(ColourNear(image, at, rise ? kRiseColour : kSetColour, 3), qPrintable(Where(at)));
      } else if (e.kind == EventKind::kTransit) {
        ++transits;
        const QPointF at = layout.TimePoint(e.minutes, e.elevation);
        QVERIFY2(ColourNear(image, at, kTransitColour, 2), qPrintable(Where(at)));
      }
    }
    QCOMPARE(rises, 10);
    QCOMPARE(sets, 10);
    QCOMPARE(transits, 10);
  }

  // A transit's time is written beside its mark, as a rise's is: above it,
  // or below it where the plot's top leaves no room.  A body crossing the
  // south meridian at 12h at 40 degrees, and one at 88 degrees.
  void transitTimeIsWrittenBesideItsMark() {
    for (const double highest : {40.0, 88.0}) {
      std::vector<std::string> lines;
      for (int h = 6; h <= 18; ++h) {
        const double elevation = highest - std::abs(h - 12) * 6.5;
        char line[120];
        std::snprintf(line, sizeof line, "Dec/31,%2dh 0m:Drct%+7.2fdeg,Elev%+6.2fdeg,Cot 1.00", h,
                      -15.0 * (h - 12), elevation);
        lines.push_back(line);
      }
      const OutputFile file = Parse(lines);
      const std::vector<Event> events = FindEvents(file, CoordinateOption::kZenithSouth).events;
      const Event* transit = nullptr;
      for (const Event& e : events)
        if (e.kind == EventKind::kTransit) transit = &e;
      QVERIFY(transit);
      QVERIFY(std::abs(transit->minutes - 12 * 60) < 1e-6);
      const QSize size(1200, 600);
      const ChartLayout layout = LayoutChart(file, CoordinateOption::kZenithSouth, size);
      const QImage image = RenderChart(file, CoordinateOption::kZenithSouth, size);
      const QPointF at = layout.TimePoint(transit->minutes, transit->elevation);
      QVERIFY2(ColourNear(image, at, kTransitColour), qPrintable(Where(at)));
      // The label's ink: the darker transit colour, in a band a text line
      // high beside the mark, not on the other side.
      const QColor ink = kTransitColour.darker(120);
      const QRectF above(at.x() - 60, at.y() - 40, 120, 32), below(at.x() - 60, at.y() + 8, 120, 32);
      const bool room_above = highest < 80;
      QVERIFY2(ColourIn(image, room_above ? above : below, ink), qPrintable(QString::number(highest)));
      QVERIFY2(!ColourIn(image, room_above ? below : above, ink), qPrintable(QString::number(highest)));
    }
  }

  // For a screen at scale 2 the picture has twice the pixels each way and
  // says so; drawn with the same layout, it is the 1x picture made sharp:
  // each 2x2 block averages to about the 1x pixel.
  void pictureForAScreenAtScaleTwo() {
    const OutputFile file = TenDays();
    const QSize size(700, 350);
    const QImage one = RenderChart(file, CoordinateOption::kZenithSouth, size);
    const QImage two = RenderChart(file, CoordinateOption::kZenithSouth, size, std::nullopt, 2.0);
    QCOMPARE(two.size(), size * 2);
    QCOMPARE(two.devicePixelRatio(), 2.0);
    QCOMPARE(two.deviceIndependentSize(), QSizeF(size));
    QCOMPARE(one.devicePixelRatio(), 1.0);
    const QImage halved = two.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    long long differing = 0;
    for (int y = 0; y < size.height(); ++y)
      for (int x = 0; x < size.width(); ++x) {
        const QColor a = one.pixelColor(x, y), b = halved.pixelColor(x, y);
        if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                std::abs(a.blue() - b.blue()) >
            120)
          ++differing;
      }
    // Edges of text and lines differ a little; the picture is the same.
    QVERIFY2(differing < size.width() * size.height() / 50, qPrintable(QString::number(differing)));
  }

  // Letter where the locale's paper is Letter, A4 elsewhere; the page
  // landscape.  Media boxes in points: Letter 792 x 612, A4 842 x 595.
  void paperOfTheLocale_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QSizeF>("page");
    const QSizeF letter(792, 612), a4(842, 595);
    QTest::newRow("en_US") << QLocale(QLocale::English, QLocale::UnitedStates) << letter;
    QTest::newRow("fr_CA") << QLocale(QLocale::French, QLocale::Canada) << letter;
    QTest::newRow("es_MX") << QLocale(QLocale::Spanish, QLocale::Mexico) << letter;
    QTest::newRow("fil_PH") << QLocale(QLocale::Filipino, QLocale::Philippines) << letter;
    QTest::newRow("en_GB") << QLocale(QLocale::English, QLocale::UnitedKingdom) << a4;
    QTest::newRow("de_DE") << QLocale(QLocale::German, QLocale::Germany) << a4;
    QTest::newRow("ja_JP") << QLocale(QLocale::Japanese, QLocale::Japan) << a4;
    QTest::newRow("es_ES") << QLocale(QLocale::Spanish, QLocale::Spain) << a4;
    QTest::newRow("C") << QLocale::c() << a4;
  }
  void paperOfTheLocale() {
    QFETCH(QLocale, locale);
    QFETCH(QSizeF, page);
    const QPageLayout layout = PaperPageLayout(locale);
    QCOMPARE(layout.orientation(), QPageLayout::Landscape);
    QCOMPARE(layout.fullRect(QPageLayout::Point).size(), page);
    QTemporaryDir dir;
    const QString path = dir.filePath("page.pdf");
    const OutputFile file = TenDays();
    std::string reason;
    QVERIFY2(SaveChartPages(file, CoordinateOption::kZenithSouth, TargetKind::kFixedStar, "ten-days.txt",
                            layout, path, reason),
             reason.c_str());
    const std::vector<QSizeF> boxes = MediaBoxes(path);
    QVERIFY(!boxes.empty());
    for (const QSizeF& box : boxes) QCOMPARE(box, page);
  }

  // A table longer than the first page goes on over the next, in blocks
  // side by side: ten days' 30 events take at most two A4 landscape pages
  // (the picture leaves room for about ten rows a block on the first); the
  // 294 of 98 days (the longest run is 99 days) take more (six), but fewer
  // than one block a page would take (a later page holds about 33 rows a
  // block: ten pages).
  void longTableGoesOnOverMorePages() {
    std::vector<std::string> lines;
    const int month_days[] = {31, 28, 31, 30};
    int month = 0, day = 1;
    for (int h = 0; h < 98 * 24; ++h) {
      if (h > 0 && h % 24 == 0 && ++day > month_days[month]) day = 1, ++month;
      const double elevation = 40 * std::sin((h % 24 - 6) * kPi / 12) + 5;
      const double direction = 90 - 15 * (h % 24 - 6);
      char line[120];
      std::snprintf(line, sizeof line,
                    "%s/%2d,%2dh 0m:Drct%+7.2fdeg,Elev%+6.2fdeg,Cot 1.00,Refr 1.00arm",
                    MonthName(month).data(), day, h % 24, direction > 180 ? direction - 360 : direction,
                    elevation);
      lines.push_back(line);
    }
    const OutputFile long_file = Parse(lines);
    QCOMPARE(FindEvents(long_file, CoordinateOption::kZenithSouth, TargetKind::kFixedStar).events.size(),
             std::size_t{294});
    QTemporaryDir dir;
    const QPageLayout layout = PaperPageLayout(QLocale(QLocale::German, QLocale::Germany));
    std::string reason;
    QVERIFY(SaveChartPages(TenDays(), CoordinateOption::kZenithSouth, TargetKind::kFixedStar, "ten.txt",
                           layout, dir.filePath("ten.pdf"), reason));
    const std::size_t ten = MediaBoxes(dir.filePath("ten.pdf")).size();
    QVERIFY2(ten >= 1 && ten <= 2, qPrintable(QString::number(ten)));
    QVERIFY(SaveChartPages(long_file, CoordinateOption::kZenithSouth, TargetKind::kFixedStar,
                           "hundred.txt", layout, dir.filePath("hundred.pdf"), reason));
    const std::size_t hundred = MediaBoxes(dir.filePath("hundred.pdf")).size();
    QVERIFY2(hundred > ten && hundred < 9, qPrintable(QString::number(hundred)));
  }

  void svgIsWellFormedAndHoldsTheTrack() {
    const OutputFile file = Parse({"Dec/31,20h 0m:Drct +90.00deg,Elev +5.00deg,Cot11.43",
                                   "Dec/31,21h 0m:Drct +45.00deg,Elev+30.00deg,Cot 1.73",
                                   "Dec/31,22h 0m:Drct  +0.00deg,Elev+40.00deg,Cot 1.19",
                                   "Dec/31,23h 0m:Drct -45.00deg,Elev+20.00deg,Cot 2.75"});
    QTemporaryDir dir;
    const QString path = dir.filePath("track.svg");
    std::string reason;
    QVERIFY2(SaveChart(file, CoordinateOption::kZenithSouth, QSize(900, 450), path, reason),
             reason.c_str());
    QFile svg(path);
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    // The sky chart's polyline starts at the first line's place: azimuth 90
    // (direction +90 from the south), altitude 5.
    const QPointF first =
        LayoutChart(file, CoordinateOption::kZenithSouth, QSize(900, 450)).SkyPoint(90, 5);
    int track_lines = 0;
    bool starts_at_first = false;
    QString stroke;
    bool root_svg = false;
    while (!xml.atEnd()) {
      if (xml.readNext() != QXmlStreamReader::StartElement) continue;
      if (!root_svg) root_svg = xml.name() == QLatin1String("svg");
      if (xml.name() == QLatin1String("g")) stroke = xml.attributes().value("stroke").toString();
      if (xml.name() == QLatin1String("polyline") && stroke == kTrackColour.name()) {
        const QStringList points = xml.attributes().value("points").toString().simplified().split(' ');
        if (points.size() >= 4) ++track_lines;
        const QStringList xy = points.value(0).split(',');
        if (xy.size() == 2 &&
            std::hypot(xy[0].toDouble() - first.x(), xy[1].toDouble() - first.y()) < 0.5)
          starts_at_first = true;
      }
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(root_svg);
    QVERIFY(track_lines >= 2);  // the sky chart and the elevation chart
    QVERIFY(starts_at_first);
    QCOMPARE(SaveChart(file, CoordinateOption::kZenithSouth, QSize(900, 450), dir.filePath("track.jpg"),
                       reason),
             false);
    QVERIFY(!QFile::exists(dir.filePath("track.jpg")));
  }

  // "Equatorial": right ascension increases to the left; the 13h line
  // (written -165) lies left of the 11h line.
  void equatorialChartRunsRightAscensionToTheLeft() {
    const OutputFile file = Parse({"Dec/31,20h 0m:Drct+165.00deg,Elev +5.00deg,Cot11.43",
                                   "Dec/31,21h 0m:Drct+180.00deg,Elev +0.00deg,Cot++.++",
                                   "Dec/31,22h 0m:Drct-165.00deg,Elev -5.00deg,Cot--.--"});
    const QSize size(1000, 500);
    const ChartLayout layout = LayoutChart(file, CoordinateOption::kEquatorial, size);
    const QImage image = RenderChart(file, CoordinateOption::kEquatorial, size);
    const QPointF eleven = layout.EquatorialPoint(11, 5), thirteen = layout.EquatorialPoint(13, -5);
    QVERIFY(thirteen.x() < eleven.x());
    QVERIFY(layout.sky_plot.contains(eleven) && layout.sky_plot.contains(thirteen));
    QVERIFY(ColourNear(image, eleven, kHourMarkColour));
    QVERIFY(ColourNear(image, thirteen, kHourMarkColour));
    QVERIFY(ColourNear(image, layout.EquatorialPoint(12, 0), kHourMarkColour));
  }
};

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QGuiApplication app(argc, argv);
  SkyTrackChartTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "sky_track_chart_test.moc"
