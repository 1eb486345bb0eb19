// Reading output files back: every form a data line takes, the time axis
// across midnight and year end, and the first line that is not what the
// program writes reported with its number.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"
#include "track/output_file.h"
#include "track/track.h"

namespace qv::track {
namespace {

const std::string kHeader = "#:Lati=+35deg 0.0',Long=+135deg 0.0'\r\n#test run\r\n";

// Ends each data line with CR LF and puts byte 26 straight after the last one. Cases that need a
// damaged ending cut or extend this result, or join the bytes by hand.
std::string File(const std::vector<std::string>& lines) {
  std::string bytes = kHeader;
  for (const std::string& line : lines) bytes += line + "\r\n";
  return bytes + '\x1a';
}

// Returns a value, so it can only use EXPECT, which does not stop the test. If parsing fails there
// may be no sample to index; the default Sample then lets the caller's comparisons fail instead of
// reading past an empty vector.
Sample ReadOne(const std::string& line) {
  OutputFile file;
  ReadError error;
  EXPECT_TRUE(ParseOutputFile(File({line}), file, error)) << error.line << ": " << error.reason;
  return file.samples.empty() ? Sample{} : file.samples[0];
}

TEST(ReadingOutputFiles, EveryFieldForm) {
  struct Case {
    const char* line;
    double direction, elevation;
    // The kind tells a printed number from the marks that stand in its place, such as "--.--" or
    // "**.**". The third initialiser is the overflow flag, set for a number printed after "%".
    Field cotangent, diameter;
    const char* diameter_unit;
    Field refraction, distance;
    const char* distance_unit;
  };
  using K = FieldKind;
  // The expected value for a group that the line does not have. A bare "Diam" with no number after
  // it must read the same way, with an empty unit.
  const Field none{};
  // clang-format off
  const Case cases[] = {
      {"Dec/31, 9h 0m:Drct -45.12deg,Elev+12.34deg,Cot 4.56,Diam0.518deg,Refr 4.07arm",
       -45.12,
       12.34,
       {K::kNumber, 4.56},
       {K::kNumber, 0.518},
       "deg",
       {K::kNumber, 4.07},
       none,
       ""},
      {"Dec/31, 9h 0m:Drct-101.62deg,Elev-44.86deg,Cot--.--,Refr--.-----",
       -101.62,
       -44.86,
       {K::kBelow},
       none,
       "",
       {K::kNotApplied},
       none,
       ""},
      {"Dec/31,19h 0m:Drct +68.40deg,Elev +0.21deg,Cot++.++,Refr20.21arm",
       68.40,
       0.21,
       {K::kTooLow},
       none,
       "",
       {K::kNumber, 20.21},
       none,
       ""},
      {"Dec/31,12h 0m:Drct  +0.00deg,Elev+71.68deg,Cot**.**",
       0,
       71.68,
       {K::kTooHigh},
       none,
       "",
       none,
       none,
       ""},
      {"Jan/ 1, 0h 0m:Drct+180.00deg,Elev -0.04deg,Cot--.--,Diam% 1864.07990455627ars,Dist384400km",
       180,
       -0.04,
       {K::kBelow},
       {K::kNumber, 1864.07990455627, true},
       "ars",
       none,
       {K::kNumber, 384400},
       "km"},
      {"Jan/ 1, 0h 0m:Drct-165.00deg,Elev+90.00deg,Cot**.**,Diam32.53arm,Dist  0.98AU",
       -165,
       90,
       {K::kTooHigh},
       {K::kNumber, 32.53},
       "arm",
       none,
       {K::kNumber, 0.98},
       "AU"},
      {"Jan/ 1, 0h 0m:Drct-165.00deg,Elev+60.00deg,Cot 0.58,Diam%-.04deg,Dist% 1.23457E+06km",
       -165,
       60,
       {K::kNumber, 0.58},
       {K::kNumber, -0.04, true},
       "deg",
       none,
       {K::kNumber, 1.23457e6, true},
       "km"},
      {"Jan/ 1, 0h 0m:Drct  -0.04deg,Elev -0.00deg,Cot--.--,Diam,Dist% 1D+020AU",
       -0.04,
       0,
       {K::kBelow},
       none,
       "",
       none,
       {K::kNumber, 1e20, true},
       "AU"},
  };
  // clang-format on
  auto same = [](const Field& a, const Field& b) {
    // The tolerance is relative: 1e20 may be off by 1e11, but an expected value of 0 allows no
    // difference at all. A field that should hold no number therefore fails if a stray value is
    // left in it.
    return a.kind == b.kind && a.overflowed == b.overflowed &&
           std::abs(a.value - b.value) <= 1e-9 * std::abs(b.value);
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const Sample s = ReadOne(c.line);
    EXPECT_DOUBLE_EQ(s.direction, c.direction);
    // "-0.00" is expected as 0; the comparison accepts a negative zero, so the sign of a rounded
    // zero does not matter here.
    EXPECT_DOUBLE_EQ(s.elevation, c.elevation);
    EXPECT_TRUE(same(s.cotangent, c.cotangent)) << s.cotangent.value;
    EXPECT_TRUE(same(s.diameter, c.diameter)) << s.diameter.value;
    EXPECT_EQ(s.diameter_unit, c.diameter_unit);
    EXPECT_TRUE(same(s.refraction, c.refraction)) << s.refraction.value;
    EXPECT_TRUE(same(s.distance, c.distance)) << s.distance.value;
    EXPECT_EQ(s.distance_unit, c.distance_unit);
  }
}

// One number's text on its own: what is a number, and what only looks like one
// (an exponent beyond a double, a second point, a "%" without its blank).
TEST(ReadingOutputFiles, NumberTexts) {
  struct Case {
    const char* text;
    bool number;
    // Compared only where a number is expected; the rejected texts carry 0 as a filler.
    double value;
  } cases[] = {
      {" +5.05", true, 5.05},
      {"-0.04", true, -0.04},
      {"  .5", true, 0.5},
      {"3.", true, 3},
      {"% 1864.07990455627", true, 1864.07990455627},
      {"%-1234567890.1234567", true, -1234567890.1234567},  // longer than 15 digits
      {"% 1.23457E+06", true, 1.23457e6},
      {"% 1D+020", true, 1e20},
      {"% 1D+999", false, 0},  // beyond a double: no number, not infinity
      {"% 1D", false, 0},
      {"%1.5", false, 0},
      {"1.2.3", false, 0},
      {"+", false, 0},
      {"", false, 0},
      {" 5 ", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::optional<Field> field = ParseNumber(c.text);
    // Stops the test on a disagreement. A text rightly rejected passes this point with no value,
    // which is why the value is read only under the check below.
    ASSERT_EQ(field.has_value(), c.number);
    if (field) {
      EXPECT_DOUBLE_EQ(field->value, c.value);
    }
  }
}

// The minutes are added to the degrees with the sign they are printed with, whatever the sign of
// the degrees: "+35deg%-30'" is 35 - 30/60 = 34.5, and "-35deg%-30'" is -35 - 30/60 = -35.5.
// Taking the sign from the degrees alone would get the first one wrong, and "+0deg%-30'" as well,
// which must give -0.5.
TEST(ReadingOutputFiles, HeaderPlaceWithOverflowedMinutes) {
  struct Case {
    const char* header;
    double latitude, longitude;
  } cases[] = {
      {"#:Lati=+35deg 0.0',Long=+135deg 0.0'", 35, 135},
      {"#:Lati=-35deg%-30',Long=-135deg -5.0'", -35.5, -135 - 5.0 / 60},  // "-35" "30", "-135" "05"
      {"#:Lati= +0deg%-30',Long=+139deg46.1'", -0.5, 139 + 46.1 / 60},    // "-0" "30"
      {"#:Lati=+35deg%-30',Long=+135deg 0.0'", 34.5, 135},                // "35" "-30"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    OutputFile file;
    ReadError error;
    ASSERT_TRUE(ParseOutputFile(
        std::string(c.header) + "\r\n#\r\nDec/31, 9h 0m:Drct -45.12deg,Elev+12.34deg,Cot 4.56\r\n\x1a",
        file, error))
        << error.line << ": " << error.reason;
    EXPECT_NEAR(file.latitude, c.latitude, 1e-12);
    EXPECT_NEAR(file.longitude, c.longitude, 1e-12);
    // The place is kept as printed, "%" included, with only the leading "#:" dropped. The bare "#"
    // on the second line gives the empty comment expected next.
    EXPECT_EQ(file.place, std::string(c.header).substr(2));
    EXPECT_EQ(file.comment, "");
    EXPECT_TRUE(file.end_mark);
  }
}

// Local stamps on one continuous axis: minutes from midnight of the first date.
TEST(ReadingOutputFiles, TimeAxisAcrossMidnightMonthAndYearEnd) {
  // Gives every line the same angles and cotangent, so that only the stamps differ between
  // samples.
  auto tail = [](const char* stamp) {
    return std::string(stamp) + ":Drct  +0.00deg,Elev+10.00deg,Cot 5.67";
  };
  struct Case {
    // The three vectors run in parallel, one entry per data line. A stamp has no year, so the step
    // from Dec/31 to Jan/ 1 has to be recognised as one day from the dates alone.
    std::vector<const char*> stamps;
    // Day index times 1440 plus the minute of the day: "Jan/ 1,23h 0m" on day 1 is 1440 + 1380 =
    // 2820. The first date is day 0 even when it lies before the Date of the run.
    std::vector<double> minutes;
    std::vector<int> day_index;
  } cases[] = {
      {{"Dec/31,23h50m", "Jan/ 1, 0h 0m", "Jan/ 1, 0h10m"}, {1430, 1440, 1450}, {0, 1, 1}},
      {{"Jan/31,23h 0m", "Feb/ 1, 0h 0m"}, {1380, 1440}, {0, 1}},
      {{"Feb/29,23h30m", "Mar/ 1, 0h 0m"}, {1410, 1440}, {0, 1}},
      // an impossible Date is not corrected: Feb/31 is followed by Mar/ 4
      {{"Feb/31,23h 0m", "Mar/ 4, 0h 0m"}, {1380, 1440}, {0, 1}},
      // the evening before the Date, then the Date (zone -5 h)
      {{"Dec/30,23h 0m", "Dec/31, 0h 0m", "Dec/31, 1h 0m"}, {1380, 1440, 1500}, {0, 1, 1}},
      // two midnights in a 48-hour run
      {{"Dec/31,23h 0m", "Jan/ 1,23h 0m", "Jan/ 2, 0h 0m"}, {1380, 2820, 2880}, {0, 1, 2}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    for (const char* stamp : c.stamps) lines.push_back(tail(stamp));
    SCOPED_TRACE(lines.front());
    OutputFile file;
    ReadError error;
    ASSERT_TRUE(ParseOutputFile(File(lines), file, error)) << error.line << ": " << error.reason;
    // Must stop the test on a mismatch, since the loop below indexes the samples by the number of
    // stamps.
    ASSERT_EQ(file.samples.size(), c.stamps.size());
    for (std::size_t i = 0; i < c.stamps.size(); ++i) {
      EXPECT_EQ(file.samples[i].minutes, c.minutes[i]) << c.stamps[i];
      EXPECT_EQ(file.samples[i].day_index, c.day_index[i]) << c.stamps[i];
      EXPECT_EQ(file.samples[i].line, static_cast<int>(i) + 3);
      // The stamp must come back character for character, including the blanks that pad one-digit
      // days, hours and minutes.
      EXPECT_EQ(StampText(file.samples[i]), c.stamps[i]);
    }
  }
}

TEST(ReadingOutputFiles, BadFilesNameTheirLine) {
  const std::string good = "Dec/31, 9h 0m:Drct -45.12deg,Elev+12.34deg,Cot 4.56";
  struct Case {
    std::string bytes;
    int line;
    const char* reason;  // part of the message
  } cases[] = {
      {"", 1, "empty"},
      {"#:Lati=+35deg 0.0'\r\n#\r\n" + good + "\r\n\x1a", 1, "\"',Long=\""},
      {"Dec/31\r\n", 1, "header"},
      {"#:Lati=+35deg 0.0',Long=+135deg 0.0'\r\n\x1a", 2, "no comment line"},
      {kHeader + "\x1a", 3, "no data lines"},
      {File({good, "Dec/31, 9h10m:Drct -45.12deg,Elev+12.34deg,Cot 4.5"})
           .substr(0, kHeader.size() + good.size() + 30),
       4, "no line end"},
      {File({good, "Dec/31,10h 0m:Drct -45.12deg,Elev+12.34deg,Cot 4.56,Diamx"}), 4, "the diameter"},
      {File({good, "Dec/31,10h 0m:Drct -45.12deg,Elev+12.34deg,Cot-+.--"}), 4, "the cotangent"},
      {File({good, "Dec/31,10h 0m:Drct -45.12deg,Elev+12.34deg,Cot 4.56,Refr--.----"}), 4,
       "the refraction"},
      {File({good, "Dec/31,10h 0m:Drct -45.12deg,Elev+12.34deg,Cot 4.56,Dist12mi"}), 4,
       "\"km\" or \"AU\""},
      {File({good, "Dec/31,10h 0m:Drct -45.12deg,Elev+12.34deg,Cot 4.56,Diam1.0rad"}), 4, "\"ars\""},
      {File({good, "Dec/31,10h 0m:Drct -45.1.2deg,Elev+12.34deg,Cot 4.56"}), 4, "the direction angle"},
      {File({good, "Dec/31,10h 0m:Drct%45.12deg,Elev+12.34deg,Cot 4.56"}), 4, "the direction angle"},
      {File({good, "Dez/31,10h 0m:Drct -45.12deg,Elev+12.34deg,Cot 4.56"}), 4, "a month name"},
      {File({good, "Dec/31,10h 0m:Drct -45.12deg,Elev+12.34deg,Cot 4.56 "}), 4, "the end of the line"},
      {File({good, good}), 4, "does not follow"},
      {File({good}) + "x", 4, "no line end"},
      {kHeader + good + "\n\x1a", 3, "LF without CR"},
      {kHeader + good + "\x1a\r\n", 3, "byte 26"},
      // Stamps hold only what the picture "##" writes: no sign, no point, no
      // "%" form, day 1 to 31, hour 0 to 23, minute 0 to 59.
      {File({good, "Jan/-5,-3h-7m:Drct -45.12deg,Elev+12.34deg,Cot 4.56"}), 4, "the day"},
      {File({good, "Dec/ 0,10h 0m:Drct -45.12deg,Elev+12.34deg,Cot 4.56"}), 4, "the day"},
      {File({good, "Dec/32,10h 0m:Drct -45.12deg,Elev+12.34deg,Cot 4.56"}), 4,
       "the day (\"##\", 1 to 31)"},
      {File({good, "Dec/% 1E+300,10h 0m:Drct -45.12deg,Elev+12.34deg,Cot 4.56"}), 4, "the day"},
      {File({good, "Dec/31,24h 0m:Drct -45.12deg,Elev+12.34deg,Cot 4.56"}), 4,
       "the hour (\"##\", 0 to 23)"},
      {File({good, "Dec/31,% 1E+12h 0m:Drct -45.12deg,Elev+12.34deg,Cot 4.56"}), 4, "the hour"},
      {File({good, "Dec/31,1.h 0m:Drct -45.12deg,Elev+12.34deg,Cot 4.56"}), 4, "the hour"},
      {File({good, "Dec/31,10h60m:Drct -45.12deg,Elev+12.34deg,Cot 4.56"}), 4, "the minute"},
      {File({good, "Dec/31,10h5m:Drct -45.12deg,Elev+12.34deg,Cot 4.56"}), 4, "the minute"},
      {File({good, "Dec/31,10h+5m:Drct -45.12deg,Elev+12.34deg,Cot 4.56"}), 4, "the minute"},
      // Bytes of the file are quoted escaped and cut at 40 characters.
      {File({good, "Dec/31,10h 0m:Drct\x1b[2J\xff\xc3" + std::string(1000, 'x')}), 4,
       "at \"\\x1B[2J\\xFF\\xC3xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    OutputFile file;
    ReadError error;
    EXPECT_FALSE(ParseOutputFile(c.bytes, file, error));
    EXPECT_EQ(error.line, c.line);
    EXPECT_NE(error.reason.find(c.reason), std::string::npos) << error.reason;
    EXPECT_TRUE(file.samples.empty());  // never half-read
  }
}

// The stamps span at most the 99 days of the largest run: a file whose stamps
// go on longer is refused at the first line beyond, so nothing drawn or
// listed from it loops over days its lines do not hold.
TEST(ReadingOutputFiles, SpanOfTheLargestRunAtMost) {
  std::vector<std::string> lines;
  for (int day = 0; day <= 100; ++day)  // every line the next day: Jan/ 1, Jan/ 2, Jan/ 1, ...
    lines.push_back(std::string(day % 2 ? "Jan/ 2" : "Jan/ 1") +
                    ", 0h 0m:Drct -45.12deg,Elev+12.34deg,Cot 4.56");
  OutputFile file;
  ReadError error;
  std::vector<std::string> ninety_nine(lines.begin(), lines.begin() + 100);
  ASSERT_TRUE(ParseOutputFile(File(ninety_nine), file, error)) << error.line << ": " << error.reason;
  EXPECT_EQ(file.samples.back().minutes - file.samples.front().minutes, 99 * 1440);
  EXPECT_FALSE(ParseOutputFile(File(lines), file, error));
  EXPECT_EQ(error.line, 103);
  EXPECT_NE(error.reason.find("more than 99 days after Jan/ 1, 0h 0m of the first line"),
            std::string::npos)
      << error.reason;
}

// What is at FILE's name: a folder, a FIFO without a writer (no wait), a
// device made here with mknod, a file larger than any run writes (a sparse
// 2 GB file: refused before a byte is read or reserved).
TEST(ReadingOutputFiles, OnlyRegularFilesOfARunsSize) {
  testing::TempDir dir{"quorvel-read"};
  ASSERT_EQ(::mkfifo(dir.File("fifo").c_str(), 0644), 0);
  const bool devices = ::mknod(dir.File("zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
  dir.Write("huge.txt", "");
  ASSERT_EQ(::truncate(dir.File("huge.txt").c_str(), off_t{2} << 30), 0);
  struct Case {
    std::string name;
    const char* reason;
  } cases[] = {
      {dir.path().string(), "is a folder"},
      {dir.File("fifo"), "is a FIFO, not a regular file"},
      {dir.File("zero"), "is a device, not a regular file"},
      {dir.File("huge.txt"), "is larger than 32 MiB, more than the largest run writes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!devices && c.name == dir.File("zero")) continue;
    OutputFile file;
    ReadError error;
    EXPECT_FALSE(ReadOutputFile(c.name, file, error));
    EXPECT_EQ(error.line, 0);
    EXPECT_EQ(error.reason.rfind(c.reason, 0), 0u) << error.reason;
  }
  if (!devices) GTEST_SKIP() << "mknod is not allowed here: the device case was not run";
}

// The worked examples kept in examples/: every line read, the year end crossed.
TEST(ReadingOutputFiles, ExampleFiles) {
  const std::filesystem::path examples = std::filesystem::path(QUORVEL_SOURCE_DIR) / "examples";
  for (const char* name : {"fixed-star.txt", "moon.txt", "sun.txt"}) {
    SCOPED_TRACE(name);
    OutputFile file;
    ReadError error;
    ASSERT_TRUE(ReadOutputFile(examples / name, file, error)) << error.line << ": " << error.reason;
    ASSERT_EQ(file.samples.size(), 24u);
    EXPECT_TRUE(file.end_mark);
    EXPECT_EQ(file.latitude, 35);
    EXPECT_EQ(file.longitude, 135);
    EXPECT_EQ(StampText(file.samples.front()), "Dec/31, 9h 0m");
    EXPECT_EQ(StampText(file.samples.back()), "Jan/ 1, 8h 0m");
    EXPECT_EQ(file.samples.back().minutes - file.samples.front().minutes, 23 * 60);
  }
  OutputFile missing;
  ReadError error;
  EXPECT_FALSE(ReadOutputFile(examples / "no-such-file.txt", missing, error));
  EXPECT_EQ(error.line, 0);
  EXPECT_EQ(error.reason, "cannot read: No such file or directory");
}

TEST(SkyTrack, DirectionToTrueAzimuth) {
  struct Case {
    CoordinateOption frame;
    double direction, azimuth;
  } cases[] = {
      {CoordinateOption::kZenithSouth, 0, 180},
      {CoordinateOption::kZenithSouth, 90, 90},
      {CoordinateOption::kZenithSouth, 180, 0},
      {CoordinateOption::kZenithSouth, -90, 270},
      {CoordinateOption::kZenithSouth, -45, 225},
      {CoordinateOption::kZenithNormal, 0, 0},
      {CoordinateOption::kZenithNormal, 90, 270},
      {CoordinateOption::kZenithNormal, -90, 90},
      {CoordinateOption::kZenithNormal, 180, 180},
      {CoordinateOption::kZenithNormal, -148.55, 148.55},  // the morning Sun in the south-east
  };
  for (const Case& c : cases)
    EXPECT_NEAR(TrueAzimuth(c.frame, c.direction), c.azimuth, 1e-9) << c.direction;
  EXPECT_NEAR(RightAscensionHours(-165), 13, 1e-12);
  EXPECT_NEAR(RightAscensionHours(162.5), 10.8333333333, 1e-9);
  for (const char* name : {"south", "normal", "equatorial"})
    EXPECT_EQ(FrameName(*FrameFromName(name)), name);
  EXPECT_FALSE(FrameFromName("South"));
}

}  // namespace
}  // namespace qv::track
