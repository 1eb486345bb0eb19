// The whole form in one file, in the action-file language of quorvel-batch
// (batch/action_parser.h, whose quoting rule it writes by): every box, list
// and choice of MAINFORM, played back by "File > Open Form..." in the window
// or by quorvel-batch.  And the last form: the form as it stood when the
// event procedure began that a run-time error ends, saved beside the error
// record, under a name of each program's own so that neither overwrites the
// other's.
#pragma once

#include <string>
#include <string_view>

#include "runtime/user_file_write.h"

namespace qv {

class Dispatcher;
class Form;
class RuntimeError;

// The action file of the form as it stands, in this order: the target kind
// (a click, which also sets the boxes its procedure sets), the Date, the
// interval, the four rows and the radius, the place, the options (frame,
// output step, parallax, refraction, diameter unit), the output file name
// and the comment.  Values are written by ActionValue.  A radio group
// (RadioGroupOf) is written as a click of its button that is on; a check box
// is clicked where it is not as the window opens with it, so the file
// restores the form on a window as it opens (and in quorvel-batch).  A
// disabled box, and a text no user could type into its box, is written as a
// comment line; `note` then says why, one line each (TypingRefusalText).
std::string FormActionsText(const Form& form, std::string* note = nullptr);

// Writes FormActionsText(form, note) as the file `path` the user named
// ("Save Form As"), through WriteUserFile.
UserFileWritten SaveFormFile(const Form& form, const std::string& path, std::string* note = nullptr);

// The first line of a last form: "# ended by run-time error 11 in
// output_run.cpp at line 745", a comment for the player, for the window's
// offer of its form at the next start.
std::string EndedByLine(const RuntimeError& error);

// The names of the last form: the window's, and quorvel-batch's.
inline constexpr std::string_view kWindowLastForm = "last-form.actions";
inline constexpr std::string_view kBatchLastForm = "last-batch-form.actions";

// The file `name` in the per-user state folder of the error record (UserStateFolder) ("" when there
// is no such folder).
std::string LastFormPath(std::string_view name = kWindowLastForm);

// Keeps the form as each event procedure of `dispatcher` begins, and writes
// it to LastFormPath(name) when a run-time error is about to be reported.
void KeepLastForm(Dispatcher& dispatcher, std::string_view name);

// Whether this program has written its last form (the error report's Help
// text then names it).
bool LastFormSaved();

}  // namespace qv
