// A rectangular vector of three stored singles.
#pragma once

#include "runtime/numeric.h"

namespace qv {

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;
};

// The squares of a vector's components through the power function, as the
// distance and the elevation of one working vector both take them.  The
// power function is a pure function of its operands, so one square serves
// every formula that squares the same stored value.
struct Squares {
  Wide x2 = 0;
  Wide y2 = 0;
  Wide z2 = 0;
};

inline Squares SquaresOf(const Vector3& v) {
  return Squares{PowerValue(W(v.x), 2), PowerValue(W(v.y), 2), PowerValue(W(v.z), 2)};
}

}  // namespace qv
