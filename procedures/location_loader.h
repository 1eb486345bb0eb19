// The location file loader: BUTTON5_ON ("Load Location File") and INILOAD.
//
// A location file is 15 lines of comma-separated fields; the loader keeps the
// longitude and latitude (line 4, decimal degrees, east and north positive),
// the time zone hours and minutes (line 6), a comment (line 9, read whole) and
// the altitude in metres (line 15, optional), and skips the rest by kind.
#pragma once

#include <string>

#include "places/degrees_text.h"  // DegreesMinutesFromField, the conversion INILOAD uses

namespace qv {

class Form;

// Reads the location file `path` as file number 1 and fills EDIT23/EDIT24
// (longitude), EDIT25/EDIT26 (latitude), EDIT30/EDIT31 (time zone), EDIT28
// (comment) and EDIT27 (altitude, or "0" when the file ends after line 14;
// unchanged when it ends after line 13), each as soon as its field is read.
// A malformed file ends in the run-time error of the field reading, with the
// boxes written so far keeping their new texts.
void INILOAD(Form& form, std::string& path);

}  // namespace qv
