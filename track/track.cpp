#include "track/track.h"

#include <cmath>
#include <cstdio>

namespace qv::plot {

namespace {

struct FrameNames {
  Frame frame;
  std::string_view name, caption;
};
constexpr FrameNames kFrames[] = {{Frame::kSouth, "south", "Zenithal(South=0deg)"},
                                  {Frame::kNormal, "normal", "Zenithal(Normal)"},
                                  {Frame::kEquatorial, "equatorial", "Equatorial"}};

const FrameNames& NamesOf(Frame frame) {
  for (const FrameNames& names : kFrames)
    if (names.frame == frame) return names;
  return kFrames[0];
}

}  // namespace

std::optional<Frame> FrameFromName(std::string_view name) {
  for (const FrameNames& names : kFrames)
    if (names.name == name) return names.frame;
  return std::nullopt;
}

std::string_view FrameName(Frame frame) { return NamesOf(frame).name; }

std::string_view FrameCaption(Frame frame) { return NamesOf(frame).caption; }

namespace {
double Turn(double degrees) {
  const double r = std::fmod(degrees, 360.0);
  return r < 0 ? r + 360 : r;
}
}  // namespace

double TrueAzimuth(Frame frame, double direction) {
  return Turn(frame == Frame::kNormal ? -direction : 180 - direction);
}

double RightAscensionHours(double direction) { return Turn(direction) / 15; }

std::vector<Crossing> HorizonCrossings(const std::vector<Sample>& samples) {
  std::vector<Crossing> crossings;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const Sample& a = samples[i - 1];
    const Sample& b = samples[i];
    const bool above_a = a.elevation >= 0, above_b = b.elevation >= 0;
    if (above_a == above_b) continue;
    const double f = (0 - a.elevation) / (b.elevation - a.elevation);
    crossings.push_back(Crossing{a.minutes + f * (b.minutes - a.minutes), above_b, i - 1});
  }
  return crossings;
}

std::string ClockText(double minutes) {
  long m = std::lround(minutes);
  m = ((m % 1440) + 1440) % 1440;
  char text[16];
  std::snprintf(text, sizeof text, "%ldh%02ldm", m / 60, m % 60);
  return text;
}

}  // namespace qv::plot
