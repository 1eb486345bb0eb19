// The program-wide constants and tables, set once at start-up and never
// changed afterwards.  Every number is a stored single; computed values are
// wide expressions rounded once when stored.
#pragma once

#include <string>

namespace qv {

struct SharedConstants {
  float pi = 0;           // the program's pi: the single of 3.14159, used everywhere
  float epsilon = 0;      // obliquity of the ecliptic, radians (about 23.438 degrees)
  float a = 0;            // Earth's equatorial radius, km
  float f = 0;            // flattening of the Earth
  float b = 0;            // polar radius a*(1-f), km
  float e2 = 0;           // squared eccentricity (a^2-b^2)/a^2 = 0.006694405
  float au = 0;           // astronomical unit, km
  float sun_radius = 0;   // km
  float moon_radius = 0;  // km
  // Refraction A[k] at an apparent elevation of k degrees, in degrees.
  float refraction[11] = {};
  // Days of a common year before month m (0 = January); [12] = 365.
  float month_offset[13] = {};
  // "Jan Feb ... Dec ": month m is the three letters at position 4m+1 (from 1).
  std::string month_names;
  // Coefficient of p^k of the cubic through values at p = -1, 0, 1, 2:
  // sum over j of interpolation[k][j] * y_j.
  float interpolation[4][4] = {};
};

// Start-up steps 1 to 3: the scalar constants in their order, the tables, and
// the conversion of the refraction table from radians to degrees.  Running it
// again sets the same values.
void SetSharedConstants();

// The constants; all zero (and the month names empty) before SetSharedConstants.
const SharedConstants& Shared();

}  // namespace qv
