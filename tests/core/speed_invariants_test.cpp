// The fast paths of the output run give what the plain paths give: picture
// writes of one-field pictures against the general layout, the output
// buffer's short-piece copies and column test, the skipped table entries of
// the normalisation, and the whole parts taken without truncl / floorl.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "runtime/convert.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "runtime/picture.h"
#include "runtime/runtime_error.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

class SpeedInvariantsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFpu();
    std::string templ = (fs::temp_directory_path() / "quorvel-speed-XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    CloseFiles({});
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
    ResetFpu();
  }
  std::string Path(const char* name) const { return (dir_ / name).string(); }
  static std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  fs::path dir_;
};

// Every picture written through the file (one-field pictures take the
// stack-buffer path and the parse cache) gives the text of the general
// layout, reached here through a leading literal "x" that makes the picture
// more than one field.  More distinct pictures than the cache has slots are
// cycled, so entries are replaced and found again.
TEST_F(SpeedInvariantsTest, OneFieldPictureWritesMatchTheGeneralLayout) {
  // clang-format off
  const char* fixed[] = {"##",         "+###.##",   "+##.##",     "##.##",     "#.###",
                            "###.##",     "######",    "**#.#",      "#,###.#",   "##.##-",
                            "+.##^^^^",   "##.#^^^^^", "\\\\##.#",   "###",       ".###",
                            "##############", "################", "#################",
                            "########.##", "########.#+",  "+#######.##"};
  // clang-format on
  std::vector<std::string> pictures(std::begin(fixed), std::end(fixed));
  for (int width = 1; width <= 12; ++width) {
    pictures.push_back(std::string(static_cast<std::size_t>(width), '#'));
    pictures.push_back("+" + std::string(static_cast<std::size_t>(width), '#') + ".##");
    pictures.push_back(std::string(static_cast<std::size_t>(width), '#') + ".#-");
  }
  // Expected values: this model's own general picture layout (the plain path), computed here for
  // each value.
  const double values[] = {0,     5.05, -0.04,     123.456, -1234.5, 83.84, 0.1,
                           9.995, 1e-7, 123456789, -0.0,    99.995,  3.19};
  const std::string path = Path("pictures.txt");
  OpenForOutput(path, 1);
  std::string expected;
  for (int round = 0; round < 3; ++round) {
    for (const std::string& picture : pictures) {
      for (double value : values) {
        const float single = static_cast<float>(value);
        const std::string general = "_x" + picture;
        expected += FormatPicture(general, W(single), 6).substr(1);
        SetPicture(1, picture);
        WritePictureSingle(single, Ending::kNone);
        ReleasePicture();
        expected += FormatPicture(general, static_cast<Wide>(value), 15).substr(1) + "\r\n";
        SetPicture(1, picture);
        WritePictureWide(static_cast<Wide>(value), Ending::kLineEnd);
        ReleasePicture();
      }
    }
  }
  CloseFiles({1});
  EXPECT_EQ(Contents(path), expected + '\x1a');
}

// Pieces of every length from 0 to 40 bytes and one beyond the 64 KiB
// gathering size reach the file in order; bytes below 14 other than tab, CR
// and LF count one column each (the zone ending shows the column).
TEST_F(SpeedInvariantsTest, OutputPiecesOfEveryLengthAndTheirColumns) {
  const std::string path = Path("pieces.txt");
  OpenForOutput(path, 1);
  std::string expected;
  for (std::size_t length = 0; length <= 40; ++length) {
    std::string piece;
    for (std::size_t k = 0; k < length; ++k) piece.push_back(static_cast<char>('a' + (length + k) % 26));
    WriteText(1, piece, Ending::kLineEnd);
    expected += piece + "\r\n";
  }
  const std::string big(70000, 'z');
  WriteText(1, big, Ending::kNone);
  expected += big;
  WriteText(1, "", Ending::kLineEnd);
  expected += "\r\n";
  struct ColumnCase {
    std::string piece;
    std::size_t blanks;  // blanks of the zone ending after it, from column 0
  };
  // Expected values: independent reference: print zones of 14 columns counted by hand.
  const ColumnCase cases[] = {
      {"\x01\x02\x0b", 11},               // three columns
      {"abc\tde", 14 - 10},               // tab to column 8, then two
      {"abcdefgh\x0c", 14 - 9},           // nine bytes, the last one below 14
      {"abcdef\rxy", 14 - 2},             // CR goes back to column 0
      {"a\tb\r\nc\td\r\nxy\tz", 14 - 9},  // only what follows the last CR counts
      {"a\tbcdefghijklmnopq\r\n", 14},    // whole lines: column 0
      {"abcdefghijklm\n", 14 - 13},       // LF takes no column
      {"0123456789abcdefghij", 8},        // twenty bytes: column 20, 8 to the zone at 28
  };
  for (const ColumnCase& c : cases) {
    WriteText(1, c.piece, Ending::kZone);
    WriteText(1, "", Ending::kLineEnd);
    expected += c.piece + std::string(c.blanks, ' ') + "\r\n";
  }
  // A line end inside a piece that continues a line: the column starts again.
  WriteText(1, "abcde", Ending::kNone);
  WriteText(1, "f\tg\r\nyz", Ending::kZone);
  WriteText(1, "", Ending::kLineEnd);
  expected += "abcdef\tg\r\nyz" + std::string(12, ' ') + "\r\n";
  CloseFiles({1});
  EXPECT_EQ(Contents(path), expected + '\x1a');
}

// The normalisation with every table entry tested in turn, largest first.
Normalised PlainNormalise(Wide v) {
  static const int powers[9] = {256, 128, 64, 32, 16, 8, 4, 2, 1};
  static const Wide up[9] = {1e256L, 1e128L, 1e64L, 1e32L, 1e16L, 1e8L, 1e4L, 1e2L, 1e1L};
  static const Wide down[9] = {1e-256L, 1e-128L, 1e-64L, 1e-32L, 1e-16L, 1e-8L, 1e-4L, 1e-2L, 1e-1L};
  Normalised r{v, 0};
  if (v == 0) return r;
  if (v < 1) {
    for (int i = 0; i < 9; ++i)
      if (r.scaled <= down[i]) r.scaled /= down[i], r.exponent -= powers[i];
    if (!(r.scaled >= 1 && r.scaled < 2)) r.scaled *= 10, r.exponent -= 1;
  } else if (v >= 2) {
    for (int i = 0; i < 9; ++i)
      if (r.scaled >= up[i]) r.scaled /= up[i], r.exponent += powers[i];
  }
  if (r.scaled >= 10) {
    r.scaled /= 10, r.exponent += 1;
  } else if (r.scaled < 1) {
    r.scaled *= 10, r.exponent -= 1;
  }
  return r;
}

TEST_F(SpeedInvariantsTest, NormaliseSkipsOnlyEntriesThatCannotApply) {
  // Expected values: PlainNormalise above, which tests every table entry in turn.
  // clang-format off
  std::vector<Wide> values = {0.1L, 1e-1L, 10, 1e1L, 1e2L, 1e16L, 1e256L, 1e-256L, 2, 9.99L,
                              0x1p-16445L /* smallest subnormal */, 0x1p-16382L, 1e4000L};
  // clang-format on
  for (int p = -4900; p <= 4900; p += 7) {
    const Wide power = std::pow(10.0L, static_cast<Wide>(p));
    values.push_back(power);
    values.push_back(std::nextafter(power, 0.0L));
    values.push_back(std::nextafter(power, INFINITY));
  }
  std::mt19937_64 random(20081231);
  std::uniform_real_distribution<double> exponent(-4900, 4900);
  for (int k = 0; k < 20000; ++k) values.push_back(std::pow(10.0L, static_cast<Wide>(exponent(random))));
  for (Wide v : values) {
    const Normalised fast = Normalise(v);
    const Normalised plain = PlainNormalise(v);
    EXPECT_EQ(fast.scaled, plain.scaled) << "value " << static_cast<double>(v) << " (" << v << ")";
    EXPECT_EQ(fast.exponent, plain.exponent) << "value " << v;
    // The digits, for values the table brings into [1, 10) (its entries
    // reach 10^511; the program's values stay within the double range).
    if (fast.exponent == plain.exponent && fast.scaled == plain.scaled && fast.scaled >= 1 &&
        fast.scaled < 10) {
      EXPECT_EQ(ExactDigits(fast.scaled, 30), ExactDigits(plain.scaled, 30)) << "value " << v;
    }
  }
}

#if defined(__x86_64__) || defined(__i386__)
// PowerValue's sequence with truncl for the whole part.
Wide PlainPower(Wide a, Wide b) {
  if (b == 0) return 1;
  if (a == 0) return 0;
  Wide y;
  asm("fyl2x" : "=t"(y) : "0"(std::fabs(a)), "u"(b) : "st(1)");
  const Wide whole = std::trunc(y);
  Wide f;
  asm("f2xm1" : "=t"(f) : "0"(y - whole));
  Wide r;
  asm("fscale" : "=t"(r) : "0"(f + 1), "u"(whole));
  if (a < 0 && std::fmod(static_cast<double>(b), 2.0) != 0) r = -r;
  return r;
}

bool SameBits(Wide x, Wide y) {
  return std::memcmp(&x, &y, 10) == 0;  // the 80 bits of the value, padding left out
}
#endif

// Whole parts in every rounding mode the processor has: RoundToInt and
// FloorValue against truncl / floorl, signed zeros included, and PowerValue
// bit for bit against the sequence with truncl.
TEST_F(SpeedInvariantsTest, WholePartsMatchTheLibraryInEveryRoundingMode) {
  // Expected values: independent reference: the C library's truncl and floorl in the same rounding
  // mode.
  const Wide values[] = {
      0.3L,        -0.3L,    0.5L,          -0.5L,          0.7L,           -0.7L,           1,
      -1,          1.5L,     -1.5L,         2.5L,           -2.5L,          12.0L,           11.999L,
      -11.999L,    1e9L,     2147483646.5L, -2147483647.5L, 0x1p62L - 0.5L, -0x1p62L + 0.5L, 0x1p62L,
      0x1p63L + 2, -0x1p64L, 1e30L,         -0.0L};
  const int modes[] = {FE_TONEAREST, FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO};
  for (int mode : modes) {
    for (Wide v : values) {
      std::fesetround(mode);
      const Wide floor_fast = FloorValue(v);
      const Wide floor_plain = std::floor(v);
      std::fesetround(FE_TONEAREST);
      EXPECT_EQ(floor_fast, floor_plain) << "mode " << mode << ", value " << v;
      EXPECT_EQ(std::signbit(floor_fast), std::signbit(floor_plain)) << "mode " << mode << ", " << v;
    }
  }
  for (Wide v : values) {
    const Wide t = std::trunc(v > 0 ? v + 0.5L : v - 0.5L);
    if (v == 0) continue;
    if (t >= -2147483648.0L && t <= 2147483647.0L) {
      EXPECT_EQ(RoundToInt(v), static_cast<std::int32_t>(t)) << "value " << v;
    } else {
      EXPECT_THROW(RoundToInt(v), RuntimeError) << "value " << v;
      ClearFaults();
    }
  }
#if defined(__x86_64__) || defined(__i386__)
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> base(-50, 50);
  std::uniform_real_distribution<double> power(-40, 40);
  // Expected values: the plain sequence of the power function with truncl, bit for bit.
  std::vector<std::pair<Wide, Wide>> cases = {{1, -3},    {1, 3},  {2, -0.5L}, {0.5L, 70000},
                                              {10, 4000}, {-2, 3}, {-2, 2},    {3, 1e-30L}};
  for (int k = 0; k < 5000; ++k) {
    cases.push_back({base(random), std::round(power(random))});
    cases.push_back({std::fabs(base(random)), power(random)});
  }
  for (auto [a, b] : cases) {
    const Wide fast = PowerValue(a, b);
    const Wide plain = PlainPower(a, b);
    EXPECT_TRUE(SameBits(fast, plain)) << a << " ^ " << b << ": " << fast << " and " << plain;
  }
  ClearFaults();
#endif
}

}  // namespace
}  // namespace qv
