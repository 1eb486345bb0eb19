// Number <-> text conversions: the scanner, NumberFromText, TextFromSingle and
// TextFromWide.
#include "runtime/convert.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

#include "runtime/numeric.h"
#include "tests/support/test_support.h"
#include "runtime/runtime_error.h"

namespace qv {
namespace {

using testing::ErrorOf;

class ConvertTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFpu(); }
};

struct TextCase {
  const char* text;
  Wide expected;
};

TEST_F(ConvertTest, NumberFromTextValues) {
  // Expected values: worked examples of the conversion ("1737", "  -12.5  ", "1 234", "12abc"), the
  // others worked by hand from the same rules: leading blanks skipped, the first blank ends the
  // number, the kind from the letter, the type mark or the digit count.
  const TextCase cases[] = {
      {"1737", 1737},
      {"  -12.5  ", -12.5L},
      {"1 234", 1},
      {"12abc", 12},
      {"abc", 0},
      {"", 0},
      {"   ", 0},
      {"-.5", -0.5L},
      {".5", 0.5L},
      {".", 0},
      {"+.e5", 0},
      {"1e3", 1000},
      {"2E", 2},
      {"2E+", 2},
      {"&H1F", 31},
      {"&o17", 15},
      {"&HFFFF", 65535},
      {"&HFFFFFFFF", 4294967295.0L},
      {"&H", 0},
      {"&HZ", 0},
      {"&X1", 0},
      {"&", 0},
      {"- 5", 0},
      {"+-5", 0},
      {"1,000", 1},
      {"3.", 3},
      {"0E999", 0},
      {"\t5", 0},  // a tab is not a blank
      {"000123", 123},
      {"0.000", 0},
      {"+7", 7},
      {"1.5", 1.5L},
      {"32768", 32768},
      {"-2147483648", -2147483648.0L},
      {"3000000000", 3e9L},        // whole, beyond 32 bits, 10 digits: double
      {"123456.7", W(123456.7f)},  // 7 digits: single
      {"12345678.9", 12345678.9},  // 9 digits: double
      {"1.5000000", 1.5L},         // trailing zeros count: double (exact)
      {"0.1", W(0.1f)},
      {"0.1#", static_cast<Wide>(0.1)},
      {"0.1!", W(0.1f)},
      {"1D-1", static_cast<Wide>(0.1)},
      {"1E-1", W(0.1f)},
      {"2.5%", W(2.5f)},
      {"7%", 7},
      {"2.5&", static_cast<Wide>(2.5)},
      {"123456789", 123456789},
      {"1D39", static_cast<Wide>(1e39)},
      {"1E38", W(1e38f)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NumberFromText(c.text), c.expected) << "text \"" << c.text << "\"";
  }
}

TEST_F(ConvertTest, NumberFromTextStoredValues) {
  EXPECT_EQ(Store(NumberFromText("0.1")), 0.1f);
  EXPECT_EQ(Store(NumberFromText("123456789")), 123456792.0f);
  EXPECT_EQ(Store(NumberFromText("35.6895")), 35.6895f);
  // An integer text never gives negative zero.
  EXPECT_FALSE(std::signbit(NumberFromText("-0")));
  EXPECT_FALSE(std::signbit(NumberFromText("-0.0")));
}

TEST_F(ConvertTest, NumberFromTextRangeErrors) {
  for (const char* text :
       {"1E39", "-1E39", "1E-600", "1E600", "1D309", "1D512", "1" /* followed by 400 zeros below */}) {
    std::string t = text;
    if (t == "1") t += std::string(400, '0');  // no letter, beyond the double range
    EXPECT_EQ(ErrorOf([&] { NumberFromText(t); }), 6) << "text \"" << t.substr(0, 20) << "\"";
  }
  // A hexadecimal number beyond the double range (257 digits).
  EXPECT_EQ(ErrorOf([] { NumberFromText("&H" + std::string(257, 'F')); }), 6);
  EXPECT_EQ(NumberFromText("&H" + std::string(256, '0') + "1"), 1);
  // A "D" number beyond the single range is accepted; storing it overflows.
  const Wide big = NumberFromText("1D39");
  EXPECT_EQ(ErrorOf([&] { Store(big); }), 6);
  // The largest exponents in range still convert.
  EXPECT_NO_THROW(NumberFromText("1D-320"));
  EXPECT_EQ(ErrorOf([&] { NumberFromText("1D-512"); }), 6);
}

TEST_F(ConvertTest, ScanNumberLengthKindAndStatus) {
  struct Case {
    const char* text;
    NumberScan::Status status;
    char kind;
    std::size_t length;
  };
  using S = NumberScan::Status;
  // Expected values: independent reference: the scanner's rules applied by hand to each text
  // (length consumed, kind, status).
  const Case cases[] = {
      {"12abc", S::kOk, 'I', 2},      {"1.5E+3x", S::kOk, 'E', 6},
      {"7%", S::kOk, 'I', 2},         {"2.5!", S::kOk, 'E', 4},
      {"2#", S::kOk, 'D', 2},         {"4.25", S::kOk, 'S', 4},
      {"1.2345678", S::kOk, 'R', 9},  {"&H1F,", S::kOk, 'I', 4},
      {"3d2", S::kOk, 'D', 3},        {"- 5", S::kNotANumber, 'I', 0},
      {" 5", S::kNotANumber, 'I', 0}, {"1E-600", S::kExponentOutOfRange, 'E', 6},
  };
  for (const auto& c : cases) {
    const NumberScan scan = ScanNumber(c.text);
    EXPECT_EQ(scan.status, c.status) << c.text;
    if (c.status == S::kOk) {
      EXPECT_EQ(scan.kind, c.kind) << c.text;
    }
    EXPECT_EQ(scan.length, c.length) << c.text;
  }
}

TEST_F(ConvertTest, ScanTruncatesSignificandAndScalesStepwise) {
  // 2^65 - 1 needs 65 bits; the bit below the 64th is dropped, not rounded.
  EXPECT_EQ(ScanNumber("36893488147419103231").value, 0x1.fffffffffffffffep64L);
  // The same digits as a fraction: the truncated significand times 10^-20.
  EXPECT_EQ(ScanNumber(".36893488147419103231").value, (0x1.fffffffffffffffep64L * 1e-16L) * 1e-4L);
  // 10^300: the selected table entries 10^256, 10^32, 10^8, 10^4 in turn.
  EXPECT_EQ(ScanNumber("1D300").value, ((1e256L * 1e32L) * 1e8L) * 1e4L);
  // More than 28 digits: the excess integer digits only raise the exponent,
  // excess fraction digits are ignored.
  const std::string digits29 = "12345678901234567890123456789";
  EXPECT_EQ(ScanNumber(digits29).value, ScanNumber(digits29.substr(0, 28) + "D1").value);
  EXPECT_EQ(ScanNumber("1." + std::string(27, '0') + "9").value,
            ScanNumber("1." + std::string(27, '0')).value);
  EXPECT_TRUE(std::signbit(ScanNumber("-0.0E1").value));
}

struct SingleCase {
  float value;
  const char* text;
};

TEST_F(ConvertTest, TextFromSingle) {
  // Expected values: worked examples (" 1737", " 696000" and the small values), the others by hand
  // from the text rule of a single (sign position, no leading zero, exponent form beyond the
  // digits).
  const SingleCase cases[] = {
      {1737, " 1737"},
      {696000, " 696000"},
      {0.5f, " .5"},
      {-0.25f, "-.25"},
      {0.05f, " .05"},
      {0.000001f, " .000001"},
      {1e-7f, " 1E-07"},
      {0.0000015f, " 1.5E-06"},
      {0.0123456f, " 1.23456E-02"},
      {12345678, " 1.23457E+07"},
      {999999, " 999999"},
      {999999.7f, " 1E+06"},
      {123.456f, " 123.456"},
      {FLT_MAX, " 3.40282E+38"},
      {-0.0f, " 0"},
      {0, " 0"},
      {-1234.5f, "-1234.5"},
      {1e-30f, " 1E-30"},
      {1e-40f, " 9.99995E-41"},  // a denormal single
      {1e20f, " 1E+20"},
      {100000, " 100000"},
      {1, " 1"},
      {9.999996f, " 10"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextFromSingle(c.value), c.text) << "value " << c.value;
  }
}

struct WideCase {
  Wide value;
  const char* text;
};

TEST_F(ConvertTest, TextFromWide) {
  // Expected values: worked examples (" 6.00000008940697" for 0.1f * 60 and the small values), the
  // others by hand from the text rule of a wide value rounded to double.
  const WideCase cases[] = {
      {W(0.1f) * 60, " 6.00000008940697"},
      {W(0.5f) * 60, " 30"},
      {12345678, " 12345678"},
      {W(0.05f), " 5.00000007450581D-002"},
      {1e20L, " 1D+020"},
      {123456789012345678.0L, " 1.23456789012346D+017"},
      {W(0.2589f) * 7200, " 1864.07990455627"},
      {-0.0L, " 0"},
      {-1.5L, "-1.5"},
      {1e-300L, " 1D-300"},
      {0.001L, " .001"},
      {1e15L, " 1D+015"},
      {999999999999999.0L, " 999999999999999"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TextFromWide(c.value), c.text) << "value " << static_cast<double>(c.value);
  }
  // Beyond the double range the rounding to double overflows.
  EXPECT_EQ(ErrorOf([] { TextFromWide(1e400L); }), 6);
}

TEST_F(ConvertTest, NormaliseAndExactDigits) {
  const Normalised n = Normalise(0.0000015L);
  EXPECT_EQ(n.exponent, -6);
  EXPECT_GE(n.scaled, 1);
  EXPECT_LT(n.scaled, 10);
  // Values in [1, 2) are not scaled.
  EXPECT_EQ(Normalise(1.75L).scaled, 1.75L);
  EXPECT_EQ(Normalise(1.75L).exponent, 0);
  // Exact digits of a binary fraction: 1 + 2^-63 = 1.000000000000000000108420...
  EXPECT_EQ(ExactDigits(1 + 0x1p-63L, 24), "100000000000000000010842");
  EXPECT_EQ(ExactDigits(9.875L, 6), "987500");
  // The single 999.995 scaled to 9.99994995... keeps its digits exactly.
  const Normalised s = Normalise(W(999.995f));
  EXPECT_EQ(s.exponent, 2);
  EXPECT_EQ(ExactDigits(s.scaled, 8), "99999499");
}

// Round trips through the text forms: 15 digits reproduce the double of any
// value written by TextFromWide when read back as a double ("#").
TEST_F(ConvertTest, WideTextReadsBackAsDouble) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-30, 30);
  for (int i = 0; i < 2000; ++i) {
    const double v = mantissa(random) * std::pow(10.0, exponent(random));
    std::string text = TextFromWide(v);
    const Wide back = NumberFromText(text.find('D') == std::string::npos ? text + "#" : text);
    EXPECT_NEAR(static_cast<double>(back) / v, 1.0, 1e-14) << text;
  }
}

// Random texts never crash the scanner: each gives a value or error 6.
TEST_F(ConvertTest, RandomTextsGiveValueOrError6) {
  std::mt19937 random(77);
  const std::string alphabet = "0123456789+-.eEdD&HhOo%!#  ,abfF9";
  for (int i = 0; i < 5000; ++i) {
    std::string text;
    const int length = static_cast<int>(random() % 40);
    for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
    try {
      const Wide v = NumberFromText(text);
      EXPECT_TRUE(std::isfinite(v)) << text;
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number(), 6) << text;
    }
  }
}

}  // namespace
}  // namespace qv
