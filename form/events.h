// Events: widget signals only enqueue (control, kind); the dispatcher runs the
// pending events one at a time, each to its end.  So an event raised while a
// procedure runs (the change event of a text box whose text it sets) runs
// after that procedure.  At most 64 events wait; further ones are dropped.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Form;
class RuntimeError;

enum class EventKind {
  kOn,      // click of a push button, radio button or check box
  kChange,  // text of a text box changed, or the user chose a list item
};

struct Event {
  std::string control;
  EventKind kind;
};

class EventQueue {
 public:
  static constexpr std::size_t kCapacity = 64;
  // Appends the event; false (and nothing queued) when 64 are pending.
  bool Post(std::string_view control, EventKind kind);
  std::optional<Event> Take();
  std::size_t size() const { return pending_.size(); }
  bool empty() const { return pending_.empty(); }
  void Clear() { pending_.clear(); }

 private:
  std::deque<Event> pending_;
};

using EventProcedure = void (*)(Form&);

struct ProcedureEntry {
  const char* control;
  EventKind kind;
  EventProcedure procedure;
};

// The event procedures of MAINFORM: the only events that do anything.
const std::vector<ProcedureEntry>& MainFormProcedures();

// nullptr when the event has no procedure.
EventProcedure FindProcedure(const std::vector<ProcedureEntry>& table, std::string_view control,
                             EventKind kind);

class Dispatcher {
 public:
  Dispatcher(EventQueue& queue, const std::vector<ProcedureEntry>& table)
      : queue_(queue), table_(table) {}

  // Runs every pending event, one at a time; an event raised meanwhile joins
  // the end of the queue.  Called again while running (from a signal raised
  // inside a procedure) it returns at once: the outer call takes the event.
  // A run-time error ends in the report (message box, error record, every file
  // closed) and the end of the program; nothing runs after it.
  void RunPending(Form& form);

  bool ended() const { return ended_; }

  // `before_procedure` sees the form as each event procedure begins;
  // `before_report` runs when a run-time error has ended one, before its
  // report (the form of the failing procedure is kept and saved so, with the
  // error it met).
  void SetHooks(std::function<void(const Form&)> before_procedure,
                std::function<void(const RuntimeError&)> before_report) {
    before_procedure_ = std::move(before_procedure);
    before_report_ = std::move(before_report);
  }

 private:
  EventQueue& queue_;
  const std::vector<ProcedureEntry>& table_;
  bool running_ = false;
  bool ended_ = false;
  std::function<void(const Form&)> before_procedure_;
  std::function<void(const RuntimeError&)> before_report_;
};

// The report of a run-time error: record, message box captioned
// "quorvel.EXE" with the warning icon and a Help button, every open file
// closed, then the end of the program.  A second error meanwhile is ignored.
void ReportRuntimeError(Form& form, const RuntimeError& error);

}  // namespace qv
