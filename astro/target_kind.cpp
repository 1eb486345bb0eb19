/*
 * Maps a target kind to a constant text, or to an empty string for other values.
 */
#include "astro/target_kind.h"

namespace qv {

const char* TargetKindName(TargetKind kind) {
  switch (kind) {
    case TargetKind::kMoon: return "Moon";
    case TargetKind::kSun: return "Sun";
    case TargetKind::kPlanet: return "Planet";
    case TargetKind::kFixedStar: return "Fixed Star";
  }
  return "";
}

}  // namespace qv
