// The Place menu: "Choose a Place...", "Time Zone...", "Save as Location
// File...", "Save as Home Place", "Home Place" (Ctrl+H) and the choice "Open
// with the home place and today's date".  Each runs outside any event procedure and leaves the
// floating-point environment as it found it; none does anything after the
// end of the program.
#pragma once

#include <QMenuBar>
#include <QString>

namespace qv {

class QtMainWindow;

// Adds the Place menu to `bar`.
void AddPlaceMenu(QMenuBar* bar, QtMainWindow& form);

// "Choose a Place...": the search dialog, then the boxes typed on Fill.
void RunPlaceDialog(QtMainWindow& form);
// "Time Zone...": the zone dialog, then the two zone boxes typed on Fill.
void RunZoneDialog(QtMainWindow& form);
// "Save as Location File...": the platform's save dialog, then the place in
// the boxes written as a location file; a message tells when a box would
// load back differently or the file cannot be written.
void SaveLocationFile(QtMainWindow& form);

// "Save as Home Place": the place of view kept in the config folder, with
// the zone a chosen place named (procedures/home_place.h).
void SaveHomePlace(QtMainWindow& form);
// "Home Place": the kept place typed into the boxes, the zone's offset that
// of the Date; a message when none is kept.
void BringBackHomePlace(QtMainWindow& form);
// The home place typed without a message; false, with `why` set, when none
// is kept or it cannot be filled.
bool TypeHomePlace(QtMainWindow& form, QString* why = nullptr);
// Keeps the choice "Open with the home place and today's date".
void SetOpenWithHome(QtMainWindow& form, bool on);

}  // namespace qv
