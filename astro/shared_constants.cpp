#include "astro/shared_constants.h"

#include "runtime/numeric.h"

namespace qv {
namespace {
SharedConstants g_constants;
}

const SharedConstants& Shared() { return g_constants; }

void SetSharedConstants() {
  SharedConstants& c = g_constants;
  c = SharedConstants{};

  // 1. Scalar constants, in order.
  //
  // References: the Earth ellipsoid of GRS80 (WGS 84 has the same a and, to
  // these digits, the same f): a = 6378.137 km, f = 1/298.257; the mean
  // obliquity of the ecliptic by the IAU 1976 expression 23 deg 26' 21.448"
  // - 46.815" T, here for the middle of 2008 (23.43819 deg); the astronomical
  // unit of the IAU 1976 system, 149597870 km; the refraction table: see
  // astro/refraction.h.
  c.pi = Store(3.14159L);
  c.epsilon = Store(0.40907353L);
  c.a = Store(6378.137L);
  c.f = Store(0.0033528109L);
  c.b = Store(W(c.a) * (1 - W(c.f)));
  // Squares through the general power function (not by multiplication); with
  // the single b this gives 0.006694405 (the exact ellipsoid: 0.00669438).
  c.e2 = Store((PowerValue(W(c.a), 2) - PowerValue(W(c.b), 2)) / PowerValue(W(c.a), 2));
  c.au = Store(149597870.0L);
  c.sun_radius = Store(696000.0L);
  c.moon_radius = Store(1737.0L);

  // 2. Tables.  Refraction first in radians.
  static constexpr long double kRefractionRadians[11] = {
      0.010287738L, 0.007194629L, 0.005366883L, 0.004203331L, 0.00342763L, 0.002874943L,
      0.0024677L,   0.002152571L, 0.001910164L, 0.001711391L, 0.001546554L};
  for (int k = 0; k < 11; ++k) c.refraction[k] = Store(kRefractionRadians[k]);
  static constexpr long double kOffsets[13] = {0,   31,  59,  90,  120, 151, 181,
                                               212, 243, 273, 304, 334, 365};
  for (int m = 0; m < 13; ++m) c.month_offset[m] = Store(kOffsets[m]);
  c.month_names = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec ";
  static constexpr long double kMatrix[4][4] = {{0, 1, 0, 0},
                                                {-1.0L / 3, -0.5L, 1, -1.0L / 6},
                                                {0.5L, -1, 0.5L, 0},
                                                {-1.0L / 6, 0.5L, -0.5L, 1.0L / 6}};
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 4; ++j) c.interpolation[k][j] = Store(kMatrix[k][j]);

  // 3. Refraction table to degrees.  The counter is a single running 0, 1,
  // ..., 10; the entry is chosen by the counter rounded to a whole number.
  float k = 0;
  do {
    const int index = TableIndex(W(k), 11);
    c.refraction[index] = Store(W(c.refraction[index]) * 180 / W(c.pi));
    k = Store(W(k) + 1);
  } while (W(k) <= 10);
}

}  // namespace qv
