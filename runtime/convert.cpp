// Conversions between numbers and text.
//
// Text to number.  The significant digits (at most 28) are gathered as an
// integer of up to 96 bits, cut (not rounded) to a 64-bit significand, and
// scaled in extended precision by the power-of-ten table entries that the
// binary digits of the decimal exponent select (10^256 first, 10^1 last),
// rounding to nearest after each product.
//
// Number to text.  |v| is brought into [1, 10) by dividing by the same table
// entries in extended precision; the digits of the scaled value are then read
// off exactly, by integer arithmetic on its 64-bit significand, and rounded on
// the first dropped digit.
#include "runtime/convert.h"

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/decimal_scale.h"
#include "runtime/runtime_error.h"

namespace qv {
namespace {

using U128 = unsigned __int128;
using decimal::kPowers;
using decimal::kTenDown;
using decimal::kTenUp;

constexpr int kMaxDigits = 28;     // significant digits taken
constexpr int kMaxExponent = 511;  // decimal exponent limit, either sign

// Smallest magnitudes that round to infinity in single and double precision
// (the midpoints above the largest finite values; a tie rounds up to infinity
// because the largest finite significand is odd).
constexpr Wide kSingleLimit = 0x1.ffffffp127L;
constexpr Wide kDoubleLimit = 0x1.fffffffffffff8p1023L;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// significand * 10^exponent: the significand cut to 64 bits, then the table
// products, each rounded to nearest in extended precision.
Wide Scale(U128 significand, int exponent) {
  if (significand == 0) return 0;
  int shift = 0;
  while (significand >> 64) {  // truncate to the top 64 bits
    significand >>= 1;
    ++shift;
  }
  Wide value = std::ldexp(static_cast<Wide>(static_cast<std::uint64_t>(significand)), shift);
  const Wide* table = exponent < 0 ? kTenDown : kTenUp;
  const int magnitude = exponent < 0 ? -exponent : exponent;
  for (int i = 0; i < 9; ++i) {
    if (magnitude & kPowers[i]) {
      value *= table[i];
      asm volatile("" : "+m"(value));  // one product at a time, rounded when stored
    }
  }
  return value;
}

NumberScan ScanRadix(std::string_view text, int radix) {
  // text starts after "&H" / "&O".
  NumberScan scan;
  scan.status = NumberScan::Status::kOk;
  double value = 0;
  std::size_t i = 0;
  for (; i < text.size(); ++i) {
    const int digit = HexDigit(text[i]);
    if (digit < 0 || digit >= radix) break;
    value = value * radix + digit;
  }
  scan.length = 2 + i;
  if (std::isinf(value)) {
    // More digits than a double holds: out of range like a too large exponent.
    scan.status = NumberScan::Status::kExponentOutOfRange;
    value = 0;
  }
  scan.value = value;
  scan.kind = value <= 2147483647.0 ? 'I' : 'R';
  return scan;
}

}  // namespace

NumberScan ScanNumber(std::string_view text) {
  NumberScan scan;
  const std::size_t n = text.size();
  auto at = [&](std::size_t i) { return i < n ? text[i] : '\0'; };

  // The start that makes a text a number.
  const char first = at(0);
  if (first == '&') {
    const char r = at(1);
    if (n < 3) return scan;
    if (r == 'H' || r == 'h') return ScanRadix(text.substr(2), 16);
    if (r == 'O' || r == 'o') return ScanRadix(text.substr(2), 8);
    return scan;
  }
  const bool starts = IsDigit(first) ||
                      ((first == '+' || first == '-') && (IsDigit(at(1)) || at(1) == '.')) ||
                      (first == '.' && IsDigit(at(1)));
  if (!starts) return scan;

  std::size_t i = 0;
  bool negative = false;
  if (first == '+' || first == '-') {
    negative = first == '-';
    ++i;
  }
  U128 significand = 0;
  int taken = 0;           // significant digits in the significand
  int all_digits = 0;      // significant digits seen, those beyond the 28th included
  int integer_digits = 0;  // integer digits after the leading zeros
  int skipped_zeros = 0;   // zeros right after the point with no integer digit
  while (at(i) == '0') ++i;
  while (IsDigit(at(i))) {
    if (taken < kMaxDigits) {
      significand = significand * 10 + static_cast<unsigned>(at(i) - '0');
      ++taken;
    }
    ++all_digits;
    ++integer_digits;
    ++i;
  }
  if (at(i) == '.') {
    ++i;
    if (integer_digits == 0) {
      while (at(i) == '0') {
        ++skipped_zeros;
        ++i;
      }
    }
    while (IsDigit(at(i))) {
      if (taken < kMaxDigits) {
        significand = significand * 10 + static_cast<unsigned>(at(i) - '0');
        ++taken;
        ++all_digits;
      }
      ++i;
    }
  }
  char letter = 0;
  long exponent_part = 0;
  if (at(i) == 'E' || at(i) == 'e' || at(i) == 'D' || at(i) == 'd') {
    letter = static_cast<char>(at(i) & ~0x20);  // upper case
    ++i;
    bool exponent_negative = false;
    if (at(i) == '+' || at(i) == '-') {
      exponent_negative = at(i) == '-';
      ++i;
    }
    while (IsDigit(at(i))) {
      if (exponent_part < 100000) exponent_part = exponent_part * 10 + (at(i) - '0');
      ++i;
    }
    if (exponent_negative) exponent_part = -exponent_part;
  }

  scan.status = NumberScan::Status::kOk;
  const long exponent = exponent_part + integer_digits - skipped_zeros - taken;
  if (significand != 0 && (exponent < -kMaxExponent || exponent > kMaxExponent)) {
    scan.status = NumberScan::Status::kExponentOutOfRange;
    scan.length = i;
    return scan;
  }
  Wide value = Scale(significand, static_cast<int>(exponent));
  if (negative) value = -value;
  scan.value = value;

  // Result kind.
  const bool whole = value == std::trunc(value);
  const bool fits16 = whole && value >= -32768.0L && value <= 32767.0L;
  const bool fits32 = whole && value >= -2147483648.0L && value <= 2147483647.0L;
  const char by_digits = all_digits < 8 ? 'S' : 'R';
  if (letter != 0) {
    scan.kind = letter;
  } else {
    const char mark = at(i);
    switch (mark) {
      case '%':
        // 16-bit when whole and in range, otherwise as without the mark
        // (a wide value holds both integer kinds alike).
        scan.kind = fits16 ? 'I' : (fits32 ? 'I' : by_digits);
        ++i;
        break;
      case '&':
        scan.kind = fits32 ? 'I' : 'D';
        ++i;
        break;
      case '!':
        scan.kind = 'E';
        ++i;
        break;
      case '#':
        scan.kind = 'D';
        ++i;
        break;
      default: scan.kind = fits32 ? 'I' : by_digits; break;
    }
  }
  scan.length = i;
  return scan;
}

Wide NumberFromText(std::string_view text, std::source_location where) {
  std::size_t start = 0;
  while (start < text.size() && text[start] == ' ') ++start;
  text.remove_prefix(start);
  const std::size_t blank = text.find(' ');
  if (blank != std::string_view::npos) text = text.substr(0, blank);

  const NumberScan scan = ScanNumber(text);
  switch (scan.status) {
    case NumberScan::Status::kNotANumber: return 0;
    case NumberScan::Status::kExponentOutOfRange: Fail(6, Detail(Service::kConvert, 1), where);
    case NumberScan::Status::kOk: break;
  }
  const Wide magnitude = std::fabs(scan.value);
  switch (scan.kind) {
    case 'E':
    case 'S':
      if (magnitude >= kSingleLimit) Fail(6, Detail(Service::kConvert, 2), where);
      return static_cast<float>(scan.value);
    case 'D':
    case 'R':
      if (magnitude >= kDoubleLimit) Fail(6, Detail(Service::kConvert, 3), where);
      return static_cast<double>(scan.value);
    default:  // 'I': whole and within the 32-bit range, exact; no integer is -0
      return scan.value == 0 ? 0 : scan.value;
  }
}

Normalised Normalise(Wide magnitude) { return decimal::NormaliseInline(magnitude); }

void ExactDigitsInto(Wide scaled, int count, char* out) {
  decimal::ExactDigitsInline(scaled, count, out);
}

std::string ExactDigits(Wide scaled, int count) {
  std::string digits;
  if (count <= 0) return digits;
  digits.resize(static_cast<std::size_t>(count));
  ExactDigitsInto(scaled, count, digits.data());
  return digits;
}

namespace {

// The common number-to-text layout with `precision` significant digits; the
// exponent letter is 'E' (two digits, three from 100) or 'D' (three digits).
std::string FormatNumber(Wide value, int precision, char letter) {
  if (value == 0) return " 0";
  std::string text(1, std::signbit(value) ? '-' : ' ');
  Normalised norm = Normalise(std::fabs(value));
  std::string digits = ExactDigits(norm.scaled, precision + 2);
  const bool up = digits[static_cast<std::size_t>(precision)] >= '5';
  digits.resize(static_cast<std::size_t>(precision));
  if (up) {
    int k = precision - 1;
    while (k >= 0 && digits[static_cast<std::size_t>(k)] == '9') {
      digits[static_cast<std::size_t>(k)] = '0';
      --k;
    }
    if (k < 0) {
      digits.assign(1, '1');
      norm.exponent += 1;
    } else {
      ++digits[static_cast<std::size_t>(k)];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int length = static_cast<int>(digits.size());
  const int e = norm.exponent;

  if (e >= 0 && e < precision) {
    const auto integer = static_cast<std::size_t>(e + 1);
    if (digits.size() <= integer) {
      text += digits;
      text.append(integer - digits.size(), '0');
    } else {
      text += digits.substr(0, integer);
      text += '.';
      text += digits.substr(integer);
    }
  } else if (e < 0 && (-e - 1) + length <= precision) {
    text += '.';
    text.append(static_cast<std::size_t>(-e - 1), '0');
    text += digits;
  } else {
    text += digits[0];
    if (length > 1) {
      text += '.';
      text += digits.substr(1);
    }
    text += letter;
    text += e < 0 ? '-' : '+';
    const int magnitude = e < 0 ? -e : e;
    std::string number = std::to_string(magnitude);
    const std::size_t width = (letter == 'D' || magnitude >= 100) ? 3 : 2;
    if (number.size() < width) number.insert(0, width - number.size(), '0');
    text += number;
  }
  return text;
}

}  // namespace

std::string TextFromSingle(float value, std::source_location where) {
  // A stored single is always finite (the checked store stops anything else);
  // a non-finite one can only come from outside the numeric model.
  if (std::isnan(value)) Fail(5, Detail(Service::kConvert, 4), where);
  if (std::isinf(value)) Fail(6, Detail(Service::kConvert, 5), where);
  return FormatNumber(value, 6, 'E');
}

std::string TextFromWide(Wide value, std::source_location where) {
  if (std::isnan(value)) Fail(5, Detail(Service::kConvert, 6), where);
  // Rounding to double overflows for a wide value beyond the double range.
  if (std::fabs(value) >= kDoubleLimit) Fail(6, Detail(Service::kConvert, 7), where);
  return FormatNumber(static_cast<double>(value), 15, 'D');
}

}  // namespace qv
