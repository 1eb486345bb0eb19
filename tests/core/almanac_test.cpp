// Apparent places from the ephemeris libraries against an independent
// ephemeris: tests/core/data/almanac_reference.txt, PyEphem's places at the
// same Terrestrial Time (tools/almanac_reference.py wrote it; its header names
// the source).  Tolerances: 1" for the Moon and the Sun, 3" for the planets
// and the stars (PyEphem's outer planets come from truncated theories).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "almanac/almanac.h"
#include "almanac/star_catalogue.h"

namespace qv::almanac {
namespace {

struct Reference {
  std::string kind, name;
  double jd_tt = 0, ra_hours = 0, dec_degrees = 0, distance_au = 0;
};

std::vector<Reference> ReadReference() {
  std::ifstream in(QUORVEL_SOURCE_DIR "/tests/core/data/almanac_reference.txt");
  std::vector<Reference> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream fields(line);
    Reference r;
    std::string jd, ra, dec, dist;
    std::getline(fields, r.kind, '|');
    std::getline(fields, r.name, '|');
    std::getline(fields, jd, '|');
    std::getline(fields, ra, '|');
    std::getline(fields, dec, '|');
    std::getline(fields, dist, '|');
    r.jd_tt = std::stod(jd), r.ra_hours = std::stod(ra), r.dec_degrees = std::stod(dec);
    r.distance_au = std::stod(dist);
    rows.push_back(r);
  }
  return rows;
}

std::optional<Body> BodyByName(const std::string& name) {
  for (Body b : {Body::kMoon, Body::kSun})
    if (BodyName(b) == name) return b;
  return PlanetByName(name);
}

// Angular separation in arc seconds.
double SeparationArcsec(double ra1_h, double dec1_d, double ra2_h, double dec2_d) {
  const double d2r = M_PI / 180;
  const double a1 = ra1_h * 15 * d2r, a2 = ra2_h * 15 * d2r, d1 = dec1_d * d2r, d2 = dec2_d * d2r;
  const double x = std::cos(d1) * std::cos(a1) - std::cos(d2) * std::cos(a2);
  const double y = std::cos(d1) * std::sin(a1) - std::cos(d2) * std::sin(a2);
  const double z = std::sin(d1) - std::sin(d2);
  return 2 * std::asin(std::sqrt(x * x + y * y + z * z) / 2) / d2r * 3600;
}

TEST(AlmanacTest, PlacesAgreeWithTheIndependentReference) {
  const std::vector<Reference> rows = ReadReference();
  ASSERT_GE(rows.size(), 100u);
  double worst_moon_sun = 0, worst_other = 0;
  for (const Reference& r : rows) {
    const std::string what = r.kind + " " + r.name + " at JD(TT) " + std::to_string(r.jd_tt);
    if (r.kind == "body") {
      const std::optional<Body> body = BodyByName(r.name);
      ASSERT_TRUE(body) << what;
      const PlaceResult result = BodyPlace(*body, r.jd_tt);
      ASSERT_TRUE(result.place) << what << ": " << result.error;
      EXPECT_FALSE(result.place->analytic) << what;
      const double off =
          SeparationArcsec(result.place->ra_hours, result.place->dec_degrees, r.ra_hours, r.dec_degrees);
      const bool near = *body == Body::kMoon || *body == Body::kSun;
      EXPECT_LE(off, near ? 1.0 : *body == Body::kPluto ? 20.0 : 3.0) << what;
      if (*body != Body::kPluto)
        (near ? worst_moon_sun : worst_other) = std::max(near ? worst_moon_sun : worst_other, off);
      // Distance: the reference's is light-time retarded; 2e-5 relative is
      // about 0.5 light seconds at 1 AU, and well under a minute's motion.
      EXPECT_NEAR(result.place->distance_au / r.distance_au, 1.0, 2e-5) << what;
    } else {
      const PlaceResult named = NamedStarPlace(r.name, r.jd_tt);
      ASSERT_TRUE(named.place) << what << ": " << named.error;
      worst_other = std::max(
          worst_other,
          SeparationArcsec(named.place->ra_hours, named.place->dec_degrees, r.ra_hours, r.dec_degrees));
      EXPECT_LE(
          SeparationArcsec(named.place->ra_hours, named.place->dec_degrees, r.ra_hours, r.dec_degrees),
          3.0)
          << what << " (Swiss Ephemeris)";
      const CatalogueEntry* entry = FindCatalogueStar(r.name);
      ASSERT_NE(entry, nullptr) << what;
      const PlaceResult coords = CatalogueStarPlace(entry->star, r.jd_tt);
      ASSERT_TRUE(coords.place) << what;
      EXPECT_LE(
          SeparationArcsec(coords.place->ra_hours, coords.place->dec_degrees, r.ra_hours, r.dec_degrees),
          3.0)
          << what << " (ERFA)";
      // The two libraries on the same catalogue data agree far closer.
      EXPECT_LE(SeparationArcsec(coords.place->ra_hours, coords.place->dec_degrees,
                                 named.place->ra_hours, named.place->dec_degrees),
                0.1)
          << what;
    }
  }
  std::cout << "worst offset from the reference: Moon/Sun " << worst_moon_sun
            << "\", planets but Pluto and stars " << worst_other << "\"\n";
}
// 0h UTC to TT: TT - UTC = TAI - UTC + 32.184 s, with the leap second at the
// end of 2008 (TAI - UTC 33 s, then 34 s); before 1972 UT1 stands for UTC
// and Delta T, about -2.7 s at 1900, serves.
TEST(AlmanacTest, UtcMidnightToTerrestrialTime) {
  struct Case {
    int y, m, d;
    double jd_utc, tt_minus_utc_s, tolerance_s;
  };
  for (const Case& c : std::vector<Case>{{2008, 12, 31, 2454831.5, 65.184, 1e-3},
                                         {2009, 1, 1, 2454832.5, 66.184, 1e-3},
                                         {1900, 1, 1, 2415020.5, -2.7, 1.0}}) {
    std::string error;
    const std::optional<double> tt = TerrestrialTimeOfUtcMidnight(c.y, c.m, c.d, &error);
    ASSERT_TRUE(tt) << error;
    EXPECT_NEAR((*tt - c.jd_utc) * 86400, c.tt_minus_utc_s, c.tolerance_s)
        << c.y << "-" << c.m << "-" << c.d;
  }
  std::string error;
  EXPECT_FALSE(TerrestrialTimeOfUtcMidnight(2100, 2, 29, &error));
  EXPECT_NE(error.find("invalid date"), std::string::npos) << error;
}

// Outside the data files (1800 .. 2399) the analytic ephemeris serves and says
// so; beyond its years nothing is given, and the reason is.
TEST(AlmanacTest, AnalyticFallbackIsToldAndBeyondItRefused) {
  const double jd_1700 = 2341972.5, jd_2000 = 2451544.5, jd_3500 = 2999730.5;
  for (Body body : {Body::kMoon, Body::kSun, Body::kNeptune}) {
    const PlaceResult in_files = BodyPlace(body, jd_2000);
    ASSERT_TRUE(in_files.place);
    EXPECT_FALSE(in_files.place->analytic);
    const PlaceResult old = BodyPlace(body, jd_1700);
    ASSERT_TRUE(old.place) << old.error;
    EXPECT_TRUE(old.place->analytic) << BodyName(body);
    const PlaceResult far = BodyPlace(body, jd_3500);
    EXPECT_FALSE(far.place);
    EXPECT_NE(far.error.find("outside the ephemeris"), std::string::npos) << far.error;
  }
  const PlaceResult star = NamedStarPlace("Sirius", jd_1700);
  ASSERT_TRUE(star.place);
  EXPECT_TRUE(star.place->analytic);
  EXPECT_FALSE(NamedStarPlace("Sirius", jd_3500).place);
  const PlaceResult unknown = NamedStarPlace("Nosuchstar", jd_2000);
  EXPECT_FALSE(unknown.place);
  EXPECT_EQ(unknown.error, "no star \"Nosuchstar\" in the catalogue");
}

TEST(AlmanacTest, PlanetNamesRadiiAndCatalogueNames) {
  ASSERT_EQ(Planets().size(), 8u);
  EXPECT_EQ(PlanetByName("mars"), Body::kMars);
  EXPECT_EQ(PlanetByName("NEPTUNE"), Body::kNeptune);
  EXPECT_FALSE(PlanetByName("Moon"));
  EXPECT_FALSE(PlanetByName("Vulcan"));
  EXPECT_DOUBLE_EQ(*EquatorialRadiusKm(Body::kMars), 3396.19);
  EXPECT_DOUBLE_EQ(*EquatorialRadiusKm(Body::kJupiter), 71492);
  EXPECT_FALSE(EquatorialRadiusKm(Body::kMoon));
  for (Body planet : Planets()) EXPECT_TRUE(EquatorialRadiusKm(planet)) << BodyName(planet);

  const CatalogueEntry* sirius = FindCatalogueStar("sirius");
  ASSERT_NE(sirius, nullptr);
  EXPECT_EQ(sirius->name, "Sirius");
  EXPECT_EQ(FindCatalogueStar("alCMa"), sirius);
  EXPECT_NEAR(sirius->star.dec_degrees, -(16 + 42 / 60.0 + 58.0171 / 3600), 1e-9);
  EXPECT_DOUBLE_EQ(sirius->star.pm_ra_mas_per_year, -546.01);
  EXPECT_DOUBLE_EQ(sirius->star.parallax_mas, 379.21);
  EXPECT_EQ(FindCatalogueStar("Siri"), nullptr);
  EXPECT_GT(StarCatalogue().size(), 500u);
}

}  // namespace
}  // namespace qv::almanac
