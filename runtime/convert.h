// Conversions between numbers and text.
//
//   NumberFromText  text -> wide value; text that is not a number reads as 0
//   TextFromSingle  stored single -> text, 6 significant digits
//   TextFromWide    wide value (first rounded to double) -> text, 15 digits
//
// Both number-to-text conversions start with a sign position (a blank or "-"),
// have no "0" before a leading point (" .5") and switch to an exponent form
// (" 1E-07" for a single, " 1D+020" for a wide value) when the fixed form would
// need more digits than the precision holds.
#pragma once

#include <cstddef>
#include <source_location>
#include <string>
#include <string_view>

#include "runtime/numeric.h"

namespace qv {

// The raw scan of one number at the very start of a text (no blank skipping).
// Shared by NumberFromText and the field reader of the sequential files.
struct NumberScan {
  enum class Status {
    kNotANumber,  // the text does not start with a number
    kOk,
    kExponentOutOfRange,  // decimal exponent outside -511 .. 511 (or a hexadecimal
                          // or octal number beyond the double range)
  };
  Status status = Status::kNotANumber;
  // The scanned value in extended precision (sign applied), before the result
  // kind rounds it.
  Wide value = 0;
  // The kind the text asks for: 'E' single (exponent letter E/e or mark "!"),
  // 'D' double (D/d or "#"), 'I' whole number without a letter (16 or 32-bit
  // integer when in range), 'S' single or 'R' double by the digit count rule.
  char kind = 'I';
  std::size_t length = 0;  // characters consumed, type mark included
};

NumberScan ScanNumber(std::string_view text);

// Text to number: leading blanks skipped, first blank ends the number, the
// result delivered as a wide value of its kind (a single-kind result is
// already rounded to single, a double-kind to double).  Error 6 on a decimal
// exponent outside -511..511 or a value beyond its kind's range.
Wide NumberFromText(std::string_view text, std::source_location where = std::source_location::current());

std::string TextFromSingle(float value, std::source_location where = std::source_location::current());
std::string TextFromWide(Wide value, std::source_location where = std::source_location::current());

// Normalisation by the extended-precision power-of-ten tables: |value| is
// brought into [1, 10) (values in [1, 2) unscaled) with its decimal exponent.
struct Normalised {
  Wide scaled = 0;
  int exponent = 0;
};
Normalised Normalise(Wide magnitude);

// `count` decimal digits of a normalised value, exact (no rounding), as '0'..'9'.
std::string ExactDigits(Wide scaled, int count);
// The same digits written to out[0 .. count-1] (no allocation).
void ExactDigitsInto(Wide scaled, int count, char* out);

}  // namespace qv
