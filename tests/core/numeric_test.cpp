// The numeric model: rounding helpers, the power function and the numeric
// faults of real arithmetic.  Operands come through volatile variables so the
// optimiser can neither fold the operations nor move them around the flag test.
#include "runtime/numeric.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cfenv>
#include <cmath>

#include "astro/shared_constants.h"
#include "tests/support/test_support.h"
#include "runtime/runtime_error.h"

namespace qv {
namespace {

using testing::ErrorOf;

class NumericTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFpu(); }
  void TearDown() override { ResetFpu(); }
};

TEST_F(NumericTest, RoundToIntHalfAwayFromZero) {
  // Expected values: independent reference: half away from zero by hand; 1.4999999f and 0.49999997f
  // are the worked examples' traps.
  // clang-format off
  const struct {
    Wide value;
    int expected;
  } cases[] = {
      {2.5L, 3},          {-2.5L, -3},         {W(1.4999999f), 1}, {-0.5L, -1},
      {W(0.49999997f), 0}, {0, 0},              {-0.0L, 0},         {0.5L, 1},
      {2147483647.4L, 2147483647},             {-2147483648.4L, -2147483647 - 1},
  };
  // clang-format on
  for (const auto& c : cases) {
    EXPECT_EQ(RoundToInt(c.value), c.expected) << "value " << static_cast<double>(c.value);
  }
  EXPECT_EQ(ErrorOf([] { RoundToInt(3e9L); }), 6);
  EXPECT_EQ(ErrorOf([] { RoundToInt(-3e9L); }), 6);
  EXPECT_EQ(ErrorOf([] { RoundToInt(2147483647.5L); }), 6);
}

TEST_F(NumericTest, FloorValue) {
  EXPECT_EQ(FloorValue(2.999L), 2);
  EXPECT_EQ(FloorValue(-0.5L), -1);
  EXPECT_EQ(FloorValue(-3), -3);
  EXPECT_EQ(FloorValue(1e30L), 1e30L);  // stays a floating value
}

TEST_F(NumericTest, PowerValue) {
  EXPECT_EQ(PowerValue(0, 0), 1);
  EXPECT_EQ(PowerValue(0, -1), 0);
  EXPECT_NEAR(static_cast<double>(PowerValue(-2, 3)), -8.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(PowerValue(-1, 2)), 1.0, 1e-15);
  EXPECT_NEAR(static_cast<double>(PowerValue(2, 0.5L)), std::sqrt(2.0), 1e-15);
  EXPECT_NEAR(static_cast<double>(PowerValue(10, -2)), 0.01, 1e-17);
  EXPECT_EQ(ErrorOf([] { PowerValue(-2, 0.5L); }), 6);
}

TEST_F(NumericTest, SignAndTableIndex) {
  EXPECT_EQ(Sign(-3.5L), -1);
  EXPECT_EQ(Sign(0.0L), 0);
  EXPECT_EQ(Sign(-0.0L), 0);
  EXPECT_EQ(Sign(1e-4000L), 1);
  EXPECT_EQ(TableIndex(2.4L, 3), 2);
  EXPECT_EQ(TableIndex(-0.4L, 3), 0);
  EXPECT_EQ(ErrorOf([] { TableIndex(2.5L, 3); }), 9);
  EXPECT_EQ(ErrorOf([] { TableIndex(-0.5L, 3); }), 9);
}

// Faults of real x87 arithmetic, caught at the next checked store.
TEST_F(NumericTest, ArithmeticFaults) {
  volatile float zero = 0;
  volatile float one = 1;
  volatile float minus_one = -1;
  volatile float big = 1e30f;
  volatile float tiny = 1e-30f;

  EXPECT_EQ(ErrorOf([&] { Store(W(zero) / W(zero)); }), 5);
  EXPECT_EQ(ErrorOf([&] { Store(W(one) / W(zero)); }), 11);
  EXPECT_EQ(ErrorOf([&] { Store(Sqrt(W(minus_one))); }), 5);
  // Within the extended range but beyond the single range when stored.
  EXPECT_EQ(ErrorOf([&] { Store(W(big) * W(big)); }), 6);
  // Below the smallest single: stored as zero, no fault.
  float underflow = 1;
  EXPECT_NO_THROW(underflow = Store(W(tiny) * W(tiny)));
  EXPECT_EQ(underflow, 0.0f);
  // The flags are cleared after a fault: the next store is clean.
  EXPECT_EQ(Store(W(one) + W(one)), 2.0f);
  // Checked() reports a fault of a value that is not stored.
  EXPECT_EQ(ErrorOf([&] { Checked(W(one) / W(zero)); }), 11);
}

TEST_F(NumericTest, RaiseErrorResetsTheFpuAndCarriesItsPlace) {
  volatile float zero = 0;
  try {
    Store(W(zero) / W(zero));
    FAIL() << "no error raised";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), 5);
    EXPECT_EQ(error.module(), "numeric_test.cpp");
    EXPECT_GT(error.line(), 0u);
  }
  EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

TEST(SharedConstantsTest, ValuesAfterStartUp) {
  SetSharedConstants();
  const SharedConstants& c = Shared();
  EXPECT_EQ(c.refraction[0], 0.58944446f);
  EXPECT_EQ(c.refraction[10], 0.08861109f);
  EXPECT_EQ(c.e2, 0.006694405f);
  EXPECT_EQ(c.b, 6356.7524f);
}

}  // namespace
}  // namespace qv
