#include "track/file_kind.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "track/track.h"
#include "runtime/fixed_text.h"

namespace qv::track {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRadian = kPi / 180;

// The least a file must hold to tell its option: three lines over an hour.
// Over an hour the hour angle of any body but one within half a degree of
// the pole is measured to better than 2 degrees an hour from angles rounded
// to 0.01 degree (Polaris, 0.64 degrees from the pole, to about 1.3).
constexpr std::size_t kFewestLines = 3;
constexpr double kShortestSpan = 60;  // minutes

// The hour angle's rate of any body seen in the option that wrote it:
// the Moon's 14.2 to 14.7 degrees an hour (topocentric, with the parallax's
// daily swing), the Sun's 15.0, a planet's 14.9 to 15.1, a star's 15.04;
// with room for what an hour's lines can measure.
constexpr double kSlowestTurn = 13.5, kFastestTurn = 16.0;
// Between the Moon's rate and the others' (the Moon falls behind the Sun by
// about half a degree an hour).
constexpr double kMoonOrSun = 14.8;
// The declination's fastest change over an hour or more: the Moon's is at
// most about 0.5 degrees an hour (0.25 of its own motion and the daily
// swing of its parallax), the Sun's and a planet's far less.  Read in the
// wrong zenithal option, a declination that is this steady belongs to a
// track whose hour angle runs backwards or swings to and fro.
constexpr double kSteadyDeclination = 1.5;
// "Equatorial": the right ascension moves by less than a degree an hour
// (the Moon about 0.55).
constexpr double kSlowDirection = 1.0;
// A diameter of 20 arc minutes or more is the Sun's or the Moon's (a
// planet's is at most about an arc minute).
constexpr double kLargeDiameter = 20.0 / 60;

// "15.04 deg/h" (no "-0.00").
std::string Rate(double degrees_per_hour) {
  return FixedText(std::abs(degrees_per_hour) < 0.005 ? 0 : degrees_per_hour, 2) + " deg/h";
}

// The true elevation of a line: the written one less the refraction it says
// was added (arc minutes).
double TrueElevation(const Sample& s) {
  return s.refraction.kind == FieldKind::kNumber ? s.elevation - s.refraction.value / 60 : s.elevation;
}

// The diameter in degrees; 0 when the line has none.
double Diameter(const Sample& s) {
  if (s.diameter.kind != FieldKind::kNumber) return 0;
  const double per_degree = s.diameter_unit == "deg" ? 1 : s.diameter_unit == "arm" ? 60 : 3600;
  return s.diameter.value / per_degree;
}

// Hour angle (degrees, westward from the meridian, (-180, 180]) and
// declination (degrees) of a true azimuth A (north 0, east 90) and elevation
// h at latitude phi:
//   sin dec = sin phi sin h + cos phi cos h cos A,
//   cos dec sin H = -cos h sin A,
//   cos dec cos H = cos phi sin h - sin phi cos h cos A.
// The two zenithal readings of one line differ only in A by 180 degrees
// (TrueAzimuth: 180 - direction and -direction), that is in the signs of
// sin A and cos A: each line's sines and cosines serve both.
struct Track {
  std::vector<double> hour_angle, declination;
};
void AddLine(double sin_phi, double cos_phi, double sin_h, double cos_h, double sin_a, double cos_a,
             Track& track) {
  const double sin_dec = sin_phi * sin_h + cos_phi * cos_h * cos_a;
  track.hour_angle.push_back(std::atan2(-cos_h * sin_a, cos_phi * sin_h - sin_phi * cos_h * cos_a) /
                             kRadian);
  track.declination.push_back(std::asin(std::clamp(sin_dec, -1.0, 1.0)) / kRadian);
}

// An angle's mean rate over the file, unwrapped across the 180-degree seam
// line by line, and the fastest change of a second quantity over spans of an
// hour or more; both in degrees an hour.
struct Motion {
  double rate = 0;
  double fastest_change = 0;
};
Motion Measure(const std::vector<Sample>& samples, const std::vector<double>& angle,
               const std::vector<double>& second) {
  Motion motion;
  double turned = 0;
  for (std::size_t i = 1; i < samples.size(); ++i) turned += TurnBetween(angle[i - 1], angle[i]);
  motion.rate = turned / ((samples.back().minutes - samples.front().minutes) / 60);
  std::size_t j = 0;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    j = std::max(j, i);
    while (j < samples.size() && samples[j].minutes - samples[i].minutes < 60) ++j;
    if (j == samples.size()) break;
    const double span = (samples[j].minutes - samples[i].minutes) / 60;
    motion.fastest_change = std::max(motion.fastest_change, std::abs(second[j] - second[i]) / span);
  }
  return motion;
}

OptionReading ReadZenithal(const std::vector<Sample>& samples, CoordinateOption option,
                           const Track& track) {
  OptionReading reading;
  reading.option = option;
  const Motion motion = Measure(samples, track.hour_angle, track.declination);
  reading.rate = motion.rate;
  reading.declination_change = motion.fastest_change;
  const std::string read_as = "read in " + std::string(FrameCaption(option)) + " ";
  if (reading.rate < kSlowestTurn || reading.rate > kFastestTurn)
    reading.why_not = read_as + "its hour angle turns " + Rate(reading.rate) +
                      ", not the about +15 deg/h of a body's daily motion";
  else if (reading.declination_change > kSteadyDeclination)
    reading.why_not = read_as + "its hour angle turns " + Rate(reading.rate) +
                      " but its declination changes by up to " + Rate(reading.declination_change) +
                      ", no body's steady declination";
  reading.fits = reading.why_not.empty();
  return reading;
}

// Both zenithal readings: "Zenithal(South=0deg)", "Zenithal(Normal)".
std::array<OptionReading, 2> ReadZenithal(const OutputFile& file) {
  const double phi = file.latitude * kRadian;
  const double sin_phi = std::sin(phi), cos_phi = std::cos(phi);
  Track south, normal;
  for (Track* track : {&south, &normal}) {
    track->hour_angle.reserve(file.samples.size());
    track->declination.reserve(file.samples.size());
  }
  for (const Sample& s : file.samples) {
    const double h = TrueElevation(s) * kRadian, d = s.direction * kRadian;
    const double sin_h = std::sin(h), cos_h = std::cos(h);
    // South: A = 180 - direction; normal: A = -direction.
    const double sin_a = std::sin(d), cos_a = -std::cos(d);
    AddLine(sin_phi, cos_phi, sin_h, cos_h, sin_a, cos_a, south);
    AddLine(sin_phi, cos_phi, sin_h, cos_h, -sin_a, -cos_a, normal);
  }
  return {ReadZenithal(file.samples, CoordinateOption::kZenithSouth, south),
          ReadZenithal(file.samples, CoordinateOption::kZenithNormal, normal)};
}

// The first line with a refraction group, which "Equatorial" never writes.
std::optional<int> RefractionLine(const OutputFile& file) {
  const auto refracted = std::find_if(file.samples.begin(), file.samples.end(), [](const Sample& s) {
    return s.refraction.kind != FieldKind::kAbsent;
  });
  if (refracted == file.samples.end()) return std::nullopt;
  return refracted->line;
}

std::string RefractionText(int line) {
  return "line " + std::to_string(line) + " has a refraction, which Equatorial never writes";
}

OptionReading ReadEquatorial(const OutputFile& file) {
  OptionReading reading;
  reading.option = CoordinateOption::kEquatorial;
  std::vector<double> direction, elevation;
  direction.reserve(file.samples.size());
  elevation.reserve(file.samples.size());
  for (const Sample& s : file.samples) {
    direction.push_back(s.direction);
    elevation.push_back(s.elevation);
  }
  const Motion motion = Measure(file.samples, direction, elevation);
  reading.rate = motion.rate;
  reading.declination_change = motion.fastest_change;
  if (const std::optional<int> line = RefractionLine(file))
    reading.why_not = RefractionText(*line);
  else if (std::abs(reading.rate) >= kSlowDirection)
    reading.why_not = "its direction moves " + Rate(reading.rate) +
                      ", where a right ascension moves by less than 1 deg/h";
  else if (reading.declination_change > kSteadyDeclination)
    reading.why_not = "its elevation changes by up to " + Rate(reading.declination_change) +
                      ", where a declination holds nearly steady";
  reading.fits = reading.why_not.empty();
  return reading;
}

// "the Moon", "the Sun", "a planet", "a fixed star".
std::string BodyWords(TargetKind body) {
  switch (body) {
    case TargetKind::kMoon: return "the Moon";
    case TargetKind::kSun: return "the Sun";
    case TargetKind::kPlanet: return "a planet";
    case TargetKind::kFixedStar: return "a fixed star";
  }
  return "";
}

std::string ArcMinutes(double degrees) { return FixedText(degrees * 60, 2) + "'"; }

// The body from the groups of the first line (every line of a file has the
// same) and, where they leave the Sun or the Moon, the rate.
void FindBody(const OutputFile& file, FileKind& kind) {
  const Sample& s = file.samples.front();
  const double diameter = Diameter(s);
  const bool large = diameter >= kLargeDiameter;
  const bool rated = !std::isnan(kind.rate);
  const std::string turns = rated ? ", its hour angle turns " + Rate(kind.rate) : "";
  auto found = [&](TargetKind body, std::string why) {
    kind.body = body;
    kind.bodies = {body};
    kind.body_reason = why;
  };
  if (s.distance_unit == "km") return found(TargetKind::kMoon, "a distance in km" + turns);
  if (s.distance_unit == "AU")
    return large ? found(TargetKind::kSun,
                         "a distance in AU, a diameter of " + ArcMinutes(diameter) + turns)
                 : found(TargetKind::kPlanet,
                         "a distance in AU, a diameter of " + ArcMinutes(diameter) + turns);
  if (s.diameter.kind != FieldKind::kNumber)
    return found(TargetKind::kFixedStar, "no diameter and no distance" + turns);
  if (!large)
    return found(TargetKind::kPlanet,
                 "a diameter of " + ArcMinutes(diameter) + " without a distance" + turns);
  const std::string large_diameter = "a diameter of " + ArcMinutes(diameter) + " without a distance";
  if (!rated) {
    kind.bodies = {TargetKind::kSun, TargetKind::kMoon};
    kind.body_reason = large_diameter +
                       " is the Sun's or the Moon's, and the file is too short to tell them "
                       "apart by the rate of the hour angle";
    return;
  }
  if (kind.rate < kMoonOrSun)
    return found(TargetKind::kMoon, large_diameter + turns + ", the Moon's rate");
  found(TargetKind::kSun, large_diameter + turns + ", the Sun's rate");
}

}  // namespace

FileKind KindOfFile(const OutputFile& file) {
  FileKind kind;
  kind.readings[0].option = CoordinateOption::kZenithSouth;
  kind.readings[1].option = CoordinateOption::kZenithNormal;
  kind.readings[2].option = CoordinateOption::kEquatorial;
  if (file.samples.empty()) {
    kind.too_short = true;
    kind.reason = "the file has no lines";
    kind.body_reason = kind.reason;
    return kind;
  }
  kind.refraction_line = RefractionLine(file);
  const std::size_t lines = file.samples.size();
  const double span = file.samples.back().minutes - file.samples.front().minutes;
  if (lines < kFewestLines || span < kShortestSpan) {
    kind.too_short = true;
    kind.reason = "the file is too short to tell its coordinate option: " + std::to_string(lines) +
                  (lines == 1 ? " line" : " lines") + " over " + FixedText(span, 0) +
                  " minutes (it takes three lines over an hour)";
    if (kind.refraction_line) kind.readings[2].why_not = RefractionText(*kind.refraction_line);
  } else {
    const std::array<OptionReading, 2> zenithal = ReadZenithal(file);
    kind.readings[0] = zenithal[0];
    kind.readings[1] = zenithal[1];
    kind.readings[2] = ReadEquatorial(file);
    const bool south = kind.readings[0].fits, normal = kind.readings[1].fits;
    if (south && normal) {
      kind.reason = "the file fits both zenithal options: its hour angle turns " +
                    Rate(kind.readings[0].rate) + " read in Zenithal(South=0deg) and " +
                    Rate(kind.readings[1].rate) + " read in Zenithal(Normal)";
    } else if (south || normal) {
      const OptionReading& r = kind.readings[south ? 0 : 1];
      kind.option = r.option;
      kind.rate = r.rate;
      kind.evidence = "its hour angle turns " + Rate(r.rate) + " with a steady declination";
    } else if (kind.readings[2].fits) {
      kind.option = CoordinateOption::kEquatorial;
      kind.rate = kSiderealRate - kind.readings[2].rate;
      kind.evidence = "its direction, the right ascension, moves " + Rate(kind.readings[2].rate);
    } else {
      kind.reason = "the file fits no coordinate option: " + kind.readings[0].why_not + "; " +
                    kind.readings[1].why_not + "; Equatorial: " + kind.readings[2].why_not;
    }
  }
  FindBody(file, kind);
  return kind;
}

const OptionReading& ReadingOf(const FileKind& kind, CoordinateOption option) {
  for (const OptionReading& r : kind.readings)
    if (r.option == option) return r;
  return kind.readings[0];
}

std::optional<std::string> OptionMismatch(const FileKind& kind, CoordinateOption option) {
  if (kind.option == option) return std::nullopt;
  const OptionReading& reading = ReadingOf(kind, option);
  if (kind.option) {
    std::string why = reading.why_not;
    if (why.empty())  // Equatorial, where a zenithal reading fits too: a pole star's file
      why = "its direction moves " + Rate(reading.rate) +
            ", as a right ascension could, but a zenithal reading of it turns at the sidereal rate";
    return why + "; the file is of " + std::string(FrameCaption(*kind.option)) + ": " + kind.evidence;
  }
  // Too short to tell, or fitting both zenithal options: any of those may be
  // given.  A file that fits no option is no body's track as the program
  // writes it; it is not held against any one option.  But a refraction
  // group is never Equatorial's, however short the file.
  if (option == CoordinateOption::kEquatorial && kind.refraction_line) return reading.why_not;
  if (option == CoordinateOption::kEquatorial && kind.readings[0].fits && kind.readings[1].fits)
    return "the file is zenithal: its hour angle turns " + Rate(kind.readings[0].rate) +
           " read in Zenithal(South=0deg) and " + Rate(kind.readings[1].rate) +
           " read in Zenithal(Normal)";
  return std::nullopt;
}

std::optional<std::string> BodyMismatch(const FileKind& kind, TargetKind body) {
  if (std::find(kind.bodies.begin(), kind.bodies.end(), body) != kind.bodies.end()) return std::nullopt;
  if (kind.bodies.empty()) return std::nullopt;
  std::string shows;
  for (std::size_t i = 0; i < kind.bodies.size(); ++i)
    shows += std::string(i == 0 ? "" : " or ") + BodyWords(kind.bodies[i]);
  return "the file shows " + shows + ": " + kind.body_reason;
}

}  // namespace qv::track
