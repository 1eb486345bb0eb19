// The whole form in one file, in the action-file language of quorvel-batch:
// every box, list and choice of MAINFORM, played back by "File > Open Form..."
// in the window or by quorvel-batch.  And last-form.actions: the form as it
// stood when the event procedure began that a run-time error ends, saved
// next to the error record.
#pragma once

#include <string>

namespace qv {

class Dispatcher;
class Form;
class RuntimeError;

// The action file of the form as it stands, in this order: the target kind
// (a click, which also sets the boxes its procedure sets), the Date, the
// interval, the four rows and the radius, the place, the options (frame,
// output step, parallax, refraction, diameter unit), the output file name
// and the comment.  A value with a blank at either end, or one enclosed in
// double quotes, is quoted.  A check box is clicked where it is not as the
// window opens with it, so the file restores the form on a window as it
// opens (and in quorvel-batch).  A disabled box, and a text no user could
// type into its box (longer than its typing limit, or not digits where only
// digits are typed), is written as a comment line, `note` saying which.
std::string FormActionsText(const Form& form, std::string* note = nullptr);

// The first line of last-form.actions: "# ended by run-time error 11 in
// output_run.cpp at line 745", a comment for the player.
std::string EndedByLine(const RuntimeError& error);

// The names of the last forms: the window's, which its next start offers
// back, and quorvel-batch's, which never replaces the window's.
inline constexpr const char* kLastFormName = "last-form.actions";
inline constexpr const char* kLastBatchFormName = "last-batch-form.actions";

// The last form `name` beside the per-user error record ("" when there is no
// such folder).
std::string LastFormPath(const std::string& name = kLastFormName);

// Keeps the form as each event procedure of `dispatcher` begins, and writes
// it to LastFormPath(name) when a run-time error is about to be reported.
void KeepLastForm(Dispatcher& dispatcher, const std::string& name = kLastFormName);

// Whether this program has written its last form (the error report's Help
// text, and quorvel-batch's line after the report, then name it).
bool LastFormSaved();

}  // namespace qv
