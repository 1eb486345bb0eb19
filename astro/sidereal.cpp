#include "astro/sidereal.h"

#include "runtime/numeric.h"

namespace qv {

// Literals of 8 or more significant digits are doubles, shorter ones singles,
// as the numbers of the formula are written (widened exactly into the
// expression).
float GSTH(float& day_number) {
  const float t = Store((W(day_number) + W(36523.5f)) / 36525);
  const float g = Store(static_cast<Wide>(6.646065556) + static_cast<Wide>(2400.051262) * W(t) +
                        W(0.000025806f) * PowerValue(W(t), 2));
  return Store(W(g) - FloorValue(W(g) / 24) * 24);
}

}  // namespace qv
