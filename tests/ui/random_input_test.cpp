// Random clicks and keys in the real window, with the real Qt dialogs and
// message boxes answered at random (each answer first leaves fault flags, as
// the toolkit's own arithmetic may): nothing hangs or crashes, and every end
// of the program through the error report is one the inputs explain.
//
// "Explained" is checked by replay: before each event procedure runs, the whole
// form (the user's typing included) and the output folder are noted; when the
// procedure ends the program, it is played again on an in-memory form in the
// noted state (with the same dialog answers), and must raise the same error at
// the same statement.  A fault that came from the toolkit rather than the
// inputs cannot be replayed.
//
// QUORVEL_MONKEY_SECONDS sets how long it runs (3 s by default), and
// QUORVEL_MONKEY_SEED the seed (1 by default).
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "form/control_table.h"
#include "form/events.h"
#include "form/memory_form.h"
#include "gui/qt_main_window.h"
#include "gui/qt_program_procedures.h"
#include "gui/qt_platform.h"
#include "procedures/startup.h"
#include "runtime/error_report.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "runtime/runtime_error.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_support.h"
#include "tests/support/dialog_answer.h"
#include "tests/support/qt_test_main.h"

namespace {

using namespace qv;
namespace fs = std::filesystem;

struct Noted {
  std::string text;
  bool enabled;
  bool on;
  int selected;
};

std::vector<std::pair<std::string, Noted>> NoteForm(Form& window) {
  std::vector<std::pair<std::string, Noted>> noted;
  for (const ControlEntry& c : MainFormControls()) {
    Noted n{c.kind == ControlKind::kDropDownList ? "" : window.Text(c.name), window.IsEnabled(c.name),
            window.State(c.name) == 1, -1};
    if (c.kind == ControlKind::kDropDownList) n.selected = window.SelectedIndex(c.name);
    noted.emplace_back(c.name, n);
  }
  return noted;
}

std::set<fs::path> Listing(const fs::path& folder) {
  std::set<fs::path> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path());
  return names;
}

// The last event procedure to start: its table index, the form and the
// output folder as it found them, and the dialog answers it got.
struct LastProcedure {
  std::size_t index = 0;
  std::vector<std::pair<std::string, Noted>> form;
  std::set<fs::path> folder;
  std::vector<std::string> answers;
};
LastProcedure g_last;
fs::path g_folder;

template <std::size_t I>
void Logged(Form& form) {
  g_last.index = I;
  g_last.form = NoteForm(form);
  g_last.folder = Listing(g_folder);
  g_last.answers.clear();
  ProgramProcedures()[I].procedure(form);
}

template <std::size_t... I>
std::vector<ProcedureEntry> LoggedTable(std::index_sequence<I...>) {
  std::vector<ProcedureEntry> table;
  ((I < ProgramProcedures().size()
        ? table.push_back({ProgramProcedures()[I].control, ProgramProcedures()[I].kind, Logged<I>})
        : void()),
   ...);
  return table;
}

const std::vector<ProcedureEntry>& Table() {
  static const std::vector<ProcedureEntry> table = LoggedTable(std::make_index_sequence<16>{});
  return table;
}

// The Qt platform, with the dialogs' answers and the report noted.
class RecordingPlatform : public Platform {
 public:
  std::string report;  // text of the error report, once shown

  std::string OpenFileDialog(const FileDialogOptions& options) override {
    g_last.answers.push_back(qt_.OpenFileDialog(options));
    return g_last.answers.back();
  }
  std::string SaveFileDialog(const FileDialogOptions& options) override {
    g_last.answers.push_back(qt_.SaveFileDialog(options));
    return g_last.answers.back();
  }
  void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon,
                   bool help_button) override {
    if (caption == "quorvel.EXE") report = std::string(text);
    qt_.ShowMessage(caption, text, icon, help_button);
  }
  std::vector<std::string> FontFamilies() override { return qt_.FontFamilies(); }
  bool StoreErrorRecord(const ErrorRecord& record) override { return qt_.StoreErrorRecord(record); }
  void EndProgram() override {}  // the test goes on with a new window

 private:
  QtPlatform qt_{nullptr};
};

}  // namespace

class RandomInputTest : public QObject {
  Q_OBJECT

 private:
  testing::TempDir dir_{"quorvel-monkey"};
  std::mt19937 rng_{1};
  int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // The answer to whatever modal widget is up: file dialogs with a location
  // file, a FIFO, a new output name or a cancel; message boxes with Enter.
  testing::Reply RandomAnswer(QWidget* modal) {
    if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
      if (Below(4) == 0) return testing::Reply::Cancel();
      fs::path chosen;
      if (dialog->acceptMode() == QFileDialog::AcceptOpen) {
        const fs::path choices[] = {fs::path(QUORVEL_SOURCE_DIR) / "examples/home.ini",
                                    dir_.path() / "odd.ini", dir_.path() / "pipe.ini"};
        chosen = choices[Below(3)];
      } else {
        chosen = dir_.path() / ("chosen" + std::to_string(Below(1000000)) + ".txt");
      }
      return testing::Reply::Path(QString::fromStdString(chosen.string()));
    }
    if (qobject_cast<QDialog*>(modal)) return testing::Reply::Key(Qt::Key_Return);
    return testing::Reply::Act([](QWidget* widget) { widget->close(); });
  }

  // One random user action on the window.
  void Act(QtMainWindow& window) {
    static const std::vector<const ControlEntry*> controls = [] {
      std::vector<const ControlEntry*> v;
      for (const ControlEntry& c : MainFormControls())
        if (c.kind != ControlKind::kLabel) v.push_back(&c);
      return v;
    }();
    const ControlEntry& c =
        *controls[static_cast<std::size_t>(Below(static_cast<int>(controls.size())))];
    QWidget* widget = window.Control(c.name);
    if (!widget->isEnabled()) return;
    switch (c.kind) {
      case ControlKind::kTextBox: {
        static const char keys[] = "0123456789+-.eE, d";
        widget->setFocus();
        if (std::string(c.name) == "EDIT29" || Below(5) == 0) {
          qobject_cast<QLineEdit*>(widget)->selectAll();
          QTest::keyClick(widget, Qt::Key_Backspace);
        }
        if (std::string(c.name) == "EDIT29") {
          QTest::keyClicks(widget, QString("out%1.txt").arg(Below(1000000)));
        } else if (Below(6) == 0) {
          QTest::keyClick(widget, Qt::Key_Backspace);
        } else {
          QTest::keyClick(widget, keys[Below(sizeof keys - 1)]);
        }
        break;
      }
      case ControlKind::kDropDownList:
        widget->setFocus();
        QTest::keyClick(widget, Below(2) ? Qt::Key_Down : Qt::Key_Up);
        break;
      default: QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(8, widget->height() / 2)); break;
    }
  }

  // Plays the last procedure again on an in-memory form in the state it
  // found; returns the report line of the error it raises.
  std::string Replay() {
    testing::FakePlatform platform;
    platform.dialog_answers.assign(g_last.answers.begin(), g_last.answers.end());
    MemoryForm form(platform, nullptr);
    AddMainFormControls(form);
    for (const auto& [name, n] : g_last.form) {
      ControlState& state = form.Control(name);
      if (state.kind != ControlKind::kDropDownList) state.text = n.text;
      state.enabled = n.enabled;
      state.on = n.on;
      if (state.kind == ControlKind::kDropDownList) state.selected = n.selected;
    }
    ResetFpu();
    try {
      ProgramProcedures()[g_last.index].procedure(form);
    } catch (const RuntimeError& error) {
      CloseFiles({});
      return ReportLine(error);
    }
    return "(no error)";
  }

 private slots:
  void randomClicksAndKeys() {
    const char* seconds_text = std::getenv("QUORVEL_MONKEY_SECONDS");
    const char* seed_text = std::getenv("QUORVEL_MONKEY_SEED");
    const double seconds = seconds_text ? std::atof(seconds_text) : 3.0;
    rng_.seed(seed_text ? static_cast<unsigned>(std::atol(seed_text)) : 1u);
    testing::ScopedEnvironment config("XDG_CONFIG_HOME", (dir_.path() / "config").string());
    testing::ScopedEnvironment state("XDG_STATE_HOME", (dir_.path() / "state").string());
    const fs::path old_cwd = fs::current_path();
    fs::current_path(dir_.path());
    g_folder = dir_.path();
    ::mkfifo("pipe.ini", 0600);
    std::ofstream("odd.ini", std::ios::binary)
        << "0,0\r\n0,0\r\n0,0\r\nX,9e9,-1e30\r\n-,-\r\n1e30,-7\r\n";

    testing::DialogAnswer answerer([this](QWidget* modal) { return RandomAnswer(modal); });
    answerer.BeforeEachAnswer(
        testing::LeaveFaultFlags);  // as the toolkit's own arithmetic in a dialog may

    int actions = 0, windows = 0, ends = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < until) {
      RecordingPlatform platform;
      QtMainWindow window(Table(), &platform);
      ResetFpu();
      StartUp(window);
      window.show();
      QVERIFY(QTest::qWaitForWindowActive(&window));
      ++windows;
      while (!window.ended() && std::chrono::steady_clock::now() < until) {
        Act(window);
        ++actions;
        if (!window.ended()) continue;
        ++ends;
        // Files the procedure made are taken away, so the replay meets the
        // folder as the procedure did.
        for (const fs::path& path : Listing(dir_.path()))
          if (!g_last.folder.count(path) && !fs::is_directory(path)) fs::remove(path);
        const std::string replayed = Replay();
        QVERIFY2(platform.report.rfind(replayed, 0) == 0,
                 qPrintable(QString("the window reported '%1', the inputs explain '%2'")
                                .arg(QString::fromStdString(platform.report),
                                     QString::fromStdString(replayed))));
      }
    }
    fs::current_path(old_cwd);
    qInfo(
        "%d actions in %d windows, %d dialogs and message boxes answered, %d ends through the error "
        "report",
        actions, windows, answerer.answered(), ends);
    QVERIFY2(answerer.failures().isEmpty(), qPrintable(answerer.failures().join("; ")));
    QVERIFY(actions > 0);
  }
};

QUORVEL_QT_TEST_MAIN(RandomInputTest)
#include "random_input_test.moc"
