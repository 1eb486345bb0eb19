#include "astro/sidereal.h"

#include "runtime/numeric.h"

namespace qv {

namespace {
// The numbers of the formula, each in the width it is written in: literals of
// 8 or more significant digits are doubles, shorter ones singles (widened
// exactly into the expression).
constexpr float kDayNumberToNewcombEpoch = 36523.5f;  // days from 1900 January 0, 12h UT to day number 0
constexpr int kDaysPerJulianCentury = 36525;
constexpr double kGmstAtEpochHours = 6.646065556;            // G at T = 0
constexpr double kGmstHoursPerCentury = 2400.051262;         // coefficient of T
constexpr float kGmstHoursPerCenturySquared = 0.000025806f;  // coefficient of T^2
constexpr int kHoursPerDay = 24;
}  // namespace

// References: Newcomb's expression for the Greenwich mean sidereal time at
// 0h UT, G = 6h 38m 45.836s + 8640184.542s T + 0.0929s T^2, T in Julian
// centuries of 36525 days from 1900 January 0, 12h UT (the expression of the
// almanacs before 1984), here in hours.
float GSTH(float& day_number) {
  const float t = Store((W(day_number) + W(kDayNumberToNewcombEpoch)) / kDaysPerJulianCentury);
  const float g =
      Store(static_cast<Wide>(kGmstAtEpochHours) + static_cast<Wide>(kGmstHoursPerCentury) * W(t) +
            W(kGmstHoursPerCenturySquared) * PowerValue(W(t), 2));
  return Store(W(g) - FloorValue(W(g) / kHoursPerDay) * kHoursPerDay);
}

}  // namespace qv
