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

#include "plot/output_file.h"

namespace qv::plot {

// The coordinate options of the form.
enum class Frame {
  kSouth,       // "Zenithal(South=0deg)": direction from south towards east (east +90)
  kNormal,      // "Zenithal(Normal)": direction from north towards west (west +90, east -90)
  kEquatorial,  // "Equatorial": direction is right ascension in degrees, elevation declination
};

// "south", "normal", "equatorial".
std::optional<Frame> FrameFromName(std::string_view name);
std::string_view FrameName(Frame frame);
// The option's caption on the form: "Zenithal(South=0deg)", ...
std::string_view FrameCaption(Frame frame);

// True azimuth in degrees, 0 <= result < 360, north 0, east 90, from the
// direction angle of a zenithal option:
//   "Zenithal(South=0deg)": azimuth = 180 - direction;
//   "Zenithal(Normal)":     azimuth = -direction.
double TrueAzimuth(Frame frame, double direction);

// Right ascension in hours, 0 <= result < 24, from the direction angle of
// "Equatorial" (degrees in (-180, 180]: 13h is written -165).
double RightAscensionHours(double direction);

// A crossing of elevation 0 between two data lines, at the time found by
// linear interpolation between them.
struct Crossing {
  double minutes = 0;      // on the file's local time axis
  bool rise = false;       // from below the horizon to 0 or above; else a set
  std::size_t before = 0;  // index of the sample before the crossing
};

// Every crossing, in time order.  An elevation of exactly 0 counts as above
// the horizon.
std::vector<Crossing> HorizonCrossings(const std::vector<Sample>& samples);

// A time on the axis as a local clock time "7h02m" (rounded to the minute).
std::string ClockText(double minutes);

}  // namespace qv::plot
