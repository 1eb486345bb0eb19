// After an output run in the real window, headless, on a 1920x1080 screen at
// scale 2 (960x540 in the toolkit's pixels): the status line under the form
// says what was written and opens the Sky Track window, which fits the
// screen, names the body (and the planet the rows were filled for), lists the
// file's events (copyable as text, the columns as wide as their contents),
// paints its chart in the screen's device pixels, closes on Esc and Ctrl+W,
// lets Tab leave the table, tells a screen reader what it is, follows the
// next run, saves the lines as CSV and the page of paper as PDF through the
// real file dialog, and prints through the real print dialog, which starts
// on a file beside the output file.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMenuBar>
#include <QPrintDialog>
#include <QRegularExpression>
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

// The first page's media box of a PDF file (width x height in points), as Qt
// writes it: "/MediaBox [0 0 842.000000 595.000000]".
QSizeF MediaBox(const QString& path) {
  static const QRegularExpression box(R"(/MediaBox \[0 0 ([0-9.]+) ([0-9.]+)\])");
  const QRegularExpressionMatch m = box.match(QString::fromLatin1(Read(path.toStdString())));
  return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

QString NameOf(QObject* object) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
  return iface ? iface->text(QAccessible::Name) : QString("(no interface)");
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
    // A4, whatever the machine's locale (the US one is the Letter case below).
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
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

  // At scale 2 the chart is painted in the screen's device pixels: its
  // picture is twice its size each way and says so.  Each column of the
  // table is as wide as its contents, the last one too (the room left over
  // stays blank): no value is spread far from its heading.
  void chartAtThePixelRatioAndColumnsAtTheirContents() {
    QtSkyTrackWindow* window = SkyTrackWindowOf(frame_.get());
    QVERIFY(window && window->isVisible());
    QtSkyTrackChart* chart = window->chart();
    QCOMPARE(chart->devicePixelRatioF(), 2.0);
    chart->repaint();
    QCOMPARE(chart->picture().devicePixelRatio(), 2.0);
    QCOMPARE(chart->picture().size(), chart->size() * 2);

    QTableWidget* events = window->events();
    QHeaderView* header = events->horizontalHeader();
    // Also after the window is resized (by the user, or the window manager
    // once it knows its frame), when a stretched column would widen.
    const QSize shown = window->size();
    window->resize(shown - QSize(100, 0));
    QTRY_COMPARE_WITH_TIMEOUT(window->size(), shown - QSize(100, 0), 30000);
    QCoreApplication::processEvents();  // the layout and the header's own resizing
    int used = 0;
    for (int column = 0; column < events->columnCount(); ++column) {
      const int contents = std::max(static_cast<QAbstractItemView*>(events)->sizeHintForColumn(column),
                                    header->sectionSizeHint(column));
      QCOMPARE(header->sectionSize(column), contents);
      used += header->sectionSize(column);
    }
    // The table is wider than its columns: a stretched last column would
    // have taken the rest.
    QVERIFY2(events->viewport()->width() > used + 100,
             qPrintable(QString("%1 of %2").arg(used).arg(events->viewport()->width())));
    window->resize(shown);
  }

  // Tab leaves the table; the arrows move inside it.
  void tabLeavesTheTableAndArrowsMoveInside() {
    QtSkyTrackWindow* window = SkyTrackWindowOf(frame_.get());
    QVERIFY(window);
    window->activateWindow();
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == window, 30000);
    QTableWidget* events = window->events();
    QVERIFY(events->rowCount() >= 2);
    events->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY_WITH_TIMEOUT(events->hasFocus(), 30000);
    events->setCurrentCell(0, 0);
    QTest::keyClick(events, Qt::Key_Down);
    QCOMPARE(events->currentRow(), 1);
    QVERIFY(events->hasFocus());
    QTest::keyClick(events, Qt::Key_Tab);
    QVERIFY(!events->hasFocus());
    QVERIFY(QApplication::focusWidget() && window->isAncestorOf(QApplication::focusWidget()));
    QCOMPARE(events->currentRow(), 1);  // Tab did not move inside the table
  }

  // What a screen reader meets: a frame named by the title (not a
  // "filler"), the list named by its caption with the chosen option as its
  // value, the chart named and described by what it draws of which file.
  void screenReaderMeetsAFrameANamedListAndADescribedChart() {
    QtSkyTrackWindow* window = SkyTrackWindowOf(frame_.get());
    QVERIFY(window);
    QAccessibleInterface* frame = QAccessible::queryAccessibleInterface(window);
    QVERIFY(frame);
    QCOMPARE(frame->role(), QAccessible::Window);
    QCOMPARE(frame->text(QAccessible::Name), window->windowTitle());
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(window->frame_list());
    QCOMPARE(list->role(), QAccessible::ComboBox);
    QCOMPARE(list->text(QAccessible::Name), QString("Coordinate for Output"));
    QCOMPARE(list->text(QAccessible::Value), QString("Zenithal(South=0deg)"));
    QAccessibleInterface* chart = QAccessible::queryAccessibleInterface(window->chart());
    QCOMPARE(chart->role(), QAccessible::Graphic);
    QCOMPARE(chart->text(QAccessible::Name), QString("Sky track chart"));
    QCOMPARE(chart->text(QAccessible::Description),
             QString("Sky chart and elevation chart of sirius.txt, Zenithal(South=0deg), Fixed Star."));
    QCOMPARE(NameOf(window->events()), QString("Events of the file"));
  }

  // A file deep in folders: the window's status line names its whole path
  // (shortened on the screen, whole in the tooltip), and the window does
  // not grow.
  void aLongPathNeverWidensTheWindow() {
    QtSkyTrackWindow* window = SkyTrackWindowOf(frame_.get());
    QVERIFY(window);
    const QSize size = window->size();
    std::filesystem::path deep = dir_.path();
    for (char letter : {'a', 'b', 'c'}) deep /= std::string(200, letter);
    std::filesystem::create_directories(deep);
    std::filesystem::copy_file(dir_.path() / "sirius.txt", deep / "sirius.txt");
    const QString path = QString::fromStdString((deep / "sirius.txt").string());
    QVERIFY(window->ShowFile(path));
    QVERIFY2(window->status()->text().startsWith(path + ": "), qPrintable(window->status()->text()));
    QVERIFY(window->status()->fontMetrics().horizontalAdvance(window->status()->text()) >
            2 * size.width());
    QCoreApplication::processEvents();  // the layout's answer to the new text
    QCOMPARE(window->size(), size);
    QVERIFY(window->screen()->availableGeometry().contains(window->frameGeometry()));
    window->status()->repaint();
    QCOMPARE(window->status()->toolTip(), window->status()->text());
  }

  // Esc and Ctrl+W close the window; the status line's button opens it
  // again.
  void escapeAndControlWClose() {
    for (const QKeyCombination key : {QKeyCombination(Qt::Key_Escape), Qt::CTRL | Qt::Key_W}) {
      QtSkyTrackWindow* window = SkyTrackWindowOf(frame_.get());
      QVERIFY(window);
      if (!window->isVisible()) QTest::mouseClick(Status()->sky_track_button(), Qt::LeftButton);
      QVERIFY(window->isVisible());
      window->activateWindow();
      QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeWindow() == window, 30000);
      QTest::keyClick(window->events(), key.key(), key.keyboardModifiers());
      QVERIFY2(!window->isVisible(), qPrintable(QKeySequence(key).toString()));
    }
    QTest::mouseClick(Status()->sky_track_button(), Qt::LeftButton);
    QtSkyTrackWindow* window = SkyTrackWindowOf(frame_.get());
    QVERIFY(QTest::qWaitForWindowActive(window));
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
    QCOMPARE(window->status()->text(), "Saved " + pdf);
    // A page of paper, not the picture's size: A4 landscape here, Letter
    // landscape under a US locale.
    QCOMPARE(MediaBox(pdf), QSizeF(842, 595));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QString letter = QString::fromStdString((dir_.path() / "sirius-letter.pdf").string());
    const bool saved = window->SavePicture(letter);
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QVERIFY(saved);
    QCOMPARE(MediaBox(letter), QSizeF(792, 612));
  }

  // "Print..." opens the print dialog, its file to print to beside the
  // output file; Escape prints nothing, printing to a file typed into it
  // writes the page of paper and says where it went.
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
    QString first_file;
    {
      testing::DialogAnswer answer([&](QWidget* modal) {
        if (auto* file = modal->findChild<QLineEdit*>("filename")) first_file = file->text();
        return SaveOrPrintTo(printed, modal);
      });
      QTest::mouseClick(window->print_button(), Qt::LeftButton);
      QVERIFY2(answer.answered() == 1 && answer.failures().isEmpty(),
               qPrintable(testing::AnsweredTitle(answer)));
    }
    // The window shows the last run's file, sirius-2.txt.
    QCOMPARE(first_file, QString::fromStdString((dir_.path() / "sirius-2.pdf").string()));
    QCOMPARE(window->status()->text(), "Printed to " + printed);
    QCOMPARE(Read(printed.toStdString(), 5), std::string("%PDF-"));
    QCOMPARE(MediaBox(printed), QSizeF(842, 595));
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
