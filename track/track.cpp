#include "track/track.h"

#include <cmath>

namespace qv::track {

namespace {

struct FrameNames {
  CoordinateOption frame;
  std::string_view name, caption;
};
constexpr FrameNames kFrames[] = {{CoordinateOption::kZenithSouth, "south", "Zenithal(South=0deg)"},
                                  {CoordinateOption::kZenithNormal, "normal", "Zenithal(Normal)"},
                                  {CoordinateOption::kEquatorial, "equatorial", "Equatorial"}};

const FrameNames& NamesOf(CoordinateOption frame) {
  for (const FrameNames& names : kFrames)
    if (names.frame == frame) return names;
  return kFrames[0];
}

}  // namespace

std::optional<CoordinateOption> FrameFromName(std::string_view name) {
  for (const FrameNames& names : kFrames)
    if (names.name == name) return names.frame;
  return std::nullopt;
}

std::string_view FrameName(CoordinateOption frame) { return NamesOf(frame).name; }

std::string_view FrameCaption(CoordinateOption frame) { return NamesOf(frame).caption; }

double FullCircle(double degrees) {
  const double r = std::fmod(degrees, 360.0);
  return r < 0 ? r + 360 : r;
}

double TurnBetween(double a, double b) {
  // fmod leaves d strictly between -360 and 360, so one correction is enough: from 170 to -170 is
  // -340, which becomes 20. The <= turns exactly -180 into 180.
  double d = std::fmod(b - a, 360.0);
  if (d <= -180) d += 360;
  if (d > 180) d -= 360;
  return d;
}

double TrueAzimuth(CoordinateOption frame, double direction) {
  return FullCircle(frame == CoordinateOption::kZenithNormal ? -direction : 180 - direction);
}

double RightAscensionHours(double direction) { return FullCircle(direction) / 15; }

}  // namespace qv::track
