// The rule that tells a file's coordinate option and body from its lines
// (track/file_kind.h): on files the batch player writes for every option and
// kind of body (tests/support/file_kind_cases.h), on the examples, and on
// small hand-made files: too short to tell, no body's track, the body from
// the groups of a line.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "astro/shared_constants.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "tests/support/file_kind_cases.h"
#include "tests/support/test_support.h"
#include "track/events.h"
#include "track/file_kind.h"
#include "track/output_file.h"
#include "track/track.h"

namespace qv::track {
namespace {

namespace fs = std::filesystem;

using testing::kEquatorial;
using testing::kNormal;
using testing::kSouth;

constexpr CoordinateOption kOptions[] = {kSouth, kNormal, kEquatorial};
constexpr TargetKind kBodies[] = {TargetKind::kMoon, TargetKind::kSun, TargetKind::kPlanet,
                                  TargetKind::kFixedStar};

OutputFile Read(const fs::path& path) {
  OutputFile file;
  ReadError error;
  EXPECT_TRUE(ReadOutputFile(path, file, error)) << path << ":" << error.line << ": " << error.reason;
  return file;
}

OutputFile Parse(const std::vector<std::string>& lines, const char* latitude = "+35deg 0.0'") {
  std::string bytes = std::string("#:Lati=") + latitude + ",Long=+135deg 0.0'\r\n#hand-made\r\n";
  for (const std::string& line : lines) bytes += line + "\r\n";
  OutputFile file;
  ReadError error;
  EXPECT_TRUE(ParseOutputFile(bytes + '\x1a', file, error)) << error.line << ": " << error.reason;
  return file;
}

std::string Name(CoordinateOption option) { return std::string(FrameCaption(option)); }

class FileKindOfRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFpu();
    SetSharedConstants();
  }
  void TearDown() override { CloseFiles({}); }

  testing::TempDir dir_{"quorvel-file-kind"};
  testing::ScopedEnvironment config_{"XDG_CONFIG_HOME", (dir_.path() / "config").string()};
  testing::ScopedCurrentPath cwd_{dir_.path()};
};

// Every run of the table: the option and the body found, each other option
// and body refused with the rate that rules it out, the rate the body's.
TEST_F(FileKindOfRuns, TellTheOptionAndBodyOfEveryKindOfRun) {
  ASSERT_EQ(testing::WriteKindCases(), "");
  for (const testing::KindCase& c : testing::kKindCases) {
    SCOPED_TRACE(c.name);
    const OutputFile file = Read(std::string(c.name) + ".txt");
    const FileKind kind = KindOfFile(file);
    ASSERT_TRUE(kind.option.has_value()) << kind.reason;
    EXPECT_EQ(Name(*kind.option), Name(c.option)) << kind.evidence;
    EXPECT_EQ(kind.body, c.body) << kind.body_reason;
    EXPECT_FALSE(kind.too_short);
    // The hour angle's rate: the Moon's, the Sun's, a planet's or a star's.
    const auto [low, high] = c.body == TargetKind::kMoon  ? std::pair{14.2, 14.7}
                             : c.body == TargetKind::kSun ? std::pair{14.98, 15.01}
                                                          : std::pair{14.95, 15.1};
    EXPECT_GE(kind.rate, low);
    EXPECT_LE(kind.rate, high);
    for (CoordinateOption option : kOptions) {
      const std::optional<std::string> mismatch = OptionMismatch(kind, option);
      if (option == c.option) {
        EXPECT_FALSE(mismatch) << *mismatch;
      } else {
        ASSERT_TRUE(mismatch) << Name(option);
        // It says what the lines measure and what the file is.
        EXPECT_TRUE(mismatch->find(" deg/h") != std::string::npos ||
                    mismatch->find("has a refraction") != std::string::npos)
            << *mismatch;
        EXPECT_NE(mismatch->find("the file is of " + Name(c.option)), std::string::npos) << *mismatch;
      }
    }
    for (TargetKind body : kBodies) {
      const std::optional<std::string> mismatch = BodyMismatch(kind, body);
      EXPECT_EQ(mismatch.has_value(), body != c.body) << TargetKindName(body);
    }
  }
}

// Without the body given, the events take the file's: a Sun written with
// refraction (no distance) gets its twilights, where it used to be "sun or
// moon" without them.
TEST_F(FileKindOfRuns, EventsTakeTheBodyTheFileShows) {
  const testing::KindCase* sun = nullptr;
  for (const testing::KindCase& c : testing::kKindCases)
    if (std::string(c.name) == "sun-south-s10") sun = &c;
  ASSERT_NE(sun, nullptr);
  ASSERT_EQ(testing::RunBatchActions(testing::KindActions(*sun)).code, 0);
  const OutputFile file = Read("sun-south-s10.txt");
  ASSERT_EQ(file.samples.front().distance_unit, "");  // refraction: no distance
  const EventTable found = FindEvents(file, kSouth);
  const EventTable given = FindEvents(file, kSouth, TargetKind::kSun);
  EXPECT_EQ(found.body, TargetKind::kSun);
  EXPECT_EQ(EventsCsv(found, std::nullopt), EventsCsv(given, std::nullopt));
  EXPECT_NE(EventsText(found).find("civil twilight begins"), std::string::npos);
  EXPECT_NE(EventsText(found).find("# body: sun (as the file shows it: a diameter of "),
            std::string::npos);
}

// The examples: what each shows, and the reasons given against the others.
TEST(FileKind, TheExamples) {
  const fs::path examples = fs::path(QUORVEL_SOURCE_DIR) / "examples";
  struct Case {
    const char* file;
    CoordinateOption option;
    TargetKind body;
    CoordinateOption wrong;
    const char* why;  // part of the reason against `wrong`
  } cases[] = {
      {"sun.txt", kNormal, TargetKind::kSun, kSouth,
       "read in Zenithal(South=0deg) its hour angle turns 0.10 deg/h, not the about +15 deg/h"},
      {"moon.txt", kEquatorial, TargetKind::kMoon, kSouth,
       "the file is of Equatorial: its direction, the right ascension, moves 0.52 deg/h"},
      {"night.txt", kSouth, TargetKind::kMoon, kEquatorial, "line 3 has a refraction"},
      {"night.txt", kSouth, TargetKind::kMoon, kNormal,
       "the file is of Zenithal(South=0deg): its hour angle turns 14.36 deg/h with a steady "
       "declination"},
      {"fixed-star.txt", kSouth, TargetKind::kFixedStar, kNormal, "its hour angle turns 15.04 deg/h"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const FileKind kind = KindOfFile(Read(examples / c.file));
    ASSERT_TRUE(kind.option.has_value()) << kind.reason;
    EXPECT_EQ(Name(*kind.option), Name(c.option));
    EXPECT_EQ(kind.body, c.body);
    const std::optional<std::string> mismatch = OptionMismatch(kind, c.wrong);
    ASSERT_TRUE(mismatch);
    EXPECT_NE(mismatch->find(c.why), std::string::npos) << *mismatch;
  }
  // The body refused with the rate: the night's Moon is no Sun.
  const std::optional<std::string> sun =
      BodyMismatch(KindOfFile(Read(examples / "night.txt")), TargetKind::kSun);
  ASSERT_TRUE(sun);
  EXPECT_EQ(*sun,
            "the file shows the Moon: a diameter of 33.09' without a distance, its hour angle turns "
            "14.36 deg/h, the Moon's rate");
}

// A line or two, or lines over less than an hour, tell no option: any may be
// given but Equatorial to a file with refraction.  The body still follows
// from the groups of a line where they tell it.
TEST(FileKind, AFileTooShortToTell) {
  const std::string refracted = "Cot 3.19,Refr 3.11arm";
  struct Case {
    std::vector<std::string> lines;
    std::size_t count;
  } cases[] = {
      {{"Dec/31, 9h 0m:Drct -83.84deg,Elev+17.40deg," + refracted}, 1},
      {{"Dec/31, 9h 0m:Drct -83.84deg,Elev+17.40deg," + refracted,
        "Dec/31,10h 0m:Drct -95.10deg,Elev+28.10deg," + refracted},
       2},
      {{"Dec/31, 9h 0m:Drct -83.84deg,Elev+17.40deg," + refracted,
        "Dec/31, 9h10m:Drct -85.70deg,Elev+19.20deg," + refracted,
        "Dec/31, 9h20m:Drct -87.55deg,Elev+21.00deg," + refracted},
       3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    const FileKind kind = KindOfFile(Parse(c.lines));
    EXPECT_TRUE(kind.too_short);
    EXPECT_FALSE(kind.option);
    EXPECT_NE(kind.reason.find("too short to tell its coordinate option: " + std::to_string(c.count) +
                               (c.count == 1 ? " line" : " lines")),
              std::string::npos)
        << kind.reason;
    EXPECT_FALSE(OptionMismatch(kind, kSouth));
    EXPECT_FALSE(OptionMismatch(kind, kNormal));
    ASSERT_TRUE(OptionMismatch(kind, kEquatorial));
    EXPECT_EQ(*OptionMismatch(kind, kEquatorial),
              "line 3 has a refraction, which Equatorial never writes");
    EXPECT_TRUE(std::isnan(kind.rate));
    EXPECT_EQ(kind.body, TargetKind::kFixedStar);  // a refraction and no diameter
  }
}

// The body from the groups of a one-line file (no rate to tell the Sun from
// the Moon): what each group says.
TEST(FileKind, TheBodyFromTheGroups) {
  using Bodies = std::vector<TargetKind>;
  struct Case {
    const char* tail;
    std::optional<TargetKind> body;
    Bodies bodies;
  } cases[] = {
      {",Diam33.09arm,Dist359824km", TargetKind::kMoon, {TargetKind::kMoon}},
      {",Diam32.53arm,Dist  0.98AU", TargetKind::kSun, {TargetKind::kSun}},
      {",Diam0.542deg,Dist  0.98AU", TargetKind::kSun, {TargetKind::kSun}},
      {",Diam 0.10arm,Dist  1.52AU", TargetKind::kPlanet, {TargetKind::kPlanet}},
      {",Diam 0.10arm,Refr 3.11arm", TargetKind::kPlanet, {TargetKind::kPlanet}},
      {",Diam32.53arm,Refr 3.11arm", std::nullopt, {TargetKind::kSun, TargetKind::kMoon}},
      {",Refr 3.11arm", TargetKind::kFixedStar, {TargetKind::kFixedStar}},
      {"", TargetKind::kFixedStar, {TargetKind::kFixedStar}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tail);
    const FileKind kind =
        KindOfFile(Parse({std::string("Dec/31, 9h 0m:Drct -83.84deg,Elev+17.40deg,Cot 3.19") + c.tail}));
    EXPECT_EQ(kind.body, c.body);
    EXPECT_EQ(kind.bodies, c.bodies);
    for (TargetKind body : kBodies) {
      const bool possible = std::find(c.bodies.begin(), c.bodies.end(), body) != c.bodies.end();
      EXPECT_EQ(BodyMismatch(kind, body).has_value(), !possible) << TargetKindName(body);
    }
  }
}

// Lines that are no body's track (the direction and elevation jump about):
// no option fits, the reason gives each reading's figures, and none is held
// against a --frame more than another (but Equatorial against a refraction).
TEST(FileKind, LinesNoTrackFits) {
  std::vector<std::string> lines;
  for (int h = 0; h < 6; ++h) {
    char line[96];
    std::snprintf(line, sizeof line, "Dec/31,%2dh 0m:Drct%+7.2fdeg,Elev%+6.2fdeg,Cot--.--", 9 + h,
                  h % 2 ? 120.0 : -40.0, h % 2 ? 50.0 : -20.0);
    lines.push_back(line);
  }
  const FileKind kind = KindOfFile(Parse(lines));
  EXPECT_FALSE(kind.option);
  EXPECT_FALSE(kind.too_short);
  EXPECT_EQ(kind.reason.rfind(
                "the file fits no coordinate option: read in Zenithal(South=0deg) its hour angle "
                "turns ",
                0),
            0u)
      << kind.reason;
  EXPECT_NE(kind.reason.find("; Equatorial: its direction moves "), std::string::npos) << kind.reason;
  for (CoordinateOption option : kOptions) EXPECT_FALSE(OptionMismatch(kind, option)) << Name(option);
}

}  // namespace
}  // namespace qv::track
