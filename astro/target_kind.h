// The target kind: the body whose four tabulated places are typed into the
// form.  It decides the distance unit (km for the Moon, astronomical units for
// the Sun and a planet) and whether the places are interpolated at all (a fixed
// star is not).
#pragma once

namespace qv {

enum class TargetKind { kMoon, kSun, kPlanet, kFixedStar };

// "Moon", "Sun", "Planet", "Fixed Star": the captions of the kind's radio buttons.
const char* TargetKindName(TargetKind kind);

}  // namespace qv
