// Numeric pictures: layout, rounding, the "%" form, literal text and errors.
#include "runtime/picture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "runtime/files.h"
#include "runtime/numeric.h"
#include "tests/support/test_support.h"
#include "runtime/runtime_error.h"

namespace qv {
namespace {

using testing::ErrorOf;

class PictureTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFpu(); }
};

// One value written by the single writer (the single nearest to the decimal)
// and by the wide writer (the decimal as a double).
struct Cell {
  const char* picture;
  double value;
  const char* single_text;
  const char* wide_text;  // nullptr: the same as the single writer's
};

// The pictures of the output file with zero, 5.05, -0.04, 123.456, -1234.5
// and further values of interest.
// Expected values: worked examples (the pictures of the output file with the five values above),
// the further values by hand from the picture rules.
const Cell kCells[] = {
    {"+##", 0, " +0", nullptr},
    {"+##", 5.05, " +5", nullptr},
    {"+##", -0.04, " -0", nullptr},
    {"+##", 123.456, "% 123.456", nullptr},
    {"+##", -1234.5, "%-1234.5", nullptr},
    {"+##", 35, "+35", nullptr},
    {"+##", -35, "-35", nullptr},
    {"+##", 5, " +5", nullptr},
    {"+##", 0.5, " +1", nullptr},
    {"+##", 98.5, "+99", nullptr},
    {"+##", 99.5, "+99", nullptr},  // 99.5 / 10 lies just below 9.95
    {"##.#", 0, " 0.0", nullptr},
    {"##.#", 5.05, " 5.1", " 5.0"},
    {"##.#", -0.04, "-0.0", nullptr},
    {"##.#", 123.456, "% 123.456", nullptr},
    {"##.#", -1234.5, "%-1234.5", nullptr},
    {"##.#", 30.5, "30.5", nullptr},
    {"##.#", 5.25, " 5.3", nullptr},
    {"##.#", -5, "-5.0", nullptr},
    {"##.#", -30, "%-30", nullptr},
    {"##.#", 9.96, "10.0", nullptr},
    {"##.#", -9.96, "%-9.96", nullptr},
    {"##.#", -0.0, " 0.0", nullptr},
    {"+###", 0, "  +0", nullptr},
    {"+###", 5.05, "  +5", nullptr},
    {"+###", -0.04, "  -0", nullptr},
    {"+###", 123.456, "+123", nullptr},
    {"+###", -1234.5, "%-1234.5", nullptr},
    {"+###", 135, "+135", nullptr},
    {"+###", -135, "-135", nullptr},
    {"+###", 999.4, "+999", nullptr},
    {"+###", 999.6, "% 999.6", nullptr},
    {"##", 0, " 0", nullptr},
    {"##", 5.05, " 5", nullptr},
    {"##", -0.04, "-0", nullptr},
    {"##", 123.456, "% 123.456", nullptr},
    {"##", -1234.5, "%-1234.5", nullptr},
    {"##", 9, " 9", nullptr},
    {"##", 31, "31", nullptr},
    {"##", 2.5, " 3", nullptr},
    {"##", 1.5, " 2", nullptr},
    {"##", -5, "-5", nullptr},
    {"+###.##", 0, "  +0.00", nullptr},
    {"+###.##", 5.05, "  +5.05", nullptr},
    {"+###.##", -0.04, "  -0.04", nullptr},
    {"+###.##", 123.456, "+123.46", nullptr},
    {"+###.##", -1234.5, "%-1234.5", nullptr},
    {"+###.##", -45.12, " -45.12", nullptr},
    {"+###.##", -179.996, "-180.00", nullptr},
    {"+###.##", 999.996, "% 999.996", nullptr},
    {"+##.##", 0, " +0.00", nullptr},
    {"+##.##", 5.05, " +5.05", nullptr},
    {"+##.##", -0.04, " -0.04", nullptr},
    {"+##.##", 123.456, "% 123.456", nullptr},
    {"+##.##", -1234.5, "%-1234.5", nullptr},
    {"+##.##", 12.34, "+12.34", nullptr},
    {"+##.##", 89.999, "+90.00", nullptr},
    {"+##.##", -0.004, " -0.00", nullptr},
    // The single -0.005 lies below the tie; the double lies above it.
    {"+##.##", -0.005, " -0.00", " -0.01"},
    {"##.##", 0, " 0.00", nullptr},
    {"##.##", 5.05, " 5.05", nullptr},
    {"##.##", -0.04, "-0.04", nullptr},
    {"##.##", 123.456, "% 123.456", nullptr},
    {"##.##", -1234.5, "%-1234.5", nullptr},
    {"##.##", 4.56, " 4.56", nullptr},
    {"##.##", 0.575, " 0.57", nullptr},
    {"##.##", 99.995, "% 99.995", nullptr},
    {"##.##", -5.05, "-5.05", nullptr},
    {"#.###", 0, "0.000", nullptr},
    {"#.###", 5.05, "5.050", nullptr},
    {"#.###", -0.04, "%-.04", nullptr},
    {"#.###", 123.456, "% 123.456", nullptr},
    {"#.###", -1234.5, "%-1234.5", nullptr},
    {"#.###", 0.518, "0.518", nullptr},
    {"#.###", 0.0005, "0.001", nullptr},
    {"#.###", 9.9996, "% 9.9996", nullptr},
    {"######", 0, "     0", nullptr},
    {"######", 5.05, "     5", nullptr},
    {"######", -0.04, "    -0", nullptr},
    {"######", 123.456, "   123", nullptr},
    {"######", -1234.5, " -1235", nullptr},
    {"######", 384400.4, "384400", nullptr},
    {"######", 999999.7, "% 1E+06", "% 999999.7"},
    {"######", 1234567, "% 1.23457E+06", "% 1234567"},
    {"###.##", 0, "  0.00", nullptr},
    {"###.##", 5.05, "  5.05", nullptr},
    {"###.##", -0.04, " -0.04", nullptr},
    {"###.##", 123.456, "123.46", nullptr},
    {"###.##", -1234.5, "%-1234.5", nullptr},
    {"###.##", 0.98, "  0.98", nullptr},
    {"###.##", -99.99, "-99.99", nullptr},
    {"###.##", 999.995, "999.99", "% 999.995"},
};

TEST_F(PictureTest, OutputFilePictures) {
  for (const Cell& c : kCells) {
    const float single = static_cast<float>(c.value);
    EXPECT_EQ(FormatPicture(c.picture, W(single), 6), c.single_text)
        << "picture \"" << c.picture << "\", single " << c.value;
    const char* wide = c.wide_text ? c.wide_text : c.single_text;
    EXPECT_EQ(FormatPicture(c.picture, static_cast<Wide>(c.value), 15), wide)
        << "picture \"" << c.picture << "\", wide " << c.value;
  }
}

TEST_F(PictureTest, WideValuesOfExpressions) {
  // The "%" form of the wide writer carries 15 significant digits.
  EXPECT_EQ(FormatPicture("##.##", W(0.2589f) * 7200, 15), "% 1864.07990455627");
  // A wide value is rounded to double before it is laid out.
  // (just below one half in extended precision, one half as a double).
  EXPECT_EQ(FormatPicture("##", 0.5L - 0x1p-60L, 15), " 1");
  EXPECT_EQ(FormatPicture("##", 0.5L - 0x1p-60L, 6), " 1");
  EXPECT_EQ(FormatPicture("##", 0.5L - 0x1p-40L, 15), " 0");
  // A field shows all the digits its positions ask for.
  EXPECT_EQ(FormatPicture("##########", 123456789, 6), " 123456792");
  EXPECT_EQ(FormatPicture("#.##########", W(0.1f), 6), "0.1000000015");
}

struct OtherCase {
  const char* picture;
  double value;
  const char* text;
};

TEST_F(PictureTest, FieldKindsAndLiteralText) {
  // Expected values: worked examples ("#,###", the "%" overflow mark), the others by hand from the
  // picture rules.
  const OtherCase cases[] = {
      {"#,###", 1234, "1,234"},
      {"#,###", 12345, "% 12345"},
      {"##,###,###", 1234567, " 1,234,567"},
      {"#,###.##", -12.5, "  -12.50"},
      {"**###", 12, "***12"},
      {"**###", -12, "**-12"},
      {"\\\\###", 12, "  \\12"},
      {"\\\\###", -12, " -\\12"},
      {"+\\\\##", 5, "+  \\5"},  // "+" before a backslash is literal
      {"###-", -12, " 12-"},
      {"###-", 12, " 12 "},
      {"###+", 12, " 12+"},
      {"###+", -12, " 12-"},
      {".##", 0.25, ".25"},
      {".##", 0, ".00"},  // zero needs no "0" where there is no integer position
      {".##", 1.5, "% 1.5"},
      {"+.##", 0.5, "% .5"},
      {"##.#.", 1.25, " 1.25"},     // a second point is one more position after it
      {"x=##.#!", 2.25, "x= 2.3"},  // stops before the text field that follows
      {"Lat _# ##", 7, "Lat #  7"},
      {"a\tb##", 3, "a       b 3"},
      {"* \\ + . ##", 4, "* \\ + .  4"},
      {"##.##^^^^", 123.456, "12.35E+01"},
      {"+#.##^^^^", -0.00123, "-1.23E-03"},
      {".###^^^^^", 5, ".500E+001"},
      {"#.#^^^^-", -2, "2.0E+00-"},
      {"##^^^^", 0, " 0E+00"},
      {"###", 1e30, "% 1E+30"},
      {"##.##", 1e-30, " 0.00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FormatPicture(c.picture, W(static_cast<float>(c.value)), 6), c.text)
        << "picture \"" << c.picture << "\", value " << c.value;
  }
  EXPECT_EQ(FormatPicture("#.#^^^^", 1e-120L, 15), "% 1D-120");
  // A double-byte character whose second byte is a backslash stays literal.
  const std::string kanji = "\x95\x5C";
  EXPECT_EQ(FormatPicture(kanji + "\\##", 3, 6), kanji + "\\ 3");
}

TEST_F(PictureTest, PictureErrors) {
  EXPECT_EQ(ErrorOf([] { FormatPicture("no field", 1, 6); }), 5);
  EXPECT_EQ(ErrorOf([] { FormatPicture("", 1, 6); }), 5);
  EXPECT_EQ(ErrorOf([] { FormatPicture("+ * \\ .", 1, 6); }), 5);
  EXPECT_EQ(ErrorOf([] { FormatPicture("!", 1, 6); }), 13);
  EXPECT_EQ(ErrorOf([] { FormatPicture("&", 1, 6); }), 13);
  EXPECT_EQ(ErrorOf([] { FormatPicture("v: @ ##", 1, 6); }), 13);
  EXPECT_EQ(ErrorOf([] { FormatPicture("##", 1e39L, 6); }), 6);
}

// Random pictures and values end in a text or a numbered run-time error.
TEST_F(PictureTest, RandomPicturesNeverCrash) {
  std::mt19937 random(1234);
  const std::string alphabet = "###...++--**\\\\,,^^^^!&@_\tab \x95";
  std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
  std::uniform_int_distribution<int> exponent(-300, 300);
  int texts = 0;
  for (int i = 0; i < 5000; ++i) {
    std::string picture;
    const int length = 1 + static_cast<int>(random() % 14);
    for (int k = 0; k < length; ++k) picture += alphabet[random() % alphabet.size()];
    const bool wide = random() % 2 == 0;
    const int power = exponent(random);
    const double value = mantissa(random) * std::pow(10.0, wide ? power : power % 38);
    try {
      const std::string text = wide ? FormatPicture(picture, value, 15)
                                    : FormatPicture(picture, W(static_cast<float>(value)), 6);
      EXPECT_FALSE(text.empty()) << picture;
      ++texts;
    } catch (const RuntimeError& error) {
      EXPECT_TRUE(error.number() == 5 || error.number() == 13) << picture << " -> " << error.what();
    }
  }
  EXPECT_GT(texts, 1000);
}

// The picture writes through a file slot: one write per value, the picture
// in force kept with its position, the errors of the slot.
class PictureFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetFpu(); }
  void TearDown() override {
    ReleasePicture();
    CloseFiles({});
  }
  testing::TempDir dir_{"quorvel-picture"};
};

TEST_F(PictureFileTest, WritesFieldsAsOnePieceEach) {
  const std::string path = dir_.File("out.txt");
  OpenForOutput(path, 7);
  SetPicture(7, "+##.##");
  WritePictureSingle(12.34f, Ending::kNone);
  ReleasePicture();
  WriteText(7, "abc", Ending::kNone);
  SetPicture(7, "\t##|");                          // the tab counts from the file's column
  WritePictureWide(W(0.5f) * 600, Ending::kNone);  // does not fit: "%" form
  WritePictureWide(7, Ending::kNone);              // the picture starts again
  ReleasePicture();
  SetPicture(7, "x=##");
  WritePictureWide(5, Ending::kLineEnd);
  ReleasePicture();
  CloseFiles({7});
  EXPECT_EQ(testing::ReadFile(path), "+12.34abc       % 300|   7|x= 5\r\n\x1a");
}

TEST_F(PictureFileTest, SlotErrors) {
  EXPECT_EQ(ErrorOf([] { SetPicture(0, "##"); }), 50);
  EXPECT_EQ(ErrorOf([] { SetPicture(256, "##"); }), 50);
  EXPECT_EQ(ErrorOf([] { SetPicture(9, "##"); }), 57);
  ReleasePicture();
  EXPECT_EQ(ErrorOf([] { WritePictureSingle(1, Ending::kNone); }), 5);  // no picture in force

  const std::string input = dir_.File("in.txt");
  std::ofstream(input) << "1\r\n";
  OpenForInput(input, 3);
  SetPicture(3, "##");
  EXPECT_EQ(ErrorOf([] { WritePictureSingle(1, Ending::kNone); }), 51);
  CloseFiles({3});
  EXPECT_EQ(ErrorOf([] { WritePictureSingle(1, Ending::kNone); }), 57);
  ReleasePicture();

  // Errors of the picture leave the file untouched.
  const std::string path = dir_.File("errors.txt");
  OpenForOutput(path, 4);
  SetPicture(4, "text only");
  EXPECT_EQ(ErrorOf([] { WritePictureSingle(1, Ending::kLineEnd); }), 5);
  SetPicture(4, "name: &");
  EXPECT_EQ(ErrorOf([] { WritePictureSingle(1, Ending::kLineEnd); }), 13);
  volatile float zero = 0;
  SetPicture(4, "##");
  EXPECT_EQ(ErrorOf([&] { WritePictureWide(W(1) / W(zero), Ending::kNone); }), 11);
  CloseFiles({4});
  EXPECT_EQ(testing::ReadFile(path), "\x1a");
}

}  // namespace
}  // namespace qv
