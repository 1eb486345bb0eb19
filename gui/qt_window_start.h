// What the window does once it has opened and started up: the date and
// place the user chose to open with, and the offer of the form a run-time
// error ended in the last session.
#pragma once

namespace qv {

class QtMainWindow;

// With "Open with the home place and today's date" on: today's date typed,
// then the home place (its zone's offset that of today).  Off (as it is
// until the user turns it on), the window stays as start-up left it.
void OpenAsChosen(QtMainWindow& form);

// When the last session ended with a run-time error and left its form: a
// message box "The last session ended with run-time error N in M at line L."
// with Restore (the form played into the window), Discard (the form
// removed) and Later (asked again at the next start; Esc).  An old record in
// the config folder is moved to the state folder first.
void OfferLastSession(QtMainWindow& form);

}  // namespace qv
