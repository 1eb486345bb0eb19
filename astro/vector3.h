// A rectangular vector of three stored singles.
#pragma once

namespace qv {

struct Vector3 {
  float x = 0;
  float y = 0;
  float z = 0;
};

}  // namespace qv
