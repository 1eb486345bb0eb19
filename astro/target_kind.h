// The target kind: the body whose four tabulated places are typed into the
// form.  It decides the distance unit (km for the Moon, astronomical units for
// the Sun and a planet) and whether the places are interpolated at all (a fixed
// star is not).
#pragma once

namespace qv {

enum class TargetKind { kMoon, kSun, kPlanet, kFixedStar };

// "Moon", "Sun", "Planet", "Fixed Star": the captions of the kind's radio
// buttons, written once for every layer that names a kind.
constexpr const char* TargetKindName(TargetKind kind) {
  switch (kind) {
    case TargetKind::kMoon: return "Moon";
    case TargetKind::kSun: return "Sun";
    case TargetKind::kPlanet: return "Planet";
    case TargetKind::kFixedStar: return "Fixed Star";
  }
  return "";
}

}  // namespace qv
