// The bodies a night plan is asked for, as a user names them: the Sun, the
// Moon, a planet, a star of the catalogue by its name or designation, a star
// by its ICRS/J2000 coordinates, or a target list file of such stars.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "procedures/almanac_fill.h"

namespace qv::plan {

struct BodySpec {
  std::string name;  // as given: "moon", "jupiter", "Sirius", "05:35:17.3,-05:23:28", "M42"
  FillBody body;     // what the fill of the rows fills for it
  // The catalogue's V magnitude of a star of the catalogue; nothing for a
  // star by coordinates (the Sun, the Moon and the planets take theirs from
  // the ephemeris' phenomena).
  std::optional<double> catalogue_magnitude;

  bool is_sun() const { return body.kind == FillBody::Kind::kSun; }
  bool is_moon() const { return body.kind == FillBody::Kind::kMoon; }
  bool is_planet() const { return body.kind == FillBody::Kind::kPlanet; }
  bool is_star() const {
    return body.kind == FillBody::Kind::kNamedStar || body.kind == FillBody::Kind::kCatalogueStar;
  }
};

// One body as written on the command line:
//   sun, moon, mercury ... neptune, pluto   (letter case aside)
//   a star of the catalogue                 Sirius, alCMa, "Betelgeuse"
//   a star by coordinates                   05:35:17.3,-05:23:28  (right ascension
//                                           HH:MM:SS.S, declination +DD:MM:SS.S)
//   the same with a name                    M42=05:35:17.3,-05:23:28
// Nothing, with `why` set, for a text that is none of them.
std::optional<BodySpec> ParseBody(std::string_view text, std::string* why);

// A target list: CSV lines of name, ra, dec and optionally pm_ra, pm_dec
// (mas a year, the one in right ascension times cos dec); ra and dec as on
// the command line; a line that begins with "#" and a blank line are skipped,
// and so is a first line that names the columns ("name,ra,dec").  Cells may
// be quoted as RFC 4180 quotes them.  Nothing, with `why` set ("FILE:LINE:
// reason"), when a line is not so or the file cannot be read.
std::optional<std::vector<BodySpec>> ReadTargetList(const std::filesystem::path& file, std::string* why);
std::optional<std::vector<BodySpec>> ParseTargetList(std::string_view text, std::string_view file_name,
                                                     std::string* why);

}  // namespace qv::plan
