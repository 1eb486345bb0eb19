#include "batch/batch_session.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <system_error>

#include "form/control_table.h"
#include "form/events.h"
#include "form/memory_form.h"
#include "form/platform.h"
#include "procedures/startup.h"
#include "runtime/error_report.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "runtime/runtime_error.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The buttons whose procedure shows a file dialog, and which one.
enum class DialogKind { kNone, kOpen, kSave };

DialogKind DialogOf(std::string_view control) {
  if (control == "BUTTON5") return DialogKind::kOpen;  // "Load Location File"
  if (control == "BUTTON4") return DialogKind::kSave;  // "Refer File Name"
  return DialogKind::kNone;
}

const char* KindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::kLabel: return "label";
    case ControlKind::kTextBox: return "text box";
    case ControlKind::kRadioButton: return "radio button";
    case ControlKind::kCheckBox: return "check box";
    case ControlKind::kDropDownList: return "drop-down list";
    case ControlKind::kPushButton: return "push button";
  }
  return "control";
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// A trimmed value; an enclosing pair of double quotes is removed, keeping
// whatever blanks stand inside.
std::string Unquote(std::string_view s) {
  s = Trim(s);
  if (s.size() >= 2 && s.front() == '"' && s.back() == '"') s = s.substr(1, s.size() - 2);
  return std::string(s);
}

// Characters of a UTF-8 text (continuation bytes are not counted).
std::size_t CharacterCount(std::string_view s) {
  std::size_t count = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

// Why a user could not type `text` into the box `control`; empty when they could.
std::string WhyNotTypeable(const ControlSpec& control, std::string_view text) {
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return "a user cannot type control characters into " + std::string(control.name);
  if (control.digits_only())
    for (char c : text)
      if (c < '0' || c > '9')
        return std::string(control.name) + " takes digits only; \"" + std::string(text) + "\" cannot be typed";
  if (CharacterCount(text) > static_cast<std::size_t>(control.typing_limit))
    return std::string(control.name) + " takes at most " + std::to_string(control.typing_limit) +
           " characters; \"" + std::string(text) + "\" has " + std::to_string(CharacterCount(text));
  return {};
}

// One non-blank, non-comment line; an empty string on success, else the reason.
std::string ParseLine(std::string_view line, Action& action) {
  auto is_click = [&] {
    return line.substr(0, 5) == "click" && (line.size() == 5 || IsBlank(line[5]));
  };
  if (is_click()) {
    std::string_view rest = Trim(line.substr(5));
    std::size_t end = 0;
    while (end < rest.size() && !IsBlank(rest[end])) ++end;
    action.kind = ActionKind::kClick;
    action.control = std::string(rest.substr(0, end));
    if (action.control.empty()) return "\"click\" names no control";
    const std::string_view answer = Trim(rest.substr(end));
    const ControlSpec* control = FindControlSpec(action.control);
    if (!control) return "unknown control " + action.control;
    if (control->kind != ControlKind::kRadioButton && control->kind != ControlKind::kCheckBox &&
        control->kind != ControlKind::kPushButton) {
      std::string why = "cannot click " + std::string(KindName(control->kind)) + " " + action.control;
      if (control->kind == ControlKind::kTextBox || control->kind == ControlKind::kDropDownList)
        why += " (write \"" + action.control + " = ...\")";
      return why;
    }
    if (!answer.empty()) {
      if (DialogOf(action.control) == DialogKind::kNone)
        return action.control + " opens no dialog: \"" + std::string(answer) + "\" answers nothing";
      action.value = Unquote(answer);
      action.has_answer = true;
    }
    return {};
  }

  const std::size_t equals = line.find('=');
  if (equals == std::string_view::npos) return "cannot read \"" + std::string(line) + "\": expected \"click NAME\" or \"NAME = value\"";
  const std::string_view name = Trim(line.substr(0, equals));
  if (name.empty()) return "no control before \"=\"";
  for (char c : name)
    if (IsBlank(c)) return "cannot read \"" + std::string(line) + "\": expected \"NAME = value\"";
  action.control = std::string(name);
  action.value = Unquote(line.substr(equals + 1));
  const ControlSpec* control = FindControlSpec(action.control);
  if (!control) return "unknown control " + action.control;
  switch (control->kind) {
    case ControlKind::kTextBox: {
      action.kind = ActionKind::kType;
      return WhyNotTypeable(*control, action.value);
    }
    case ControlKind::kDropDownList: {
      action.kind = ActionKind::kChoose;
      for (const char* item : control->items)
        if (action.value == item) return {};
      std::string why = action.control + " has no item \"" + action.value + "\" (items:";
      for (const char* item : control->items) why += std::string(" ") + item;
      return why + ")";
    }
    default:
      return "cannot type into " + std::string(KindName(control->kind)) + " " + action.control +
             (control->kind == ControlKind::kLabel ? "" : " (write \"click " + action.control + "\")");
  }
}

std::string Located(std::string_view file_name, int line, std::string_view message) {
  return std::string(file_name) + ":" + std::to_string(line) + ": " + std::string(message);
}

// The platform of the batch front end: no window, messages on standard error,
// dialogs answered from the action being played.
class BatchPlatform : public Platform {
 public:
  explicit BatchPlatform(std::ostream& err) : err_(err) {}

  // The dialog answer of the click being played (none: the dialog is cancelled).
  void SetAnswer(std::optional<std::string> answer) { answer_ = std::move(answer); }

  std::string OpenFileDialog(const FileDialogOptions& options) override {
    if (!answer_) return kCancelMarker;
    const fs::path path = FullPath(*answer_);
    std::error_code ec;
    // The window's open dialog takes any existing name but a folder (a FIFO
    // or a device too: the load reads it as empty and ends in its error).
    if (options.must_exist) {
      const fs::file_status status = fs::status(path, ec);
      if (!fs::exists(status)) {
        refusal_ = "the open dialog cannot choose " + path.string() + ": no such file";
        return kCancelMarker;
      }
      if (fs::is_directory(status)) {
        refusal_ = "the open dialog cannot choose " + path.string() + ": it is a folder";
        return kCancelMarker;
      }
    }
    return path.string();
  }

  std::string SaveFileDialog(const FileDialogOptions&) override {
    if (!answer_) return kCancelMarker;
    const fs::path path = FullPath(*answer_);
    std::error_code ec;
    if (!fs::is_directory(path.parent_path(), ec)) {
      refusal_ = "the save dialog cannot choose " + path.string() + ": no folder " +
                 path.parent_path().string();
      return kCancelMarker;
    }
    if (fs::is_directory(path, ec)) {
      refusal_ = "the save dialog cannot choose " + path.string() + ": it is a folder";
      return kCancelMarker;
    }
    // The dialog's overwrite question counts as answered yes: the output run
    // itself never overwrites.
    return path.string();
  }

  void ShowMessage(std::string_view caption, std::string_view text, MessageIcon, bool) override {
    std::string shown;
    for (std::size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      shown += text[i];
    }
    err_ << caption << ':' << (!shown.empty() && shown.front() == '\n' ? "" : " ") << shown << '\n';
    err_.flush();
    if (caption == "ALERT") alerted_ = true;
  }

  std::vector<std::string> FontFamilies() override { return {}; }

  bool StoreErrorRecord(const ErrorRecord& record) override { return WriteErrorRecord(record); }

  void EndProgram() override { ended_ = true; }

  bool alerted() const { return alerted_; }
  bool ended() const { return ended_; }
  // A dialog answer no user could have given; taken once.
  std::optional<std::string> TakeRefusal() {
    std::optional<std::string> r = std::move(refusal_);
    refusal_.reset();
    return r;
  }

 private:
  // A file dialog returns a full path; a relative answer is taken in the
  // current folder, where the dialogs open.
  static fs::path FullPath(const std::string& answer) {
    std::error_code ec;
    fs::path path = fs::absolute(fs::path(answer), ec);
    if (ec) path = fs::path(answer);
    return path.lexically_normal();
  }

  std::ostream& err_;
  std::optional<std::string> answer_;
  std::optional<std::string> refusal_;
  bool alerted_ = false;
  bool ended_ = false;
};

// The radio buttons of `name`'s group: the run in Order from the control that
// starts the group up to the next one that starts a group.
std::vector<const ControlSpec*> RadioGroupOf(std::string_view name) {
  const std::vector<const ControlSpec*> order = MainFormControlsInOrder();
  std::size_t at = 0;
  while (at < order.size() && name != order[at]->name) ++at;
  std::size_t first = at;
  while (first > 0 && !order[first]->starts_group()) --first;
  std::vector<const ControlSpec*> group;
  for (std::size_t i = first; i < order.size(); ++i) {
    if (i > first && order[i]->starts_group()) break;
    if (order[i]->kind == ControlKind::kRadioButton) group.push_back(order[i]);
  }
  return group;
}

// Backslash, tab, CR and LF escaped, so that a control is one dump line.
std::string Escaped(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\t': out += "\\t"; break;
      case '\r': out += "\\r"; break;
      case '\n': out += "\\n"; break;
      default: out += c;
    }
  }
  return out;
}

void Dump(const MemoryForm& form, std::ostream& out) {
  for (const ControlSpec* control : MainFormControlsInOrder()) {
    const ControlState& c = form.Control(control->name);
    const char* state = "-";
    if (c.kind == ControlKind::kRadioButton || c.kind == ControlKind::kCheckBox) state = c.on ? "on" : "off";
    out << control->name << '\t' << Escaped(form.Text(control->name)) << '\t'
        << (c.enabled ? "enabled" : "disabled") << '\t' << state << '\n';
  }
}

// Plays one action on the form, as the user would: queues its event.  Returns
// why a user could not do it (a disabled control), else nothing.
std::optional<std::string> Apply(const Action& action, MemoryForm& form, EventQueue& queue,
                                 BatchPlatform& platform) {
  ControlState& c = form.Control(action.control);
  if (!c.enabled) {
    const char* verb = action.kind == ActionKind::kClick ? "click" : action.kind == ActionKind::kType
                                                                           ? "type into"
                                                                           : "choose in";
    return std::string("a user cannot ") + verb + " " + action.control + ": it is disabled";
  }
  switch (action.kind) {
    case ActionKind::kType:
      form.SetText(action.control, action.value);  // queues the change event if the text changes
      break;
    case ActionKind::kChoose:
      for (std::size_t i = 0; i < c.items.size(); ++i)
        if (c.items[i] == action.value) form.SetSelectedIndex(action.control, static_cast<int>(i));
      queue.Post(action.control, EventKind::kChange);
      break;
    case ActionKind::kClick:
      if (c.kind == ControlKind::kRadioButton) {
        for (const ControlSpec* member : RadioGroupOf(action.control)) form.Control(member->name).on = false;
        c.on = true;
      } else if (c.kind == ControlKind::kCheckBox) {
        c.on = !c.on;
      }
      platform.SetAnswer(action.has_answer ? std::optional<std::string>(action.value) : std::nullopt);
      queue.Post(action.control, EventKind::kOn);
      break;
  }
  return std::nullopt;
}

}  // namespace

ActionFile ParseActions(std::string_view text, std::string_view file_name) {
  ActionFile file;
  int number = 0;
  while (!text.empty()) {
    ++number;
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    line = Trim(line);
    if (line.empty() || line.front() == '#') continue;
    Action action;
    action.line = number;
    const std::string why = ParseLine(line, action);
    if (why.empty())
      file.actions.push_back(std::move(action));
    else
      file.errors.push_back(Located(file_name, number, why));
  }
  return file;
}

ActionFile ReadActionFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ActionFile file;
    file.errors.push_back(path + ": cannot read: " + std::strerror(errno));
    return file;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    ActionFile file;
    file.errors.push_back(path + ": cannot read");
    return file;
  }
  return ParseActions(text, path);
}

int RunBatch(const std::vector<Action>& actions, std::string_view file_name, const BatchOptions& options,
             std::ostream& out, std::ostream& err) {
  ResetFpu();
  BatchPlatform platform(err);
  EventQueue queue;
  MemoryForm form(platform, &queue);
  AddMainFormControls(form);
  Dispatcher dispatcher(queue, MainFormProcedures());

  int code = kBatchOk;
  try {
    StartUp(form);
  } catch (const RuntimeError& error) {
    ReportRuntimeError(form, error);
    code = kBatchRuntimeError;
  }

  for (const Action& action : actions) {
    if (code != kBatchOk) break;
    if (std::optional<std::string> refused = Apply(action, form, queue, platform)) {
      err << Located(file_name, action.line, *refused) << '\n';
      code = kBatchBadActions;
      break;
    }
    dispatcher.RunPending(form);
    platform.SetAnswer(std::nullopt);
    if (dispatcher.ended() || platform.ended()) {
      code = kBatchRuntimeError;
    } else if (std::optional<std::string> refused = platform.TakeRefusal()) {
      err << Located(file_name, action.line, *refused) << '\n';
      code = kBatchBadActions;
    } else if (platform.alerted()) {
      code = kBatchAlert;
    }
  }

  // A file still open is closed as at the end of the program.
  try {
    CloseFiles({});
  } catch (const RuntimeError&) {
  }
  if (options.dump) Dump(form, out);
  out.flush();
  err.flush();
  return code;
}

int BatchMain(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  static constexpr const char* kUsage =
      "usage: quorvel-batch [--dump] ACTION-FILE\n"
      "Plays the actions of ACTION-FILE on quorvel's main form, as a user would.\n"
      "  --dump  after the actions, print every control: NAME, text, enabled|disabled, on|off|-\n"
      "Exit: 0 every action ran, 2 bad usage or action file, 3 the ALERT message, 4 a run-time error.\n";
  BatchOptions options;
  std::optional<std::string> path;
  bool options_end = false;
  for (const std::string& argument : arguments) {
    if (!options_end && argument == "--dump") {
      options.dump = true;
    } else if (!options_end && (argument == "--help" || argument == "-h")) {
      out << kUsage;
      return kBatchOk;
    } else if (!options_end && argument == "--") {
      options_end = true;
    } else if (!options_end && argument.size() > 1 && argument[0] == '-') {
      err << "quorvel-batch: unknown option " << argument << '\n' << kUsage;
      return kBatchBadActions;
    } else if (path) {
      err << "quorvel-batch: one action file only\n" << kUsage;
      return kBatchBadActions;
    } else {
      path = argument;
    }
  }
  if (!path) {
    err << kUsage;
    return kBatchBadActions;
  }
  const ActionFile file = ReadActionFile(*path);
  if (!file.errors.empty()) {
    for (const std::string& error : file.errors) err << error << '\n';
    return kBatchBadActions;
  }
  return RunBatch(file.actions, *path, options, out, err);
}

}  // namespace qv
