// After an output run in the real window, headless, on a 1920x1080 screen at
// scale 2 (960x540 in the toolkit's pixels): the status line under the form
// says what was written and opens the Sky Track window, which fits the
// screen, names the body (and the planet the rows were filled for), lists the
// file's events (copyable as text), follows the next run, saves the lines as
// CSV and the picture as PDF through the real file dialog, and prints through
// the real print dialog.
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPrintDialog>
#include <QScreen>
#include <QStatusBar>
#include <QTest>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "gui/qt_almanac_dialog.h"
#include "gui/qt_main_window.h"
#include "gui/qt_menu_bar.h"
#include "gui/qt_program_procedures.h"
#include "gui/qt_sky_track_window.h"
#include "gui/qt_status_line.h"
#include "procedures/startup.h"
#include "runtime/files.h"
#include "tests/support/fake_platform.h"
#include "tests/support/dialog_answer.h"
#include "tests/support/qt_test_main.h"
#include "tests/support/test_support.h"
#include "track/events.h"

using namespace qv;

namespace {

// The screen of the program: 1920x1080 at scale 2, set before the
// application starts (the offscreen platform reads its screens from a file).
const bool kLargeScreenAtScaleTwo = [] {
  const std::filesystem::path config = std::filesystem::temp_directory_path() /
                                       ("quorvel-screen-" + std::to_string(::getpid()) + ".json");
  std::ofstream(config)
      << R"({"screens": [{"name": "wide", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
      << R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
  qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config.string()).c_str());
  qputenv("QT_SCALE_FACTOR", "2");
  return true;
}();

// The answer to a Save or Print dialog: a file dialog gets the whole path
// typed into its name box; the print dialog (no print server here) offers
// printing to a file: the path is typed into its file box and Enter pressed.
// No path: Escape.
testing::Reply SaveOrPrintTo(const QString& path, QWidget* modal) {
  if (path.isEmpty()) return testing::Reply::Cancel();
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

// The one dialog `answer` answered: its title, or what went wrong.
std::string Read(const std::string& path, std::size_t limit = std::string::npos) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return bytes.substr(0, limit);
}

}  // namespace

class SkyTrackEventsTest : public QObject {
  Q_OBJECT

 private:
  testing::TempDir dir_{"quorvel-ui-events"};
  testing::FakePlatform platform_;
  QtMainWindow* form_ = nullptr;
  std::unique_ptr<QtFramedWindow> frame_;

  void Type(const char* box, const std::string& text) {
    qobject_cast<QLineEdit*>(form_->Control(box))->setText(QString::fromStdString(text));
  }
  std::string Output(const std::string& name) {
    const std::string path = (dir_.path() / name).string();
    Type("EDIT29", path);
    QTest::mouseClick(form_->Control("BUTTON3"), Qt::LeftButton);
    return path;
  }
  QtStatusLine* Status() { return qobject_cast<QtStatusLine*>(frame_->statusBar()); }

 private slots:
  void initTestCase() {
    QVERIFY(kLargeScreenAtScaleTwo);
    QCOMPARE(QGuiApplication::primaryScreen()->availableGeometry().size(), QSize(960, 540));
    LastOutputRun().reset();
    auto* form = new QtMainWindow(ProgramProcedures(), &platform_);
    form_ = form;
    StartUp(*form_);
    frame_ = std::make_unique<QtFramedWindow>(form);
    frame_->show();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
  }
  void cleanupTestCase() {
    if (QtSkyTrackWindow* window = SkyTrackWindowOf(frame_.get())) window->close();
    frame_.reset();
    CloseFiles({});
  }

  // Sirius from the Date of the form, every hour: the line says how many
  // lines went where, with the first and last stamps.
  void statusLineSaysWhatTheRunWrote() {
    QVERIFY(Status());
    QCOMPARE(Status()->text()->text(), QString());
    QVERIFY(!Status()->sky_track_button()->isEnabled());
    QTest::mouseClick(form_->Control("RADIO3"), Qt::LeftButton);  // a fixed star
    Type("EDIT6", "6");
    Type("EDIT7", "45");
    Type("EDIT8", "-16");
    Type("EDIT9", "43");
    qobject_cast<QComboBox*>(form_->Control("COMBO2"))->setCurrentIndex(0);  // "60"
    const std::string path = Output("sirius.txt");
    QTRY_VERIFY_WITH_TIMEOUT(Status()->sky_track_button()->isEnabled(), 30000);
    track::OutputFile file;
    track::ReadError error;
    QVERIFY(track::ReadOutputFile(path, file, error));
    const track::Sample &first = file.samples.front(), &last = file.samples.back();
    char expected[512];
    std::snprintf(expected, sizeof expected, "Wrote 26 lines to %s (%s/%d %d:%02d \u2013 %s/%d %d:%02d)",
                  path.c_str(), track::MonthName(first.month).data(), int(first.day), int(first.hour),
                  int(first.minute), track::MonthName(last.month).data(), int(last.day), int(last.hour),
                  int(last.minute));
    QCOMPARE(Status()->text()->text(), QString::fromUtf8(expected));
  }

  // The button shows the run: the window fits the screen with its buttons,
  // names the body, and lists the events of the file, copyable as text.
  void skyTrackButtonShowsTheRunAndItsEvents() {
    QTest::mouseClick(Status()->sky_track_button(), Qt::LeftButton);
    QtSkyTrackWindow* window = SkyTrackWindowOf(frame_.get());
    QVERIFY(window);
    QVERIFY(QTest::qWaitForWindowActive(window));
    const QRect area = window->screen()->availableGeometry();
    QVERIFY2(area.contains(window->frameGeometry()),
             qPrintable(QString("%1x%2 at %3,%4")
                            .arg(window->frameGeometry().width())
                            .arg(window->frameGeometry().height())
                            .arg(window->frameGeometry().x())
                            .arg(window->frameGeometry().y())));
    for (QWidget* button :
         {static_cast<QWidget*>(window->save_button()), static_cast<QWidget*>(window->print_button()),
          static_cast<QWidget*>(window->events())})
      QVERIFY(area.contains(QRect(button->mapToGlobal(QPoint(0, 0)), button->size())));
    QCOMPARE(window->windowTitle(), QString("Sky Track - Fixed Star - sirius.txt"));

    track::OutputFile file;
    track::ReadError error;
    QVERIFY(track::ReadOutputFile((dir_.path() / "sirius.txt").string(), file, error));
    const track::EventTable table =
        track::FindEvents(file, CoordinateOption::kZenithSouth, TargetKind::kFixedStar);
    QTableWidget* events = window->events();
    QVERIFY(table.events.size() >= 2);  // a rise or set, and the transit
    QCOMPARE(events->rowCount(), int(table.events.size()));
    for (int row = 0; row < events->rowCount(); ++row) {
      const track::EventCells cells = track::CellsOf(table.events[row]);
      QCOMPARE(events->item(row, 2)->text(), QString::fromStdString(cells.event));
      QCOMPARE(events->item(row, 1)->text(), QString::fromStdString(cells.time).trimmed());
    }
    // The click on the form's "Sky Track" button may hand the activation back to the
    // form's window after the track window took it: the keys wait for the track window.
    window->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == window, 30000);
    events->selectRow(0);
    events->setFocus();
    QTest::keyClick(events, Qt::Key_C, Qt::ControlModifier);
    const QStringList copied = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    QCOMPARE(copied.size(), 2);
    QCOMPARE(copied[0], QString("Date\tLocal time\tEvent\tAzimuth\tElevation"));
    QVERIFY2(copied[1].startsWith(events->item(0, 0)->text() + "\t" + events->item(0, 1)->text() + "\t" +
                                  events->item(0, 2)->text()),
             qPrintable(copied[1]));
  }

  // The open window takes the next run's file, its comment in the title.
  void windowFollowsTheNextRun() {
    QtSkyTrackWindow* window = SkyTrackWindowOf(frame_.get());
    QVERIFY(window && window->isVisible());
    Type("EDIT28", "Sirius");
    Output("sirius-2.txt");
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(),
                              QString("Sky Track - Fixed Star: Sirius - sirius-2.txt"), 30000);
    QVERIFY(window->status()->text().contains("sirius-2.txt: 24 lines"));
    QTRY_VERIFY_WITH_TIMEOUT(Status()->text()->text().contains("sirius-2.txt"), 30000);
  }

  // "Save..." through the real dialog: the lines as CSV (with the year and
  // zone of the form), the picture as PDF.
  void savesCsvAndPdfThroughTheDialog() {
    QtSkyTrackWindow* window = SkyTrackWindowOf(frame_.get());
    QVERIFY(window);
    const QString csv = QString::fromStdString((dir_.path() / "sirius.csv").string());
    {
      testing::DialogAnswer answer([&](QWidget* modal) { return SaveOrPrintTo(csv, modal); });
      QTest::mouseClick(window->save_button(), Qt::LeftButton);
      QCOMPARE(testing::AnsweredTitle(answer), QString("Save Picture"));
    }
    const std::string table = Read(csv.toStdString(), 400);
    QVERIFY2(table.rfind("local,utc,direction_deg,", 0) == 0, table.c_str());
    // The form's zone (+9) is the offset, and the UTC cell is there.
    QVERIFY2(table.find("T09:00+09:00,") != std::string::npos, table.c_str());
    QVERIFY2(table.find("T00:00Z,") != std::string::npos, table.c_str());
    const QString pdf = QString::fromStdString((dir_.path() / "sirius.pdf").string());
    {
      testing::DialogAnswer answer([&](QWidget* modal) { return SaveOrPrintTo(pdf, modal); });
      QTest::mouseClick(window->save_button(), Qt::LeftButton);
      QVERIFY2(answer.answered() == 1 && answer.failures().isEmpty(),
               qPrintable(testing::AnsweredTitle(answer)));
    }
    QCOMPARE(Read(pdf.toStdString(), 5), std::string("%PDF-"));
  }

  // "Print..." opens the print dialog; Escape prints nothing, printing to a
  // file typed into it writes the page.
  void printsThroughThePrintDialog() {
    QtSkyTrackWindow* window = SkyTrackWindowOf(frame_.get());
    QVERIFY(window);
    {
      testing::DialogAnswer cancel(testing::Reply::Cancel());
      QTest::mouseClick(window->print_button(), Qt::LeftButton);
      QCOMPARE(testing::AnsweredTitle(cancel), QString("Print Sky Track"));
    }
    QVERIFY(!window->status()->text().startsWith("Printed"));
    const QString printed = QString::fromStdString((dir_.path() / "printed.pdf").string());
    {
      testing::DialogAnswer answer([&](QWidget* modal) { return SaveOrPrintTo(printed, modal); });
      QTest::mouseClick(window->print_button(), Qt::LeftButton);
      QVERIFY2(answer.answered() == 1 && answer.failures().isEmpty(),
               qPrintable(testing::AnsweredTitle(answer)));
    }
    QVERIFY2(window->status()->text().startsWith("Printed"), qPrintable(window->status()->text()));
    QCOMPARE(Read(printed.toStdString(), 5), std::string("%PDF-"));
  }

  // Rows filled for Jupiter name it in the title; rows changed by hand
  // afterwards are no longer Jupiter's.
  void theFilledPlanetIsNamed() {
    QtSkyTrackWindow* window = SkyTrackWindowOf(frame_.get());
    QVERIFY(window);
    QTest::mouseClick(form_->Control("RADIO7"), Qt::LeftButton);  // a planet
    Type("EDIT28", "");
    bool filled = false;
    testing::DialogAnswer answer(testing::Reply::Act([&](QWidget* modal) {
      auto* dialog = qobject_cast<QtAlmanacDialog*>(modal);
      if (!dialog) return QTest::keyClick(modal, Qt::Key_Escape);
      filled = true;
      dialog->planet_list()->setCurrentText("Jupiter");
      QTest::keyClick(dialog, Qt::Key_Return);  // Enter: Fill
    }));
    frame_->menuBar()->findChild<QAction*>("FILLROWS")->trigger();
    QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
    QVERIFY(filled);
    Output("jupiter.txt");
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QString("Sky Track - Planet Jupiter - jupiter.txt"),
                              30000);
    Type("EDIT7", "0");  // a row typed by hand
    Output("by-hand.txt");
    QTRY_COMPARE_WITH_TIMEOUT(window->windowTitle(), QString("Sky Track - Planet - by-hand.txt"), 30000);
  }
};

QUORVEL_QT_TEST_MAIN(SkyTrackEventsTest)

#include "sky_track_events_test.moc"
