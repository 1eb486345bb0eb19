// "Plan > Season..." in the real window, headless, on a 1920x1080 screen at
// scale 2: it opens for the form's place and calendar year; its best nights
// are the season layer's for the same request; a limit draws again without
// a run; the tooltip of a point; a click on a night (in the chart, in the
// table) opens Tonight for that night; an export through the real file
// dialog; Esc closes it.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHelpEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolTip>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gui/qt_main_window.h"
#include "gui/qt_menu_bar.h"
#include "gui/qt_place_dialog.h"
#include "gui/qt_program_procedures.h"
#include "gui/qt_season_window.h"
#include "gui/qt_tonight_window.h"
#include "plan/season.h"
#include "plot/qt_season_chart.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "tests/support/dialog_answer.h"
#include "tests/support/fake_platform.h"
#include "tests/support/qt_test_main.h"
#include "tests/support/started_window.h"
#include "tests/support/test_support.h"

using namespace qv;
namespace fs = std::filesystem;

namespace {

const bool kLargeScreenAtScaleTwo = [] {
  const fs::path config =
      fs::temp_directory_path() / ("quorvel-screen-" + std::to_string(::getpid()) + ".json");
  std::ofstream(config)
      << R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
      << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str());
  qputenv("QT_SCALE_FACTOR", "2");
  return true;
}();

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

QString CellText(const QTableWidget* table, int row, int column) {
  const QTableWidgetItem* item = table->item(row, column);
  return item ? item->text() : QString("(none)");
}

}  // namespace

class SeasonWindowTest : public QObject {
  Q_OBJECT

 private:
  testing::TempDir dir_{"quorvel-ui-season"};
  testing::FakePlatform platform_;
  QtMainWindow* form_ = nullptr;
  std::unique_ptr<QtFramedWindow> frame_;

  QtSeasonWindow* Window() const { return SeasonWindowOf(frame_.get()); }
  QAction* Season() const { return testing::MenuAction(*frame_, "SEASON"); }

  static bool Planned(QObject* window) {
    QSignalSpy spy(window, SIGNAL(planned(bool)));
    if (!spy.wait(120000)) return false;
    return spy.front().front().toBool();
  }

 private slots:
  void initTestCase() {
    ResetFpu();
    form_ = new QtMainWindow(ProgramProcedures(), &platform_);
    frame_ = std::make_unique<QtFramedWindow>(form_);
    QVERIFY(testing::StartAndShow(*frame_, *form_));
    testing::SetBoxText(*form_, "EDIT32", "2027");
    testing::SetBoxText(*form_, "EDIT33", "14");
    qobject_cast<QComboBox*>(form_->Control("COMBO1"))->setCurrentIndex(2);
    testing::SetBoxText(*form_, "EDIT27", "520");
  }
  void cleanupTestCase() {
    frame_.reset();
    CloseFiles({});
  }

  // The form's zone is a typed offset: the place is asked for (answered by
  // typing); the window opens on the form's calendar year, which is shortened
  // to 14 nights before the queued plan runs.
  void opensForTheFormsPlaceAndYear() {
    QVERIFY(Season());
    {
      testing::DialogAnswer answer(testing::Reply::Act([](QWidget* modal) {
        auto* dialog = qobject_cast<QtPlaceDialog*>(modal);
        if (!dialog) return QTest::keyClick(modal, Qt::Key_Escape);
        QTest::keyClicks(dialog->search(), "Munich");
        QTest::keyClick(dialog->search(), Qt::Key_Return);
      }));
      Season()->trigger();
      QCOMPARE(testing::AnsweredTitle(answer), QString("Choose a Place"));
    }
    QtSeasonWindow* window = Window();
    QVERIFY(window);
    QCOMPARE(window->first_date()->date(), QDate(2027, 1, 1));
    QCOMPARE(window->nights()->value(), 365);
    window->first_date()->setDate(QDate(2027, 3, 1));
    window->nights()->setValue(14);
    QVERIFY2(Planned(window), qPrintable(window->status()->toolTip()));
    QCOMPARE(window->plans_made(), 1);  // the one queued plan, with the new span
    const plan::SeasonRequest& request = window->request();
    QCOMPARE(request.place.zone, std::string("Europe/Berlin"));
    QCOMPARE(request.altitude_metres, 520.0);
    QCOMPARE(QDate(request.year, request.month, request.day), QDate(2027, 3, 1));
    QCOMPARE(request.nights, 14);
    QCOMPARE(request.workers, 1);
    QCOMPARE(window->season()->nights.size(), std::size_t(14));
    QVERIFY(window->head()->text().contains("Munich"));
    QVERIFY(window->isVisible());
    QVERIFY(window->frameGeometry().width() <= 960 && window->frameGeometry().height() <= 540);
  }

  // Bodies ticked, Plan: the best nights are the layer's for the same
  // request made on every processor, row for row.
  void bestNightsAreTheLayers() {
    QtSeasonWindow* window = Window();
    window->bodies()->SetTicked({"Sun", "Moon", "Jupiter", "Sirius", "Vega"});
    QTest::mouseClick(window->plan_button(), Qt::LeftButton);
    QVERIFY2(Planned(window), qPrintable(window->status()->toolTip()));
    plan::SeasonRequest request = window->request();
    request.workers = 0;
    const plan::SeasonResult alone = plan::PlanSeason(request);
    QVERIFY2(alone.season, alone.error.c_str());
    const plan::SeasonPlan expected = plan::ApplySeasonLimits(*alone.season, window->limits()->limits());
    QCOMPARE(plan::SeasonCsv(*window->season(), window->season_plan()),
             plan::SeasonCsv(*alone.season, expected));
    QTableWidget* table = window->table();
    int t = 0;
    for (const std::size_t row : plan::RankedRows(expected))
      for (const plan::BestNight& best : plan::BestNights(expected, row, QtSeasonWindow::kBestShown)) {
        const plan::SeasonBody& body = expected.nights[best.night].rows[best.row];
        QCOMPARE(CellText(table, t, 0), QString::fromStdString(body.name));
        QCOMPARE(CellText(table, t, 2),
                 QString::fromStdString(plan::NightDate(alone.season->nights[best.night])));
        QCOMPARE(CellText(table, t, 3), QString::number(body.moonless_hours, 'f', 2));
        QCOMPARE(window->NightOfRow(t), std::optional<std::size_t>(best.night));
        ++t;
      }
    QVERIFY(t > 0);
    QCOMPARE(table->rowCount(), t);
  }

  // A higher minimum altitude: fewer observable hours, the chart drawn
  // anew, no run made.
  void aLimitDrawsAgainWithoutARun() {
    QtSeasonWindow* window = Window();
    const int plans = window->plans_made();
    window->chart()->repaint();
    const QImage before = window->chart()->picture();
    QCOMPARE(before.devicePixelRatio(), 2.0);
    QCOMPARE(before.size(), window->chart()->size() * 2);
    double hours_before = 0, hours_after = 0;
    for (const plan::SeasonNight& night : window->season_plan().nights)
      for (const plan::SeasonBody& body : night.rows) hours_before += body.observable_hours;
    window->limits()->min_altitude()->setValue(45);
    QCOMPARE(window->season_plan().limits.min_altitude, 45.0);
    for (const plan::SeasonNight& night : window->season_plan().nights)
      for (const plan::SeasonBody& body : night.rows) hours_after += body.observable_hours;
    QVERIFY2(hours_after < hours_before,
             qPrintable(QString("%1 %2").arg(hours_after).arg(hours_before)));
    window->chart()->repaint();
    QVERIFY(window->chart()->picture() != before);
    QCOMPARE(window->plans_made(), plans);
    window->limits()->min_altitude()->setValue(20);
  }

  // The tooltip at local midnight of the fourth night names that night, the
  // clock there and the sky.
  void tooltipNamesTheNightTheTimeAndWhatIsUp() {
    QtSeasonWindow* window = Window();
    QtSeasonChart* chart = window->chart();
    const QPoint point = chart->PointOf(3, 12.0).toPoint();
    QHelpEvent help(QEvent::ToolTip, point, chart->mapToGlobal(point));
    QApplication::sendEvent(chart, &help);
    const QString text = QToolTip::text();
    QVERIFY2(
        text.startsWith("Night of 2027-03-04, 23:5") || text.startsWith("Night of 2027-03-04, 00:0"),
        qPrintable(text));
    QVERIFY2(text.contains("+01:00: night, "), qPrintable(text));
    QCOMPARE(text, chart->ToolTipAt(point));
    QVERIFY(chart->ToolTipAt(QPointF(-5, -5)).isEmpty());
  }

  // A click on a night's row of the chart, then on a row of the best
  // nights: Tonight for that night, the same place and bodies.
  void aClickOnANightOpensTonight() {
    QtSeasonWindow* window = Window();
    QtSeasonChart* chart = window->chart();
    QTest::mouseClick(chart, Qt::LeftButton, Qt::NoModifier, chart->PointOf(5, 6.0).toPoint());
    QtTonightWindow* tonight = TonightWindowOf(frame_.get());
    QVERIFY(tonight);
    QVERIFY2(Planned(tonight), qPrintable(tonight->status()->toolTip()));
    QCOMPARE(tonight->date_edit()->date(), QDate(2027, 3, 6));
    QCOMPARE(tonight->request().place.zone, std::string("Europe/Berlin"));
    QCOMPARE(tonight->bodies()->TickedNames(), window->bodies()->TickedNames());

    QTableWidget* table = window->table();
    const int row = table->rowCount() - 1;
    table->scrollToItem(table->item(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier,
                      table->visualItemRect(table->item(row, 0)).center());
    QVERIFY2(Planned(tonight), qPrintable(tonight->status()->toolTip()));
    QCOMPARE(tonight->date_edit()->date(), QDate::fromString(CellText(table, row, 2), Qt::ISODate));
  }

  // Export through the real file dialog, the name typed: the season's CSV.
  void exportThroughTheFileDialog() {
    QtSeasonWindow* window = Window();
    const std::string path = dir_.File("march.csv");
    {
      testing::DialogAnswer answer(testing::Reply::Path(QString::fromStdString(path)));
      QTest::mouseClick(window->export_button(), Qt::LeftButton);
      QCOMPARE(testing::AnsweredTitle(answer), QString("Export the Season"));
    }
    const std::string csv = Read(path);
    QCOMPARE(csv, plan::SeasonCsv(*window->season(), window->season_plan()));
    QVERIFY(csv.starts_with(std::string(plan::kSeasonCsvHeader) + "\r\n"));
    QCOMPARE(window->status()->toolTip(), "Saved " + QString::fromStdString(path));
  }

  void escapeCloses() {
    QtSeasonWindow* window = Window();
    window->activateWindow();
    QTest::keyClick(window, Qt::Key_Escape);
    QVERIFY(!window->isVisible());
  }
};

QUORVEL_QT_TEST_MAIN(SeasonWindowTest)
#include "season_window_test.moc"
