// The coordinate option: the frame in which an output line gives its
// direction angle and elevation.  The form's radio buttons choose it; an
// output file read back is of one of them.
#pragma once

namespace qv {

enum class CoordinateOption {
  kEquatorial,    // "Equatorial": right ascension / declination (RADIO4)
  kZenithNormal,  // "Zenithal(Normal)": azimuth from north through west, altitude (RADIO5)
  kZenithSouth,   // "Zenithal(South=0deg)": azimuth from south through east, altitude (neither)
};

}  // namespace qv
