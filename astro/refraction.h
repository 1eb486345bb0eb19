// Atmospheric refraction and the apparent size of the body.
#pragma once

#include "astro/vector3.h"

namespace qv {

// RefractionStep -- refraction for a true (geometric) elevation.
//
// Given:
//   elevation_deg   true elevation e, degrees; replaced by the apparent elevation
// Returned:
//   refraction_deg  degrees added to the elevation, or -1 when none was applied
//
// Notes (A[k] is the shared refraction table, degrees at apparent elevation k):
//   1. e < -A[0] - 1 (about -1.589 degrees): -1, elevation unchanged.
//   2. e < -A[0]: the horizon value A[0].
//   3. e > 10 - A[10]: 58.3" cot e (0.01619444 degrees times the cotangent).
//   4. Otherwise a straight line in the true elevation between the nodes
//      (k - A[k], A[k]) and (k + 1 - A[k + 1], A[k + 1]) that enclose e.
//
// References: the table A is a mean refraction table for standard air
// (about 35' at the horizon), one value per degree of apparent elevation, of
// the kind printed in the national almanacs; above it the first term of the
// classical refraction formula, R = 58.3" tan z = 58.3" cot e (textbooks of
// spherical astronomy).
void RefractionStep(float& elevation_deg, float& refraction_deg);

// SizeStep -- distance and apparent semi-diameter.
//
// Given:
//   w_km       working vector of the horizon transform, km (from the observer
//              with parallax, from the Earth's centre without)
//   radius_km  the body's radius R, km
// Returned:
//   distance_km        D = |w|, km
//   semi_diameter_deg  asin(R / D) as atan(q / sqrt(1 - q^2)), degrees
//
// Note: R >= D makes 1 - q^2 <= 0, a numeric fault (run-time error 5 or 11).
// `squares`: SquaresOf(w_km) when the caller takes them once for this and
// the elevation; null: taken here.
void SizeStep(const Vector3& w_km, float radius_km, float& distance_km, float& semi_diameter_deg,
              const Squares* squares = nullptr);

}  // namespace qv
