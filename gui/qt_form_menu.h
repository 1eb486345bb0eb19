// The File menu: "Save Form As..." writes every box, list and choice of
// MAINFORM as an action file (batch/form_file.h); "Open Form..." plays
// such a file into the window as a user would, through the one player of
// quorvel-batch (PlayActions, batch/action_player.h): typing, choices, clicks
// of radio buttons and check boxes, "fill", "place" and "zone".  A push-button
// click in the file, or a line that cannot be read, is refused with
// FILE:LINE: reason and nothing of the file is played.
#pragma once

#include <QMenuBar>

#include <string>

namespace qv {

class QtMainWindow;

// Adds the File menu to `bar`.
void AddFileMenu(QMenuBar* bar, QtMainWindow& form);

// "Save Form As...": the platform's save dialog, then the file; a message
// tells of a box whose text no user could type (left as a comment).
void SaveFormAs(QtMainWindow& form);
// "Open Form...": the platform's open dialog, then PlayFormFile; a message
// tells why a file is refused or where its playing stopped.
void OpenForm(QtMainWindow& form);

// Plays the action file at `path` into the window.  Returns what the user is
// told, a screenful at most: the first ten of the refused lines ("FILE:LINE:
// reason", one a line) or notes of the place and fill actions, then "... and
// N more"; empty when the whole file played without a word.  `played` tells
// whether any of the file was played.
std::string PlayFormFile(QtMainWindow& form, const std::string& path, bool* played = nullptr);

}  // namespace qv
