// Greenwich mean sidereal time at 0h UTC.
#pragma once

namespace qv {

// GSTH -- Greenwich mean sidereal time at 0h UTC of a day.
//
// Given:
//   day_number  day count of the date, 1 on 2000 January 1 (0h UTC), 0 on
//               1999 December 31; a whole number held in a single.  Passed by
//               reference, not changed.
// Returned:
//   mean sidereal time in hours, 0 <= result < 24, single precision.
//
// Notes:
//   1. T = (d + 36523.5) / 36525 counts Julian centuries from 1900 January 0,
//      12h UT (the epoch of Newcomb's expression); it is stored as a single.
//   2. G = 6.646065556 + 2400.051262 T + 0.000025806 T^2 hours (Newcomb's
//      mean sidereal time at 0h UT), stored as a single; the result is
//      G reduced modulo 24 with the floor, so it is never negative.
//   3. GSTH(1) = 6.66455, GSTH(3288) = 6.65259 (2008 December 31).
float GSTH(float& day_number);

}  // namespace qv
