#include "batch/action_player.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>

#include "batch/place_actions.h"
#include "form/control_table.h"
#include "form/events.h"
#include "form/memory_form.h"
#include "form/platform.h"
#include "procedures/almanac_fill.h"
#include "procedures/form_file.h"
#include "procedures/run_record.h"
#include "procedures/startup.h"
#include "runtime/error_report.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "runtime/runtime_error.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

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
std::vector<const ControlEntry*> RadioGroupOf(std::string_view name) {
  const std::vector<const ControlEntry*> order = MainFormControlsInOrder();
  std::size_t at = 0;
  while (at < order.size() && name != order[at]->name) ++at;
  std::size_t first = at;
  while (first > 0 && !order[first]->starts_group()) --first;
  std::vector<const ControlEntry*> group;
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
  for (const ControlEntry* control : MainFormControlsInOrder()) {
    const ControlState& c = form.Control(control->name);
    const char* state = "-";
    if (c.kind == ControlKind::kRadioButton || c.kind == ControlKind::kCheckBox)
      state = c.on ? "on" : "off";
    out << control->name << '\t' << Escaped(form.Text(control->name)) << '\t'
        << (c.enabled ? "enabled" : "disabled") << '\t' << state << '\n';
  }
}

// Plays one action on the form, as the user would: queues its event.  Returns
// why a user could not do it (a disabled control), else nothing.
std::optional<std::string> Apply(const Action& action, MemoryForm& form, EventQueue& queue,
                                 BatchPlatform& platform, std::string& note,
                                 std::optional<FillRecord>& fill) {
  if (action.kind == ActionKind::kPlace || action.kind == ActionKind::kZone)
    return ApplyPlaceAction(action, form, note);
  if (action.kind == ActionKind::kFill) {
    FillBody body = action.fill;
    if (action.fill_by_kind) {
      const TargetKind kind = TargetKindOf(form);
      if (kind == TargetKind::kPlanet)
        return std::string("the target kind is \"Planet\": write \"fill PLANET\"");
      if (kind == TargetKind::kFixedStar)
        return std::string(
            "the target kind is \"Fixed Star\": write \"fill star NAME\" or \"fill star RA DEC\"");
      body.kind = kind == TargetKind::kSun ? FillBody::Kind::kSun : FillBody::Kind::kMoon;
    }
    const FillPlanResult result = PlanFill(form, body);
    if (!result.plan) return result.error;
    note = result.plan->note;
    ApplyFill(form, *result.plan);  // each box raises its change event as typing does
    fill = RecordFill(form, body, *result.plan);
    return std::nullopt;
  }
  ControlState& c = form.Control(action.control);
  if (!c.enabled) {
    const char* verb = action.kind == ActionKind::kClick  ? "click"
                       : action.kind == ActionKind::kType ? "type into"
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
    case ActionKind::kFill:
    case ActionKind::kPlace:
    case ActionKind::kZone: break;
    case ActionKind::kClick:
      if (c.kind == ControlKind::kRadioButton) {
        for (const ControlEntry* member : RadioGroupOf(action.control))
          form.Control(member->name).on = false;
        c.on = true;
      } else if (c.kind == ControlKind::kCheckBox) {
        c.on = !c.on;
      }
      platform.SetAnswer(action.has_answer ? std::optional<std::string>(action.value) : std::nullopt);
      queue.Post(action.control, EventKind::kOn);
      // Output on rows filled for another Date, h or target kind runs as
      // before; the user is told, as the window's status line does.
      if (action.control == kOutputButton && fill)
        if (std::optional<std::string> stale = StaleFill(*fill, form)) note = "note: " + *stale;
      break;
  }
  return std::nullopt;
}

}  // namespace

int RunBatch(const std::vector<Action>& actions, std::string_view file_name, const BatchOptions& options,
             std::ostream& out, std::ostream& err) {
  ResetFpu();
  BatchPlatform platform(err);
  EventQueue queue;
  MemoryForm form(platform, &queue);
  AddMainFormControls(form);
  Dispatcher dispatcher(queue, MainFormProcedures());
  KeepLastForm(dispatcher);  // a run-time error leaves last-form.actions, as in the window

  std::optional<FillRecord> fill;  // the last fill of the rows
  int code = kBatchOk;
  try {
    StartUp(form);
  } catch (const RuntimeError& error) {
    ReportRuntimeError(form, error);
    code = kBatchRuntimeError;
  }

  for (const Action& action : actions) {
    if (code != kBatchOk) break;
    std::string note;
    if (std::optional<std::string> refused = Apply(action, form, queue, platform, note, fill)) {
      err << Located(file_name, action.line, *refused) << '\n';
      code = kBatchBadActions;
      break;
    }
    // A note of the fill or of the output run, each of its lines located.
    for (std::size_t start = 0; start < note.size();) {
      const std::size_t end = std::min(note.find('\n', start), note.size());
      err << Located(file_name, action.line, std::string_view(note).substr(start, end - start)) << '\n';
      start = end + 1;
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

}  // namespace qv
