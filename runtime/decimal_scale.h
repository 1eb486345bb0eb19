// The decimal scaling shared by the number-to-text conversions and the
// numeric pictures: the extended-precision power-of-ten tables, the
// normalisation of a magnitude into [1, 10) by divisions by their entries,
// and the exact reading of a normalised value's decimal digits.
//
// Defined inline so that the picture layout works on the wide value in the
// processor's registers: passing an 80-bit value to a function goes through
// memory, and that round trip costs more than the divisions themselves.
// convert.cpp's Normalise and ExactDigits are these same functions.
#pragma once

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "runtime/convert.h"
#include "runtime/numeric.h"

namespace qv::decimal {

using U128 = unsigned __int128;

// Extended-precision values nearest to 10^256, 10^128, ..., 10^1 and to
// 10^-256, ..., 10^-1 (the compiler rounds the literals correctly).
inline constexpr int kPowers[9] = {256, 128, 64, 32, 16, 8, 4, 2, 1};
inline constexpr Wide kTenUp[9] = {1e256L, 1e128L, 1e64L, 1e32L, 1e16L, 1e8L, 1e4L, 1e2L, 1e1L};
inline constexpr Wide kTenDown[9] = {1e-256L, 1e-128L, 1e-64L, 1e-32L, 1e-16L,
                                     1e-8L,   1e-4L,   1e-2L,  1e-1L};

// floor(log2) of each entry: a value of a smaller binary exponent is below
// an entry of kTenUp, one of a larger exponent above an entry of kTenDown.
constexpr int Log2Floor(Wide x) {
  int e = 0;
  while (x >= 2) {
    x /= 2;
    ++e;
  }
  while (x < 1) {
    x *= 2;
    --e;
  }
  return e;
}
inline constexpr int kTenUpExponent[9] = {
    Log2Floor(kTenUp[0]), Log2Floor(kTenUp[1]), Log2Floor(kTenUp[2]),
    Log2Floor(kTenUp[3]), Log2Floor(kTenUp[4]), Log2Floor(kTenUp[5]),
    Log2Floor(kTenUp[6]), Log2Floor(kTenUp[7]), Log2Floor(kTenUp[8])};
inline constexpr int kTenDownExponent[9] = {
    Log2Floor(kTenDown[0]), Log2Floor(kTenDown[1]), Log2Floor(kTenDown[2]),
    Log2Floor(kTenDown[3]), Log2Floor(kTenDown[4]), Log2Floor(kTenDown[5]),
    Log2Floor(kTenDown[6]), Log2Floor(kTenDown[7]), Log2Floor(kTenDown[8])};
static_assert(kTenUpExponent[8] == 3 && kTenUpExponent[0] == 850);
static_assert(kTenDownExponent[8] == -4 && kTenDownExponent[0] == -851);

// floor(log2(v)) of a positive value.  For a value whose exponent is not
// read off the bytes (subnormal, infinite, or not the x87 format) it gives a
// bound that rules out no entry: very large for v >= 1, very small below.
[[gnu::always_inline]] inline int BinaryExponent(Wide v) {
#if LDBL_MANT_DIG == 64
  unsigned char bytes[sizeof(Wide)];
  std::memcpy(bytes, &v, sizeof bytes);
  const int biased = (bytes[8] | (bytes[9] << 8)) & 0x7FFF;
  if (biased != 0 && biased != 0x7FFF) return biased - 16383;
#endif
  return v >= 1 ? 1 << 20 : -(1 << 20);
}

// |value| brought into [1, 10) (values in [1, 2) unscaled) with its decimal
// exponent; see Normalise.
[[gnu::always_inline]] inline Normalised NormaliseInline(Wide magnitude) {
  Normalised result{magnitude, 0};
  Wide& v = result.scaled;
  if (v == 0) return result;
  // The table entries are tried largest first; an entry that applies divides.
  // A value that no entry applies to (above the entry for 10^-1, or below 10)
  // skips the tests, and so do the leading entries that the value's binary
  // exponent already rules out: the value only changes where an entry
  // applies, so the entries that are tried and the divisions stay the same.
  if (v < 1) {
    if (v <= kTenDown[8]) {
      int i = 0;
      const int exponent = BinaryExponent(v);
      while (i < 8 && exponent > kTenDownExponent[i]) ++i;
      for (; i < 9; ++i) {
        if (v <= kTenDown[i]) {
          v /= kTenDown[i];
          result.exponent -= kPowers[i];
        }
      }
    }
    if (!(v >= 1 && v < 2)) {
      v *= 10;
      result.exponent -= 1;
    }
  } else if (v >= 10) {
    int i = 0;
    const int exponent = BinaryExponent(v);
    while (i < 8 && exponent < kTenUpExponent[i]) ++i;
    for (; i < 9; ++i) {
      if (v >= kTenUp[i]) {
        v /= kTenUp[i];
        result.exponent += kPowers[i];
      }
    }
  }
  // The inexact table entries could leave a value a hair outside [1, 10);
  // bring it back so that the leading digit is always a single digit.
  if (v >= 10) {
    v /= 10;
    result.exponent += 1;
  } else if (v < 1) {
    v *= 10;
    result.exponent -= 1;
  }
  return result;
}

// `count` decimal digits of a normalised value, exact, to out[0 .. count-1];
// see ExactDigits.
[[gnu::always_inline]] inline void ExactDigitsInline(Wide scaled, int count, char* out) {
  if (count <= 0) return;
  // scaled = m * 2^(exp - 64) with m the 64-bit significand, 1 <= scaled < 16.
  int exp = 0;
  std::uint64_t m = 0;
#if LDBL_MANT_DIG == 64
  // x87 extended: the 64-bit significand (explicit integer bit) and a 15-bit
  // exponent biased by 16383, read off the bytes (cheaper than frexp/ldexp).
  unsigned char bytes[sizeof(Wide)];
  std::memcpy(bytes, &scaled, sizeof bytes);
  std::memcpy(&m, bytes, sizeof m);
  const int biased = (bytes[8] | (bytes[9] << 8)) & 0x7FFF;
  if (biased != 0) {
    exp = biased - 16382;
  } else
#endif
  {
    const Wide fraction_part = std::frexp(scaled, &exp);  // [0.5, 1) * 2^exp
    m = static_cast<std::uint64_t>(std::ldexp(fraction_part, 64));
  }
  const int fraction_bits = 64 - exp;  // bits of m below the point
  int produced = 0;
  if (fraction_bits > 0 && fraction_bits < 64) {
    // The usual case (a normalised value): the fraction moved up to a full
    // 64-bit word, fraction / 2^64 exactly; each digit is then the high word
    // of one 64 x 64-bit product.
    out[produced++] = static_cast<char>('0' + static_cast<int>((m >> fraction_bits) % 10));
    std::uint64_t fraction = m << (64 - fraction_bits);
    while (produced < count && fraction != 0) {
      const U128 product = static_cast<U128>(fraction) * 10;
      out[produced++] = static_cast<char>('0' + static_cast<int>(product >> 64));
      fraction = static_cast<std::uint64_t>(product);
    }
    // Once the fraction is used up every further digit is 0.
    if (produced < count) std::memset(out + produced, '0', static_cast<std::size_t>(count - produced));
    return;
  }
  U128 whole = 0;
  U128 fraction = m;
  if (fraction_bits <= 0) {
    // Only a value the tables could not bring below 10 gets here; a shift of
    // 64 or more would leave the 128 bits (and is undefined), so such a value
    // shows only the last digit its low bits give.
    whole = -fraction_bits < 64 ? static_cast<U128>(m) << (-fraction_bits) : U128{0};
    fraction = 0;
  } else {
    // Below 1 (only reached when a caller passes an unnormalised value):
    // the leading "digit" is 0.
    whole = 0;
  }
  const int bits = fraction_bits > 0 ? fraction_bits : 0;
  const U128 mask = bits >= 128 ? ~U128{0} : ((U128{1} << bits) - 1);
  out[produced++] = static_cast<char>('0' + static_cast<int>(whole % 10));
  while (produced < count) {
    if (bits >= 124) {
      // Would overflow the 128-bit product; not reached for values >= 2^-60.
      out[produced++] = '0';
      continue;
    }
    fraction *= 10;
    out[produced++] = static_cast<char>('0' + static_cast<int>(fraction >> bits));
    fraction &= mask;
  }
}

}  // namespace qv::decimal
