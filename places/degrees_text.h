// Decimal degrees as the form's degrees and arcminutes boxes show them: the one
// conversion of the location loader (INILOAD), which the place fill and the
// location file writer share so that all three give the same texts.
#pragma once

#include <string>
#include <string_view>

namespace qv {

// A longitude or latitude as the form's degrees and arcminutes boxes show it.
struct DegreesMinutesText {
  std::string degrees;  // "+139", "-73", "-0": sign and whole degrees
  std::string minutes;  // "46.0", "59.1", ".599": arcminutes, cut to 4 characters

  bool operator==(const DegreesMinutesText&) const = default;
};

// Converts a field holding decimal degrees so that the sign rule (degrees +
// minutes/60, minutes negated when the degrees text starts with "-") gives the
// value back within the precision of the 4-character cut.  A text that is not
// a number reads as 0 and gives "+0" and "0".
DegreesMinutesText DegreesMinutesFromField(std::string_view field);

}  // namespace qv
