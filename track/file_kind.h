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
// west):
//   sin dec = sin phi sin h + cos phi cos h cos A,
//   tan H = -cos h sin A / (cos phi sin h - sin phi cos h cos A),
// with A the true azimuth and h the true elevation.  Read in the option that
// wrote it, every body turns westward about the celestial pole: H advances at
// about the sidereal rate (15.04 degrees an hour for a star, 15.0 for the
// Sun, 14.2 to 14.7 for the Moon) and dec holds nearly steady.  Read in the
// other zenithal option the azimuth is turned by 180 degrees: the track
// circles the mirror image of the pole through the zenith, so H swings to and
// fro (net rate near 0), runs backwards (near the equator about -15 degrees an
// hour) or, where the mirrored circle encloses the pole (latitudes beyond 45
// degrees), turns once a day with a declination that sweeps tens of degrees.
// The option is the zenithal one whose H turns at 13.5 to 16 degrees an hour
// (the mean over the file) with a declination that changes by at most 1.5
// degrees an hour over any hour.  An "Equatorial" file's direction is the
// right ascension, which moves by less than a degree an hour (the Moon about
// 0.55, a star not at all), with a declination as steady; Equatorial never
// writes a refraction group.
//
// Near the pole and the zenith.  A pole star's zenithal file has a nearly
// constant direction and elevation: its direction moves by far less than a
// degree an hour, as an Equatorial file's does.  Yet its hour angle still
// turns at 15.04 degrees an hour, because H is measured about the pole the
// star circles.  So the zenithal readings come first, and a file is
// Equatorial only when neither zenithal reading turns at the sidereal rate;
// an Equatorial file never does (its "azimuth" and "elevation" barely move,
// and so does H).  A body through the zenith turns its direction by 180
// degrees within a few lines, but H and dec pass smoothly through it: the
// zenithal test looks at them, not at the direction.  The rates are measured
// over the whole file and the declination's change over spans of an hour or
// more, so the file's rounding to 0.01 degree (about a degree of hour angle
// for Polaris, 0.64 degrees from the pole) does not count.
//
// Refraction.  A line written with refraction holds the refracted elevation
// and, in its "Refr x.xxarm" field, the refraction added: the rule uses the
// true elevation, written - refraction / 60.
//
// The body.  A distance in km is the Moon.  A distance in AU is the Sun when
// the diameter is 20 arc minutes or more, else a planet.  Without a distance
// (a file with refraction): no diameter is a fixed star, a diameter below 20
// arc minutes a planet, a larger one the Sun or the Moon by the rate (below
// 14.8 degrees an hour the Moon).  No diameter and no distance is a fixed
// star.
//
// A file of fewer than three lines, or whose lines span less than an hour,
// is too short to tell: `option` is empty, `too_short` true, and `reason`
// says so; any option may be given for it (OptionMismatch), but Equatorial
// when it has a refraction group.
//
// Plain C++: no toolkit.
#pragma once

#include <array>
#include <limits>
#include <optional>
#include <string>
#include <vector>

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
  // ascension's) mean rate and the elevation's (declination's) fastest
  // change.  NaN when not measured (a file too short).
  double rate = std::numeric_limits<double>::quiet_NaN();
  double declination_change = std::numeric_limits<double>::quiet_NaN();
  // When !fits: what rules the option out, with the figures ("read in
  // Zenithal(South=0deg) its hour angle turns -15.00 deg/h, ..."); empty when
  // it fits or was not measured.
  std::string why_not;
};

struct FileKind {
  std::optional<CoordinateOption> option;  // the one option the file fits; empty: see `reason`
  std::optional<TargetKind> body;          // empty: the file does not tell (see `body_reason`)
  // The kinds the file can be of: `body` alone when it is found; the Sun and
  // the Moon when only the rate could tell them apart and the file is too
  // short for it; none for a file without lines.
  std::vector<TargetKind> bodies;
  // The body's hour angle rate in degrees per hour, in `option` (an
  // Equatorial file: kSiderealRate less the right ascension's rate); NaN
  // when the file is too short or fits no option.
  double rate = std::numeric_limits<double>::quiet_NaN();
  // The readings in "Zenithal(South=0deg)", "Zenithal(Normal)", "Equatorial".
  std::array<OptionReading, 3> readings;
  bool too_short = false;  // too few lines or too short a time to tell the option
  // The first line (in the file, from 1) with a refraction group, which
  // "Equatorial" never writes.
  std::optional<int> refraction_line;
  // When `option` is empty: too short, fitting both zenithal options (only
  // near a pole of the Earth), or fitting none, with the figures.
  std::string reason;
  // When `option` is found: "its hour angle turns 15.04 deg/h with a steady
  // declination" or, Equatorial, "its direction, the right ascension, moves
  // 0.52 deg/h".
  std::string evidence;
  // How the body was found ("a distance in AU, a diameter of 32.53', its
  // hour angle turns 15.00 deg/h"), or why it is not known.
  std::string body_reason;
};

// The rule above, applied to `file`.  Linear in the lines: two readings of
// each line's angles.
FileKind KindOfFile(const OutputFile& file);

// The reading of `option` in `kind`.
const OptionReading& ReadingOf(const FileKind& kind, CoordinateOption option);

// Why the file cannot be of `option`, with the measured rates, ending in the
// option the file is of and why ("...; the file is of Zenithal(Normal): its
// hour angle turns 15.00 deg/h with a steady declination"); empty when it
// can be.  It can be of the option found; of any option when it is too short
// to tell or fits no option (a file no body's track fits holds nothing
// against one option more than another); of either zenithal option when it
// fits both.  Never Equatorial when it holds a refraction group.
std::optional<std::string> OptionMismatch(const FileKind& kind, CoordinateOption option);

// Why the file cannot be of `body`: the body or bodies it shows and why, with
// the measured rate; empty when it can (one of `bodies`, or any body when
// `bodies` is empty).
std::optional<std::string> BodyMismatch(const FileKind& kind, TargetKind body);

}  // namespace qv::track
