// File > Quit and what the file commands say, headless: Ctrl+Q (the
// platform's Quit key) closes the window as closing it does; Save Form As,
// Open Form and Save as Location File say in the status line what they did.
#include <QAction>
#include <QKeySequence>
#include <QMenuBar>
#include <QTest>

#include <string>

#include "gui/qt_main_window.h"
#include "gui/qt_menu_bar.h"
#include "gui/qt_status_line.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "tests/support/fake_platform.h"
#include "tests/support/qt_test_main.h"
#include "tests/support/started_window.h"
#include "tests/support/test_support.h"

using namespace qv;

namespace {

using testing::MenuAction;

using testing::StatusText;

}  // namespace

class WindowCommandsTest : public QObject {
  Q_OBJECT

 private:
  testing::TempDir dir_{"quorvel-ui-commands"};

 private slots:
  void initTestCase() { ResetFpu(); }
  void cleanupTestCase() { CloseFiles({}); }

  void ctrlQQuitsAsClosingTheWindowDoes() {
    testing::FakePlatform platform;
    auto* form = new QtMainWindow(MainFormProcedures(), &platform);
    QtFramedWindow frame(form);
    QVERIFY(testing::StartAndShow(frame, *form));
    QAction* quit = MenuAction(frame, "QUIT");
    QVERIFY(quit);
    QCOMPARE(quit->text(), QString("&Quit"));
    const QList<QKeySequence> platform_keys = QKeySequence::keyBindings(QKeySequence::Quit);
    if (!platform_keys.isEmpty()) QCOMPARE(quit->shortcuts(), platform_keys);
    QCOMPARE(quit->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
    QTest::keyClick(form->Control("EDIT32"), Qt::Key_Q, Qt::ControlModifier);  // focus in a box
    QVERIFY(!frame.isVisible());
    QVERIFY(platform.messages.empty());
  }

  void theFileCommandsSayWhatTheyDid() {
    testing::FakePlatform platform;
    auto* form = new QtMainWindow(MainFormProcedures(), &platform);
    QtFramedWindow frame(form);
    QVERIFY(testing::StartAndShow(frame, *form));
    const std::string saved = dir_.File("form.actions");
    platform.dialog_answers = {saved};
    MenuAction(frame, "SAVEFORM")->trigger();
    QCOMPARE(StatusText(frame), "Saved the form to " + QString::fromStdString(saved));

    testing::SetBoxText(*form, "EDIT28", "changed");
    platform.dialog_answers = {saved};
    MenuAction(frame, "OPENFORM")->trigger();
    QCOMPARE(StatusText(frame), "Opened the form " + QString::fromStdString(saved));
    QCOMPARE(form->Text("EDIT28"), std::string());

    const std::string place = dir_.File("place.ini");
    testing::SetBoxText(*form, "EDIT24", "30");  // a text that loads back as it is
    testing::SetBoxText(*form, "EDIT26", "30");
    platform.dialog_answers = {place};
    MenuAction(frame, "SAVELOCATION")->trigger();
    QCOMPARE(StatusText(frame), "Saved the place of view to " + QString::fromStdString(place));
    QVERIFY(!testing::ReadFile(place).empty());

    // Cancelled, a command says nothing new.
    MenuAction(frame, "SAVEFORM")->trigger();
    QCOMPARE(StatusText(frame), "Saved the place of view to " + QString::fromStdString(place));
    QVERIFY(platform.messages.empty());
  }
};

QUORVEL_QT_TEST_MAIN(WindowCommandsTest)

#include "window_commands_test.moc"
