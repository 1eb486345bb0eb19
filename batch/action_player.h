// The one player of the action language: quorvel-batch plays an action file
// on a fresh in-memory MAINFORM, "File > Open Form..." plays a form into the
// window, both through PlayActions, with the same refusals in the same words.
// Each gives the player a stage: the form and a user's hands on it.
#pragma once

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/action_parser.h"
#include "procedures/almanac_fill.h"

namespace qv {

class Form;

// Exit codes of quorvel-batch.
inline constexpr int kBatchOk = 0;            // every action ran
inline constexpr int kBatchBadActions = 2;    // bad usage, bad action file, a refused action
inline constexpr int kBatchAlert = 3;         // the "ALERT" message: the run stopped there
inline constexpr int kBatchRuntimeError = 4;  // a run-time error ended the program

// Where actions are played.
class ActionStage {
 public:
  virtual ~ActionStage() = default;
  virtual Form& form() = 0;
  // Clicks the radio button, check box or push button `control` as a user
  // does: the button (and its radio group) as the click leaves it, and its
  // click event raised.  `answer` answers the file dialog the click's
  // procedure opens (nothing: the dialog is cancelled).
  virtual void Click(const std::string& control, const std::optional<std::string>& answer) = 0;
  // Chooses item `index` of the list `control` as a user does: its change
  // event is raised, also for the item already chosen.
  virtual void Choose(const std::string& control, int index) = 0;
  // Runs the events raised so far, each to its end.
  virtual void RunPending() = 0;
  // Whether the program has ended (a run-time error was reported).
  virtual bool ended() const = 0;
  // After an action: a dialog answer no user could have given, taken once.
  virtual std::optional<std::string> TakeRefusal() { return std::nullopt; }
  // Whether the "ALERT" message has been shown.
  virtual bool alerted() const { return false; }
  // A "fill" action has typed the rows: what they were filled for.
  virtual void Filled(const FillRecord&) {}
};

struct PlayRules {
  // Whether clicks of push buttons are played.  The window plays a form
  // into itself and leaves its buttons to the user: a file with such a click
  // is refused, every such line told, before anything is played.
  bool push_buttons = true;
};

enum class PlayEnd {
  kAll,      // every action was played
  kRefused,  // an action was refused (or, PlayRules, the file before any)
  kAlert,    // the "ALERT" message: the run stopped there
  kEnded,    // the program ended
};

struct PlayOutcome {
  PlayEnd end = PlayEnd::kAll;
  std::size_t played = 0;  // actions played before the end
};

// Plays `actions` on `stage` in order, as a user would: typing, choices,
// clicks, fills, places; the events an action raises run to their end before
// the next action.  A refused action ("a user cannot click BUTTON2: it is
// disabled", a fill the target kind does not take, a place whose offset the
// boxes cannot hold) and each line of a note are told through `tell` as
// "FILE:LINE: ...", named by `file_name`; so is the note that a click of
// "Output" runs on rows filled (by a "fill" before it) for another Date, h
// or target kind.  Stops at the first refused action, after the "ALERT", or
// when the program ends.
PlayOutcome PlayActions(const std::vector<Action>& actions, std::string_view file_name,
                        ActionStage& stage, const PlayRules& rules,
                        const std::function<void(const std::string&)>& tell);

struct BatchOptions {
  bool dump = false;  // print every control after the actions
};

// Plays `actions` on a fresh MAINFORM after start-up.  Messages (the "ALERT",
// the run-time error report) and refused actions go to `err`; the --dump
// listing goes to `out`.  `file_name` names the action file in messages.
// With options.dump the form is listed where the run stopped, whatever the
// exit code.  Returns one of the exit codes above.  A run-time error writes
// the per-user error record and the last form (kBatchLastForm) and closes
// every open file, as in the window.
int RunBatch(const std::vector<Action>& actions, std::string_view file_name, const BatchOptions& options,
             std::ostream& out, std::ostream& err);

}  // namespace qv
