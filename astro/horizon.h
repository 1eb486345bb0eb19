// The observer on the Earth ellipsoid and the turn of a geocentric equatorial
// vector into the observer's horizon frame (or, for the equatorial option, the
// topocentric shift alone), then the direction angle and the elevation.
//
// Every value is a stored single; each formula is a wide expression rounded
// once when stored.  Angles are radians unless stated, distances kilometres,
// pi is the program's single 3.14159.
#pragma once

#include "astro/coordinate_option.h"
#include "astro/vector3.h"

namespace qv {

// The observer's place, reduced to what the frame turn needs.
//   nh    distance from the polar axis scaled for the meridian: N + H, km
//   zoff  offset of the normal's foot below the centre along the axis:
//         N e^2 sin(phi), km
// Both are 0 for a fixed star, so that parallax has no effect on it.
struct Observer {
  float nh = 0;
  float zoff = 0;
};

// PrepareObserver -- observer on the ellipsoid (a, e^2 of the shared constants).
//
// Given:
//   latitude_rad  geodetic latitude phi, radians, north positive (not range-tested)
//   altitude_m    height above the ellipsoid H, metres
// Returned:
//   N = a / sqrt(1 - e^2 sin^2 phi) (prime-vertical radius of curvature, km),
//   zoff = N e^2 sin phi, nh = N + H / 1000.
//
// Note: the altitude box is labelled in metres and the location file carries
// metres, so H is turned into kilometres before it joins N.
Observer PrepareObserver(float latitude_rad, float altitude_m);

// TransformToFrame -- working vector w for the chosen option.
//
// Given:
//   e_km          geocentric equatorial vector of the body, km (unit vector for
//                 a fixed star)
//   theta_rad     local sidereal angle: GMST angle + east longitude, radians,
//                 not reduced to one turn
//   latitude_rad  phi, radians
//   observer      nh, zoff
//   parallax      P, exactly 1 (topocentric) or 0 (geocentric)
// Returned:
//   zenithal options: w along (south point, east point, zenith) from the
//   observer (P = 1) or from the Earth's centre (P = 0);
//   equatorial: e_km minus the observer's equatorial position when P = 1,
//   else e_km.
//   turn          sine and cosine of the latitude from PrepareLatitudeTurn,
//                 the same for every moment; null: computed here
struct LatitudeTurn {
  Wide sin_phi = 0;
  Wide cos_phi = 0;
};
LatitudeTurn PrepareLatitudeTurn(float latitude_rad);
Vector3 TransformToFrame(const Vector3& e_km, float theta_rad, float latitude_rad,
                         const Observer& observer, float parallax, CoordinateOption option,
                         const LatitudeTurn* turn = nullptr);

// Direction angle and elevation, degrees.
struct Direction {
  float angle = 0;
  float elevation = 0;
};

// DirectionAndElevation -- angles of the working vector.
//
// Given:
//   w       working vector from TransformToFrame
//   option  for kZenithNormal the angle is turned by 180 degrees
// Returned:
//   angle      (-180, 180]: kZenithSouth from south towards east (east +90);
//              kZenithNormal from north towards west (west +90, east -90);
//              kEquatorial the right ascension in degrees (13h is -165)
//   elevation  [-90, 90]: altitude above the horizon, or declination
//   For wx = wy = 0: elevation +-90 by the sign of wz, angle 0 (180 for
//   kZenithNormal).
//   squares  SquaresOf(w) when already taken (by the size step); null:
//            wx^2 and wy^2 are taken here
Direction DirectionAndElevation(const Vector3& w, CoordinateOption option,
                                const Squares* squares = nullptr);

}  // namespace qv
