// Four-point interpolation of a body's geocentric place.
//
// The four tabulated places (0h UTC of the Previous Date, the Date, the Next
// Date and the Third Date, a tabular interval h apart) are turned into the
// ecliptic, the longitude is made continuous across +-180 degrees, and a cubic
// in the interpolation fraction p is fitted through each coordinate at
// p = -1, 0, 1, 2.  Evaluation gives the place at p back as a geocentric
// rectangular equatorial vector.  A fixed star is not interpolated: its
// "cubic" is the constant (alpha, delta, 1) of the Date.
//
// Stored values are singles; every formula is a wide expression rounded once
// when stored, sums rounded after each addition.
#pragma once

#include "astro/target_kind.h"
#include "astro/vector3.h"
#include "runtime/numeric.h"

namespace qv {

// One tabulated place: right ascension and declination in radians, the
// distance as typed (km for the Moon, astronomical units for the Sun and a
// planet; unused for a fixed star).
struct TabulatedPosition {
  float alpha = 0;
  float delta = 0;
  float distance = 0;
};

// Coefficient table: coefficient[k][c] multiplies p^k for the column
// c = 0 ecliptic longitude (radians), 1 latitude (radians), 2 distance (km).
struct Coefficients {
  float coefficient[4][3] = {};
};

// PrepareCoefficients -- fit the cubic (once per run).
//
// Given:
//   positions  the four tabulated places, index 0 = the Previous Date
//   kind       target kind; kSun and kPlanet distances are in astronomical
//              units and are multiplied by the astronomical unit first
// Returned:
//   the coefficient table.  For kFixedStar: row 0 = (alpha, delta, 1) of the
//   Date and rows 1 to 3 zero.
//
// Notes:
//   1. Equator to ecliptic with the obliquity of the shared constants:
//      Y = y cos e + z sin e, Z = -y sin e + z cos e.
//   2. beta = atan(Z / sqrt(1 - Z^2)) on the unit vector; lambda from
//      atan(Y / X) put into its quadrant, in (-pi, pi].
//   3. Longitudes of the later dates are moved by +-2 pi when the Previous
//      Date lies beyond +-90 degrees and they lie beyond -+90 degrees.
//   4. A zero distance divides 0 by 0: run-time error 5.
Coefficients PrepareCoefficients(const TabulatedPosition (&positions)[4], TargetKind kind);

// EvaluatePosition -- the place at an elapsed time (once per moment).
//
// Given:
//   table       coefficient table from PrepareCoefficients
//   t_days         elapsed days since 0h UTC of the Date
//   interval_days  tabular interval h, days (p = t_days / h, kept wide)
//   fixed_star     whether the table is a fixed star's (no turn back to the
//                  equator; the result is a unit vector)
//   turn           cosine and sine of the obliquity from PrepareEclipticTurn,
//                  the same for every moment; null: computed here
// Returned:
//   geocentric rectangular equatorial vector, km.
struct EclipticTurn {
  Wide cos_epsilon = 0;
  Wide sin_epsilon = 0;
};
EclipticTurn PrepareEclipticTurn();
Vector3 EvaluatePosition(const Coefficients& table, float t_days, float interval_days, bool fixed_star,
                         const EclipticTurn* turn = nullptr);

}  // namespace qv
