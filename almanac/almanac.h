// Apparent geocentric places from the ephemeris libraries.
//
// Swiss Ephemeris (its compressed JPL-based files for 1800 .. 2399) serves the
// Moon, the Sun, the planets Mercury .. Neptune, Pluto and the named stars of
// its catalogue; ERFA serves a star given by its catalogue coordinates.  Every
// place is the apparent geocentric one: right ascension and declination on the
// true equator and equinox of date (light time, annual aberration, light
// deflection by the Sun, precession and nutation), at an instant given in
// Terrestrial Time.
//
// Swiss Ephemeris keeps global state (data path, open files, caches): every
// call into it here is serialised by one lock, and the data path is set to the
// installed data folder before the first call.  No toolkit, no form.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace qv::almanac {

inline constexpr double kKilometresPerAu = 149597870.7;  // IAU 2012 Resolution B2

enum class Body { kMoon, kSun, kMercury, kVenus, kMars, kJupiter, kSaturn, kUranus, kNeptune, kPluto };

// "Moon", "Sun", "Mercury", ... "Pluto".
std::string_view BodyName(Body body);
// The planets a "Planet" target may be: Mercury .. Neptune and Pluto, in order
// from the Sun.
std::span<const Body> Planets();
// A planet by its name, letter case ignored ("mars", "Mars"); nothing for
// the Moon, the Sun or an unknown name.
std::optional<Body> PlanetByName(std::string_view name);

// Whether two names are the same but for letter case (ASCII).
bool SameName(std::string_view a, std::string_view b);

// Equatorial radius of a planet in kilometres: the IAU Working Group on
// Cartographic Coordinates and Rotational Elements, report 2015 (Archinal et
// al. 2018, Celest. Mech. Dyn. Astr. 130:22; Pluto's from New Horizons).
// Nothing for the Moon and the Sun.
std::optional<double> EquatorialRadiusKm(Body body);

// An apparent place of date.
struct Place {
  double ra_hours = 0;     // right ascension, 0 <= ra < 24
  double dec_degrees = 0;  // declination, -90 .. +90
  double distance_au = 0;  // true (geometric) geocentric distance; 0 for a star
  // The data files do not cover the date and the library's analytic
  // ephemeris (Moshier's, good to about 1" for the planets and a few " for
  // the Moon) served instead.
  bool analytic = false;
};

// Either a place or why there is none.
struct PlaceResult {
  std::optional<Place> place;
  std::string error;
};

// Terrestrial Time (Julian date) of 0h UTC of a Gregorian calendar date
// (month 1 .. 12), through the library's leap-second table from 1972 on and
// its Delta T (UT1 taken for UTC) before.  Nothing, with `error` set, for a
// date the library refuses.
std::optional<double> TerrestrialTimeOfUtcMidnight(int year, int month, int day, std::string* error);

// The apparent place of a body at `jd_tt` (Julian date, TT).
PlaceResult BodyPlace(Body body, double jd_tt);

// The apparent place of a named star of the Swiss Ephemeris catalogue;
// `name` as the catalogue spells it (see star_catalogue.h).
PlaceResult NamedStarPlace(std::string_view name, double jd_tt);

// A star by catalogue coordinates: ICRS right ascension and declination at
// epoch J2000.0, with optional proper motions, parallax and radial velocity.
struct CatalogueStar {
  double ra_hours = 0;
  double dec_degrees = 0;
  double pm_ra_mas_per_year = 0;   // mu_alpha * cos(delta), milliarcseconds a year
  double pm_dec_mas_per_year = 0;  // mu_delta, milliarcseconds a year
  double parallax_mas = 0;
  double radial_velocity_km_s = 0;  // positive receding
};

// Its apparent place of date by ERFA: eraAtci13 gives the CIRS place and the
// equation of the origins; the right ascension on the true equinox of date is
// the CIRS one minus the equation of the origins.
PlaceResult CatalogueStarPlace(const CatalogueStar& star, double jd_tt);

// The phenomena of a body at an instant of Universal Time, geocentric, from
// the Swiss Ephemeris (swe_pheno_ut): what its light looks like rather than
// where it is.
struct Phenomena {
  double phase_angle_degrees = 0;   // Sun - body - Earth
  double illuminated_fraction = 0;  // of the disc, 0 .. 1
  double elongation_degrees = 0;    // from the Sun, 0 .. 180
  double diameter_degrees = 0;      // apparent
  double magnitude = 0;             // apparent visual magnitude
  bool analytic = false;            // as for Place
};

struct PhenomenaResult {
  std::optional<Phenomena> phenomena;
  std::string error;
};

// The phenomena of a body at `jd_ut` (Julian date, UT).
PhenomenaResult BodyPhenomena(Body body, double jd_ut);

// After fork(): the child's library opens its data files afresh (a file
// opened before the fork shares its read offset with the parent and the
// other children) and reads from the installed data folder again.
void ReopenEphemerisFiles();

// "Swiss Ephemeris 2.10.03", "ERFA 2.0.0".
std::string SwissEphemerisVersion();
std::string ErfaVersion();

// The folder the Swiss Ephemeris data files are read from.
const char* EphemerisDataFolder();

}  // namespace qv::almanac
