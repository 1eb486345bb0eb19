// The action file of quorvel-batch, read line by line into actions; the
// player (batch/action_player.h) plays them on the in-memory MAINFORM.
//
// The action file, one action a line:
//
//   EDIT32 = 2009           types into a text box (replacing its text); the
//                           box's change event runs as after typing.  An empty
//                           value empties the box.
//   COMBO1 = Jan            chooses a list item by its text (the list's change
//                           event runs, also for the item already chosen).
//   click RADIO3            clicks a radio button (the others of its group go
//                           off), a check box (toggles) or a push button.
//   click BUTTON5 site.ini  a click whose dialog takes the rest of the line as
//   click BUTTON4 out.txt   its answer (BUTTON5: open, BUTTON4: save); without
//                           one the dialog counts as cancelled.
//   fill                    fills the four tabulated rows from the ephemeris
//                           for the Moon or the Sun, as the target kind says;
//   fill mars               for a planet (target kind Planet);
//   fill star Sirius        for a star of the catalogue, by name or designation
//   fill star 06:45:08.917 -16:42:58.02 [PMRA PMDEC]
//                           or by ICRS/J2000 coordinates, with optional proper
//                           motions in mas/yr (PMRA times cos dec): the Date's
//                           right ascension and declination (Fixed Star).
//                           The boxes are typed as a user types them.
//   place Munich            the place of view from the gazetteer, and
//   zone Europe/Berlin      the time zone alone (batch/place_actions.h).
//   # comment               comments and blank lines are skipped.
//
// Blanks around names, "=" and values are dropped; a value (or answer) enclosed
// in double quotes keeps its blanks: EDIT23 = " -35" (one rule for every
// value, ValueOfAction; the form writer quotes by it, ActionValue).  A "#"
// starts a comment only at the start of a line.
//
// The file is UTF-8 text: a NUL byte or a byte sequence that is not UTF-8
// stops the read at its line (runtime/user_file_read.h, which also bounds
// its size and refuses what is no regular file).
//
// A line that cannot be read (unknown control, a click on a text box, list or
// label, "=" on anything but a text box or list, an unknown list item, text a
// user could not type into that box, an unknown planet or star, malformed
// coordinates) makes the whole file bad: nothing runs.  A fill that cannot be
// done when it is played (a body that does not fit the target kind, a date
// outside the ephemeris) is a refused action.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "procedures/almanac_fill.h"
#include "runtime/utf8.h"

namespace qv {

enum class ActionKind {
  kType,    // text box = text
  kChoose,  // drop-down list = item text
  kClick,   // click control [dialog answer]
  kFill,    // fill [planet | star NAME | star RA DEC [PMRA PMDEC]]
  kPlace,   // place NAME[, REGION]: value is the name (batch/place_actions.h)
  kZone,    // zone IANA-NAME: value is the zone
};

struct Action {
  int line = 0;  // 1-based line of the action file
  ActionKind kind = ActionKind::kClick;
  std::string control;
  std::string value;        // typed text, item text or dialog answer
  bool has_answer = false;  // kClick: the line gives the dialog's answer
  // kFill: the body; with fill_by_kind the Moon or the Sun, as the target
  // kind says when the action is played.
  FillBody fill;
  bool fill_by_kind = false;
};

struct ActionFile {
  std::vector<Action> actions;
  // "FILE:LINE: what is wrong" of the first kKeptErrors bad lines; nothing
  // may run unless it is empty.
  std::vector<std::string> errors;
  std::size_t error_count = 0;  // every bad line, also those not kept
  static constexpr std::size_t kKeptErrors = 20;

  void AddError(std::string error);
};

// Reads the actions from `text`; `file_name` only names the file in errors.
// Line ends may be LF or CR LF.  A UTF-8 byte-order mark before the first
// line is skipped.
ActionFile ParseActions(std::string_view text, std::string_view file_name);

// Reads and parses the file at `path` (ReadUserFile).  A file that is
// refused or cannot be read is one error: "FILE: is a folder", "FILE:3: not
// a text file (a NUL byte at column 7)".
ActionFile ReadActionFile(const std::string& path);

// The same for the actions of a stream (standard input), named `file_name`.
ActionFile ReadActionStream(std::istream& in, std::string_view file_name);

// `text` written as an action line's value that reads back as `text`:
// enclosed in double quotes where it has a blank at either end or is itself
// enclosed in them.
std::string ActionValue(std::string_view text);

// A value as written after "=" (or a dialog answer): without the blanks
// around it and, when enclosed in double quotes, without them, keeping what
// stands inside.
std::string ValueOfAction(std::string_view written);

// "FILE:LINE: message", both made printable (FileNameInMessage,
// PrintableText): how a bad line, a refused action or a note is named.
std::string Located(std::string_view file_name, int line, std::string_view message);

}  // namespace qv
