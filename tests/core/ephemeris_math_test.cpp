// Sidereal time, interpolation, horizon frame, refraction and apparent size.
#include <cmath>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>

#include <gtest/gtest.h>

#include "astro/shared_constants.h"
#include "astro/horizon.h"
#include "astro/interpolation.h"
#include "astro/refraction.h"
#include "astro/sidereal.h"
#include "runtime/numeric.h"
#include "runtime/runtime_error.h"
#include "tests/support/test_support.h"

namespace qv {
namespace {

class EphemerisMath : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFpu();
    SetSharedConstants();
  }
  static float Pi() { return Shared().pi; }
  // Radians from degrees with the program's pi, as a single.
  static float Rad(double degrees) { return Store(static_cast<Wide>(degrees) / 180 * W(Pi())); }
};

// GSTH at 0h UTC of known dates, single precision (6 h 39.87 min on 2000 Jan 1).
TEST_F(EphemerisMath, GsthAtReferenceDates) {
  struct Case {
    float day_number;
    float hours;
  };
  // Expected values: worked examples (the same values stand in astro/sidereal.h).
  const Case cases[] = {{1, 6.66455f}, {0, 6.59888f}, {61, 10.60693f}, {3288, 6.65259f}};
  for (const Case& c : cases) {
    float d = c.day_number;
    EXPECT_NEAR(GSTH(d), c.hours, 0.000005) << "day number " << c.day_number;
    EXPECT_EQ(d, c.day_number) << "GSTH changed its argument";
  }
}

TEST_F(EphemerisMath, GsthStaysInOneDay) {
  for (float d : {-36464.0f, -1460.0f, -1.0f, 36585.0f, 100000.0f}) {
    float day = d;
    const float hours = GSTH(day);
    EXPECT_GE(hours, 0.0f) << "day number " << d;
    EXPECT_LT(hours, 24.0f) << "day number " << d;
  }
  // A sidereal day is shorter than a solar day: GMST at 0h UT gains about
  // 3 min 56.56 s per day (G is a single near 2400 h: one unit in the last
  // place is 0.88 s).
  float d0 = 100, d1 = 101;
  EXPECT_NEAR((GSTH(d1) - GSTH(d0)) * 3600, 236.555, 1.8);
}

// Refraction for true elevations, in arc minutes, and the apparent elevation.
TEST_F(EphemerisMath, RefractionBranches) {
  struct Case {
    float true_elevation;
    double arc_minutes;  // -1 * 60 for "none applied"
    double tolerance;
  };
  // Expected values: worked examples (30.04, 9.66, 5.32, 5.56 arc minutes); the others by hand from
  // the refraction table (A[0] = 35.3667') and from 58.3" cot e.
  const Case cases[] = {
      {-2.0f, -60, 0},          // below the horizon band: none
      {-1.5f, 35.3667, 0.001},  // the horizon value A[0]
      {0.0f, 30.04, 0.005},     // table, between nodes 0 and 1
      {5.0f, 9.66, 0.005},      // table
      {9.9f, 5.32, 0.005},      // last table interval
      {9.92f, 5.56, 0.005},     // formula, just above the table
      {45.0f, 0.9717, 0.0001},  // 58.3 arc seconds
      {90.0f, 0, 1e-6},
  };
  for (const Case& c : cases) {
    float elevation = c.true_elevation;
    float refraction = 0;
    RefractionStep(elevation, refraction);
    const std::string label = "true elevation " + std::to_string(c.true_elevation);
    if (c.arc_minutes == -60) {
      EXPECT_EQ(refraction, -1.0f) << label;
      EXPECT_EQ(elevation, c.true_elevation) << label;
    } else {
      EXPECT_NEAR(refraction * 60.0, c.arc_minutes, c.tolerance) << label;
      EXPECT_EQ(elevation, Store(W(c.true_elevation) + W(refraction))) << label;
    }
  }
  float e = -1.5f, r = 0;
  RefractionStep(e, r);
  EXPECT_EQ(r, Shared().refraction[0]);
  EXPECT_NEAR(e, -0.911, 0.0006);
  e = 0;
  RefractionStep(e, r);
  EXPECT_NEAR(e, 0.501, 0.0006);
}

// At the true elevation of each node k - A[k] the table gives A[k] itself
// (node 10 is the border where the cotangent formula takes over).
TEST_F(EphemerisMath, RefractionTableHitsItsNodes) {
  const float* a = Shared().refraction;
  for (int k = 0; k <= 9; ++k) {
    float elevation = Store(k - W(a[k]));
    float refraction = 0;
    RefractionStep(elevation, refraction);
    EXPECT_NEAR(refraction, a[k], 2e-7) << "node " << k;
  }
}

TEST_F(EphemerisMath, MoonSemiDiameter) {
  float distance = 0, semi = 0;
  SizeStep({384400, 0, 0}, 1737, distance, semi);
  EXPECT_EQ(distance, 384400.0f);
  EXPECT_NEAR(semi, 0.2589, 0.00005);
  // Distance from all three components.
  SizeStep({3, 4, 12}, 0, distance, semi);
  EXPECT_FLOAT_EQ(distance, 13.0f);
  EXPECT_EQ(semi, 0.0f) << "a radius of 0 gives no size";
}

TEST_F(EphemerisMath, RadiusNotBelowDistanceIsANumericFault) {
  float distance = 0, semi = 0;
  for (float radius : {1000.0f, 1500.0f}) {
    const int error = testing::ErrorOf([&] { SizeStep({1000, 0, 0}, radius, distance, semi); });
    EXPECT_TRUE(error == 5 || error == 11) << "radius " << radius << ": error " << error;
  }
}

TEST_F(EphemerisMath, ObserverOnTheEllipsoid) {
  const Observer equator = PrepareObserver(0, 0);
  EXPECT_FLOAT_EQ(equator.nh, Shared().a);
  EXPECT_EQ(equator.zoff, 0.0f);
  const Observer pole = PrepareObserver(Rad(90), 0);
  // At the pole N = a / sqrt(1 - e^2) and the observer sits at N (1 - e^2)
  // = b above the centre.
  EXPECT_NEAR(pole.nh - pole.zoff, Shared().b, 0.01);
  // Altitude in metres.
  const Observer high = PrepareObserver(Rad(35), 3776);
  const Observer low = PrepareObserver(Rad(35), 0);
  EXPECT_NEAR(high.nh - low.nh, 3.776, 0.0005);
  EXPECT_EQ(high.zoff, low.zoff);
}

// Directions for a body at hour angle H and declination dec, seen from
// latitude 35 degrees without parallax (theta - alpha = H).
struct SkyCase {
  double hour_angle_deg;
  double declination_deg;
  CoordinateOption option;
  double angle;
  double elevation;
};

TEST_F(EphemerisMath, DirectionConventions) {
  using O = CoordinateOption;
  // Expected values: independent reference: spherical astronomy by hand for latitude 35 degrees
  // (meridian altitude 90 - 35 + declination, rising and setting at the east and west points).
  const SkyCase cases[] = {
      {0, 0, O::kZenithSouth, 0, 55},  // on the meridian, south of the zenith
      {0, 0, O::kZenithNormal, 180, 55},
      {-90, 0, O::kZenithSouth, 90, 0},  // rising: east point
      {-90, 0, O::kZenithNormal, -90, 0},
      {90, 0, O::kZenithSouth, -90, 0},  // setting: west point
      {90, 0, O::kZenithNormal, 90, 0},
      {180, 80, O::kZenithSouth, 180, 35 - 10},  // below the pole: north
      {180, 80, O::kZenithNormal, 0, 35 - 10},
      {0, 60, O::kZenithSouth, 180, 65},  // on the meridian north of the zenith
      {0, 60, O::kZenithNormal, 0, 65},
  };
  const float latitude = Rad(35);
  const Observer observer = PrepareObserver(latitude, 0);
  for (const SkyCase& c : cases) {
    const float alpha = Rad(30);
    const float delta = Rad(c.declination_deg);
    const Vector3 e{Store(Cos(W(alpha)) * Cos(W(delta))), Store(Sin(W(alpha)) * Cos(W(delta))),
                    Store(Sin(W(delta)))};
    const float theta = Rad(30 + c.hour_angle_deg);
    const Vector3 w = TransformToFrame(e, theta, latitude, observer, 0, c.option);
    const Direction d = DirectionAndElevation(w, c.option);
    char label[96];
    std::snprintf(label, sizeof label, "H=%g dec=%g option=%d", c.hour_angle_deg, c.declination_deg,
                  static_cast<int>(c.option));
    // Compared on the circle: north may come out as +180 or just above -180.
    const double turn = std::remainder(d.angle - c.angle, 360.0);
    EXPECT_NEAR(turn, 0, 0.001) << label << " angle " << d.angle;
    EXPECT_NEAR(d.elevation, c.elevation, 0.001) << label;
  }
}

TEST_F(EphemerisMath, ZenithAndNadir) {
  EXPECT_EQ(DirectionAndElevation({0, 0, 5}, CoordinateOption::kZenithSouth).elevation, 90.0f);
  EXPECT_EQ(DirectionAndElevation({0, 0, 5}, CoordinateOption::kZenithSouth).angle, 0.0f);
  EXPECT_EQ(DirectionAndElevation({0, 0, 5}, CoordinateOption::kZenithNormal).angle, 180.0f);
  EXPECT_EQ(DirectionAndElevation({0, 0, -5}, CoordinateOption::kZenithSouth).elevation, -90.0f);
  // wx = 0 takes 90 degrees directly, moved to -90 for wy < 0.
  EXPECT_EQ(DirectionAndElevation({0, 2, 0}, CoordinateOption::kZenithSouth).angle, 90.0f);
  EXPECT_EQ(DirectionAndElevation({0, -2, 0}, CoordinateOption::kZenithSouth).angle, -90.0f);
  // Straight behind: +180, never -180.
  EXPECT_EQ(DirectionAndElevation({-2, 0, 0}, CoordinateOption::kZenithSouth).angle, 180.0f);
}

TEST_F(EphemerisMath, EquatorialGivesRightAscensionAndDeclination) {
  const float alpha = Store(W(13) * W(Pi()) / 12);  // 13 h
  const float delta = Rad(-20);
  const Vector3 e{Store(Cos(W(alpha)) * Cos(W(delta))), Store(Sin(W(alpha)) * Cos(W(delta))),
                  Store(Sin(W(delta)))};
  const Observer observer = PrepareObserver(Rad(35), 0);
  const Vector3 w = TransformToFrame(e, 1.234f, Rad(35), observer, 0, CoordinateOption::kEquatorial);
  EXPECT_EQ(w.x, e.x);
  EXPECT_EQ(w.y, e.y);
  EXPECT_EQ(w.z, e.z);
  const Direction d = DirectionAndElevation(w, CoordinateOption::kEquatorial);
  EXPECT_NEAR(d.angle, -165, 0.0005);
  EXPECT_NEAR(d.elevation, -20, 0.0005);
}

// The Moon on the horizon (geocentrically) is lowered by its horizontal
// parallax, about 57 arc minutes; the Sun by under 9 arc seconds.
TEST_F(EphemerisMath, ParallaxLowersNearBodies) {
  const float latitude = Rad(35);
  const Observer observer = PrepareObserver(latitude, 0);
  for (const auto& [distance, lowering, tolerance] :
       {std::tuple{384400.0, 0.95, 0.02}, std::tuple{147100000.0, 8.7 / 3600, 0.3 / 3600}}) {
    // Hour angle -90, declination 0: geocentric elevation 0.
    const float r = static_cast<float>(distance);
    const Vector3 e{0, Store(-W(r)), 0};
    const float theta = 0;  // alpha = -90 degrees, so H = theta - alpha = 90 ... west point
    const Direction geo = DirectionAndElevation(
        TransformToFrame(e, theta, latitude, observer, 0, CoordinateOption::kZenithSouth),
        CoordinateOption::kZenithSouth);
    const Direction topo = DirectionAndElevation(
        TransformToFrame(e, theta, latitude, observer, 1, CoordinateOption::kZenithSouth),
        CoordinateOption::kZenithSouth);
    EXPECT_NEAR(geo.elevation, 0, 0.0001) << "distance " << distance;
    EXPECT_NEAR(geo.elevation - topo.elevation, lowering, tolerance) << "distance " << distance;
  }
}

TEST_F(EphemerisMath, FixedStarObserverHasNoParallax) {
  const Observer none;  // a fixed star's observer: radius and offset 0
  const Vector3 e{0.3f, -0.5f, 0.812404f};
  for (CoordinateOption option : {CoordinateOption::kEquatorial, CoordinateOption::kZenithNormal,
                                  CoordinateOption::kZenithSouth}) {
    const Vector3 off = TransformToFrame(e, 4.5f, Rad(35), none, 0, option);
    const Vector3 on = TransformToFrame(e, 4.5f, Rad(35), none, 1, option);
    EXPECT_EQ(off.x, on.x);
    EXPECT_EQ(off.y, on.y);
    EXPECT_EQ(off.z, on.z);
  }
}

// --- interpolation ---

TabulatedPosition Place(double ra_hours, double dec_deg, float distance) {
  const float pi = Shared().pi;
  return {Store(static_cast<Wide>(ra_hours) * W(pi) / 12),
          Store(static_cast<Wide>(dec_deg) * W(pi) / 180), distance};
}

TEST_F(EphemerisMath, CubicPassesThroughTheTabulatedDates) {
  const TabulatedPosition moon[4] = {Place(10, 10, 380000), Place(10 + 50 / 60.0, 5, 381000),
                                     Place(11 + 40 / 60.0, 0, 382000), Place(12.5, -5, 383000)};
  const Coefficients table = PrepareCoefficients(moon, TargetKind::kMoon);
  // t = 0: the Date; t = h: the Next Date (h = 2 here; p = t / h).
  const Vector3 at0 = EvaluatePosition(table, 0, 2, false);
  const Vector3 at1 = EvaluatePosition(table, 2, 2, false);
  for (const auto& [v, index] : {std::pair{at0, 1}, std::pair{at1, 2}}) {
    const TabulatedPosition& p = moon[index];
    const double ra = std::atan2(v.y, v.x), dec = std::atan2(v.z, std::hypot(v.x, v.y));
    EXPECT_NEAR(ra, p.alpha, 5e-6) << "date " << index;
    EXPECT_NEAR(dec, p.delta, 5e-6) << "date " << index;
    EXPECT_NEAR(std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z), p.distance, 0.1)
        << "date " << index;
  }
  // The Date's right ascension 10 h 50 m comes back as 162.4997 degrees.
  EXPECT_NEAR(std::atan2(at0.y, at0.x) * 180 / M_PI, 162.499725, 0.00002);
}

TEST_F(EphemerisMath, EqualPlacesGiveAConstant) {
  const TabulatedPosition same = Place(3.25, -12.5, 0.98f);
  const TabulatedPosition four[4] = {same, same, same, same};
  const Coefficients table = PrepareCoefficients(four, TargetKind::kSun);
  for (int k = 1; k < 4; ++k)
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(table.coefficient[k][c], 0, c == 2 ? 2 : 1e-6) << "k=" << k << " c=" << c;
  // Astronomical units became kilometres.
  EXPECT_NEAR(table.coefficient[0][2], 0.98 * 149597872.0, 20);
}

// Longitudes made continuous across +-180 degrees before fitting.
TEST_F(EphemerisMath, LongitudeContinuityAcross180) {
  const auto on_ecliptic = [](double longitude_deg) {
    // An equatorial place on the ecliptic at this longitude.
    const double eps = 0.40907353, l = longitude_deg * M_PI / 180;
    const double x = std::cos(l), y = std::sin(l) * std::cos(eps), z = std::sin(l) * std::sin(eps);
    const float pi = Shared().pi;
    return TabulatedPosition{Store(static_cast<Wide>(std::atan2(y, x)) / 3.14159265358979L * W(pi)),
                             Store(static_cast<Wide>(std::asin(z)) / 3.14159265358979L * W(pi)), 1000};
  };
  {
    const TabulatedPosition p[4] = {on_ecliptic(179), on_ecliptic(-178), on_ecliptic(-175),
                                    on_ecliptic(-172)};
    const Coefficients t = PrepareCoefficients(p, TargetKind::kMoon);
    EXPECT_NEAR(t.coefficient[0][0] / Shared().pi * 180, 182, 0.01) << "the Date moved to +182";
    EXPECT_NEAR(t.coefficient[1][0] / Shared().pi * 180, 3, 0.01) << "a smooth 3 degrees per day";
  }
  {
    const TabulatedPosition p[4] = {on_ecliptic(-179), on_ecliptic(-179.5), on_ecliptic(178),
                                    on_ecliptic(175)};
    const Coefficients t = PrepareCoefficients(p, TargetKind::kMoon);
    // Values -179, -179.5, -182, -185 at p = -1, 0, 1, 2.
    const double pi = Shared().pi;
    const double next =
        (t.coefficient[0][0] + t.coefficient[1][0] + t.coefficient[2][0] + t.coefficient[3][0]) / pi *
        180;
    EXPECT_NEAR(next, -182, 0.01) << "the Next Date moved to -182";
  }
}

TEST_F(EphemerisMath, FixedStarIsConstantWithUnitDistance) {
  const TabulatedPosition p[4] = {{}, Place(6.75, -16.716667, 0), {}, {}};
  const Coefficients table = PrepareCoefficients(p, TargetKind::kFixedStar);
  EXPECT_EQ(table.coefficient[0][0], p[1].alpha);
  EXPECT_EQ(table.coefficient[0][1], p[1].delta);
  EXPECT_EQ(table.coefficient[0][2], 1.0f);
  for (int k = 1; k < 4; ++k)
    for (int c = 0; c < 3; ++c) EXPECT_EQ(table.coefficient[k][c], 0.0f);
  const Vector3 a = EvaluatePosition(table, 0, 1, true);
  const Vector3 b = EvaluatePosition(table, Store(W(23) / 24), 1, true);
  EXPECT_EQ(a.x, b.x);
  EXPECT_EQ(a.y, b.y);
  EXPECT_EQ(a.z, b.z);
  EXPECT_NEAR(std::sqrt(double(a.x) * a.x + double(a.y) * a.y + double(a.z) * a.z), 1, 1e-6);
  // Not rotated: the equatorial place itself.
  EXPECT_NEAR(std::atan2(a.y, a.x), p[1].alpha, 1e-6);
}

TEST_F(EphemerisMath, ZeroDistanceIsANumericFault) {
  TabulatedPosition p[4] = {Place(1, 1, 5), Place(1, 1, 5), Place(1, 1, 0), Place(1, 1, 5)};
  EXPECT_EQ(testing::ErrorOf([&] { (void)PrepareCoefficients(p, TargetKind::kPlanet); }), 5);
}

TEST_F(EphemerisMath, ZeroIntervalIsANumericFault) {
  const TabulatedPosition p[4] = {{}, Place(6.75, -16.7, 0), {}, {}};
  const Coefficients table = PrepareCoefficients(p, TargetKind::kFixedStar);
  EXPECT_EQ(testing::ErrorOf([&] { (void)EvaluatePosition(table, 0, 0, true); }), 5) << "0 / 0";
}

}  // namespace
}  // namespace qv
