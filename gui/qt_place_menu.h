// The Place menu: "Choose a Place...", "Time Zone..." and "Save as Location
// File...".  Each runs outside any event procedure and leaves the
// floating-point environment as it found it; none does anything after the
// end of the program.
#pragma once

#include <QMenuBar>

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

}  // namespace qv
