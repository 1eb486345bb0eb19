// What a chart of an output file needs beyond the lines themselves: the
// names of the coordinate options, the direction angle turned into true
// azimuth, and angle helpers.  Which option wrote a file is
// track/file_kind.h's to find.
//
// Plain C++: no toolkit.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "astro/coordinate_option.h"
#include "track/output_file.h"

namespace qv::track {

// "south", "normal", "equatorial".
std::optional<CoordinateOption> FrameFromName(std::string_view name);
std::string_view FrameName(CoordinateOption frame);
// The option's caption on the form: "Zenithal(South=0deg)", ...
std::string_view FrameCaption(CoordinateOption frame);

// True azimuth in degrees, 0 <= result < 360, north 0, east 90, from the
// direction angle of a zenithal option:
//   "Zenithal(South=0deg)": azimuth = 180 - direction;
//   "Zenithal(Normal)":     azimuth = -direction.
double TrueAzimuth(CoordinateOption frame, double direction);

// The shorter turn from angle a to angle b, degrees in (-180, 180].
double TurnBetween(double a, double b);
// An angle in degrees as 0 <= result < 360.
double FullCircle(double degrees);

// Right ascension in hours, 0 <= result < 24, from the direction angle of
// "Equatorial" (degrees in (-180, 180]: 13h is written -165).
double RightAscensionHours(double direction);

}  // namespace qv::track
