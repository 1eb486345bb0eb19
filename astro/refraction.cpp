#include "astro/refraction.h"

#include "astro/shared_constants.h"
#include "runtime/numeric.h"

namespace qv {

void RefractionStep(float& elevation, float& refraction) {
  const SharedConstants& c = Shared();
  const float* a = c.refraction;
  if (W(elevation) < -W(a[0]) - 1) {
    refraction = -1;
    return;
  }
  if (W(elevation) < -W(a[0])) {
    refraction = a[0];
  } else if (W(elevation) > 10 - W(a[10])) {
    refraction = Store(W(0.01619444f) * Tan(W(c.pi) / 2 - (W(elevation) / 180) * W(c.pi)));
  } else {
    // Node k: apparent elevation k degrees, true elevation k - A[k].
    float k = 0;
    while (W(elevation) > (W(k) + 1) - W(a[TableIndex(W(k) + 1, 11)]))
      k = Store(W(k) + 1);
    const int i = TableIndex(W(k), 11);
    const int i1 = TableIndex(W(k) + 1, 11);
    refraction = Store(W(a[i]) + (W(a[i1]) - W(a[i])) * (W(elevation) - W(k) + W(a[i])) /
                                     (1 - W(a[i1]) + W(a[i])));
  }
  elevation = Store(W(elevation) + W(refraction));
}

void SizeStep(const Vector3& w, float radius, float& distance, float& semi_diameter,
              const Squares* squares) {
  const float pi = Shared().pi;
  const Squares own = squares ? Squares{} : SquaresOf(w);
  const Squares& sq = squares ? *squares : own;
  distance = Store(Sqrt(sq.x2 + sq.y2 + sq.z2));
  const float q = Store(W(radius) / W(distance));
  semi_diameter = Store(Atan(W(q) / Sqrt(1 - PowerValue(W(q), 2))) / W(pi) * 180);
}

}  // namespace qv
