// The form a run-time error ended, offered back at the next start, through
// the real message box, headless: Restore plays it into the window, Discard
// removes it, Later (Esc) keeps the offer for the next start; a record and
// form that an earlier version left in the config folder are moved to the
// state folder and offered too.
#include <QAbstractButton>
#include <QMessageBox>
#include <QTest>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "form/control_table.h"
#include "gui/qt_main_window.h"
#include "gui/qt_menu_bar.h"
#include "gui/qt_status_line.h"
#include "gui/qt_window_start.h"
#include "batch/form_file.h"
#include "procedures/startup.h"
#include "runtime/error_report.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "runtime/runtime_error.h"
#include "tests/support/dialog_answer.h"
#include "tests/support/fake_platform.h"
#include "tests/support/qt_test_main.h"
#include "tests/support/started_window.h"
#include "tests/support/test_support.h"

using namespace qv;
namespace fs = std::filesystem;

namespace {

constexpr int kFailLine = __LINE__ + 1;
void FailsWithDivisionByZero(Form&) { Fail(11); }

// Output fails; every other event runs the program's own procedure.
const std::vector<ProcedureEntry>& FailingOutput() {
  static const std::vector<ProcedureEntry> table = [] {
    std::vector<ProcedureEntry> t{{"BUTTON3", EventKind::kOn, FailsWithDivisionByZero}};
    for (const ProcedureEntry& entry : MainFormProcedures()) t.push_back(entry);
    return t;
  }();
  return table;
}

// Every box, list and choice of the form (the labels follow from them).
std::map<std::string, std::string> Everything(const QtMainWindow& form) {
  std::map<std::string, std::string> all;
  for (const ControlEntry& control : MainFormControls())
    if (control.kind != ControlKind::kLabel)
      all[control.name] = form.Text(control.name) + (form.State(control.name) != 0 ? " [on]" : "");
  return all;
}

// A session that types a few boxes, chooses the Sun and meets error 11 on
// Output; the form as it was then, for comparison.
std::map<std::string, std::string> SessionEndedByAnError() {
  testing::FakePlatform platform;
  QtMainWindow doomed(FailingOutput(), &platform);
  doomed.show();
  StartUp(doomed);
  QTest::mouseClick(doomed.Control("RADIO2"), Qt::LeftButton);
  testing::SetBoxText(doomed, "EDIT28", "kept comment");
  testing::SetBoxText(doomed, "EDIT6", "12");
  const auto before = Everything(doomed);
  QTest::mouseClick(doomed.Control("BUTTON3"), Qt::LeftButton);
  if (!doomed.ended() || platform.messages.size() != 1) return {};
  return before;
}

QString Said() {
  return QString(
             "The last session ended with run-time error 11 in last_session_window_test.cpp at line %1.")
      .arg(kFailLine);
}

// Answers the offer with the button named `button`, or Esc when null;
// what the box said.
QString Offer(QtMainWindow& form, const char* button) {
  QString said;
  testing::DialogAnswer answer(testing::Reply::Act([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    QVERIFY(box);
    said = box->text();
    if (button)
      QTest::mouseClick(box->findChild<QAbstractButton*>(button), Qt::LeftButton);
    else
      QTest::keyClick(box, Qt::Key_Escape);
  }));
  OfferLastSession(form);
  if (!answer.failures().isEmpty()) return "failed: " + answer.failures().join("; ");
  return said;
}

}  // namespace

class LastSessionWindowTest : public QObject {
  Q_OBJECT

 private:
  testing::TempDir dir_{"quorvel-ui-last-session"};
  std::unique_ptr<testing::ScopedEnvironment> state_, config_;
  int round_ = 0;

 private slots:
  void initTestCase() { ResetFpu(); }
  void init() {
    ++round_;
    state_ = std::make_unique<testing::ScopedEnvironment>("XDG_STATE_HOME",
                                                          dir_.File("state" + std::to_string(round_)));
    config_ = std::make_unique<testing::ScopedEnvironment>("XDG_CONFIG_HOME",
                                                           dir_.File("config" + std::to_string(round_)));
  }
  void cleanup() {
    state_.reset();
    config_.reset();
  }
  void cleanupTestCase() { CloseFiles({}); }

  // Later keeps the offer, Restore brings the form back and ends it.
  void laterThenRestore() {
    const auto ended = SessionEndedByAnError();
    QVERIFY(!ended.empty());
    const std::string saved = LastFormPath();
    QCOMPARE(fs::path(saved).parent_path().parent_path(),
             fs::path(dir_.File("state" + std::to_string(round_))));
    QVERIFY(fs::exists(saved));

    auto* form = new QtMainWindow;  // the Qt platform: the real box
    QtFramedWindow frame(form);
    QVERIFY(testing::StartAndShow(frame, *form));
    const auto started = Everything(*form);
    QCOMPARE(Offer(*form, nullptr), Said());  // Esc: later
    QCOMPARE(Everything(*form), started);
    QVERIFY(fs::exists(saved));

    QCOMPARE(Offer(*form, "RESTORE"), Said());
    QCOMPARE(Everything(*form), ended);
    QVERIFY(!fs::exists(saved));
    QCOMPARE(frame.findChild<QtStatusLine*>()->text()->full_text(),
             "Restored the form of the last session from " + QString::fromStdString(saved));
    // Answered: no offer at the next start.
    testing::DialogAnswer none(testing::Reply::Key(Qt::Key_Escape));
    OfferLastSession(*form);
    QCOMPARE(none.answered(), 0);
  }

  // Discard removes the form and changes nothing of the window.
  void discard() {
    QVERIFY(!SessionEndedByAnError().empty());
    auto* form = new QtMainWindow;
    QtFramedWindow frame(form);
    QVERIFY(testing::StartAndShow(frame, *form));
    const auto started = Everything(*form);
    QCOMPARE(Offer(*form, "DISCARD"), Said());
    QCOMPARE(Everything(*form), started);
    QVERIFY(!fs::exists(LastFormPath()));
  }

  // An earlier version kept the record and the form in the config folder:
  // they are moved to the state folder once, and the form (without a first
  // line naming its error) is offered with the record's error.
  void anOldRecordIsMovedAndOffered() {
    const fs::path old_folder = fs::path(dir_.File("config" + std::to_string(round_))) / "quorvel";
    fs::create_directories(old_folder);
    std::ofstream(old_folder / "error-record")
        << "MODL=output_run.cpp\nLINE=745\nCODE=11\nFUNC=0\nINFO=0\n";
    std::ofstream(old_folder / "last-form.actions") << "# quorvel form\nEDIT28 = from the old folder\n";
    auto* form = new QtMainWindow;
    QtFramedWindow frame(form);
    QVERIFY(testing::StartAndShow(frame, *form));
    QCOMPARE(Offer(*form, nullptr),
             QString("The last session ended with run-time error 11 in output_run.cpp at line 745."));
    QVERIFY(!fs::exists(old_folder / "error-record"));
    QVERIFY(!fs::exists(old_folder / "last-form.actions"));
    QVERIFY(fs::exists(ErrorRecordPath()));
    QVERIFY(fs::exists(LastFormPath()));
    QCOMPARE(ReadErrorRecord()["LINE"], std::string("745"));
    QCOMPARE(Offer(*form, "RESTORE"),
             QString("The last session ended with run-time error 11 in output_run.cpp at line 745."));
    QCOMPARE(form->Text("EDIT28"), std::string("from the old folder"));
  }
};

QUORVEL_QT_TEST_MAIN(LastSessionWindowTest)

#include "last_session_window_test.moc"
