#include "track/track.h"

#include <algorithm>
#include <cmath>

namespace qv::track {

namespace {

constexpr double kPi = 3.14159265358979323846;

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
  double d = std::fmod(b - a, 360.0);
  if (d <= -180) d += 360;
  if (d > 180) d -= 360;
  return d;
}

double TrueAzimuth(CoordinateOption frame, double direction) {
  return FullCircle(frame == CoordinateOption::kZenithNormal ? -direction : 180 - direction);
}

double RightAscensionHours(double direction) { return FullCircle(direction) / 15; }

std::optional<std::string> FrameMismatch(const OutputFile& file, CoordinateOption frame) {
  const auto refracted = std::find_if(file.samples.begin(), file.samples.end(), [](const Sample& s) {
    return s.refraction.kind != FieldKind::kAbsent;
  });
  if (frame == CoordinateOption::kEquatorial) {
    if (refracted == file.samples.end()) return std::nullopt;
    return "line " + std::to_string(refracted->line) +
           " has a refraction, which Equatorial never writes: the file is zenithal (--frame south or "
           "normal)";
  }
  // Lines whose elevation changes by more than its rounding, away from the
  // meridian and the zenith: rising should be east, sinking west.
  int east_rise_west_set = 0, contrary = 0;
  for (std::size_t i = 1; i < file.samples.size(); ++i) {
    const Sample& a = file.samples[i - 1];
    const Sample& b = file.samples[i];
    const double change = b.elevation - a.elevation;
    if (std::abs(change) < 0.05 || a.elevation > 80) continue;
    const double east = std::sin(TrueAzimuth(frame, a.direction) * kPi / 180);
    if (std::abs(east) < 0.2) continue;
    ((change > 0) == (east > 0) ? east_rise_west_set : contrary) += 1;
  }
  if (contrary < 3 || contrary < 9 * east_rise_west_set) return std::nullopt;
  const std::string other = frame == CoordinateOption::kZenithSouth ? "normal" : "south";
  return "the elevation rises west of the meridian and sinks east of it on " + std::to_string(contrary) +
         " of " + std::to_string(contrary + east_rise_west_set) + " lines in " +
         std::string(FrameCaption(frame)) + ": the file is of another option (--frame " + other +
         " or equatorial)";
}

}  // namespace qv::track
