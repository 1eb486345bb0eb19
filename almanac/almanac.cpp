#include "almanac/almanac.h"

#include <erfa.h>
#include <erfaextra.h>
#include <erfam.h>
#include <swephexp.h>

#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <mutex>

#ifndef QUORVEL_SWE_EPHE_DIR
#define QUORVEL_SWE_EPHE_DIR "/usr/share/libswe/ephe"
#endif

namespace qv::almanac {
namespace {

struct BodyData {
  Body body;
  const char* name;
  int swe_number;
  double radius_km;  // equatorial; 0: not a planet
};

// Radii: Archinal et al. 2018 (IAU WGCCRE report 2015).
constexpr std::array<BodyData, 10> kBodies{{
    {Body::kMoon, "Moon", SE_MOON, 0},
    {Body::kSun, "Sun", SE_SUN, 0},
    {Body::kMercury, "Mercury", SE_MERCURY, 2440.53},
    {Body::kVenus, "Venus", SE_VENUS, 6051.8},
    {Body::kMars, "Mars", SE_MARS, 3396.19},
    {Body::kJupiter, "Jupiter", SE_JUPITER, 71492},
    {Body::kSaturn, "Saturn", SE_SATURN, 60268},
    {Body::kUranus, "Uranus", SE_URANUS, 25559},
    {Body::kNeptune, "Neptune", SE_NEPTUNE, 24764},
    {Body::kPluto, "Pluto", SE_PLUTO, 1188.3},
}};

constexpr std::array<Body, 8> kPlanets{Body::kMercury, Body::kVenus,  Body::kMars,    Body::kJupiter,
                                       Body::kSaturn,  Body::kUranus, Body::kNeptune, Body::kPluto};

const BodyData& DataOf(Body body) { return kBodies[static_cast<std::size_t>(body)]; }

// Swiss Ephemeris is one global state: one caller at a time, data path set
// before the first call (its default path starts with the current folder).
std::mutex& LibraryLock() {
  static std::mutex lock;
  return lock;
}

void EnsureDataPath() {
  static std::once_flag once;
  std::call_once(once, [] { swe_set_ephe_path(QUORVEL_SWE_EPHE_DIR); });
}

// The library's message, with its line ends made blanks.
std::string LibraryText(const char* serr) {
  std::string text(serr);
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  while (!text.empty() && (text.back() == ' ' || text.back() == ';')) text.pop_back();
  return text;
}

std::string OutsideEphemeris(const char* serr) {
  std::string why =
      "the date is outside the ephemeris (data files for 1800 to 2399, the analytic ephemeris about "
      "3000 BC to AD 3000)";
  if (serr[0]) why += ": " + LibraryText(serr);
  return why;
}

// The returned flags tell which ephemeris served: the data files keep
// SEFLG_SWIEPH; the analytic fallback drops it and sets SEFLG_MOSEPH.  For a
// star the flag stays while the Earth came from the fallback, which only the
// message tells.
bool AnalyticServed(int32 flags, const char* serr) {
  return !(flags & SEFLG_SWIEPH) || (flags & SEFLG_MOSEPH) || std::strstr(serr, "Moshier") != nullptr;
}

// Right ascension in hours 0 <= ra < 24 from degrees.
double HoursFromDegrees(double degrees) {
  double hours = std::fmod(degrees / 15.0, 24.0);
  if (hours < 0) hours += 24.0;
  if (hours >= 24.0) hours -= 24.0;
  return hours;
}

constexpr int32 kApparentOfDate = SEFLG_SWIEPH | SEFLG_EQUATORIAL;

}  // namespace

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string_view BodyName(Body body) { return DataOf(body).name; }

std::span<const Body> Planets() { return kPlanets; }

std::optional<Body> PlanetByName(std::string_view name) {
  for (Body planet : kPlanets)
    if (SameName(name, DataOf(planet).name)) return planet;
  return std::nullopt;
}

std::optional<double> EquatorialRadiusKm(Body body) {
  const double r = DataOf(body).radius_km;
  if (r <= 0) return std::nullopt;
  return r;
}

std::optional<double> TerrestrialTimeOfUtcMidnight(int year, int month, int day, std::string* error) {
  std::lock_guard<std::mutex> hold(LibraryLock());
  EnsureDataPath();
  double jd[2] = {0, 0};
  char serr[AS_MAXCH] = "";
  if (swe_utc_to_jd(year, month, day, 0, 0, 0.0, SE_GREG_CAL, jd, serr) != OK) {
    if (error) *error = LibraryText(serr);
    return std::nullopt;
  }
  return jd[0];
}

PlaceResult BodyPlace(Body body, double jd_tt) {
  std::lock_guard<std::mutex> hold(LibraryLock());
  EnsureDataPath();
  PlaceResult result;
  const int number = DataOf(body).swe_number;
  double apparent[6] = {0};
  char serr[AS_MAXCH] = "";
  const int32 flags = swe_calc(jd_tt, number, kApparentOfDate, apparent, serr);
  if (flags < 0) {
    result.error = OutsideEphemeris(serr);
    return result;
  }
  Place place;
  place.analytic = AnalyticServed(flags, serr);
  place.ra_hours = HoursFromDegrees(apparent[0]);
  place.dec_degrees = apparent[1];
  // The true distance: the geometric one at the instant, without light time.
  double geometric[6] = {0};
  char serr2[AS_MAXCH] = "";
  const int32 flags2 = swe_calc(jd_tt, number, kApparentOfDate | SEFLG_TRUEPOS, geometric, serr2);
  if (flags2 < 0) {
    result.error = OutsideEphemeris(serr2);
    return result;
  }
  place.analytic = place.analytic || AnalyticServed(flags2, serr2);
  place.distance_au = geometric[2];
  result.place = place;
  return result;
}

PlaceResult NamedStarPlace(std::string_view name, double jd_tt) {
  std::lock_guard<std::mutex> hold(LibraryLock());
  EnsureDataPath();
  PlaceResult result;
  // The library writes the catalogue's full name back ("Sirius,alCMa").
  char star[SE_MAX_STNAME * 2 + 1] = "";
  if (name.empty() || name.size() >= SE_MAX_STNAME) {
    result.error = "no star \"" + std::string(name) + "\" in the catalogue";
    return result;
  }
  std::memcpy(star, name.data(), name.size());
  star[name.size()] = '\0';
  double xx[6] = {0};
  char serr[AS_MAXCH] = "";
  const int32 flags = swe_fixstar2(star, jd_tt, kApparentOfDate, xx, serr);
  if (flags < 0) {
    if (std::strstr(serr, "could not find star"))
      result.error = "no star \"" + std::string(name) + "\" in the catalogue";
    else
      result.error = OutsideEphemeris(serr);
    return result;
  }
  Place place;
  place.analytic = AnalyticServed(flags, serr);
  place.ra_hours = HoursFromDegrees(xx[0]);
  place.dec_degrees = xx[1];
  result.place = place;
  return result;
}

PlaceResult CatalogueStarPlace(const CatalogueStar& star, double jd_tt) {
  constexpr double kMasToRad = ERFA_DAS2R / 1000.0;
  const double ra = star.ra_hours * 15.0 * ERFA_DD2R;
  const double dec = star.dec_degrees * ERFA_DD2R;
  // eraAtci13 takes the proper motion in right ascension as d(alpha)/dt,
  // radians a year, where catalogues give mu_alpha * cos(delta).
  const double cos_dec = std::cos(dec);
  PlaceResult result;
  if (cos_dec < 1e-9 && star.pm_ra_mas_per_year != 0) {
    result.error = "a proper motion in right ascension at a pole has no direction";
    return result;
  }
  const double pm_ra = star.pm_ra_mas_per_year == 0 ? 0 : star.pm_ra_mas_per_year * kMasToRad / cos_dec;
  const double pm_dec = star.pm_dec_mas_per_year * kMasToRad;
  double ri = 0, di = 0, eo = 0;
  // TT as two parts: the Julian date's whole part and its fraction keep the
  // full precision of the fraction.
  const double whole = std::floor(jd_tt);
  eraAtci13(ra, dec, pm_ra, pm_dec, star.parallax_mas / 1000.0, star.radial_velocity_km_s, whole,
            jd_tt - whole, &ri, &di, &eo);
  Place place;
  place.ra_hours = HoursFromDegrees(eraAnp(ri - eo) * ERFA_DR2D);
  place.dec_degrees = di * ERFA_DR2D;
  result.place = place;
  return result;
}

PhenomenaResult BodyPhenomena(Body body, double jd_ut) {
  std::lock_guard<std::mutex> hold(LibraryLock());
  EnsureDataPath();
  PhenomenaResult result;
  double attr[20] = {0};
  char serr[AS_MAXCH] = "";
  const int32 flags = swe_pheno_ut(jd_ut, DataOf(body).swe_number, SEFLG_SWIEPH, attr, serr);
  if (flags < 0) {
    result.error = OutsideEphemeris(serr);
    return result;
  }
  Phenomena p;
  p.phase_angle_degrees = attr[0];
  p.illuminated_fraction = attr[1];
  p.elongation_degrees = attr[2];
  p.diameter_degrees = attr[3];
  p.magnitude = attr[4];
  p.analytic = AnalyticServed(flags, serr);
  result.phenomena = p;
  return result;
}

void ReopenEphemerisFiles() {
  std::lock_guard<std::mutex> hold(LibraryLock());
  EnsureDataPath();
  swe_close();  // also forgets the data path
  swe_set_ephe_path(QUORVEL_SWE_EPHE_DIR);
}

std::string SwissEphemerisVersion() {
  char version[AS_MAXCH] = "";
  {
    std::lock_guard<std::mutex> hold(LibraryLock());
    swe_version(version);
  }
  return std::string("Swiss Ephemeris ") + version;
}

std::string ErfaVersion() { return std::string("ERFA ") + eraVersion(); }

const char* EphemerisDataFolder() { return QUORVEL_SWE_EPHE_DIR; }

}  // namespace qv::almanac
