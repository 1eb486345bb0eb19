// What the last session of the window left after a run-time error: the form
// as the failing procedure found it (last-form.actions in the per-user state
// folder, its first line naming the error), offered back at the next start.
// The offer stands until the form is restored or discarded.
#pragma once

#include <optional>
#include <string>

namespace qv {

struct LastSession {
  int error = 0;          // the run-time error number
  std::string module;     // "output_run.cpp"
  unsigned line = 0;      // the line of the failing statement
  std::string form_path;  // last-form.actions
};

// Moves an error record and last-form.actions that an earlier version left in
// the config folder into the state folder, once: only while the state folder
// has no record of its own (an old record is then left where it is, unread).
// True when something was moved.
bool MoveOldSessionFiles();

// The last session's error and form, when its form is waiting to be offered;
// nothing when there is no such form, or it does not say which error ended
// its session and the error record cannot say either.
std::optional<LastSession> PendingLastSession();

// "The last session ended with run-time error 11 in output_run.cpp at line 745."
std::string LastSessionText(const LastSession& session);

// The offer is answered: the waiting form is removed (it is in the window
// after Restore; Discard drops it).  False when it cannot be removed.
bool EndLastSessionOffer(const LastSession& session);

}  // namespace qv
