// The season chart, checked on the rendered image (never against stored
// picture bytes: fonts differ between machines): the sky's shading where the
// night's numbers put it, at 1x and 2x; the curves on each night's local
// clock, with the step where the clock changes; the hit test the window's
// tooltip uses; the SVG and the one paper page.
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <cmath>
#include <string>

#include "plan/bodies.h"
#include "plan/season.h"
#include "plot/qt_plan_chart.h"
#include "plot/qt_season_chart.h"
#include "tests/support/qt_test_main.h"

using namespace qv;
using namespace qv::plot;

namespace {

// Munich from 25 March 2027, six nights, the clock going forward in the
// third, that of 27 March (at 02:00 CET of the 28th to 03:00 CEST); made in this process (a window
// test never forks under its toolkit).
plan::Season MakeSeason() {
  plan::SeasonRequest request;
  request.place.name = "Munich";
  request.place.zone = "Europe/Berlin";
  request.place.latitude = 48.1374;
  request.place.longitude = 11.5755;
  request.altitude_metres = 520;
  request.year = 2027;
  request.month = 3;
  request.day = 25;
  request.nights = 6;
  request.workers = 1;
  std::string why;
  request.bodies.push_back(*plan::ParseBody("jupiter", &why));
  plan::SeasonResult result = plan::PlanSeason(request);
  if (!result.season) qFatal("%s", result.error.c_str());
  return std::move(*result.season);
}

// How far two colours are apart (the largest of the three channels).
int Distance(QRgb a, const QColor& b) {
  return std::max(
      {std::abs(qRed(a) - b.red()), std::abs(qGreen(a) - b.green()), std::abs(qBlue(a) - b.blue())});
}

// Whether a pixel within `reach` of `at` is within `tolerance` of `colour`.
bool ColourNear(const QImage& image, QPointF at, const QColor& colour, int reach, int tolerance,
                qreal scale = 1) {
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const QPoint p(int(std::lround(at.x() * scale)) + dx, int(std::lround(at.y() * scale)) + dy);
      if (image.rect().contains(p) && Distance(image.pixel(p), colour) <= tolerance) return true;
    }
  return false;
}

}  // namespace

class SeasonChartTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    season_ = MakeSeason();
    plan_ = plan::ApplySeasonLimits(season_, plan::Limits{});
    QCOMPARE(season_.nights.size(), std::size_t(6));
    QCOMPARE(season_.clock_changes.size(), std::size_t(1));
    QCOMPARE(season_.clock_changes[0].night, std::size_t(2));  // the night of 27 March
  }

  // Noon is day, and a moment of darkness with the Moon down is night, at the
  // pixel of its night's row and local clock; at 2x the same, at twice the
  // pixels.
  void theSkyWhereTheNumbersPutIt() {
    const QSize size = kDefaultSeasonChartSize;
    const QRectF area(QPointF(0, 0), QSizeF(size));
    const SeasonChartLayout layout = LayoutSeasonChart(season_, area);
    for (const qreal scale : {1.0, 2.0}) {
      const QImage image = RenderSeasonChart(season_, plan_, size, scale);
      QCOMPARE(image.size(), size * scale);
      for (std::size_t i = 0; i < season_.nights.size(); ++i) {
        const plan::Night& night = season_.nights[i];
        const double top = layout.RowTop(i) + layout.RowHeight() * 0.1;  // above the bars
        const QString what = QString("night %1 at %2x").arg(i).arg(scale);
        // Half past noon: day (the Moon up or not: veiled or plain).
        const QPointF noon(layout.X(0.5), top);
        const bool moon_up = plan::WhatIsUp(night, plan_.nights[i], night.begins + 1800)->moon_up;
        QColor day = kDayColour;
        if (moon_up) {
          QImage blend(1, 1, QImage::Format_ARGB32_Premultiplied);
          blend.fill(kDayColour);
          QPainter mix(&blend);
          mix.fillRect(QRect(0, 0, 1, 1), kMoonUpVeil);
          mix.end();
          day = QColor(blend.pixel(0, 0));
        }
        QVERIFY2(ColourNear(image, noon, day, 1, 2, scale), qPrintable(what + " noon"));
        // The middle of the longest darkness without the Moon.
        const plan::SeasonNight& n = plan_.nights[i];
        QVERIFY(!n.dark_moonless.empty());
        const plan::Interval* longest = &n.dark_moonless.front();
        for (const plan::Interval& d : n.dark_moonless)
          if (d.hours() > longest->hours()) longest = &d;
        const plan::Instant middle = (longest->begins + longest->ends) / 2;
        const std::optional<plan::UpAt> up = plan::WhatIsUp(night, n, middle);
        QVERIFY(up && !up->moon_up);
        const QColor sky = up->sky == plan::Sky::kNight          ? kNightColour
                           : up->sky == plan::Sky::kAstronomical ? kAstronomicalColour
                                                                 : kNauticalColour;
        QVERIFY2(ColourNear(image, QPointF(layout.X(ClockHours(night, middle)), top), sky, 1, 2, scale),
                 qPrintable(what + " dark"));
      }
    }
  }

  // The local clock of each night: Jupiter transits about four minutes
  // earlier each night, and an hour later by the clock after it goes
  // forward; its rise curve passes through the pixel of each night's rise.
  void theCurvesStepWhereTheClockChanges() {
    std::vector<double> transit;
    for (std::size_t i = 0; i < season_.nights.size(); ++i) {
      const plan::BodyPlan& jupiter = plan_.nights[i].rows[2].plan;
      QVERIFY(jupiter.transit);
      transit.push_back(ClockHours(season_.nights[i], jupiter.transit->at));
    }
    for (std::size_t i = 1; i < transit.size(); ++i) {
      const double step = transit[i] - transit[i - 1];
      const double expected = i == 3 ? 1 - 4.0 / 60 : -4.0 / 60;  // the night after the change
      QVERIFY2(std::fabs(step - expected) < 1.5 / 60,
               qPrintable(QString("night %1: %2 h").arg(i).arg(step)));
    }
    const QImage image = RenderSeasonChart(season_, plan_);
    const SeasonChartLayout layout =
        LayoutSeasonChart(season_, QRectF(QPointF(0, 0), QSizeF(image.size())));
    const QColor colour = BodyColour(0);
    for (std::size_t i = 0; i < season_.nights.size(); ++i) {
      const plan::BodyPlan& jupiter = plan_.nights[i].rows[2].plan;
      const QPointF rise(layout.X(ClockHours(season_.nights[i], jupiter.rise->at)),
                         layout.RowTop(i) + layout.RowHeight() / 2);
      QVERIFY2(ColourNear(image, rise, colour, 1, 40), qPrintable(QString("night %1 rise").arg(i)));
    }
  }

  // A point of the chart: its night, its instant by the clock there, what is
  // up; nothing in the hour the clock skips, nor outside the rows.
  void theHitTestNamesTheNightTheTimeAndWhatIsUp() {
    const QRectF area(0, 0, 1200, 1500);
    const SeasonChartLayout layout = LayoutSeasonChart(season_, area);
    for (std::size_t i = 0; i < season_.nights.size(); ++i) {
      const plan::BodyPlan& jupiter = plan_.nights[i].rows[2].plan;
      const QPointF point(layout.X(ClockHours(season_.nights[i], jupiter.transit->at)),
                          layout.RowTop(i) + layout.RowHeight() / 2);
      const std::optional<SeasonChartHit> hit = HitSeasonChart(season_, plan_, area, point);
      QVERIFY(hit);
      QCOMPARE(hit->night, i);
      const double pixel_seconds = 24 * 3600 / layout.plot.width();
      QVERIFY2(std::fabs(hit->at - jupiter.transit->at) < pixel_seconds,
               qPrintable(QString::number(hit->at - jupiter.transit->at)));
      bool observable = false;
      for (const plan::BodyUp& body : hit->up.bodies)
        observable = observable || (body.name == "jupiter" && body.observable);
      QVERIFY(observable);
      const QString text = SeasonHitText(season_, *hit);
      QVERIFY2(text.startsWith(
                   QString::fromStdString("Night of " + plan::NightDate(season_.nights[i]) + ", ")),
               qPrintable(text));
      QVERIFY2(text.contains("jupiter") && text.contains("observable"), qPrintable(text));
    }
    // 02:30 in the night of 27 March: no such time; 03:30 is CEST.
    const double row = layout.RowTop(2) + layout.RowHeight() / 2;
    QVERIFY(!HitSeasonChart(season_, plan_, area, QPointF(layout.X(14.5), row)));
    const std::optional<SeasonChartHit> after =
        HitSeasonChart(season_, plan_, area, QPointF(layout.X(15.5), row));
    QVERIFY(after);
    QCOMPARE(QString::fromStdString(plan::LocalIsoText(after->at, "Europe/Berlin")).right(6),
             QString("+02:00"));
    QVERIFY(std::fabs(ClockHours(season_.nights[2], after->at) - 15.5) < 0.01);
    QVERIFY(!HitSeasonChart(season_, plan_, area, QPointF(layout.plot.left() - 5, row)));
    QVERIFY(!HitSeasonChart(season_, plan_, area, QPointF(layout.X(3), layout.plot.bottom() + 5)));
  }

  // The SVG is well-formed and tells the clock's change beside its night;
  // the page is one page of the paper asked for.
  void theSvgAndThePage() {
    QTemporaryDir folder;
    std::string reason;
    const QString svg = folder.filePath("season.svg");
    QVERIFY2(SaveSeasonChart(season_, plan_, kDefaultSeasonChartSize, svg, reason), reason.c_str());
    QFile file(svg);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QXmlStreamReader xml(bytes);
    while (!xml.atEnd()) xml.readNext();
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(bytes.contains("03:00 +1 h (CET to CEST)"));
    for (const auto& [paper, width] : {std::pair{QPageSize::A4, QByteArray("595")},
                                       std::pair{QPageSize::Letter, QByteArray("612")}}) {
      const QString pdf = folder.filePath("page.pdf");
      QVERIFY2(SaveSeasonPage(season_, plan_, 3, paper, pdf, reason), reason.c_str());
      QFile page(pdf);
      QVERIFY(page.open(QIODevice::ReadOnly));
      const QByteArray content = page.readAll();
      QVERIFY(content.contains("/MediaBox [0 0 " + width));
      QCOMPARE(content.count("/Type /Page\n") + content.count("/Type /Page\r") +
                   content.count("/Type /Page "),
               qsizetype(1));
    }
    QVERIFY(!SaveSeasonChart(season_, plan_, kDefaultSeasonChartSize, folder.filePath("season.gif"),
                             reason));
  }

 private:
  plan::Season season_;
  plan::SeasonPlan plan_;
};

QUORVEL_QT_TEST_MAIN(SeasonChartTest)
#include "season_chart_test.moc"
