#include "batch/action_player.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>
#include <system_error>

#include "batch/form_file.h"
#include "batch/place_actions.h"
#include "form/control_table.h"
#include "form/events.h"
#include "form/memory_form.h"
#include "form/platform.h"
#include "procedures/almanac_fill.h"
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

  bool StoreErrorRecord(const ErrorRecord& record) override {
    record_written_ = WriteErrorRecord(record);
    return record_written_;
  }

  void EndProgram() override { ended_ = true; }

  bool alerted() const { return alerted_; }
  bool record_written() const { return record_written_; }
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
  bool record_written_ = false;
  bool ended_ = false;
};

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

// quorvel-batch's stage: the in-memory form, its queue and dispatcher, and
// the platform that answers the dialogs from the action.
class BatchStage : public ActionStage {
 public:
  BatchStage(MemoryForm& form, EventQueue& queue, Dispatcher& dispatcher, BatchPlatform& platform)
      : form_(form), queue_(queue), dispatcher_(dispatcher), platform_(platform) {}

  Form& form() override { return form_; }

  void Click(const std::string& control, const std::optional<std::string>& answer) override {
    ControlState& c = form_.Control(control);
    if (c.kind == ControlKind::kRadioButton) {
      for (const ControlEntry* member : RadioGroupOf(control)) form_.Control(member->name).on = false;
      c.on = true;
    } else if (c.kind == ControlKind::kCheckBox) {
      c.on = !c.on;
    }
    platform_.SetAnswer(answer);
    queue_.Post(control, EventKind::kOn);
  }

  void Choose(const std::string& control, int index) override {
    form_.SetSelectedIndex(control, index);
    queue_.Post(control, EventKind::kChange);
  }

  void RunPending() override {
    dispatcher_.RunPending(form_);
    platform_.SetAnswer(std::nullopt);
  }

  bool ended() const override { return dispatcher_.ended() || platform_.ended(); }
  std::optional<std::string> TakeRefusal() override { return platform_.TakeRefusal(); }
  bool alerted() const override { return platform_.alerted(); }

 private:
  MemoryForm& form_;
  EventQueue& queue_;
  Dispatcher& dispatcher_;
  BatchPlatform& platform_;
};

// The body "fill" alone means: the Moon or the Sun, as the target kind says.
std::optional<std::string> BodyOfTargetKind(const Form& form, FillBody& body) {
  const TargetKind kind = TargetKindOf(form);
  if (kind == TargetKind::kPlanet)
    return std::string("the target kind is \"Planet\": write \"fill PLANET\"");
  if (kind == TargetKind::kFixedStar)
    return std::string(
        "the target kind is \"Fixed Star\": write \"fill star NAME\" or \"fill star RA DEC\"");
  body.kind = kind == TargetKind::kSun ? FillBody::Kind::kSun : FillBody::Kind::kMoon;
  return std::nullopt;
}

// Plays one action on the stage, as the user would.  Returns why a user
// could not do it, else nothing; `note` is what the user is told besides.
// `fill` is the record of the last fill of the rows.
std::optional<std::string> PlayOne(const Action& action, ActionStage& stage, std::string& note,
                                   std::optional<FillRecord>& fill) {
  Form& form = stage.form();
  switch (action.kind) {
    case ActionKind::kPlace:
    case ActionKind::kZone: return ApplyPlaceAction(action, form, note);
    case ActionKind::kFill: {
      FillBody body = action.fill;
      if (action.fill_by_kind)
        if (std::optional<std::string> why = BodyOfTargetKind(form, body)) return why;
      const FillPlanResult result = PlanFill(form, body);
      if (!result.plan) return result.error;
      note = result.plan->note;
      ApplyFill(form, *result.plan);  // each box raises its change event as typing does
      fill = RecordFill(form, body, *result.plan);
      stage.Filled(*fill);
      return std::nullopt;
    }
    case ActionKind::kType:
    case ActionKind::kChoose:
    case ActionKind::kClick: break;
  }
  if (!form.IsEnabled(action.control)) {
    const char* verb = action.kind == ActionKind::kClick  ? "click"
                       : action.kind == ActionKind::kType ? "type into"
                                                          : "choose in";
    return std::string("a user cannot ") + verb + " " + action.control + ": it is disabled";
  }
  switch (action.kind) {
    case ActionKind::kType:
      form.SetText(action.control, action.value);  // raises the change event if the text changes
      break;
    case ActionKind::kChoose: {
      const ControlEntry* list = FindControlEntry(action.control);
      for (std::size_t i = 0; i < list->items.size(); ++i)
        if (action.value == list->items[i]) stage.Choose(action.control, static_cast<int>(i));
      break;
    }
    case ActionKind::kClick:
      stage.Click(action.control,
                  action.has_answer ? std::optional<std::string>(action.value) : std::nullopt);
      // Output on rows filled for another Date, h or target kind runs as
      // before; the user is told, as the window's status line does.
      if (action.control == kOutputButton && fill)
        if (std::optional<std::string> stale = StaleFill(*fill, form)) note = "note: " + *stale;
      break;
    case ActionKind::kFill:
    case ActionKind::kPlace:
    case ActionKind::kZone: break;
  }
  return std::nullopt;
}

}  // namespace

PlayOutcome PlayActions(const std::vector<Action>& actions, std::string_view file_name,
                        ActionStage& stage, const PlayRules& rules,
                        const std::function<void(const std::string&)>& tell) {
  PlayOutcome outcome;
  if (!rules.push_buttons) {
    for (const Action& action : actions)
      if (action.kind == ActionKind::kClick &&
          FindControlEntry(action.control)->kind == ControlKind::kPushButton) {
        tell(Located(
            file_name, action.line,
            "a click of the push button " + action.control +
                " is not played into the window: open the form, then press the button yourself"));
        outcome.end = PlayEnd::kRefused;
      }
    if (outcome.end == PlayEnd::kRefused) return outcome;
  }
  std::optional<FillRecord> fill;  // the last fill of the rows
  for (const Action& action : actions) {
    if (stage.ended()) {
      outcome.end = PlayEnd::kEnded;
      break;
    }
    std::string note;
    if (std::optional<std::string> refused = PlayOne(action, stage, note, fill)) {
      tell(Located(file_name, action.line, *refused));
      outcome.end = PlayEnd::kRefused;
      break;
    }
    ++outcome.played;
    for (std::size_t start = 0; start < note.size();) {
      const std::size_t end = std::min(note.find('\n', start), note.size());
      tell(Located(file_name, action.line, std::string_view(note).substr(start, end - start)));
      start = end + 1;
    }
    stage.RunPending();
    if (stage.ended()) {
      outcome.end = PlayEnd::kEnded;
      break;
    }
    if (std::optional<std::string> refused = stage.TakeRefusal()) {
      tell(Located(file_name, action.line, *refused));
      outcome.end = PlayEnd::kRefused;
      break;
    }
    if (stage.alerted()) {
      outcome.end = PlayEnd::kAlert;
      break;
    }
  }
  return outcome;
}

int RunBatch(const std::vector<Action>& actions, std::string_view file_name, const BatchOptions& options,
             std::ostream& out, std::ostream& err) {
  ResetFpu();
  BatchPlatform platform(err);
  EventQueue queue;
  MemoryForm form(platform, &queue);
  AddMainFormControls(form);
  Dispatcher dispatcher(queue, MainFormProcedures());
  KeepLastForm(dispatcher, kBatchLastForm);  // a run-time error leaves the form, as in the window

  int code = kBatchOk;
  try {
    StartUp(form);
  } catch (const RuntimeError& error) {
    ReportRuntimeError(form, error);
    code = kBatchRuntimeError;
  }
  if (code == kBatchOk) {
    BatchStage stage(form, queue, dispatcher, platform);
    const PlayOutcome played = PlayActions(actions, file_name, stage, PlayRules{},
                                           [&err](const std::string& line) { err << line << '\n'; });
    switch (played.end) {
      case PlayEnd::kAll: break;
      case PlayEnd::kRefused: code = kBatchBadActions; break;
      case PlayEnd::kAlert: code = kBatchAlert; break;
      case PlayEnd::kEnded: code = kBatchRuntimeError; break;
    }
  }

  // After the report: where its record and the form went.
  if (code == kBatchRuntimeError && platform.record_written()) {
    err << "quorvel-batch: the error record is in " << ErrorRecordPath();
    if (LastFormSaved())
      err << "; the form as the failing action found it is in " << LastFormPath(kBatchLastForm);
    err << '\n';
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
