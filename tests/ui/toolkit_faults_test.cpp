// Calls into the toolkit from inside a procedure leave the program's
// floating-point flags as the program's own arithmetic made them.  The real
// Qt dialogs and message boxes are used (no platform double); each is answered
// from inside its own event loop, which also does arithmetic that leaves the
// invalid-operation and division-by-zero flags set, as the toolkit's own
// layout and drawing code may.
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <cfenv>
#include <string>
#include <vector>

#include "form/events.h"
#include "gui/qt_main_window.h"
#include "procedures/startup.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "tests/support/dialog_answer.h"
#include "tests/support/qt_test_main.h"
#include "tests/support/test_support.h"

namespace {

using namespace qv;

float g_stored = 0;

// A procedure that shows a message box and then stores a value.
void ShowsAMessageThenStores(Form& form) {
  form.platform().ShowMessage("ALERT", "The file with same name exists.", MessageIcon::kExclamation,
                              false);
  g_stored = Store(W(2.5f) * 2);
}

}  // namespace

class ToolkitFaultsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { ResetFpu(); }
  void cleanupTestCase() { CloseFiles({}); }

  // "Load Location File" through the real open dialog: the eight boxes are
  // filled from examples/home.ini and the program goes on.
  void locationFileLoadsThroughTheRealOpenDialog() {
    QtMainWindow window;
    StartUp(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    const QString home = QStringLiteral(QUORVEL_SOURCE_DIR "/examples/home.ini");
    // The answer is given from inside the dialog's event loop, which first
    // leaves the fault flags the toolkit's own arithmetic may leave.
    testing::DialogAnswer answer([&](QWidget* modal) {
      return qobject_cast<QFileDialog*>(modal) ? testing::Reply::Path(home) : testing::Reply::Cancel();
    });
    answer.BeforeEachAnswer(testing::LeaveFaultFlags);
    QTest::mouseClick(window.Control("BUTTON5"), Qt::LeftButton);
    QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
    QCOMPARE(answer.answered(), 1);
    QCOMPARE(answer.seen()[0].title, QString("Load Location Data"));
    QVERIFY2(!window.ended(), "the load ended the program");
    const std::vector<std::pair<const char*, std::string>> boxes{
        {"EDIT23", "+139"},
        {"EDIT24", "46.0"},
        {"EDIT25", "+35"},
        {"EDIT26", "40.8"},
        {"EDIT30", "+9"},
        {"EDIT31", "00"},
        {"EDIT28", "Roof terrace, north-west corner"},
        {"EDIT27", "40"}};
    for (const auto& [box, text] : boxes)
      QVERIFY2(window.Text(box) == text,
               qPrintable(QString("%1 = '%2'").arg(box).arg(QString::fromStdString(window.Text(box)))));
  }

  // A message box in the middle of a procedure, then a checked store: the
  // store sees only the procedure's own arithmetic.
  void aMessageBoxLeavesNoFlagForTheNextStore() {
    static const std::vector<ProcedureEntry> table{{"BUTTON3", EventKind::kOn, ShowsAMessageThenStores}};
    QtMainWindow window(table);
    StartUp(window);
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    testing::DialogAnswer answer(testing::Reply::Key(Qt::Key_Return));
    answer.BeforeEachAnswer(testing::LeaveFaultFlags);
    g_stored = 0;
    QTest::mouseClick(window.Control("BUTTON3"), Qt::LeftButton);
    QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
    QCOMPARE(answer.answered(), 1);
    QCOMPARE(answer.seen()[0].text, QString("The file with same name exists."));
    QVERIFY2(!window.ended(), "the store after the message box reported a fault");
    QCOMPARE(g_stored, 5.0f);
  }

  // A flag the program's own arithmetic raised before the toolkit call is
  // still there after it: the environment is put back, not cleared.
  void theProgramsOwnFlagSurvivesAToolkitCall() {
    QtMainWindow window;
    window.show();
    std::feclearexcept(FE_ALL_EXCEPT);
    volatile float big = 3e38f;
    volatile float product = big * big;  // overflow in the program's own arithmetic
    (void)product;
    window.SetText("EDIT28", "a comment");
    QVERIFY(std::fetestexcept(FE_OVERFLOW) != 0);
    std::feclearexcept(FE_ALL_EXCEPT);
  }
};

QUORVEL_QT_TEST_MAIN(ToolkitFaultsTest)
#include "toolkit_faults_test.moc"
