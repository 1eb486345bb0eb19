/*
 * Finds the direction in which an observer on the ellipsoid sees a body. PrepareObserver reduces
 * latitude and height to two lengths, TransformToFrame uses them to shift and turn the geocentric
 * vector, and DirectionAndElevation reads the angles off the result. The last two steps need the
 * same option, because the vector alone does not tell its frame.
 */
#include "astro/horizon.h"

#include "astro/shared_constants.h"
#include "runtime/numeric.h"

namespace qv {
namespace {
constexpr int kMetresPerKilometre = 1000;
}  // namespace

Observer PrepareObserver(float latitude_rad, float altitude_m) {
  const SharedConstants& c = Shared();
  const float n = Store(W(c.a) / Sqrt(1 - W(c.e2) * PowerValue(Sin(W(latitude_rad)), 2)));
  Observer observer;
  observer.zoff = Store(W(n) * W(c.e2) * Sin(W(latitude_rad)));
  observer.nh = Store(W(n) + W(altitude_m) / kMetresPerKilometre);
  return observer;
}

LatitudeTurn PrepareLatitudeTurn(float latitude_rad) {
  return LatitudeTurn{Sin(W(latitude_rad)), Cos(W(latitude_rad))};
}

Vector3 TransformToFrame(const Vector3& e_km, float theta_rad, float latitude_rad,
                         const Observer& observer, float parallax, CoordinateOption option,
                         const LatitudeTurn* turn) {
  // With a given turn, latitude_rad is not read, so the turn must have been prepared from the same
  // latitude.
  const LatitudeTurn own = turn ? LatitudeTurn{} : PrepareLatitudeTurn(latitude_rad);
  const Wide sin_phi = turn ? turn->sin_phi : own.sin_phi;
  const Wide cos_phi = turn ? turn->cos_phi : own.cos_phi;
  Vector3 w;
  if (option == CoordinateOption::kEquatorial) {
    if (parallax == 1) {
      w.x = Store(W(e_km.x) - W(observer.nh) * cos_phi * Cos(W(theta_rad)));
      w.y = Store(W(e_km.y) - W(observer.nh) * cos_phi * Sin(W(theta_rad)));
      // Adding zoff back leaves (N(1 - e^2) + H) sin(phi), the observer's height above the
      // equatorial plane.
      w.z = Store(W(e_km.z) - W(observer.nh) * sin_phi + W(observer.zoff));
    } else {
      w = e_km;
    }
    return w;
  }
  // Turn about the polar axis into the frame of the observer's meridian.
  const Wide cos_theta = Cos(W(theta_rad));
  const Wide sin_theta = Sin(W(theta_rad));
  const float x1 = Store(cos_theta * W(e_km.x) + sin_theta * W(e_km.y));
  const float y1 = Store(-sin_theta * W(e_km.x) + cos_theta * W(e_km.y));
  float z1 = e_km.z;
  // Move the origin to the foot of the observer's normal on the axis, then
  // tilt the meridian frame by the latitude and lift it to the observer.
  z1 = Store(W(z1) + W(observer.zoff) * W(parallax));
  // At latitude 0 this gives x = -z1 and z = x1 - nh; at the north pole, x = x1 and z = z1 - nh.
  w.x = Store(sin_phi * W(x1) - cos_phi * W(z1));
  w.y = y1;
  w.z = Store(cos_phi * W(x1) + sin_phi * W(z1) - W(observer.nh) * W(parallax));
  return w;
}

Direction DirectionAndElevation(const Vector3& w, CoordinateOption option, const Squares* squares) {
  const float pi = Shared().pi;
  Direction d;
  if (w.x == 0 && w.y == 0) {
    d.elevation = w.z >= 0 ? 90.0f : -90.0f;
    d.angle = 0;
  } else {
    // Avoids dividing by zero; for negative y the later step of -180 turns this 90 into -90.
    if (w.x == 0) {
      d.angle = 90;
    } else {
      d.angle = Store(Atan(W(w.y) / W(w.x)) / W(pi) * 180);
    }
    // The arctangent covers only half the circle, so the signs choose the quadrant: (-1, 1) gives
    // -45, then 135; (-1, -1) gives 45, then -135.
    if (w.x < 0 && w.y >= 0) d.angle = Store(W(d.angle) + 180);
    if (w.x <= 0 && w.y < 0) d.angle = Store(W(d.angle) - 180);
    const Wide x2 = squares ? squares->x2 : PowerValue(W(w.x), 2);
    const Wide y2 = squares ? squares->y2 : PowerValue(W(w.y), 2);
    d.elevation = Store(Atan(W(w.z) / Sqrt(x2 + y2)) / W(pi) * 180);
  }
  if (option == CoordinateOption::kZenithNormal) {
    d.angle = Store(W(d.angle) + 180);
    // Brings the angle back into range: 90 becomes 270, then -90, while 0 becomes 180 and stays.
    if (d.angle > 180) d.angle = Store(W(d.angle) - 360);
  }
  return d;
}

}  // namespace qv
