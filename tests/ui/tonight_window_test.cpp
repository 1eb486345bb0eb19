// "Plan > Tonight..." in the real window, headless, on a 1920x1080 screen at
// scale 2 (960 x 540 logical pixels, the smallest room the window must fit):
// the window opens for the form's place and Date, or asks for the place with
// Choose a Place; the ticked bodies give the plan layer's rows; a limit draws
// again without a run; a row and a curve select each other; every export
// through the real file dialog, Print through the real print dialog; Ctrl+C;
// "Sky Track" on a row; names for a screen reader and the keyboard's way.
#include <QAccessible>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <sys/stat.h>
#include <unistd.h>

#include <cfenv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "gui/qt_main_window.h"
#include "gui/qt_menu_bar.h"
#include "gui/qt_place_dialog.h"
#include "gui/qt_program_procedures.h"
#include "gui/qt_sky_track_window.h"
#include "gui/qt_tonight_window.h"
#include "plan/plan.h"
#include "plot/qt_plan_chart.h"
#include "plot/qt_plan_view.h"
#include "plot/qt_sky_track_page.h"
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

// The answer to a file dialog (the path typed into its name box) or to the
// print dialog (no print server here: the path typed into its file box).
testing::Reply SaveOrPrintTo(const QString& path, QWidget* modal) {
  if (qobject_cast<QFileDialog*>(modal)) return testing::Reply::Path(path);
  return testing::Reply::Act([path](QWidget* dialog) {
    auto* file = dialog->findChild<QLineEdit*>("filename");
    if (!file) return QTest::keyClick(dialog, Qt::Key_Escape);
    file->setFocus(Qt::OtherFocusReason);
    file->selectAll();
    QTest::keyClicks(file, path);
    QTest::keyClick(file, Qt::Key_Return);
  });
}

// The names and modification times of a folder's files.
std::map<std::string, fs::file_time_type> FilesOf(const std::string& folder) {
  std::map<std::string, fs::file_time_type> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] = entry.last_write_time();
  return files;
}

QString CellText(const QTableWidget* table, int row, int column) {
  const QTableWidgetItem* item = table->item(row, column);
  return item ? item->text() : QString("(none)");
}

}  // namespace

class TonightWindowTest : public QObject {
  Q_OBJECT

 private:
  testing::TempDir dir_{"quorvel-ui-tonight"};
  testing::FakePlatform platform_;
  QtMainWindow* form_ = nullptr;
  std::unique_ptr<QtFramedWindow> frame_;

  QtTonightWindow* Window() const { return TonightWindowOf(frame_.get()); }
  QAction* Tonight() const { return testing::MenuAction(*frame_, "TONIGHT"); }
  QString Path(const std::string& name) const { return QString::fromStdString(dir_.File(name)); }

  // Waits for the plan the window has queued; true when it was made.
  static bool Planned(QtTonightWindow* window) {
    QSignalSpy spy(window, &QtTonightWindow::planned);
    if (!spy.wait(60000)) return false;
    return spy.front().front().toBool();
  }
  // The index in the plan's bodies of the body named `name`.
  static std::size_t BodyIndex(const QtTonightWindow* window, const std::string& name) {
    const auto& bodies = window->night_plan().bodies;
    for (std::size_t b = 0; b < bodies.size(); ++b)
      if (bodies[b].track->asked.name == name) return b;
    return bodies.size();
  }
  // The table row (as sorted) of the first window of body `name`.
  static int RowOfBody(const QtTonightWindow* window, const QString& name) {
    for (int t = 0; t < window->table()->rowCount(); ++t)
      if (CellText(window->table(), t, 0) == name) return t;
    return -1;
  }
  static void ClickRow(QtTonightWindow* window, int row) {
    QTableWidget* table = window->table();
    table->scrollToItem(table->item(row, 0));
    const QRect cell = table->visualItemRect(table->item(row, 0));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  }

 private slots:
  void initTestCase() {
    ResetFpu();
    form_ = new QtMainWindow(ProgramProcedures(), &platform_);
    frame_ = std::make_unique<QtFramedWindow>(form_);
    QVERIFY(testing::StartAndShow(*frame_, *form_));
    // The Date: 2027 Mar 14.
    testing::SetBoxText(*form_, "EDIT32", "2027");
    testing::SetBoxText(*form_, "EDIT33", "14");
    auto* month = qobject_cast<QComboBox*>(form_->Control("COMBO1"));
    month->setCurrentIndex(2);
    testing::SetBoxText(*form_, "EDIT27", "520");
  }
  void cleanupTestCase() {
    frame_.reset();
    CloseFiles({});
  }

  // The form's zone boxes are a typed offset: Tonight asks for the place
  // with Choose a Place (answered by typing), which fills the form, and
  // plans its night.  Asked again, it takes the form's place without a dialog.
  void opensForTheFormsPlaceOrAsksForOne() {
    QVERIFY(Tonight());
    {
      testing::DialogAnswer answer(testing::Reply::Act([](QWidget* modal) {
        auto* dialog = qobject_cast<QtPlaceDialog*>(modal);
        if (!dialog) return QTest::keyClick(modal, Qt::Key_Escape);
        QTest::keyClicks(dialog->search(), "Munich");
        QTest::keyClick(dialog->search(), Qt::Key_Return);  // Enter: Fill
      }));
      std::feclearexcept(FE_ALL_EXCEPT);
      Tonight()->trigger();
      QCOMPARE(testing::AnsweredTitle(answer), QString("Choose a Place"));
    }
    QtTonightWindow* window = Window();
    QVERIFY(window);
    QVERIFY2(Planned(window), qPrintable(window->status()->toolTip()));
    QCOMPARE(std::fetestexcept(FE_ALL_EXCEPT) & (FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW), 0);
    const plan::NightRequest& request = window->request();
    QCOMPARE(request.place.zone, std::string("Europe/Berlin"));
    QCOMPARE(request.place.name, std::string("Munich, Bavaria, Germany"));
    // The boxes hold arc minutes to 0.01 or 0.1: within 0.002 degree.
    QVERIFY2(std::fabs(request.place.latitude - 48.13743) < 0.002,
             qPrintable(QString::number(request.place.latitude)));
    QVERIFY2(std::fabs(request.place.longitude - 11.57549) < 0.002,
             qPrintable(QString::number(request.place.longitude)));
    QCOMPARE(request.altitude_metres, 520.0);
    QCOMPARE(QDate(request.year, request.month, request.day), QDate(2027, 3, 14));
    QCOMPARE(window->date_edit()->date(), QDate(2027, 3, 14));
    QVERIFY(window->place_label()->toolTip().startsWith("Munich, Bavaria, Germany"));
    QVERIFY(window->head()->toolTip().startsWith("Night of 2027-03-14 at Munich, Bavaria, Germany"));
    QVERIFY(window->head()->text().startsWith(
        "From 2027-03-14T12:00:00+01:00 to 2027-03-15T12:00:00+01:00\nSun: sets "));
    QVERIFY(window->table()->rowCount() > 0);

    // The form now names the zone: no dialog, the form's new Date.
    testing::SetBoxText(*form_, "EDIT33", "15");
    {
      testing::DialogAnswer answer(testing::Reply::Cancel());
      Tonight()->trigger();
      QVERIFY2(Planned(window), qPrintable(window->status()->toolTip()));
      QCOMPARE(answer.answered(), 0);
    }
    QCOMPARE(Window(), window);  // one window
    QCOMPARE(window->date_edit()->date(), QDate(2027, 3, 15));
    testing::SetBoxText(*form_, "EDIT33", "14");
    Tonight()->trigger();
    QVERIFY(Planned(window));
  }

  // Bodies ticked with the keyboard, a row of coordinates typed, Plan: the
  // table holds the rows the plan layer gives for the same request, cell for
  // cell, in its order of begin.
  void tickedBodiesGiveThePlanLayersRows() {
    QtTonightWindow* window = Window();
    QVERIFY(window);
    QtBodyChooser* bodies = window->bodies();
    bodies->SetTicked({"Moon", "Jupiter", "Mars"});
    // Venus and Sirius by the keyboard: found, selected, Space.
    QTreeWidget* tree = bodies->tree();
    tree->setFocus();
    for (const char* name : {"Venus", "Sirius"}) {
      if (QString(name) == "Sirius") QTest::keyClicks(bodies->search(), "siri");
      QTreeWidgetItem* item = bodies->ItemNamed(name);
      QVERIFY(item);
      QVERIFY(!item->isHidden());
      tree->setCurrentItem(item, 0);
      QTest::keyClick(tree, Qt::Key_Space);
      QCOMPARE(item->checkState(0), Qt::Checked);
    }
    bodies->search()->clear();
    // A star by coordinates: the row's name typed into its editor.
    QTest::mouseClick(bodies->add_row_button(), Qt::LeftButton);
    QLineEdit* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    QVERIFY(tree->isAncestorOf(editor));
    QTest::keyClicks(editor, "M42");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::sendPostedEvents();  // the editor's data is committed by a queued call
    QTreeWidgetItem* m42 = bodies->ItemNamed("M42");
    QVERIFY(m42);
    m42->setText(1, "05:35:17.3");
    m42->setText(2, "-05:23:28");
    QCOMPARE(bodies->TickedNames(), QStringList({"Moon", "Venus", "Mars", "Jupiter", "Sirius", "M42"}));
    const int plans = window->plans_made();
    QTest::mouseClick(window->plan_button(), Qt::LeftButton);
    QVERIFY2(Planned(window), qPrintable(window->status()->toolTip()));
    QCOMPARE(window->plans_made(), plans + 1);

    plan::NightRequest request = window->request();
    QCOMPARE(request.bodies.size(), std::size_t(6));
    request.workers = 0;  // on every processor, as quorvel-plan makes it
    const plan::NightResult alone = plan::PlanNight(request);
    QVERIFY2(alone.night, alone.error.c_str());
    const plan::NightPlan expected = plan::ApplyLimits(*alone.night, window->limits()->limits());
    const std::vector<plan::PlanRow> rows = plan::Rows(expected, plan::SortBy::kBegin);
    QTableWidget* table = window->table();
    QCOMPARE(table->rowCount(), static_cast<int>(rows.size()));
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const std::vector<plot::PlanCell> cells = plot::RowCells(*alone.night, rows[r]);
      for (int c = 0; c < plot::kPlanColumns; ++c)
        QVERIFY2(CellText(table, int(r), c) == cells[std::size_t(c)].text,
                 qPrintable(QString("row %1 column %2: %3, the plan layer %4")
                                .arg(r)
                                .arg(c)
                                .arg(CellText(table, int(r), c), cells[std::size_t(c)].text)));
    }
    QCOMPARE(plan::PlanCsv(*window->night(), window->night_plan()),
             plan::PlanCsv(*alone.night, expected));
    // Sorted by another column, by its values.
    const int hours = static_cast<int>(plot::PlanColumn::kHours);
    table->sortByColumn(hours, Qt::DescendingOrder);
    double previous = 1e9;
    for (int t = 0; t < table->rowCount(); ++t) {
      const QString text = CellText(table, t, hours);
      if (text.isEmpty()) continue;
      QVERIFY2(text.toDouble() <= previous, qPrintable(text));
      previous = text.toDouble();
    }
    table->sortByColumn(static_cast<int>(plot::PlanColumn::kBegins), Qt::AscendingOrder);
  }

  // "Target List..." through the real open dialog: the file's stars ticked
  // under a group of their own; a bad line and a FIFO told as they come.
  void targetListThroughTheOpenDialog() {
    QtTonightWindow* window = Window();
    QVERIFY(window);
    QtBodyChooser* bodies = window->bodies();
    const std::string list = dir_.Write("targets.csv",
                                        "name,ra,dec\n# two clusters\n"
                                        "M45,03:47:24,+24:07:00\n\"NGC 869\",02:19:00,+57:08:00,0,0\n");
    const std::string bad = dir_.Write("bad.csv", "M45,03:47:24\n");
    const std::string fifo = dir_.File("fifo.csv");
    QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
    QSignalSpy told(bodies, &QtBodyChooser::told);
    for (const std::string& path : {bad, fifo, list}) {
      testing::DialogAnswer answer(testing::Reply::Path(QString::fromStdString(path)));
      QTest::mouseClick(bodies->target_list_button(), Qt::LeftButton);
      QCOMPARE(testing::AnsweredTitle(answer), QString("Open Target List"));
    }
    QCOMPARE(told.size(), 3);
    QCOMPARE(told[0][0].toString(),
             QString::fromStdString(bad) + ":1: not name, ra, dec[, pm_ra, pm_dec] but 2 cells");
    QVERIFY2(told[1][0].toString().contains("FIFO"), qPrintable(told[1][0].toString()));
    QCOMPARE(told[2][0].toString(), "Added 2 stars from " + QString::fromStdString(list));
    QTreeWidgetItem* m45 = bodies->ItemNamed("M45");
    QVERIFY(m45);
    QCOMPARE(m45->parent()->text(0), QString("Target list targets.csv (2 stars)"));
    QCOMPARE(m45->checkState(0), Qt::Checked);
    QCOMPARE(m45->text(1), QString("03:47:24.0"));
    QString why;
    const std::optional<std::vector<plan::BodySpec>> specs = bodies->Bodies(&why);
    QVERIFY2(specs, qPrintable(why));
    QCOMPARE(specs->back().name, std::string("NGC 869"));
    // The list goes as a whole.
    bodies->tree()->setCurrentItem(m45->parent());
    QTest::mouseClick(bodies->remove_row_button(), Qt::LeftButton);
    QVERIFY(!bodies->ItemNamed("M45"));
  }

  // A Date that is no calendar day: told in a message box, nothing planned.
  void aDateThatIsNoDayIsTold() {
    const int plans = Window()->plans_made();
    testing::SetBoxText(*form_, "EDIT32", "2023");
    qobject_cast<QComboBox*>(form_->Control("COMBO1"))->setCurrentIndex(1);
    testing::SetBoxText(*form_, "EDIT33", "29");
    {
      testing::DialogAnswer answer(testing::Reply::Key(Qt::Key_Return));
      Tonight()->trigger();
      QCOMPARE(testing::AnsweredTitle(answer), QString("Tonight"));
      QCOMPARE(answer.seen()[0].text,
               QString("The night cannot be planned: the Date 2023/Feb/29 is no calendar "
                       "day, so the zone's offset on it is not known."));
    }
    QCOMPARE(Window()->plans_made(), plans);
    testing::SetBoxText(*form_, "EDIT32", "2027");
    qobject_cast<QComboBox*>(form_->Control("COMBO1"))->setCurrentIndex(2);
    testing::SetBoxText(*form_, "EDIT33", "14");
  }

  // The limits draw again at once from the kept samples: no plan, the runs'
  // files as they were; the windows, the table and the chart follow.
  void aLimitChangeDrawsAgainWithoutRuns() {
    QtTonightWindow* window = Window();
    QVERIFY(window && window->night());
    const int plans = window->plans_made();
    const std::string folder = window->night()->folder->path();
    const auto files = FilesOf(folder);
    QVERIFY(files.size() >= 12);
    window->chart()->repaint();
    const QImage before = window->chart()->picture();
    const QString csv_before =
        QString::fromStdString(plan::PlanCsv(*window->night(), window->night_plan()));

    QDoubleSpinBox* altitude = window->limits()->min_altitude();
    altitude->setFocus();
    altitude->selectAll();
    QTest::keyClicks(altitude, "10");
    QTest::keyClick(altitude, Qt::Key_Return);
    QCOMPARE(window->night_plan().limits.min_altitude, 10.0);
    QComboBox* dark = window->limits()->darkness();
    dark->setFocus();
    QTest::keyClick(dark, Qt::Key_Down);  // nautical -> astronomical
    QCOMPARE(window->night_plan().limits.dark, plan::Darkness::kAstronomical);
    QDoubleSpinBox* moon = window->limits()->moon_distance();
    moon->setFocus();
    moon->selectAll();
    QTest::keyClicks(moon, "30");
    QTest::keyClick(moon, Qt::Key_Return);
    QCOMPARE(window->night_plan().limits.moon_distance, 30.0);

    QCOMPARE(window->plans_made(), plans);
    QCOMPARE(FilesOf(folder), files);
    const plan::NightPlan expected = plan::ApplyLimits(*window->night(), window->limits()->limits());
    QCOMPARE(plan::PlanCsv(*window->night(), window->night_plan()),
             plan::PlanCsv(*window->night(), expected));
    QVERIFY(QString::fromStdString(plan::PlanCsv(*window->night(), expected)) != csv_before);
    QCOMPARE(window->table()->rowCount(),
             static_cast<int>(plan::Rows(expected, plan::SortBy::kBegin).size()));
    window->chart()->repaint();
    QVERIFY(window->chart()->picture() != before);
    // The chart draws the minimum altitude where the spin box says: a dashed
    // line of its colour across the plot (a curve crosses a row in a few
    // pixels only); near enough, as smoothing blends its edges.
    const QImage& picture = window->chart()->picture();
    const QPointF line = plot::LayoutNightChart(*window->night(), QRectF(window->chart()->rect()))
                             .Point(window->night()->SampleTime(1), 10);
    const qreal ratio = picture.devicePixelRatio();
    const QColor red = plot::kMinimumAltitudeColour;
    int most = 0;
    for (int dy = -2; dy <= 2; ++dy) {
      int count = 0;
      for (int x = 0; x < picture.width(); ++x) {
        const QColor c = picture.pixelColor(x, int(line.y() * ratio) + dy);
        if (std::abs(c.red() - red.red()) <= 24 && std::abs(c.green() - red.green()) <= 24 &&
            std::abs(c.blue() - red.blue()) <= 24)
          ++count;
      }
      most = std::max(most, count);
    }
    QVERIFY2(most > picture.width() / 4, qPrintable(QString::number(most)));
    window->limits()->SetLimits(plan::Limits{});
    QCOMPARE(window->plans_made(), plans);
  }

  // A click on a row picks out its body's curve; a click on a curve selects
  // the body's first row.  The arrow keys on the chart go from body to body.
  void rowAndCurveSelectEachOther() {
    QtTonightWindow* window = Window();
    QVERIFY(window && window->night());
    const std::size_t jupiter = BodyIndex(window, "Jupiter");
    QVERIFY(jupiter < window->night_plan().bodies.size());
    const int jupiter_row = RowOfBody(window, "Jupiter");
    QVERIFY(jupiter_row >= 0);
    ClickRow(window, jupiter_row);
    QCOMPARE(window->chart()->selected(), std::optional<std::size_t>(jupiter));

    // A body and a minute where its curve is at least 12 pixels from every
    // other's: a click there (2 pixels off the curve) selects it.
    const plan::Night& night = *window->night();
    const std::size_t count = window->night_plan().bodies.size();
    std::optional<std::pair<std::size_t, std::size_t>> clear;
    for (std::size_t body = 0; body < count && !clear; ++body) {
      if (body == jupiter) continue;
      for (std::size_t i = 20; i + 20 < night.samples && !clear; i += 10) {
        const QPointF p = window->chart()->PointOf(body, i);
        if (!window->chart()->rect().adjusted(60, 20, -20, -45).contains(p.toPoint())) continue;
        bool apart = true;
        for (std::size_t b = 0; b < count && apart; ++b)
          for (std::size_t j = i - 20; b != body && j <= i + 20 && apart; ++j)
            if (QLineF(window->chart()->PointOf(b, j), p).length() < 12) apart = false;
        if (apart) clear.emplace(body, i);
      }
    }
    QVERIFY(clear);
    const std::size_t picked = clear->first;
    QTest::mouseClick(window->chart(), Qt::LeftButton, Qt::NoModifier,
                      window->chart()->PointOf(picked, clear->second).toPoint() + QPoint(0, 2));
    QCOMPARE(window->chart()->selected(), std::optional<std::size_t>(picked));
    const std::optional<std::size_t> row = window->PlanRowOf(window->table()->currentRow());
    QVERIFY(row);
    QCOMPARE(window->plan_rows()[*row].body, &window->night_plan().bodies[picked]);
    QCOMPARE(window->table()->currentRow(),
             RowOfBody(window,
                       QString::fromStdString(window->night_plan().bodies[picked].track->asked.name)));
    // A click far from every curve changes nothing.
    QTest::mouseClick(window->chart(), Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QCOMPARE(window->chart()->selected(), std::optional<std::size_t>(picked));
    // The keyboard: the next body.
    window->chart()->setFocus();
    QTest::keyClick(window->chart(), Qt::Key_Right);
    const std::size_t next = (picked + 1) % count;
    QCOMPARE(window->chart()->selected(), std::optional<std::size_t>(next));
    QCOMPARE(window->plan_rows()[*window->PlanRowOf(window->table()->currentRow())].body,
             &window->night_plan().bodies[next]);
    // A selection outlives a limit change.
    window->limits()->min_altitude()->setValue(20);
    QCOMPARE(window->chart()->selected(), std::optional<std::size_t>(next));
    window->limits()->SetLimits(plan::Limits{});
  }

  // The chart's polylines keep every minute's point within a tenth of a
  // pixel, with far fewer points than minutes.
  void curvesPassWithinATenthOfAPixelOfEveryMinute() {
    QtTonightWindow* window = Window();
    QVERIFY(window && window->night());
    const plan::Night& night = *window->night();
    const plot::NightChartLayout layout = plot::LayoutNightChart(night, QRectF(0, 0, 880, 400));
    for (const plan::BodyPlan& body : window->night_plan().bodies) {
      const std::vector<float>& elevation = body.track->elevation;
      const QPolygonF curve = plot::NightCurve(layout, night, elevation, 0, double(night.samples - 1));
      QVERIFY2(curve.size() * 3 < qsizetype(night.samples), qPrintable(QString::number(curve.size())));
      QCOMPARE(curve.front(), layout.Point(night.SampleTime(0), elevation.front()));
      QCOMPARE(curve.back(),
               layout.Point(night.SampleTime(double(night.samples - 1)), elevation.back()));
      double worst = 0;
      qsizetype segment = 0;
      for (std::size_t i = 0; i < night.samples; ++i) {
        const QPointF p = layout.Point(night.SampleTime(double(i)), elevation[i]);
        while (segment + 2 < curve.size() && curve[segment + 1].x() < p.x()) ++segment;
        const QPointF a = curve[segment], b = curve[segment + 1];
        const QPointF ab = b - a;
        const double t =
            std::clamp(QPointF::dotProduct(p - a, ab) / QPointF::dotProduct(ab, ab), 0.0, 1.0);
        worst = std::max(worst, QLineF(p, a + t * ab).length());
      }
      QVERIFY2(worst <= 0.1 + 1e-9,
               qPrintable(QString("%1: %2 px").arg(body.track->asked.name.c_str()).arg(worst)));
    }
  }

  // Each export once through the real dialog, the path typed as a user types it.
  void exportsThroughTheFileDialog() {
    QtTonightWindow* window = Window();
    QVERIFY(window && window->night());
    const std::string csv = plan::PlanCsv(*window->night(), window->night_plan());
    for (const char* name : {"night.csv", "night.png", "night.svg", "night.pdf", "night.ics"}) {
      const QString path = Path(name);
      testing::DialogAnswer answer([&](QWidget* modal) { return SaveOrPrintTo(path, modal); });
      QTest::mouseClick(window->export_button(), Qt::LeftButton);
      QCOMPARE(testing::AnsweredTitle(answer), QString("Export the Night"));
      QCOMPARE(window->status()->toolTip(), "Saved " + path);
    }
    QCOMPARE(Read(dir_.File("night.csv")), csv);
    const QImage png(Path("night.png"));
    QCOMPARE(png.size(), plot::kDefaultNightChartSize);
    QVERIFY(Read(dir_.File("night.svg")).find("<svg") != std::string::npos);
    QCOMPARE(Read(dir_.File("night.pdf")).substr(0, 5), std::string("%PDF-"));
    const std::string ics = Read(dir_.File("night.ics"));
    std::size_t windows = 0, events = 0;
    for (const plan::BodyPlan& body : window->night_plan().bodies) windows += body.windows.size();
    for (std::size_t at = ics.find("BEGIN:VEVENT"); at != std::string::npos;
         at = ics.find("BEGIN:VEVENT", at + 1))
      ++events;
    QCOMPARE(events, windows);
    QVERIFY(ics.find("TZID:/freeassociation.sourceforge.net/Europe/Berlin") != std::string::npos);
    // A name without an ending takes the chosen filter's.
    {
      testing::DialogAnswer answer([&](QWidget* modal) { return SaveOrPrintTo(Path("plain"), modal); });
      QTest::mouseClick(window->export_button(), Qt::LeftButton);
      QCOMPARE(testing::AnsweredTitle(answer), QString("Export the Night"));
    }
    QCOMPARE(Read(dir_.File("plain.csv")), csv);
  }

  // "Print..." through the real print dialog, printing to a file typed into it.
  void printsThroughThePrintDialog() {
    QtTonightWindow* window = Window();
    QVERIFY(window && window->night());
    const QString printed = Path("printed.pdf");
    {
      testing::DialogAnswer answer([&](QWidget* modal) { return SaveOrPrintTo(printed, modal); });
      QTest::mouseClick(window->print_button(), Qt::LeftButton);
      QCOMPARE(testing::AnsweredTitle(answer), QString("Print the Night"));
    }
    QCOMPARE(window->status()->toolTip(), "Printed to " + printed);
    const std::string pdf = Read(printed.toStdString());
    QCOMPARE(pdf.substr(0, 5), std::string("%PDF-"));
    // The locale's paper, portrait: the page Export writes as PDF too.
    const QSizeF paper = plot::PaperOf(QLocale()).size(QPageSize::Point);
    const std::string box = "/MediaBox [0 0 " + QString::number(paper.width(), 'f', 6).toStdString() +
                            " " + QString::number(paper.height(), 'f', 6).toStdString() + "]";
    QVERIFY2(pdf.find(box) != std::string::npos, box.c_str());
    QVERIFY2(Read(dir_.File("night.pdf")).find(box) != std::string::npos, box.c_str());
  }

  // Ctrl+C on the table copies the selected rows, a heading first.
  void ctrlCCopiesTheSelectedRows() {
    QtTonightWindow* window = Window();
    QVERIFY(window && window->night());
    QApplication::clipboard()->setText("probe");
    if (QApplication::clipboard()->text() != "probe") QSKIP("no clipboard here");
    QTableWidget* table = window->table();
    window->activateWindow();  // keys and shortcuts go to the active window
    QVERIFY(QTest::qWaitForWindowActive(window));
    ClickRow(window, 0);
    table->setFocus();
    QTest::keyClick(table, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith("Body\tRise\tTransit\t"));
    for (int r = 0; r < 2; ++r) {
      QStringList cells;
      for (int c = 0; c < table->columnCount(); ++c) cells << CellText(table, r, c);
      QCOMPARE(lines[r + 1], cells.join('\t'));
    }
  }

  // "Sky Track" on a row opens that body's run (the one holding the window's
  // best moment) in the Sky Track window; a new plan keeps its file.
  void skyTrackOpensTheRowsRun() {
    QtTonightWindow* window = Window();
    QVERIFY(window && window->night());
    const int row = RowOfBody(window, "Jupiter");
    QVERIFY(row >= 0);
    ClickRow(window, row);
    QTest::mouseClick(window->sky_track_button(), Qt::LeftButton);
    QtSkyTrackWindow* track = SkyTrackWindowOf(frame_.get());
    QVERIFY(track);
    QVERIFY(track->isVisible());
    QVERIFY(track->has_picture());
    const plan::PlanRow& shown = window->plan_rows()[*window->PlanRowOf(row)];
    QVERIFY(shown.window);
    const plan::BodyTrack& body = *shown.body->track;
    std::string path;
    for (const plan::BodyRun& run : body.runs)
      if (run.first_line <= shown.window->best) path = run.record.path;
    QVERIFY(track->windowTitle().contains("Planet Jupiter"));
    QVERIFY2(track->windowTitle().endsWith(QString::fromStdString(fs::path(path).filename().string())),
             qPrintable(track->windowTitle()));
    QVERIFY(track->events()->rowCount() > 0);
    // A new plan: the shown run's file stays.
    QTest::mouseClick(window->plan_button(), Qt::LeftButton);
    QVERIFY(Planned(window));
    QVERIFY(window->night()->folder->path() != fs::path(path).parent_path().string());
    QVERIFY(fs::exists(path));
    track->close();
  }

  // Every control tells a screen reader its name; Tab reaches every one.
  void everyControlIsNamedAndReachedByTab() {
    QtTonightWindow* window = Window();
    QVERIFY(window);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    QStringList unnamed;
    QList<QWidget*> controls;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
      if (!widget->isVisible() || !(widget->focusPolicy() & Qt::TabFocus) || !widget->isEnabled())
        continue;
      if (qobject_cast<QLineEdit*>(widget) && qobject_cast<QAbstractSpinBox*>(widget->parentWidget()))
        continue;
      if (widget->window() != window) continue;
      controls << widget;
      QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(widget);
      if (!iface || iface->text(QAccessible::Name).trimmed().isEmpty())
        unnamed << widget->metaObject()->className() + QString(" ") + widget->objectName();
    }
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(", ")));
    QVERIFY(controls.size() >= 15);
    // Tab from the first control round to it again meets every control.
    window->place_button()->setFocus(Qt::TabFocusReason);
    QSet<QWidget*> met;
    for (int i = 0; i < 200; ++i) {
      QWidget* focus = QApplication::focusWidget();
      QVERIFY(focus);
      if (auto* spin = qobject_cast<QAbstractSpinBox*>(focus->parentWidget())) focus = spin;
      if (i > 0 && focus == window->place_button()) break;  // round
      met.insert(focus);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    QStringList missed;
    for (QWidget* control : controls)
      if (!met.contains(control))
        missed << control->metaObject()->className() + QString(" ") + control->objectName();
    QVERIFY2(missed.isEmpty(), qPrintable("not reached by Tab: " + missed.join(", ")));
  }

  // On 1920x1080 at scale 2 the window fits the screen's available area.
  void fitsTheScreenAtScaleTwo() {
    QtTonightWindow* window = Window();
    QVERIFY(window);
    QScreen* screen = window->screen();
    QVERIFY(screen);
    QCOMPARE(screen->devicePixelRatio(), 2.0);
    const QRect area = screen->availableGeometry();
    QVERIFY2(area.contains(window->frameGeometry()),
             qPrintable(QString("%1,%2 %3x%4")
                            .arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y())
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())));
    QVERIFY(window->minimumSizeHint().width() <= area.width());
    QVERIFY(window->minimumSizeHint().height() <= area.height());
    // The chart is drawn at the screen's pixels.
    window->chart()->repaint();
    QCOMPARE(window->chart()->picture().size(), window->chart()->size() * 2);
  }

  // A night opened for a place and a date (as a window of many nights opens
  // one): Helsinki at midsummer has no nautical darkness, so no window.
  void opensANightItIsGiven() {
    QtTonightWindow* window = Window();
    QVERIFY(window);
    Place helsinki;
    helsinki.name = "Helsinki";
    helsinki.zone = "Europe/Helsinki";
    helsinki.latitude = 60.16952;
    helsinki.longitude = 24.93545;
    window->bodies()->SetTicked({"Moon", "Venus", "Vega"});
    window->OpenNight(helsinki, 0, 2027, 6, 21);
    QVERIFY(Planned(window));
    QCOMPARE(window->request().place.zone, std::string("Europe/Helsinki"));
    QCOMPARE(window->table()->rowCount(), 3);
    for (int t = 0; t < 3; ++t) QCOMPARE(CellText(window->table(), t, 5), QString("no window"));
    // With no condition on the Sun, Vega (circumpolar there) has its window.
    QComboBox* dark = window->limits()->darkness();
    dark->setCurrentIndex(dark->findData(int(plan::Darkness::kAny)));
    const int vega = RowOfBody(window, "Vega");
    QVERIFY(vega >= 0);
    QVERIFY(CellText(window->table(), vega, 5) != "no window");
    window->limits()->SetLimits(plan::Limits{});
  }
};

QUORVEL_QT_TEST_MAIN(TonightWindowTest)
#include "tonight_window_test.moc"
