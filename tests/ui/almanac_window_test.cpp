// The menu bar above MAINFORM and the "Fill the Rows" dialog, headless, with
// the real widgets: the controls keep their places, the dialog (answered by
// the test) fills the rows, and "Output" then writes the file quorvel-batch
// writes with "fill"; the about box names the libraries and the licence.
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QStatusBar>
#include <QTest>

#include <cfenv>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_session.h"
#include "form/control_table.h"
#include "gui/qt_almanac_dialog.h"
#include "gui/qt_main_window.h"
#include "gui/qt_menu_bar.h"
#include "gui/qt_program_procedures.h"
#include "gui/qt_status_line.h"
#include "procedures/startup.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "tests/support/dialog_answer.h"
#include "tests/support/fake_platform.h"
#include "tests/support/started_window.h"
#include "tests/support/test_support.h"
#include "tests/support/qt_test_main.h"

using namespace qv;

namespace {

using testing::MenuAction;

// The change events the row boxes and EDIT34 raise, in the order they ran
// (these boxes have no procedure of the program's own).
std::vector<std::string> g_changes;
template <int N>
void RecordChange(Form&) {
  g_changes.push_back("EDIT" + std::to_string(N));
}
const std::vector<ProcedureEntry>& ProceduresAndProbes() {
  static const std::vector<ProcedureEntry> table = [] {
    std::vector<ProcedureEntry> t = ProgramProcedures();
    static const std::vector<std::string> names = [] {
      std::vector<std::string> n;
      for (int box = 1; box <= 20; ++box) n.push_back("EDIT" + std::to_string(box));
      n.push_back("EDIT34");
      return n;
    }();
    const EventProcedure probes[] = {
        RecordChange<1>,  RecordChange<2>,  RecordChange<3>,  RecordChange<4>,  RecordChange<5>,
        RecordChange<6>,  RecordChange<7>,  RecordChange<8>,  RecordChange<9>,  RecordChange<10>,
        RecordChange<11>, RecordChange<12>, RecordChange<13>, RecordChange<14>, RecordChange<15>,
        RecordChange<16>, RecordChange<17>, RecordChange<18>, RecordChange<19>, RecordChange<20>,
        RecordChange<34>};
    for (std::size_t i = 0; i < names.size(); ++i)
      t.push_back({names[i].c_str(), EventKind::kChange, probes[i]});
    return t;
  }();
  return table;
}

}  // namespace

class AlmanacWindowTest : public QObject {
  Q_OBJECT

 private:
  testing::TempDir dir_{"quorvel-ui-almanac"};

 private slots:
  void initTestCase() { ResetFpu(); }
  void cleanupTestCase() { CloseFiles({}); }

  // The window grows by the menu bar only; every control keeps its place and
  // size in MAINFORM's client area.  Menus Almanac and Help, keyboard letters.
  void menuBarAboveMainform() {
    QtMainWindow bare;
    std::vector<QRect> places;
    for (const ControlEntry& control : MainFormControls())
      places.push_back(bare.Control(control.name)->geometry());

    auto* form = new QtMainWindow;
    const QSize client = form->size();
    const QPoint position = form->pos();
    QtFramedWindow frame(form);
    frame.show();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QMenuBar* bar = frame.menuBar();
    QCOMPARE(form->parentWidget(), &frame);
    QCOMPARE(form->geometry(), QRect(QPoint(0, bar->height()), client));
    // The status line under the form adds its height.
    QCOMPARE(frame.size(),
             QSize(client.width(), client.height() + bar->height() + frame.statusBar()->height()));
    QCOMPARE(frame.pos(), position);
    QCOMPARE(frame.windowTitle(), QString("quorvel"));
    for (std::size_t i = 0; i < places.size(); ++i)
      QCOMPARE(form->Control(MainFormControls()[i].name)->geometry(), places[i]);

    QStringList titles;
    for (QAction* menu : bar->actions()) titles << menu->text();
    QCOMPARE(titles, (QStringList{"&File", "&Almanac", "&Place", "&Date", "&View", "P&lan", "&Help"}));
    QCOMPARE(MenuAction(bar, "FILLROWS")->text(), QString("&Fill the Rows..."));
    QCOMPARE(MenuAction(bar, "ABOUT")->text(), QString("&About quorvel"));

    // Alt+A opens the Almanac menu; Esc closes the dialog without a change.
    form->Control("EDIT1")->setFocus();
    QTest::keyClick(&frame, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY_WITH_TIMEOUT(bar->activeAction() && bar->activeAction()->text() == "&Almanac", 30000);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    bool seen = false;
    testing::DialogAnswer answer([&](QWidget* modal) {
      seen = qobject_cast<QtAlmanacDialog*>(modal) != nullptr;
      return testing::Reply::Cancel();
    });
    MenuAction(bar, "FILLROWS")->trigger();
    QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
    QCOMPARE(answer.answered(), 1);
    QVERIFY(seen);
    QCOMPARE(form->Text("EDIT1"), std::string());
  }

  // Planet: Jupiter chosen in the dialog, the four dates and rows shown as
  // they will be typed, Fill; then Output writes what quorvel-batch writes.
  void dialogFillsTheRowsAsTheBatchFill() {
    testing::FakePlatform platform;
    auto* form = new QtMainWindow(ProceduresAndProbes(), &platform);
    QtFramedWindow frame(form);
    QVERIFY(testing::StartAndShow(frame, *form));
    QTest::mouseClick(form->Control("RADIO7"), Qt::LeftButton);
    g_changes.clear();  // RADIO7 set EDIT34
    testing::SetBoxText(*form, "EDIT32", "2027");
    qobject_cast<QComboBox*>(form->Control("COMBO2"))->setCurrentIndex(0);  // "60"
    const std::string window_file = (dir_.path() / "window.txt").string();
    testing::SetBoxText(*form, "EDIT29", window_file);

    std::vector<std::string> shown;
    QString rows_name;
    bool fill_default = false;
    testing::DialogAnswer answer(testing::Reply::Act([&](QWidget* modal) {
      auto* dialog = qobject_cast<QtAlmanacDialog*>(modal);
      if (!dialog) {
        QTest::keyClick(modal, Qt::Key_Escape);
        return;
      }
      shown.clear();
      dialog->planet_list()->setCurrentText("Jupiter");
      for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 6; ++column)
          shown.push_back(dialog->rows()->item(row, column)->text().toStdString());
      fill_default = dialog->fill_button()->isDefault() && dialog->fill_button()->isEnabled();
      rows_name = QAccessible::queryAccessibleInterface(dialog->rows())->text(QAccessible::Name);
      QTest::keyClick(dialog, Qt::Key_Return);  // Enter: Fill
    }));
    std::feclearexcept(FE_ALL_EXCEPT);
    MenuAction(frame.menuBar(), "FILLROWS")->trigger();
    QCOMPARE(std::fetestexcept(FE_ALL_EXCEPT), 0);  // nothing leaks into the program
    QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
    QCOMPARE(answer.answered(), 1);
    QVERIFY(fill_default);
    QCOMPARE(rows_name, QString("Rows to be filled"));  // a screen reader names the preview
    QCOMPARE(shown.size(), std::size_t{24});
    QCOMPARE(shown[0], std::string("UTC 0h, 2027/Dec/21st"));  // interval 10 from the Planet kind
    for (int row = 0; row < 4; ++row) {
      QCOMPARE(shown[6 * row], form->Text("TEXT" + std::to_string(row + 1)));
      for (int box = 1; box <= 5; ++box)
        QCOMPARE(shown[6 * row + box], form->Text("EDIT" + std::to_string(5 * row + box)));
    }
    QCOMPARE(form->Text("EDIT34"), std::string("71492"));
    // Each box raised its change event, as typing does, in the order typed.
    std::vector<std::string> typed;
    for (int box = 1; box <= 20; ++box) typed.push_back("EDIT" + std::to_string(box));
    typed.push_back("EDIT34");
    QCOMPARE(g_changes, typed);

    QTest::mouseClick(form->Control("BUTTON3"), Qt::LeftButton);
    QVERIFY(platform.messages.empty());
    const std::string written = testing::ReadFile(window_file);
    QVERIFY(written.size() > 1000);

    const std::string batch_file = (dir_.path() / "batch.txt").string();
    const std::string actions = (dir_.path() / "fill.actions").string();
    std::ofstream(actions) << "click RADIO7\nEDIT32 = 2027\nCOMBO2 = 60\nfill jupiter\nEDIT29 = "
                           << batch_file << "\nclick BUTTON3\n";
    std::ostringstream out, err;
    QCOMPARE(BatchMain({actions}, out, err), kBatchOk);
    QCOMPARE(testing::ReadFile(batch_file), written);
  }

  // Rows filled for one Date: typing another year says so in the status
  // line at once, with "Fill Again"; Output still runs on the rows as they
  // are; "Fill Again" fills them for the Date the form has now.
  void staleRowsAreToldAndFilledAgain() {
    testing::FakePlatform platform;
    auto* form = new QtMainWindow(ProgramProcedures(), &platform);
    QtFramedWindow frame(form);
    QVERIFY(testing::StartAndShow(frame, *form));
    auto* line = qobject_cast<QtStatusLine*>(frame.statusBar());
    QVERIFY(line);
    testing::DialogAnswer answer(testing::Reply::Act([&](QWidget* modal) {
      if (auto* dialog = qobject_cast<QtAlmanacDialog*>(modal))
        QTest::keyClick(dialog, Qt::Key_Return);  // the Moon, as the kind says: Fill
      else
        QTest::keyClick(modal, Qt::Key_Escape);
    }));
    MenuAction(frame.menuBar(), "FILLROWS")->trigger();
    QCOMPARE(answer.answered(), 1);
    QVERIFY(line->fill_again_button()->isHidden());

    auto* year = qobject_cast<QLineEdit*>(form->Control("EDIT32"));
    year->setFocus();
    year->selectAll();
    QTest::keyClicks(year, "2009");
    QCOMPARE(form->Text("EDIT32"), std::string("2009"));
    QCOMPARE(line->text()->full_text(),
             QString("The rows were filled for the Moon on 2008 Dec 31; the Date is now 2009 Dec 31."));
    QVERIFY(!line->fill_again_button()->isHidden());

    // Output runs on the rows as they stand, and the line keeps the note.
    testing::SetBoxText(*form, "EDIT29", (dir_.path() / "stale.txt").string());
    QTest::mouseClick(form->Control("BUTTON3"), Qt::LeftButton);
    QVERIFY(platform.messages.empty());
    QCoreApplication::processEvents();  // the run's queued notice
    QVERIFY(LastOutputRun());
    QVERIFY(LastOutputRun()->body_name.empty());
    QVERIFY(line->text()->full_text().startsWith("The rows were filled for the Moon"));

    QTest::mouseClick(line->fill_again_button(), Qt::LeftButton);
    QVERIFY(line->fill_again_button()->isHidden());
    QVERIFY(line->text()->full_text().startsWith("Wrote "));
    // The rows are those quorvel-batch fills for 2009 Dec 31.
    const std::string actions = (dir_.path() / "fill2009.actions").string();
    std::ofstream(actions) << "EDIT32 = 2009\nfill\n";
    std::ostringstream out, err;
    QCOMPARE(BatchMain({"--dump", actions}, out, err), kBatchOk);
    for (int box = 1; box <= 20; ++box) {
      const std::string name = "EDIT" + std::to_string(box);
      QVERIFY2(out.str().find("\n" + name + "\t" + form->Text(name) + "\t") != std::string::npos,
               name.c_str());
    }
  }

  void aboutNamesVersionLibrariesAndLicence() {
    QtMainWindow* form = new QtMainWindow;
    QtFramedWindow frame(form);
    QString text;
    testing::DialogAnswer answer([&](QWidget* modal) {
      if (auto* box = qobject_cast<QMessageBox*>(modal)) text = box->text();
      return testing::Reply::Key(Qt::Key_Return);
    });
    MenuAction(frame.menuBar(), "ABOUT")->trigger();
    QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
    QCOMPARE(answer.answered(), 1);
    QVERIFY2(text.startsWith("quorvel 1."), qPrintable(text));
    for (const char* part : {"Qt 6.", "Swiss Ephemeris 2.", "ERFA 2.", "GPL-3.0-or-later", "AGPL-3.0"})
      QVERIFY2(text.contains(part), part);
  }
};

QUORVEL_QT_TEST_MAIN(AlmanacWindowTest)

#include "almanac_window_test.moc"
