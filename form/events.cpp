#include "form/events.h"

#include "form/form.h"
#include "form/platform.h"
#include "runtime/error_report.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "runtime/runtime_error.h"

namespace qv {

bool EventQueue::Post(std::string_view control, EventKind kind) {
  if (pending_.size() >= kCapacity) return false;
  pending_.push_back(Event{std::string(control), kind});
  return true;
}

std::optional<Event> EventQueue::Take() {
  if (pending_.empty()) return std::nullopt;
  Event event = std::move(pending_.front());
  pending_.pop_front();
  return event;
}

EventProcedure FindProcedure(const std::vector<ProcedureEntry>& table, std::string_view control,
                             EventKind kind) {
  for (const ProcedureEntry& entry : table)
    if (entry.kind == kind && control == entry.control) return entry.procedure;
  return nullptr;
}

void Dispatcher::RunPending(Form& form) {
  if (running_ || ended_) return;
  running_ = true;
  // Cleared on every way out, an exception other than a run-time error included.
  struct RunningGuard {
    bool& flag;
    ~RunningGuard() { flag = false; }
  } guard{running_};
  while (!ended_) {
    std::optional<Event> event = queue_.Take();
    if (!event) break;
    EventProcedure procedure = FindProcedure(table_, event->control, event->kind);
    if (!procedure) continue;
    // The toolkit's own arithmetic must not leak a flag into the procedure.
    ClearFaults();
    try {
      if (before_procedure_) before_procedure_(form);
      procedure(form);
    } catch (const RuntimeError& error) {
      ended_ = true;
      queue_.Clear();
      if (before_report_) {
        try {
          before_report_(error);
        } catch (...) {  // the report comes first: nothing of the hook may stop it
        }
      }
      ReportRuntimeError(form, error);
    }
  }
}

void ReportRuntimeError(Form& form, const RuntimeError& error) {
  ResetFpu();
  // One report at a time: an error raised while a report is under way (say by
  // a caller reached from the message box's own event loop) changes nothing.
  static bool reporting = false;
  if (reporting) return;
  reporting = true;
  struct EndOfReport {
    ~EndOfReport() { reporting = false; }
  } end_of_report;
  Platform& platform = form.platform();
  // The lines written before the failure are in the file before anything
  // else happens (output bytes are gathered in memory).
  try {
    FlushFiles();
  } catch (...) {
  }
  // A second error while the report runs is ignored: each step stands alone.
  try {
    platform.StoreErrorRecord(MakeErrorRecord(error));
  } catch (...) {
  }
  std::string text = ReportLine(error);
  if (std::optional<std::string> message = ErrorMessageText(error.number())) text += "\n" + *message;
  try {
    platform.ShowMessage("quorvel.EXE", text, MessageIcon::kWarning, true);
  } catch (...) {
  }
  try {
    CloseFiles({});
  } catch (...) {
  }
  platform.EndProgram();
}

}  // namespace qv
