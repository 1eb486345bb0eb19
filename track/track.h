// What a chart of an output file needs beyond the lines themselves: the
// coordinate option that wrote the file (the file does not say), the
// direction angle turned into true azimuth, and the times the elevation
// crosses the horizon.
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

// Why a file cannot have been written in `frame`, or empty when it can:
// "Equatorial" writes no refraction group; in a zenithal option the body
// climbs east of the meridian and sinks west of it, so a file whose
// elevation rises on the west side (by the frame's direction) and falls on
// the east side on nearly every line is of the other zenithal option (or
// "Equatorial").
std::optional<std::string> FrameMismatch(const OutputFile& file, CoordinateOption frame);

// Right ascension in hours, 0 <= result < 24, from the direction angle of
// "Equatorial" (degrees in (-180, 180]: 13h is written -165).
double RightAscensionHours(double direction);

}  // namespace qv::track
