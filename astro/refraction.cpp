#include "astro/refraction.h"

#include "astro/shared_constants.h"
#include "runtime/numeric.h"

namespace qv {
namespace {
// 58.3 arc seconds in degrees, the coefficient of the cotangent above the table.
constexpr float kCotangentRefractionDeg = 0.01619444f;
// Apparent elevation of the table's last node, degrees (A[0] .. A[10]).
constexpr int kTableTopDeg = 10;
constexpr int kTableEntries = 11;
}  // namespace

void RefractionStep(float& elevation_deg, float& refraction_deg) {
  const SharedConstants& c = Shared();
  const float* a = c.refraction;
  if (W(elevation_deg) < -W(a[0]) - 1) {
    refraction_deg = -1;
    return;
  }
  if (W(elevation_deg) < -W(a[0])) {
    refraction_deg = a[0];
  } else if (W(elevation_deg) > kTableTopDeg - W(a[kTableTopDeg])) {
    refraction_deg =
        Store(W(kCotangentRefractionDeg) * Tan(W(c.pi) / 2 - (W(elevation_deg) / 180) * W(c.pi)));
  } else {
    // Node k: apparent elevation k degrees, true elevation k - A[k].
    float k = 0;
    while (W(elevation_deg) > (W(k) + 1) - W(a[TableIndex(W(k) + 1, kTableEntries)]))
      k = Store(W(k) + 1);
    const int i = TableIndex(W(k), kTableEntries);
    const int i1 = TableIndex(W(k) + 1, kTableEntries);
    refraction_deg = Store(W(a[i]) + (W(a[i1]) - W(a[i])) * (W(elevation_deg) - W(k) + W(a[i])) /
                                         (1 - W(a[i1]) + W(a[i])));
  }
  elevation_deg = Store(W(elevation_deg) + W(refraction_deg));
}

void SizeStep(const Vector3& w_km, float radius_km, float& distance_km, float& semi_diameter_deg,
              const Squares* squares) {
  const float pi = Shared().pi;
  const Squares own = squares ? Squares{} : SquaresOf(w_km);
  const Squares& sq = squares ? *squares : own;
  distance_km = Store(Sqrt(sq.x2 + sq.y2 + sq.z2));
  const float q = Store(W(radius_km) / W(distance_km));
  semi_diameter_deg = Store(Atan(W(q) / Sqrt(1 - PowerValue(W(q), 2))) / W(pi) * 180);
}

}  // namespace qv
