#include "gui/qt_form_menu.h"

#include <QAbstractButton>
#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMessageBox>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <vector>

#include "batch/batch_session.h"
#include "batch/form_file.h"
#include "form/control_table.h"
#include "gui/qt_main_window.h"
#include "gui/qt_program_procedures.h"
#include "gui/qt_status_line.h"
#include "gui/qt_text.h"
#include "runtime/numeric.h"

namespace qv {
namespace {

// The reasons a message box lists at most: a screenful.
constexpr std::size_t kShownReasons = 10;

void Tell(QtMainWindow& form, const char* title, const std::string& text) {
  QMessageBox box(QMessageBox::Information, title, FromUtf8(text), QMessageBox::Ok, form.window());
  box.setObjectName("FORMFILEBOX");
  box.exec();
}

// The window as the player's stage: clicks are the buttons' own, so that the
// window keeps its radio groups and raises the click event as for the mouse.
class WindowStage : public ActionStage {
 public:
  explicit WindowStage(QtMainWindow& form) : form_(form) {}

  Form& form() override { return form_; }
  void Click(const std::string& control, const std::optional<std::string>&) override {
    // No dialog opens: the window plays no push button (PlayRules).
    if (auto* button = qobject_cast<QAbstractButton*>(form_.Control(control))) button->click();
  }
  void Choose(const std::string& control, int index) override {
    form_.SetSelectedIndex(control, index);
    form_.queue().Post(control, EventKind::kChange);  // a choice of the user raises its event
  }
  void RunPending() override { form_.dispatcher().RunPending(form_); }
  bool ended() const override { return form_.ended(); }
  // Kept as after Almanac > Fill the Rows...: the status line tells when the
  // rows no longer fit the Date, and the next run's track names the body.
  void Filled(const FillRecord& record) override {
    LastFill() = record;
    emit form_.dispatched();
  }

 private:
  QtMainWindow& form_;
};

// The first kShownReasons lines, then how many more there are.
std::string Screenful(const std::vector<std::string>& lines, std::size_t total) {
  std::string text;
  for (std::size_t i = 0; i < lines.size() && i < kShownReasons; ++i) text += lines[i] + "\n";
  if (total > kShownReasons) text += "... and " + std::to_string(total - kShownReasons) + " more\n";
  return text;
}

}  // namespace

void AddFileMenu(QMenuBar* bar, QtMainWindow& form) {
  QMenu* menu = bar->addMenu("&File");
  menu->setObjectName("FILEMENU");
  QAction* open = menu->addAction("&Open Form...");
  open->setObjectName("OPENFORM");
  QObject::connect(open, &QAction::triggered, &form, [&form] { OpenForm(form); });
  QAction* save = menu->addAction("&Save Form As...");
  save->setObjectName("SAVEFORM");
  QObject::connect(save, &QAction::triggered, &form, [&form] { SaveFormAs(form); });
  menu->addSeparator();
  QAction* quit = menu->addAction("&Quit");
  quit->setObjectName("QUIT");
  // The platform's Quit key; Ctrl+Q where its key scheme has none (Windows,
  // Qt's offscreen platform).
  QList<QKeySequence> keys = QKeySequence::keyBindings(QKeySequence::Quit);
  if (keys.isEmpty()) keys = {QKeySequence(Qt::CTRL | Qt::Key_Q)};
  quit->setShortcuts(keys);
  quit->setShortcutContext(Qt::ApplicationShortcut);
  // As closing the window: the program ends at once, without a question.
  QObject::connect(quit, &QAction::triggered, &form, [&form] { form.window()->close(); });
}

std::string PlayFormFile(QtMainWindow& form, const std::string& path, bool* played) {
  if (played) *played = false;
  // Read whole before anything is played, on the event thread: the reader
  // refuses what is no regular file and anything over its few MiB before a
  // byte is read, so the read itself takes milliseconds.
  const ActionFile file = ReadActionFile(path);
  if (file.error_count > 0) return Screenful(file.errors, file.error_count);
  std::vector<std::string> told;
  WindowStage stage(form);
  PlayRules rules;
  rules.push_buttons = false;
  const PlayOutcome outcome = PlayActions(file.actions, path, stage, rules,
                                          [&told](const std::string& line) { told.push_back(line); });
  if (played) *played = outcome.played > 0;
  if (outcome.end == PlayEnd::kRefused && outcome.played > 0)
    told.push_back("(the lines before the refused one are played)");
  return Screenful(told, told.size());
}

void OpenForm(QtMainWindow& form) {
  if (form.ended()) return;
  const KeepFloatingPointEnvironment keep;
  FileDialogOptions options;
  options.title = "Open Form";
  options.initial_name = "*.actions";
  options.filter_label = "Form(*.actions)";
  options.filter_pattern = "*.actions";
  options.must_exist = true;
  const std::string path = form.platform().OpenFileDialog(options);
  if (path == kCancelMarker) return;
  bool played = false;
  const std::string told = PlayFormFile(form, path, &played);
  if (form.ended()) return;
  if (played) ShowInStatusLine(&form, "Opened the form " + QString::fromStdString(path));
  if (!told.empty()) Tell(form, "Open Form", told);
}

void SaveFormAs(QtMainWindow& form) {
  if (form.ended()) return;
  const KeepFloatingPointEnvironment keep;
  FileDialogOptions options;
  options.title = "Save Form As";
  options.initial_name = "form.actions";
  options.filter_label = "Form(*.actions)";
  options.filter_pattern = "*.actions";
  options.confirm_overwrite = true;
  const std::string path = form.platform().SaveFileDialog(options);
  if (path == kCancelMarker) return;
  std::string note;
  const UserFileWritten written = SaveFormFile(form, path, &note);
  if (written) ShowInStatusLine(&form, "Saved the form to " + QString::fromStdString(path));
  if (!written)
    Tell(form, "Save Form As", "The form is not saved: " + path + ": " + written.reason + ".");
  else if (!note.empty())
    Tell(form, "Save Form As",
         "The form is written; what no user could type is kept as a comment line:\n" + note);
}

}  // namespace qv
