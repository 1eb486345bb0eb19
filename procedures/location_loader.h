// The location file loader: BUTTON5_ON ("Load Location File") and INILOAD.
//
// A location file is 15 lines of comma-separated fields; the loader keeps the
// longitude and latitude (line 4, decimal degrees, east and north positive),
// the time zone hours and minutes (line 6), a comment (line 9, read whole) and
// the altitude in metres (line 15, optional), and skips the rest by kind.
#pragma once

#include <string>
#include <string_view>

namespace qv {

class Form;

// A longitude or latitude as the form's degrees and arcminutes boxes show it.
struct DegreesMinutesText {
  std::string degrees;  // "+139", "-73", "-0": sign and whole degrees
  std::string minutes;  // "46.0", "59.1", ".599": arcminutes, cut to 4 characters
};

// Converts a field holding decimal degrees so that the sign rule (degrees +
// minutes/60, minutes negated when the degrees text starts with "-") gives the
// value back within the precision of the 4-character cut.  A text that is not
// a number reads as 0 and gives "+0" and "0".
DegreesMinutesText DegreesMinutesFromField(std::string_view field);

// Reads the location file `path` as file number 1 and fills EDIT23/EDIT24
// (longitude), EDIT25/EDIT26 (latitude), EDIT30/EDIT31 (time zone), EDIT28
// (comment) and EDIT27 (altitude, or "0" when the file ends after line 14;
// unchanged when it ends after line 13), each as soon as its field is read.
// A malformed file ends in the run-time error of the field reading, with the
// boxes written so far keeping their new texts.
void INILOAD(Form& form, std::string& path);

}  // namespace qv
