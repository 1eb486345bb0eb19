// The player of quorvel-batch: actions played on a fresh in-memory MAINFORM
// through the same event queue and dispatcher as the window, with a platform
// whose dialogs take their answers from the actions.
#pragma once

#include <iosfwd>
#include <string_view>
#include <vector>

#include "batch/action_parser.h"

namespace qv {

// Exit codes of quorvel-batch.
inline constexpr int kBatchOk = 0;            // every action ran
inline constexpr int kBatchBadActions = 2;    // bad usage, bad action file, a refused action
inline constexpr int kBatchAlert = 3;         // the "ALERT" message: the run stopped there
inline constexpr int kBatchRuntimeError = 4;  // a run-time error ended the program

struct BatchOptions {
  bool dump = false;  // print every control after the actions
};

// Plays `actions` on a fresh MAINFORM after start-up.  Messages (the "ALERT",
// the run-time error report) and refused actions go to `err`; the --dump
// listing goes to `out`.  `file_name` names the action file in messages.
// With options.dump the form is listed where the run stopped, whatever the
// exit code.  Returns one of the exit codes above.  A run-time error writes
// the per-user error record and closes every open file, as in the window.
int RunBatch(const std::vector<Action>& actions, std::string_view file_name, const BatchOptions& options,
             std::ostream& out, std::ostream& err);

}  // namespace qv
