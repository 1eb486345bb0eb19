/*
 * Fits a cubic through four tabulated places and evaluates it at a given time as a rectangular
 * vector. The fit works in ecliptic longitude, latitude and distance, and evaluation turns back by
 * the same shared obliquity, so the shared constants must be set first. A fixed star skips both
 * the fit and the turn, so the flag given at evaluation must match the kind given at preparation.
 */
#include "astro/interpolation.h"

#include "astro/shared_constants.h"
#include "runtime/numeric.h"

namespace qv {

Coefficients PrepareCoefficients(const TabulatedPosition (&positions)[4], TargetKind kind) {
  const SharedConstants& c = Shared();
  Coefficients table;
  if (kind == TargetKind::kFixedStar) {
    table.coefficient[0][0] = positions[1].alpha;
    table.coefficient[0][1] = positions[1].delta;
    table.coefficient[0][2] = 1;
    return table;
  }

  const Wide pi = W(c.pi);
  float ecliptic[4][3] = {};  // lambda, beta, r of each date
  for (int j = 0; j < 4; ++j) {
    float distance = positions[j].distance;
    if (kind == TargetKind::kSun || kind == TargetKind::kPlanet) distance = Store(W(distance) * W(c.au));
    const Wide alpha = W(positions[j].alpha);
    const Wide delta = W(positions[j].delta);
    const float x = Store(W(distance) * Cos(alpha) * Cos(delta));
    const float y = Store(W(distance) * Sin(alpha) * Cos(delta));
    const float z = Store(W(distance) * Sin(delta));

    float ex = x;
    float ey = Store(W(y) * Cos(W(c.epsilon)) + W(z) * Sin(W(c.epsilon)));
    float ez = Store(-W(y) * Sin(W(c.epsilon)) + W(z) * Cos(W(c.epsilon)));

    const float r = Store(Sqrt(PowerValue(W(ex), 2) + PowerValue(W(ey), 2) + PowerValue(W(ez), 2)));
    ecliptic[j][2] = r;
    // The latitude formula below holds only for a unit vector, so r is saved and then divided out.
    ex = Store(W(ex) / W(r));
    ey = Store(W(ey) / W(r));
    ez = Store(W(ez) / W(r));

    ecliptic[j][1] = Store(Atan(W(ez) / Sqrt(1 - PowerValue(W(ez), 2))));

    float lambda;
    if (ex == 0) {
      lambda = Store(pi / 2);
    } else {
      lambda = Store(Atan(W(ey) / W(ex)));
    }
    // Atan gives the same angle for opposite directions: ex = ey = -1 yields pi/4, moved here to
    // -3pi/4. The second test includes ex == 0, turning pi/2 into -pi/2 when ey is negative.
    if (ex < 0 && ey >= 0) lambda = Store(W(lambda) + pi);
    if (ex <= 0 && ey < 0) lambda = Store(W(lambda) - pi);

    if (j > 0) {
      const Wide lambda0 = W(ecliptic[0][0]);
      // A jump at +-pi would bend the cubic: with 3.10 on the first date, -3.12 becomes about
      // 3.163.
      if (lambda0 > pi / 2 && W(lambda) < -pi / 2) {
        lambda = Store(W(lambda) + pi * 2);
      } else if (lambda0 < -pi / 2 && W(lambda) > pi / 2) {
        lambda = Store(W(lambda) - pi * 2);
      }
    }
    ecliptic[j][0] = lambda;
  }

  for (int column = 0; column < 3; ++column) {
    for (int k = 0; k < 4; ++k) {
      // Longitudes 0, 1, 2, 3 give, up to rounding, the coefficients 1, 1, 0, 0, so p = 0 returns
      // the second place.
      float sum = 0;
      for (int j = 0; j < 4; ++j)
        sum = Store(W(sum) + W(c.interpolation[k][j]) * W(ecliptic[j][column]));
      table.coefficient[k][column] = sum;
    }
  }
  return table;
}

// Before the shared constants are set, epsilon is 0 and this gives no turn at all.
EclipticTurn PrepareEclipticTurn() {
  const Wide epsilon = W(Shared().epsilon);
  return EclipticTurn{Cos(epsilon), Sin(epsilon)};
}

Vector3 EvaluatePosition(const Coefficients& table, float t_days, float interval_days, bool fixed_star,
                         const EclipticTurn* turn) {
  const Wide p = W(t_days) / W(interval_days);  // not stored: every term takes the wide fraction
  // p^k through the power function, the same wide value in every column.
  Wide power[4];
  for (int k = 0; k < 4; ++k) power[k] = PowerValue(p, k);
  float q[3];
  for (int column = 0; column < 3; ++column) {
    float sum = 0;
    for (int k = 0; k < 4; ++k) sum = Store(W(sum) + W(table.coefficient[k][column]) * power[k]);
    q[column] = sum;
  }

  // fcos of the same latitude gives the same bits each time: taken once.
  const Wide cos_beta = Cos(W(q[1]));
  Vector3 e;
  e.x = Store(W(q[2]) * Cos(W(q[0])) * cos_beta);
  e.y = Store(W(q[2]) * Sin(W(q[0])) * cos_beta);
  e.z = Store(W(q[2]) * Sin(W(q[1])));
  if (fixed_star) return e;

  // Ecliptic back to the equator, from a copy of the ecliptic vector.
  const Vector3 ecl = e;
  const EclipticTurn own = turn ? EclipticTurn{} : PrepareEclipticTurn();
  const Wide cos_eps = turn ? turn->cos_epsilon : own.cos_epsilon;
  const Wide sin_eps = turn ? turn->sin_epsilon : own.sin_epsilon;
  e.x = ecl.x;
  // Inverse of the turn in PrepareCoefficients, hence the opposite signs on the sine terms.
  e.y = Store(W(ecl.y) * cos_eps - W(ecl.z) * sin_eps);
  e.z = Store(W(ecl.y) * sin_eps + W(ecl.z) * cos_eps);
  return e;
}

}  // namespace qv
