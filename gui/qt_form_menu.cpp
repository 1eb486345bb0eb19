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

#include "batch/batch_session.h"
#include "batch/place_actions.h"
#include "form/control_table.h"
#include "form/memory_form.h"
#include "gui/qt_main_window.h"
#include "gui/qt_status_line.h"
#include "procedures/almanac_fill.h"
#include "procedures/form_file.h"
#include "runtime/numeric.h"

namespace qv {
namespace {

std::string Located(const std::string& path, int line, const std::string& message) {
  return path + ":" + std::to_string(line) + ": " + message;
}

void Tell(QtMainWindow& form, const char* title, const std::string& text) {
  QMessageBox box(QMessageBox::Information, title, QString::fromStdString(text), QMessageBox::Ok,
                  form.window());
  box.setObjectName("FORMFILEBOX");
  box.exec();
}

// Plays one action; why it is refused, else nothing.
std::optional<std::string> Play(QtMainWindow& form, const Action& action, std::string& note) {
  switch (action.kind) {
    case ActionKind::kPlace:
    case ActionKind::kZone: return ApplyPlaceAction(action, form, note);
    case ActionKind::kFill: {
      FillBody body = action.fill;
      if (action.fill_by_kind) {
        const TargetKind kind = TargetKindOf(form);
        if (kind == TargetKind::kPlanet || kind == TargetKind::kFixedStar)
          return std::string("the target kind is \"") + TargetKindName(kind) +
                 "\": \"fill\" names no body";
        body.kind = kind == TargetKind::kSun ? FillBody::Kind::kSun : FillBody::Kind::kMoon;
      }
      const FillPlanResult result = PlanFill(form, body);
      if (!result.plan) return result.error;
      note = result.plan->note;
      ApplyFill(form, *result.plan);
      return std::nullopt;
    }
    default: break;
  }
  if (!form.IsEnabled(action.control))
    return "a user cannot change " + action.control + ": it is disabled";
  switch (action.kind) {
    case ActionKind::kType:
      form.SetText(action.control, action.value);  // raises the change event, as typing does
      break;
    case ActionKind::kChoose: {
      const ControlEntry* entry = FindControlEntry(action.control);
      for (std::size_t i = 0; i < entry->items.size(); ++i)
        if (action.value == entry->items[i]) form.SetSelectedIndex(action.control, static_cast<int>(i));
      form.queue().Post(action.control, EventKind::kChange);  // a choice of the user raises its event
      form.dispatcher().RunPending(form);
      break;
    }
    case ActionKind::kClick:
      if (auto* button = qobject_cast<QAbstractButton*>(form.Control(action.control))) button->click();
      break;
    default: break;
  }
  return std::nullopt;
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
  const ActionFile file = ReadActionFile(path);
  std::string told;
  for (const std::string& error : file.errors) told += error + "\n";
  for (const Action& action : file.actions)
    if (action.kind == ActionKind::kClick &&
        FindControlEntry(action.control)->kind == ControlKind::kPushButton)
      told +=
          Located(path, action.line,
                  "a click of the push button " + action.control +
                      " is not played into the window: open the form, then press the button yourself") +
          "\n";
  if (!told.empty()) return told;
  for (const Action& action : file.actions) {
    if (form.ended()) break;
    std::string note;
    if (played) *played = true;
    if (std::optional<std::string> refused = Play(form, action, note)) {
      told += Located(path, action.line, *refused) + " (the lines before it are played)\n";
      break;
    }
    if (!note.empty()) told += Located(path, action.line, note) + "\n";
  }
  return told;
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
  const std::string text = FormActionsText(form, &note);
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  if (out) ShowInStatusLine(&form, "Saved the form to " + QString::fromStdString(path));
  if (!out)
    Tell(form, "Save Form As",
         "The form cannot be written to " + path + ": " + std::strerror(errno) + ".");
  else if (!note.empty())
    Tell(form, "Save Form As", "The form is written; " + note + ", which is kept as a comment line.");
}

}  // namespace qv
