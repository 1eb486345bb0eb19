// The File menu through the real widgets, headless: "Save Form As..." and
// "Open Form..." answered in the real file dialogs restore every control in a
// fresh window, and Output there writes what quorvel-batch writes from the
// saved form with "click BUTTON3" added; a push-button click in a form file
// is refused in a real message box and nothing of the file is played, as is
// a file that is no form (a FIFO, told at once; bad lines, a screenful); a
// run-time error leaves last-form.actions, which restores the form its
// procedure found.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QAbstractItemView>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "batch/batch_session.h"
#include "form/control_table.h"
#include "gui/qt_form_menu.h"
#include "gui/qt_main_window.h"
#include "gui/qt_program_procedures.h"
#include "gui/qt_menu_bar.h"
#include "batch/form_file.h"
#include "procedures/startup.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "tests/support/fake_platform.h"
#include "tests/support/dialog_answer.h"
#include "tests/support/qt_test_main.h"
#include "tests/support/started_window.h"
#include "tests/support/test_support.h"

using namespace qv;

namespace {

// Every control of a window: text, state, choice, enabled.
std::string Controls(const QtMainWindow& form) {
  std::string all;
  for (const ControlEntry& c : MainFormControls()) {
    all += std::string(c.name) + "\t";
    if (c.kind == ControlKind::kDropDownList)
      all += std::to_string(form.SelectedIndex(c.name));
    else if (c.kind == ControlKind::kRadioButton || c.kind == ControlKind::kCheckBox)
      all += form.State(c.name) != 0 ? "on" : "off";
    else
      all += form.Text(c.name);
    all += form.IsEnabled(c.name) ? "\tenabled\n" : "\tdisabled\n";
  }
  return all;
}

// The first line where two listings differ ("" when they do not), for the message.
std::string FirstDifference(const std::string& a, const std::string& b) {
  std::istringstream left(a), right(b);
  for (std::string l, r;;) {
    const bool more_left = static_cast<bool>(std::getline(left, l));
    const bool more_right = static_cast<bool>(std::getline(right, r));
    if (!more_left && !more_right) return {};
    if (!more_left) l.clear();
    if (!more_right) r.clear();
    if (l != r) return l + " | " + r;
  }
}

using testing::MenuAction;

}  // namespace

class FormFileWindowTest : public QObject {
  Q_OBJECT

 private:
  testing::TempDir dir_{"quorvel-ui-form"};

  // A form a user made: the Sun, rows typed, a place, options changed.
  static void MakeForm(QtMainWindow& form, const std::string& output) {
    QTest::mouseClick(form.Control("RADIO2"), Qt::LeftButton);
    testing::SetBoxText(form, "EDIT32", "2009");
    qobject_cast<QComboBox*>(form.Control("COMBO1"))->setCurrentIndex(2);
    testing::SetBoxText(form, "EDIT33", "20");
    const char* rows[] = {"23", "54.5", "-0", "29", "0.99598", "23", "58.1", "-0", "5",  "0.99600",
                          "0",  "1.8",  "+0", "18", "0.99602", "0",  "5.4",  "+0", "42", "0.99604"};
    for (int box = 1; box <= 20; ++box)
      testing::SetBoxText(form, ("EDIT" + std::to_string(box)).c_str(), rows[box - 1]);
    testing::SetBoxText(form, "EDIT23", "+11");
    testing::SetBoxText(form, "EDIT24", "34.5");
    testing::SetBoxText(form, "EDIT30", "+1");
    testing::SetBoxText(form, "EDIT28", "  equinox, blanks kept  ");
    QTest::mouseClick(form.Control("RADIO4"), Qt::LeftButton);
    QTest::mouseClick(form.Control("CHECK1"), Qt::LeftButton);
    QTest::mouseClick(form.Control("RADIO10"), Qt::LeftButton);
    testing::SetBoxText(form, "EDIT29", output);
  }

 private slots:
  void initTestCase() { ResetFpu(); }
  void cleanupTestCase() { CloseFiles({}); }

  void savedFormOpensIntoAFreshWindowAndOutputsAsTheBatch() {
    const std::string form_file = (dir_.path() / "sun.actions").string();
    const std::string window_output = (dir_.path() / "window.txt").string();
    std::string made;
    {
      auto* form = new QtMainWindow;  // the Qt platform: real dialogs
      QtFramedWindow frame(form);
      QVERIFY(testing::StartAndShow(frame, *form));
      MakeForm(*form, window_output);
      made = Controls(*form);
      {
        testing::DialogAnswer answer(testing::Reply::Path(QString::fromStdString(form_file)));
        MenuAction(frame.menuBar(), "SAVEFORM")->trigger();
        QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
      }
      QTRY_VERIFY_WITH_TIMEOUT(!testing::ReadFile(form_file).empty(), 30000);
    }
    auto* form = new QtMainWindow;
    QtFramedWindow frame(form);
    QVERIFY(testing::StartAndShow(frame, *form));
    {
      testing::DialogAnswer answer(testing::Reply::Path(QString::fromStdString(form_file)));
      MenuAction(frame.menuBar(), "OPENFORM")->trigger();
      QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
    }
    const bool restored = QTest::qWaitFor([&] { return Controls(*form) == made; }, 30000);
    QVERIFY2(restored, FirstDifference(Controls(*form), made).c_str());
    QVERIFY2(Controls(*form) == made, FirstDifference(Controls(*form), made).c_str());
    QVERIFY(!QApplication::activeModalWidget());  // played without a word

    QTest::mouseClick(form->Control("BUTTON3"), Qt::LeftButton);
    const std::string written = testing::ReadFile(window_output);
    QVERIFY(written.size() > 1000);
    // quorvel-batch, from the saved form with Output pressed, writes the same
    // bytes (the file name is the saved one: it is moved aside first).
    std::filesystem::rename(window_output, window_output + ".window");
    const std::string actions = (dir_.path() / "batch.actions").string();
    std::ofstream(actions) << testing::ReadFile(form_file) << "click BUTTON3\n";
    std::ostringstream out, err;
    QCOMPARE(BatchMain({actions}, out, err), kBatchOk);
    QCOMPARE(testing::ReadFile(window_output), written);
  }

  void aPushButtonClickIsRefusedAndNothingPlayed() {
    auto* form = new QtMainWindow;
    QtFramedWindow frame(form);
    QVERIFY(testing::StartAndShow(frame, *form));
    const std::string before = Controls(*form);
    const std::string path = (dir_.path() / "clicks.actions").string();
    std::ofstream(path) << "EDIT32 = 2011\n# a comment\nclick BUTTON3\n";
    QString told;
    {
      // The file dialog gets the path typed; the message box it opens next, Enter.
      testing::DialogAnswer answer([&](QWidget* modal) {
        if (auto* message = qobject_cast<QMessageBox*>(modal)) {
          told = message->text();
          return testing::Reply::Key(Qt::Key_Return);
        }
        return testing::Reply::Path(QString::fromStdString(path));
      });
      MenuAction(frame.menuBar(), "OPENFORM")->trigger();
      QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
    }
    QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), 30000);
    QCOMPARE(told, QString::fromStdString(
                       path + ":3: a click of the push button BUTTON3 is not played into "
                              "the window: open the form, then press the button yourself\n"));
    QCOMPARE(Controls(*form), before);
  }

  // What is no form is told at once and nothing of it is played: a FIFO
  // without a writer (which the open would wait on) and a file of many bad
  // lines, whose reasons are a screenful at most.
  void aFileThatIsNoFormIsToldInAScreenful() {
    const std::string fifo = (dir_.path() / "fifo.actions").string();
    QCOMPARE(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string bad = (dir_.path() / "bad.actions").string();
    std::string lines = "EDIT32 = 2011\n";
    std::string first_ten;
    for (int line = 2; line <= 26; ++line) {
      lines += "nonsense\n";
      if (line <= 11)
        first_ten += bad + ":" + std::to_string(line) +
                     ": cannot read \"nonsense\": expected \"click NAME\" or \"NAME = value\"\n";
    }
    std::ofstream(bad) << lines;
    const struct {
      std::string path;
      std::string told;
    } cases[] = {
        {fifo, fifo + ": is a FIFO, not a regular file\n"},
        {bad, first_ten + "... and 15 more\n"},
    };
    for (const auto& c : cases) {
      auto* form = new QtMainWindow;
      QtFramedWindow frame(form);
      QVERIFY(testing::StartAndShow(frame, *form));
      const std::string before = Controls(*form);
      QString told;
      {
        testing::DialogAnswer answer([&](QWidget* modal) {
          if (auto* message = qobject_cast<QMessageBox*>(modal)) {
            told = message->text();
            return testing::Reply::Key(Qt::Key_Return);
          }
          return testing::Reply::Path(QString::fromStdString(c.path));
        });
        MenuAction(frame.menuBar(), "OPENFORM")->trigger();
        QVERIFY2(answer.failures().isEmpty(), qPrintable(answer.failures().join("; ")));
      }
      QTRY_VERIFY_WITH_TIMEOUT(!told.isEmpty(), 30000);
      QCOMPARE(told, QString::fromStdString(c.told));
      QCOMPARE(Controls(*form), before);
    }
  }

  void aRunTimeErrorLeavesTheFormItsProcedureFound() {
    std::filesystem::remove(LastFormPath());
    std::string found;
    {
      testing::FakePlatform platform;
      auto* form = new QtMainWindow(ProgramProcedures(), &platform);
      QtFramedWindow frame(form);
      QVERIFY(testing::StartAndShow(frame, *form));
      MakeForm(*form, (dir_.path() / "never.txt").string());
      testing::SetBoxText(*form, "EDIT21", "0");  // the first moment divides 0 by 0
      found = Controls(*form);
      QTest::mouseClick(form->Control("BUTTON3"), Qt::LeftButton);
      QVERIFY(form->ended());
      QCOMPARE(platform.messages.size(), std::size_t{1});
    }
    QVERIFY(LastFormSaved());
    auto* form = new QtMainWindow;
    QtFramedWindow frame(form);
    QVERIFY(testing::StartAndShow(frame, *form));
    QCOMPARE(PlayFormFile(*form, LastFormPath()), std::string());
    QCOMPARE(Controls(*form), found);
  }
};

QUORVEL_QT_TEST_MAIN(FormFileWindowTest)

#include "form_file_window_test.moc"
