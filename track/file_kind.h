// What an output file is: the coordinate option that wrote it and the kind of
// body, found from the file alone (its header's latitude and its lines).  The
// one rule for every reader of a file: the chart, quorvel-plot, the Sky Track
// window.
//
// The option.  Each line of a zenithal file is a direction angle and an
// elevation; with the latitude phi of the header they give back the hour
// angle H and declination dec that the line means, once for each zenithal
// option's reading of the direction (TrueAzimuth: "Zenithal(South=0deg)"
// counts from south towards east, "Zenithal(Normal)" from north towards
// west).  Read in the option that wrote it, every body turns westward about
// the celestial pole: H advances at about the sidereal rate (15.04 degrees an
// hour for a star, 15.0 for the Sun, 14.2 to 14.7 for the Moon) and dec holds
// nearly steady.  Read in the other zenithal option the azimuth is turned by
// 180 degrees: the track circles the mirror of the pole through the zenith,
// so H either swings to and fro (net rate near 0), runs backwards (near the
// equator: -15 degrees an hour) or, where the mirrored circle encloses the
// pole, turns once a day but with a declination that sweeps tens of degrees.
// An "Equatorial" file's direction is the right ascension, which moves by
// less than a degree an hour (the Moon about 0.55, a star not at all), and it
// never holds a refraction group.
//
// Near the pole and the zenith.  A pole star's zenithal file has a nearly
// constant direction and elevation: its direction moves by far less than a
// degree an hour, as an Equatorial file's does.  Yet its hour angle still
// turns at 15.04 degrees an hour, because the hour angle is measured about
// the pole the star circles: so the zenithal test comes first, and the file
// is Equatorial only when neither zenithal reading turns at the sidereal
// rate.  A body through the zenith flips its direction by 180 degrees in a
// few minutes, but H and dec pass smoothly through it: the zenithal test does not
// look at the direction's own motion.  The rates are measured over the whole
// file and the declination's change over spans of an hour or more, so the
// rounding of the file's angles (0.01 degree, about a degree of hour angle
// for Polaris) does not count.
//
// Refraction.  A line written with refraction holds the refracted elevation
// and, in its "Refr x.xxarm" field, the refraction added: the rule uses the
// true elevation, written - refraction / 60.
//
// The body.  A distance in km is the Moon.  A distance in AU is the Sun when
// the diameter is 20 arc minutes or more, else a planet.  Without a distance
// (a file with refraction): no diameter field is a fixed star, a diameter
// below 20 arc minutes a planet, a larger one the Sun or the Moon by the
// rate (the Moon's hour angle falls behind the Sun's by half a degree an
// hour).  A file without a diameter and without a distance is a fixed star.
//
// A file of fewer than three lines, or one whose lines span less time than
// the test needs (see KindOfFile), is too short to tell: `option` is empty,
// `too_short` true and `reason` says so.
//
// Plain C++: no toolkit.
#pragma once

#include <array>
#include <limits>
#include <optional>
#include <string>

#include "astro/coordinate_option.h"
#include "astro/target_kind.h"
#include "track/output_file.h"

namespace qv::track {

// The hour angle's rate of a fixed star, degrees per hour: 360 degrees in a
// sidereal day (1.00273791 turns a solar day).
inline constexpr double kSiderealRate = 360.0 * 1.00273791 / 24;

// How the lines read in one coordinate option.
struct OptionReading {
  CoordinateOption option = CoordinateOption::kZenithSouth;
  bool fits = false;
  // Zenithal options: the hour angle's mean rate (degrees per hour, westward
  // positive) and the declination's fastest change over spans of an hour or
  // more (degrees per hour, unsigned).  "Equatorial": the direction's (right
  // ascension's) mean rate and the declination's fastest change.  NaN when
  // not measured (a file too short).
  double rate = std::numeric_limits<double>::quiet_NaN();
  double declination_change = std::numeric_limits<double>::quiet_NaN();
  // When !fits: what rules the option out, with the figures ("the hour angle
  // turns -14.98 deg/h, not about +15"); empty when it fits.
  std::string why_not;
};

struct FileKind {
  std::optional<CoordinateOption> option;  // the one option the file fits; empty: see `reason`
  std::optional<TargetKind> body;          // empty: the file does not tell (see `body_reason`)
  // The body's hour angle rate in degrees per hour, in `option` (an
  // Equatorial file: kSiderealRate less the right ascension's rate); NaN
  // when the file is too short or fits no option.
  double rate = std::numeric_limits<double>::quiet_NaN();
  // The readings in "Zenithal(South=0deg)", "Zenithal(Normal)", "Equatorial".
  std::array<OptionReading, 3> readings;
  bool too_short = false;   // too few lines or too short a time to tell the option
  std::string reason;       // when `option` is empty: too short, or fits no option, and why
  std::string evidence;     // when `option` is found: "the hour angle turns 15.04 deg/h"
  std::string body_reason;  // how the body was found, or why it is not known
};

// The rule above, applied to `file`.
FileKind KindOfFile(const OutputFile& file);

// The reading of `option` in `kind`.
const OptionReading& ReadingOf(const FileKind& kind, CoordinateOption option);

// Why the file cannot be of `option`, with the measured rate; empty when it
// can (the found option, or any option of a file too short to tell).
std::optional<std::string> OptionMismatch(const FileKind& kind, CoordinateOption option);

// Why the file cannot be of `body`, with the measured rate or the field that
// rules it out; empty when it can.
std::optional<std::string> BodyMismatch(const FileKind& kind, TargetKind body);

}  // namespace qv::track
