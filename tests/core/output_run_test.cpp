// The output run end to end on an in-memory form, the output record writer and
// the output file choice.  The expected lines of the worked examples are kept
// verbatim as data, each with the example it comes from.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "form/control_table.h"
#include "form/events.h"
#include "form/memory_form.h"
#include "procedures/startup.h"
#include "procedures/procedures.h"
#include "astro/shared_constants.h"
#include "astro/output_record.h"
#include "procedures/output_run.h"
#include "procedures/run_record.h"
#include "track/line_table.h"
#include "track/output_file.h"
#include "astro/refraction.h"
#include "tests/support/example_form.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_support.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "runtime/runtime_error.h"

namespace qv {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

// ---------------------------------------------------------------------------
// Worked examples (expected text verbatim).  Expected values: the worked
// examples' lines, except kSunDirection14h, which is this model's own output,
// pinned.  The whole files in examples/ are this model's own output, pinned;
// the lines the worked examples give agree with them.

// Fixed star: Date 2008 Dec 31, RA 6 h 45 m, Dec -16 deg 43', h = 1, step 60,
// zone +9 00, longitude +135 00.00, latitude +35 00.00, altitude 0,
// "Zenithal(South=0deg)", refraction and parallax on, empty comment.
const char* const kFixedStarHeader1 = "#:Lati=+35deg 0.0',Long=+135deg 0.0'";
const char* const kFixedStarLine21h = "Dec/31,21h 0m:Drct +48.12deg,Elev+22.39deg,Cot 2.43,Refr 2.36arm";
const char* const kBelowHorizonTail = "Cot--.--,Refr--.-----";

// The same fixed star with the comment "test run": the first four lines and the
// line stamped 19 h.
const char* const kTestRunFirstLines[] = {
    "#:Lati=+35deg 0.0',Long=+135deg 0.0'",
    "#test run",
    "Dec/31, 9h 0m:Drct-101.62deg,Elev-44.86deg,Cot--.--,Refr--.-----",
    "Dec/31,10h 0m:Drct-115.03deg,Elev-56.56deg,Cot--.--,Refr--.-----",
};
const char* const kTestRunLine19h = "Dec/31,19h 0m:Drct +68.40deg,Elev +1.72deg,Cot33.30,Refr20.21arm";

// The Moon: 10h0m +10 380000; 10h50m +5 381000; 11h40m 0 382000;
// 12h30m -5 383000; Date 2008 Dec 31, h = 1, step 60, zone +9 00, longitude
// +135, latitude +35, altitude 0, radius 1737, "Equatorial", parallax off,
// diameter in degrees.  The line at t = 0 and the line at p = 0.5 (21 h).
const char* const kMoonLineT0 =
    "Dec/31, 9h 0m:Drct+162.50deg,Elev +5.00deg,Cot11.43,Diam0.522deg,Dist381000km";
const char* const kMoonLine21h =
    "Dec/31,21h 0m:Drct+168.75deg,Elev +2.50deg,Cot22.90,Diam0.522deg,Dist381500km";

// The Sun in "Zenithal(Normal)": 18h38.5m -23 8' 0.98331; 18h42.9m -23 4'
// 0.98330; 18h47.3m -23 0' 0.98330; 18h51.7m -22 55' 0.98330; Date 2008
// Dec 31, h = 1, step 60, zone +9 00, longitude +135, latitude +35, altitude
// 0, radius 696000, parallax on, refraction off, diameter in arc minutes.
const char* const kSunLine10h =
    "Dec/31,10h 0m:Drct-148.55deg,Elev+24.94deg,Cot 2.15,Diam32.53arm,Dist  0.98AU";
const char* const kSunDirection14h = "Dec/31,14h 0m:Drct+150.27deg";

// ---------------------------------------------------------------------------

// The lines of an output file, without CR LF; the final byte 26 is checked
// and dropped.
std::vector<std::string> Lines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string body = bytes;
  EXPECT_TRUE(!body.empty() && body.back() == '\x1a') << "no end-of-file mark";
  if (!body.empty() && body.back() == '\x1a') body.pop_back();
  std::size_t start = 0;
  while (start < body.size()) {
    const std::size_t end = body.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "unterminated last line: " << body.substr(start);
      lines.push_back(body.substr(start));
      break;
    }
    lines.push_back(body.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

ControlState OfKind(ControlKind kind) {
  ControlState state;
  state.kind = kind;
  return state;
}

// MAINFORM in the state of the fixed-star example, the output file in a
// temporary folder.
class OutputRun : public ::testing::Test {
 protected:
  OutputRun() : form_(platform_, nullptr) {}

  void SetUp() override {
    ResetFpu();
    SetSharedConstants();
    output_ = dir_.path() / "star1231.txt";
    testing::ExampleForm(form_, testing::kFixedStarExample, output_.string());
  }

  void TearDown() override { CloseFiles({}); }

  void Set(const std::string& box, const std::string& text) { form_.Control(box).text = text; }
  // Tabulated row j (0 = the Previous Date): hours, minutes, degrees, minutes, distance.
  void Row(int j, const char* h, const char* m, const char* d, const char* dm, const char* dist) {
    const char* texts[] = {h, m, d, dm, dist};
    for (int i = 0; i < 5; ++i) Set(testing::RowBox(j, i), texts[i]);
  }
  void Kind(const char* on) { testing::SetRadio(form_, testing::kTargetGroup, on); }
  void Option(const char* on) { testing::SetRadio(form_, testing::kFrameGroup, on); }
  void Unit(const char* on) { testing::SetRadio(form_, testing::kDiameterUnitGroup, on); }
  void On(const char* box, bool on) { form_.Control(box).on = on; }
  void Step(const char* minutes) { testing::SelectItem(form_, "COMBO2", minutes); }
  void Month(int index) { form_.Control("COMBO1").selected = index; }
  void Example(const testing::ExampleInputs& example) { testing::SetExampleInputs(form_, example); }

  std::vector<std::string> Run() {
    BUTTON3_ON(form_);
    EXPECT_TRUE(platform_.messages.empty()) << "unexpected message: " << platform_.messages[0].text;
    return Lines(ReadFile(output_));
  }

  // The data line stamped with this prefix ("Dec/31,21h 0m").
  static std::string LineStamped(const std::vector<std::string>& lines, const std::string& stamp) {
    for (const std::string& line : lines)
      if (line.compare(0, stamp.size(), stamp) == 0) return line;
    return "(no line stamped " + stamp + ")";
  }

  testing::FakePlatform platform_;
  MemoryForm form_;
  testing::TempDir dir_{"quorvel-run"};
  fs::path output_;
};

TEST_F(OutputRun, FixedStarWorkedExample) {
  const std::vector<std::string> lines = Run();
  ASSERT_EQ(lines.size(), 2u + 24u);
  EXPECT_EQ(lines[0], kFixedStarHeader1);
  EXPECT_EQ(lines[1], "#");
  // Stamped from Dec 31, 9 h to Jan 1, 8 h.
  for (int i = 0; i < 24; ++i) {
    const int hour = (9 + i) % 24;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%s,%2dh 0m:", i < 15 ? "Dec/31" : "Jan/ 1", hour);
    const std::string& line = lines[2 + i];
    EXPECT_EQ(line.compare(0, 14, stamp), 0) << "line " << i << ": " << line;
    const bool below = hour >= 9 && hour <= 18 ? true : (hour >= 6 && hour <= 8);
    const bool tail = line.size() > 21 && line.compare(line.size() - 21, 21, kBelowHorizonTail) == 0;
    EXPECT_EQ(tail, below) << line;
  }
  EXPECT_EQ(LineStamped(lines, "Dec/31,21h 0m"), kFixedStarLine21h);
}

// The example table builds the form the action files of examples/ leave: each
// run writes the file kept there, byte for byte.
TEST_F(OutputRun, ExampleTableReproducesTheExampleFiles) {
  for (const testing::ExampleInputs* example : testing::kWorkedExamples) {
    SCOPED_TRACE(example->name);
    const fs::path output = dir_.path() / (std::string(example->name) + ".txt");
    MemoryForm form(platform_, nullptr);
    testing::ExampleForm(form, *example, output.string());
    BUTTON3_ON(form);
    const std::string expected =
        ReadFile(fs::path(QUORVEL_SOURCE_DIR) / "examples" / (std::string(example->name) + ".txt"));
    ASSERT_FALSE(expected.empty());
    EXPECT_TRUE(ReadFile(output) == expected)
        << "output differs from examples/" << example->name << ".txt";
  }
  EXPECT_TRUE(platform_.messages.empty());
}

TEST_F(OutputRun, FixedStarWithComment) {
  Set("EDIT28", "test run");
  const std::vector<std::string> lines = Run();
  ASSERT_GE(lines.size(), 4u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[i], kTestRunFirstLines[i]) << "line " << i;
  EXPECT_EQ(LineStamped(lines, "Dec/31,19h 0m"), kTestRunLine19h);
}

TEST_F(OutputRun, MoonWorkedExample) {
  Example(testing::kMoonExample);
  const std::vector<std::string> lines = Run();
  ASSERT_EQ(lines.size(), 2u + 24u);
  EXPECT_EQ(lines[2], kMoonLineT0);
  EXPECT_EQ(LineStamped(lines, "Dec/31,21h 0m"), kMoonLine21h);
}

TEST_F(OutputRun, SunWorkedExample) {
  Example(testing::kSunExample);
  const std::vector<std::string> lines = Run();
  EXPECT_EQ(LineStamped(lines, "Dec/31,10h 0m"), kSunLine10h);
  EXPECT_EQ(LineStamped(lines, "Dec/31,14h 0m").substr(0, 28), kSunDirection14h);
}

TEST_F(OutputRun, FileEndsWithLineEndAndEofMark) {
  const std::string bytes = (Run(), ReadFile(output_));
  ASSERT_GE(bytes.size(), 3u);
  EXPECT_EQ(bytes.substr(bytes.size() - 3), "\r\n\x1a");
}

// Header: degrees with "+##" and "+###", sign-ruled minutes with "##.#".
TEST_F(OutputRun, HeaderSignRule) {
  struct Case {
    const char* degrees;
    const char* minutes;
    const char* expected;  // header line 1
  };
  // Expected values: independent reference: the sign rule and the pictures "+##", "##.#" applied by
  // hand.
  const Case cases[] = {
      {"-35", "30", "#:Lati=-35deg%-30',Long=+135deg 0.0'"},  // -30 does not fit "##.#"
      {"-35", "05", "#:Lati=-35deg-5.0',Long=+135deg 0.0'"},
      {"35", "-30", "#:Lati=+35deg%-30',Long=+135deg 0.0'"},   // the minutes' own sign
      {" -35", "30", "#:Lati=-35deg30.0',Long=+135deg 0.0'"},  // blank first: minutes positive
      {"-0", "30", "#:Lati= +0deg%-30',Long=+135deg 0.0'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("latitude \"") + c.degrees + "\" \"" + c.minutes + "\"");
    fs::remove(output_);
    Set("EDIT25", c.degrees);
    Set("EDIT26", c.minutes);
    const std::vector<std::string> lines = Run();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines[0], c.expected);
  }
}

TEST_F(OutputRun, SignedPairValue) {
  struct Case {
    const char* degrees;
    const char* minutes;
    double value;
  };
  // Expected values: independent reference: degrees + minutes / 60 with the sign rule, by hand.
  const Case cases[] = {{"-35", "30", -35.5},  {"-0", "30", -0.5},   {"35", "-30", 34.5},
                        {" -35", "30", -34.5}, {"+35", "00.00", 35}, {"", "", 0}};
  for (const Case& c : cases) {
    Set("EDIT25", c.degrees);
    Set("EDIT26", c.minutes);
    const SignedPair pair = ReadSignedPair(form_, "EDIT25", "EDIT26");
    EXPECT_DOUBLE_EQ(pair.degrees + pair.minutes / 60.0, c.value)
        << "\"" << c.degrees << "\" \"" << c.minutes << "\"";
  }
}

TEST_F(OutputRun, LineCounts) {
  struct Case {
    const char* kind;
    const char* interval;
    const char* step;
    std::size_t data_lines;
    const char* last_stamp;
  };
  // Expected values: independent reference: h days of 1440 minutes at each step, the last stamp in
  // zone +9 by hand.
  const Case cases[] = {
      {"RADIO3", "1", "60", 24, "Jan/ 1, 8h 0m"},
      {"RADIO3", "1", "1", 1440, "Jan/ 1, 8h59m"},
      {"RADIO3", "1", "10", 144, "Jan/ 1, 8h50m"},
      {"RADIO2", "2", "60", 48, "Jan/ 2, 8h 0m"},  // two dates
      {"RADIO7", "10", "10", 1440, "Jan/10, 8h50m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " h=" + c.interval + " step=" + c.step);
    fs::remove(output_);
    if (std::string(c.kind) != "RADIO3") {
      Example(testing::kSunExample);
      Kind(c.kind);
    }
    Set("EDIT21", c.interval);
    Step(c.step);
    const std::vector<std::string> lines = Run();
    ASSERT_EQ(lines.size(), 2 + c.data_lines);
    EXPECT_EQ(lines[2].substr(0, 13), "Dec/31, 9h 0m");
    EXPECT_EQ(lines.back().substr(0, 13), c.last_stamp);
  }
}

TEST_F(OutputRun, TimeZoneStamps) {
  struct Case {
    const char* hours;
    const char* minutes;
    const char* step;
    const char* first;
    const char* second;
    const char* last;
  };
  // Expected values: independent reference: 0h UTC moved by the zone, by hand.
  const Case cases[] = {
      {"+9", "00", "10", "Dec/31, 9h 0m", "Dec/31, 9h10m", "Jan/ 1, 8h50m"},
      {"-5", "00", "60", "Dec/30,19h 0m", "Dec/30,20h 0m", "Dec/31,18h 0m"},
      {"-0", "30", "60", "Dec/30,23h30m", "Dec/31, 0h30m", "Dec/31,22h30m"},
      {"+5", "30", "30", "Dec/31, 5h30m", "Dec/31, 6h 0m", "Jan/ 1, 5h 0m"},
      {"0", "0", "60", "Dec/31, 0h 0m", "Dec/31, 1h 0m", "Dec/31,23h 0m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("zone \"") + c.hours + "\" \"" + c.minutes + "\"");
    fs::remove(output_);
    Set("EDIT30", c.hours);
    Set("EDIT31", c.minutes);
    Step(c.step);
    const std::vector<std::string> lines = Run();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[2].substr(0, 13), c.first);
    EXPECT_EQ(lines[3].substr(0, 13), c.second);
    EXPECT_EQ(lines.back().substr(0, 13), c.last);
  }
}

// The record of a run says what the stamps used: its zone is the first
// line's stamp less 0h UTC of the Date, and the lines' CSV built from it
// puts that first line at 0h UTC.  Expected values: the sign rule by hand
// (a blank before "-5" keeps the minutes positive).
TEST_F(OutputRun, RecordTellsTheZoneAsTheStampsUseIt) {
  struct Case {
    const char* hours;
    const char* minutes;
    int zone;           // minutes ahead of UTC
    const char* first;  // the first line's stamp
    const char* local;  // its local ISO date-time in the lines' CSV
  };
  const Case cases[] = {
      {"+9", "00", 540, "Dec/31, 9h 0m", "2008-12-31T09:00+09:00"},
      {"-5", "30", -330, "Dec/30,18h30m", "2008-12-30T18:30-05:30"},
      {" -5", "30", -270, "Dec/30,19h30m", "2008-12-30T19:30-04:30"},
      {"-0", "30", -30, "Dec/30,23h30m", "2008-12-30T23:30-00:30"},
      {"+5", "45", 345, "Dec/31, 5h45m", "2008-12-31T05:45+05:45"},
      {"-3", "30", -210, "Dec/30,20h30m", "2008-12-30T20:30-03:30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("zone \"") + c.hours + "\" \"" + c.minutes + "\"");
    fs::remove(output_);
    Set("EDIT30", c.hours);
    Set("EDIT31", c.minutes);
    const OutputRunRecord record = RecordedOutputRun(form_);
    ASSERT_TRUE(record.made_file());
    EXPECT_EQ(record.path, output_.string());
    EXPECT_EQ(record.WholeZoneMinutes(), c.zone);
    const std::vector<std::string> lines = Lines(ReadFile(output_));
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[2].substr(0, 13), c.first);
    EXPECT_EQ(record.lines, lines.size() - 2);

    track::OutputFile file;
    track::ReadError error;
    ASSERT_TRUE(track::ReadOutputFile(output_, file, error)) << error.reason;
    const track::Calendar calendar{record.first_year, record.WholeZoneMinutes()};
    const std::string csv = track::LinesCsv(file, record.option, calendar);
    const std::size_t row = csv.find("\r\n") + 2;  // after the header
    EXPECT_EQ(csv.substr(row, csv.find(',', row) - row), c.local);
    EXPECT_EQ(csv.substr(csv.find(',', row) + 1, 17), "2008-12-31T00:00Z");
  }
}

// The rest of the record: the choices, the Date and the span as the run
// read and made them.
TEST_F(OutputRun, RecordTellsWhatTheRunUsed) {
  Example(testing::kSunExample);  // Zenithal(Normal), refraction off, parallax on
  Step("10");
  Set("EDIT21", "2");
  Set("EDIT28", "sun over two days");
  const OutputRunRecord record = RecordedOutputRun(form_);
  ASSERT_TRUE(record.made_file());
  EXPECT_EQ(record.kind, TargetKind::kSun);
  EXPECT_EQ(record.option, CoordinateOption::kZenithNormal);
  EXPECT_FALSE(record.refraction_chosen);
  EXPECT_FALSE(record.refraction_applied);
  EXPECT_TRUE(record.parallax);
  EXPECT_EQ(record.step_minutes, 10);
  EXPECT_EQ(record.year, 2008);
  EXPECT_EQ(record.month, 11);
  EXPECT_EQ(record.day, 31);
  EXPECT_EQ(record.interval_days, 2);
  EXPECT_EQ(record.zone_minutes, 540);
  EXPECT_EQ(record.comment, "sun over two days");
  EXPECT_EQ(record.first_year, 2008);
  EXPECT_EQ(record.first_month, 11);
  EXPECT_EQ(record.first_day, 31);
  EXPECT_EQ(record.lines, 2u * 24 * 6);
  EXPECT_EQ(record.span_minutes, 2 * 1440 - 10);

  // West of Greenwich on January 1 the first line is on the year before;
  // "Equatorial" applies no refraction even when it is chosen.
  fs::remove(output_);
  Set("EDIT32", "2009");
  Month(0);
  Set("EDIT33", "1");
  Set("EDIT30", "-5");
  Option("RADIO4");
  On("CHECK1", true);
  const OutputRunRecord west = RecordedOutputRun(form_);
  EXPECT_EQ(west.first_year, 2008);
  EXPECT_EQ(west.first_month, 11);
  EXPECT_EQ(west.first_day, 31);
  EXPECT_TRUE(west.refraction_chosen);
  EXPECT_FALSE(west.refraction_applied);

  // A name that is taken: the alert, and a record without a path.
  const OutputRunRecord taken = RecordedOutputRun(form_);
  EXPECT_FALSE(taken.made_file());
  ASSERT_EQ(platform_.messages.size(), 1u);
  platform_.messages.clear();
}

// The time zone moves only the stamp: the sky is the same.
TEST_F(OutputRun, TimeZoneMovesNoPosition) {
  const std::vector<std::string> plus9 = Run();
  fs::remove(output_);
  Set("EDIT30", "-5");
  const std::vector<std::string> minus5 = Run();
  ASSERT_EQ(plus9.size(), minus5.size());
  for (std::size_t i = 2; i < plus9.size(); ++i)
    EXPECT_EQ(plus9[i].substr(13), minus5[i].substr(13)) << "line " << i;
}

// The Date is not validated: 2009 February 31 is day number 3350, the day of
// March 3, and its stamps run on from "Feb/31" to "Mar/ 4".
TEST_F(OutputRun, InvalidDateRunsOn) {
  Set("EDIT32", "2009");
  Month(1);
  Set("EDIT33", "31");
  const std::vector<std::string> feb31 = Run();
  ASSERT_EQ(feb31.size(), 26u);
  EXPECT_EQ(feb31[2].substr(0, 13), "Feb/31, 9h 0m");
  EXPECT_EQ(LineStamped(feb31, "Feb/31,23h 0m").substr(0, 6), "Feb/31");
  EXPECT_EQ(feb31[17].substr(0, 13), "Mar/ 4, 0h 0m");
  EXPECT_EQ(feb31.back().substr(0, 13), "Mar/ 4, 8h 0m");

  fs::remove(output_);
  Month(2);
  Set("EDIT33", "3");
  const std::vector<std::string> mar3 = Run();
  ASSERT_EQ(mar3.size(), feb31.size());
  for (std::size_t i = 2; i < mar3.size(); ++i)
    EXPECT_EQ(feb31[i].substr(13), mar3[i].substr(13)) << "line " << i;
}

TEST_F(OutputRun, ExistingFileOnlyAlerts) {
  {
    std::ofstream existing(output_, std::ios::binary);
    existing << "keep me\r\n";
  }
  BUTTON3_ON(form_);
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].caption, "ALERT");
  EXPECT_EQ(platform_.messages[0].text, "The file with same name exists.");
  EXPECT_EQ(platform_.messages[0].icon, MessageIcon::kExclamation);
  EXPECT_FALSE(platform_.messages[0].help_button);
  EXPECT_EQ(ReadFile(output_), "keep me\r\n");
  EXPECT_FALSE(IsOpen(kOutputFileNumber));
}

TEST_F(OutputRun, ExistingDirectoryOrWildcardMatchAlerts) {
  fs::create_directory(dir_.path() / "taken");
  for (const fs::path& name : {dir_.path() / "taken", dir_.path() / "tak*"}) {
    platform_.messages.clear();
    Set("EDIT29", name.string());
    BUTTON3_ON(form_);
    ASSERT_EQ(platform_.messages.size(), 1u) << name;
    EXPECT_EQ(platform_.messages[0].text, "The file with same name exists.");
  }
  EXPECT_TRUE(fs::is_directory(dir_.path() / "taken"));
}

TEST_F(OutputRun, FixedStarParallaxMakesNoDifference) {
  const std::string with = (Run(), ReadFile(output_));
  fs::remove(output_);
  On("CHECK2", false);
  const std::string without = (Run(), ReadFile(output_));
  EXPECT_EQ(with, without);
}

TEST_F(OutputRun, GroupsByOptionAndTarget) {
  struct Case {
    const char* kind;
    const char* option;
    bool refraction;
    const char* after_cot;  // the groups after the cotangent field, as a pattern
  };
  // Expected values: independent reference: the groups of the output record for each frame and
  // target.
  const Case cases[] = {
      {"RADIO1", "RADIO6", true, ",Diam#deg,Refr"},
      {"RADIO1", "RADIO5", false, ",Diam#deg,Dist#km"},
      {"RADIO1", "RADIO4", true, ",Diam#deg,Dist#km"},  // no refraction in "Equatorial"
      {"RADIO2", "RADIO6", false, ",Diam#deg,Dist#AU"},
      {"RADIO3", "RADIO6", true, ",Refr"},
      {"RADIO3", "RADIO4", true, ""},
      {"RADIO3", "RADIO5", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + " " + c.option + (c.refraction ? " refraction" : ""));
    fs::remove(output_);
    Example(testing::kMoonExample);
    if (std::string(c.kind) == "RADIO2") Example(testing::kSunExample);
    if (std::string(c.kind) == "RADIO3") Row(1, "6", "45", "-16", "43", "");
    Kind(c.kind);
    Option(c.option);
    Unit("RADIO8");
    On("CHECK1", c.refraction);
    const std::vector<std::string> lines = Run();
    ASSERT_GE(lines.size(), 3u);
    // Reduce the line after "Cot" to its literal skeleton: every run of
    // digits, blanks, signs, points and placeholders becomes one "#".
    const std::string& line = lines[2];
    const std::string rest = line.substr(line.find("Cot") + 3 + 5);
    std::string skeleton;
    for (char ch : rest) {
      const bool number =
          (ch >= '0' && ch <= '9') || ch == ' ' || ch == '.' || ch == '-' || ch == '+' || ch == '%';
      if (!number)
        skeleton += ch;
      else if (skeleton.empty() || skeleton.back() != '#')
        skeleton += '#';
    }
    // A refraction group ends in "arm" or in the placeholder: cut to ",Refr".
    const std::size_t refr = skeleton.find(",Refr");
    if (refr != std::string::npos) skeleton.resize(refr + 5);
    EXPECT_EQ(skeleton, c.after_cot) << line;
  }
}

TEST_F(OutputRun, AllThreeDiameterUnits) {
  Example(testing::kMoonExample);
  form_.Control("RADIO8").on = true;
  form_.Control("RADIO9").on = true;
  form_.Control("RADIO10").on = true;
  const std::vector<std::string> lines = Run();
  ASSERT_GE(lines.size(), 3u);
  // 0.261 degrees of semi-diameter: 0.522 deg, 31.32 arc minutes, and arc
  // seconds too wide for "##.##".
  const std::string& line = lines[2];
  EXPECT_NE(line.find(",Diam0.522deg31.3"), std::string::npos) << line;
  EXPECT_NE(line.find("arm% 18"), std::string::npos) << line;
  EXPECT_NE(line.find("ars,Dist381000km"), std::string::npos) << line;
}

// ---- numeric faults: a run-time error, the lines written before stay ----

int RunAndCatch(Form& form) {
  return testing::ErrorOf([&] { BUTTON3_ON(form); });
}

TEST_F(OutputRun, ZeroDistanceFailsBeforeTheFileIsCreated) {
  Example(testing::kMoonExample);
  Set("EDIT15", "");  // the Next Date's distance
  EXPECT_EQ(RunAndCatch(form_), 5);
  EXPECT_FALSE(fs::exists(output_));
}

// A box whose number does not fit a single: error 6 at the statement of
// BUTTON3_ON that reads that box, not inside the helper that reads it.
TEST_F(OutputRun, OverflowNamesTheStatementThatReadTheBox) {
  Set("EDIT21", "1E39");
  try {
    BUTTON3_ON(form_);
    FAIL() << "no error for 1E39";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 6);
    EXPECT_EQ(e.module(), "output_run.cpp");
    const std::string line =
        testing::FileLine(std::string(QUORVEL_SOURCE_DIR) + "/procedures/output_run.cpp", e.line());
    EXPECT_NE(line.find("ReadNumber(form, \"EDIT21\")"), std::string::npos)
        << "line " << e.line() << ": " << line;
  }
}

TEST_F(OutputRun, ZeroIntervalFailsAfterTheHeader) {
  Set("EDIT21", "");
  EXPECT_EQ(RunAndCatch(form_), 5);  // 0 / 0 at the first moment
  CloseFiles({});                    // as the error report does
  const std::vector<std::string> lines = Lines(ReadFile(output_));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], kFixedStarHeader1);
}

TEST_F(OutputRun, RadiusReachingTheDistanceFailsAtThatMoment) {
  Example(testing::kMoonExample);
  // Geocentric distance 390000 - 10000 p km (parallax off): below the radius
  // 384500 from p = 0.55, that is from 14h UTC on.
  Row(0, "10", "0", "+10", "0", "400000");
  Row(1, "10", "50", "+5", "0", "390000");
  Row(2, "11", "40", "0", "0", "380000");
  Row(3, "12", "30", "-5", "0", "370000");
  Set("EDIT34", "384500");
  EXPECT_EQ(RunAndCatch(form_), 5);
  CloseFiles({});
  const std::vector<std::string> lines = Lines(ReadFile(output_));
  ASSERT_EQ(lines.size(), 2u + 14u);  // 0h to 13h UTC
  EXPECT_EQ(lines.back().substr(0, 13), "Dec/31,22h 0m");
}

// A name the search finds nothing for but that cannot be created passes the
// test and fails at the creation, before any line is written.
TEST_F(OutputRun, NamesThatCannotBeCreated) {
  struct Case {
    std::string name;
    int error;
  };
  // Expected values: independent reference: what Linux answers for each name, taken through the
  // fixed translation into error numbers.
  const Case cases[] = {
      {dir_.File("none*.txt"), 55},                        // wildcard matching nothing
      {(dir_.path() / "missing" / "x.txt").string(), 63},  // missing folder
      {"/" + std::string(300, 'n'), 5},                    // too long for the search
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.substr(0, 80));
    Set("EDIT29", c.name);
    const int error = RunAndCatch(form_);
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(platform_.messages.empty());
    EXPECT_FALSE(IsOpen(kOutputFileNumber));
  }
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 0);
  // The search slot was given back each time: a normal run still works.
  Set("EDIT29", output_.string());
  EXPECT_EQ(Run().size(), 26u);
}

// ---------------------------------------------------------------------------
// On the whole MAINFORM, started up, driven through the event queue.

class OutputRunOnMainForm : public ::testing::Test {
 protected:
  OutputRunOnMainForm() : form_(platform_, &queue_), dispatcher_(queue_, MainFormProcedures()) {}
  void SetUp() override {
    ResetFpu();
    AddMainFormControls(form_);
    StartUp(form_);
    output_ = dir_.path() / "star1231.txt";
  }
  void TearDown() override { CloseFiles({}); }
  void Type(const char* box, const std::string& text) {
    form_.SetText(box, text);
    dispatcher_.RunPending(form_);
  }
  void Click(const char* control, std::initializer_list<const char*> group = {}) {
    for (const char* other : group) form_.Control(other).on = false;
    if (group.size() != 0) form_.Control(control).on = true;
    queue_.Post(control, EventKind::kOn);
    dispatcher_.RunPending(form_);
  }
  testing::FakePlatform platform_;
  EventQueue queue_;
  MemoryForm form_;
  Dispatcher dispatcher_;
  testing::TempDir dir_{"quorvel-run"};
  fs::path output_;
};

// The fixed-star example typed into the window as it opens: only the target,
// the Date's row, the output step and the file name differ from the start.
TEST_F(OutputRunOnMainForm, FixedStarExample) {
  Click("RADIO3", {"RADIO1", "RADIO2", "RADIO7", "RADIO3"});
  ASSERT_EQ(form_.Text("EDIT21"), "1");
  ASSERT_FALSE(form_.IsEnabled("EDIT21"));
  Type("EDIT6", "6");
  Type("EDIT7", "45");
  Type("EDIT8", "-16");
  Type("EDIT9", "43");
  form_.SetSelectedIndex("COMBO2", 0);  // "60"
  Type("EDIT29", output_.string());
  Click("BUTTON3");
  ASSERT_FALSE(dispatcher_.ended());
  const std::vector<std::string> lines = Lines(ReadFile(output_));
  ASSERT_EQ(lines.size(), 26u);
  EXPECT_EQ(lines[0], kFixedStarHeader1);
  EXPECT_EQ(lines[1], "#");
  EXPECT_EQ(lines[14], kFixedStarLine21h);
  // A second press meets the file it wrote.
  Click("BUTTON3");
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].caption, "ALERT");
}

// A numeric fault after the header: the error report closes the file with its
// end-of-file mark and ends the program; the lines written stay.
TEST_F(OutputRunOnMainForm, FaultIsReportedAndTheFileKept) {
  Type("EDIT21", "");  // the Moon with no tabular interval: 0 / 0 at the first moment
  for (int j = 0; j < 4; ++j) Type(("EDIT" + std::to_string(5 + 5 * j)).c_str(), "384400");
  Type("EDIT29", output_.string());
  Click("BUTTON3");
  EXPECT_TRUE(dispatcher_.ended());
  EXPECT_TRUE(platform_.ended);
  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].caption, "quorvel.EXE");
  EXPECT_NE(platform_.messages[0].text.find("[5]"), std::string::npos) << platform_.messages[0].text;
  EXPECT_FALSE(IsOpen(kOutputFileNumber));
  const std::vector<std::string> lines = Lines(ReadFile(output_));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], kFixedStarHeader1);
}

// ---------------------------------------------------------------------------
// The record writer on its own.

class OutputRecord : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFpu();
    SetSharedConstants();
    path_ = dir_.path() / "record.txt";
    OpenForOutput(path_.string(), kOutputFileNumber);
  }
  void TearDown() override { CloseFiles({}); }
  std::string Line(const RecordValues& values, const RecordLayout& layout) {
    WriteOutputLine(values, layout);
    CloseFiles({kOutputFileNumber});
    const std::vector<std::string> lines = Lines(ReadFile(path_));
    return lines.size() == 1 ? lines[0] : "(" + std::to_string(lines.size()) + " lines)";
  }
  static RecordValues Values(float elevation) {
    RecordValues v;
    v.month = 11;
    v.day = 31;
    v.hour = 9;
    v.direction = -45.12f;
    v.elevation = elevation;
    v.refraction = Store(W(4.07f) / 60);
    v.semi_diameter = 0.259f;
    return v;
  }
  testing::TempDir dir_{"quorvel-run"};
  fs::path path_;
};

// The record example's other fields; its "Cot 4.56" does not belong to an
// elevation of +12.34 degrees (cot 12.34 deg = 4.5707), and the writer
// derives the cotangent from the elevation, so the line carries " 4.57".
TEST_F(OutputRecord, MoonLineWithRefraction) {
  RecordLayout layout;
  layout.diameter_degree = true;
  layout.refraction_group = true;
  EXPECT_EQ(Line(Values(12.34f), layout),
            "Dec/31, 9h 0m:Drct -45.12deg,Elev+12.34deg,Cot 4.57,Diam0.518deg,Refr 4.07arm");
}

TEST_F(OutputRecord, CotangentRules) {
  struct Case {
    float elevation;
    const char* field;
  };
  // Expected values: worked examples of the cotangent field (placeholders, 0.575 gives 99.64).
  const Case cases[] = {{-0.3f, "--.--"}, {0.0f, "++.++"},   {0.5f, "++.++"},  {0.575f, "99.64"},
                        {60.0f, " 0.58"}, {60.01f, "**.**"}, {89.0f, "**.**"}, {45.0f, " 1.00"}};
  for (const Case& c : cases) {
    fs::remove(path_);
    CloseFiles({});
    OpenForOutput(path_.string(), kOutputFileNumber);
    RecordLayout layout;
    layout.fixed_star = true;
    const std::string line = Line(Values(c.elevation), layout);
    const std::size_t cot = line.find(",Cot");
    EXPECT_EQ(cot == std::string::npos ? line : line.substr(cot + 4), c.field)
        << "elevation " << c.elevation;
  }
}

TEST_F(OutputRecord, RefractionPlaceholderAndAppliedValue) {
  RecordLayout layout;
  layout.fixed_star = true;
  layout.refraction_group = true;
  RecordValues v = Values(-0.3f);  // lifted by refraction, still below the horizon
  v.refraction = Store(W(0.5f));
  EXPECT_EQ(Line(v, layout), "Dec/31, 9h 0m:Drct -45.12deg,Elev -0.30deg,Cot--.--,Refr30.00arm");
  fs::remove(path_);
  OpenForOutput(path_.string(), kOutputFileNumber);
  v = Values(-2.0f);
  v.refraction = -1;
  EXPECT_EQ(Line(v, layout), "Dec/31, 9h 0m:Drct -45.12deg,Elev -2.00deg,Cot--.--,Refr--.-----");
}

TEST_F(OutputRecord, DistanceGroups) {
  RecordLayout layout;
  layout.moon = true;
  layout.diameter_arcsec = true;
  RecordValues v = Values(30);
  v.semi_diameter = 0.2589f;
  v.distance = 384400.4f;
  // 0.2589 * 7200 (wide) does not fit "##.##": the "%" form with 15 digits.
  EXPECT_EQ(Line(v, layout),
            "Dec/31, 9h 0m:Drct -45.12deg,Elev+30.00deg,Cot 1.73,Diam% 1864.07990455627ars,"
            "Dist384400km");
  fs::remove(path_);
  OpenForOutput(path_.string(), kOutputFileNumber);
  layout = RecordLayout{};
  layout.diameter_arcmin = true;
  v.distance = Store(W(0.98f) * W(Shared().au));
  const std::string line = Line(v, layout);
  EXPECT_EQ(line.substr(line.find(",Dist")), ",Dist  0.98AU");
}

// The Moon (R = 1737 km) at 384400 km in each diameter unit: the arc seconds
// (about 1864.1) do not fit "##.##" and take the "%" form.
TEST_F(OutputRecord, MoonDiameterInEachUnit) {
  RecordLayout layout;
  layout.moon = true;
  layout.diameter_degree = true;
  layout.diameter_arcmin = true;
  layout.diameter_arcsec = true;
  RecordValues v = Values(30);
  SizeStep({0, 0, 384400}, 1737, v.distance, v.semi_diameter);
  const std::string line = Line(v, layout);
  const std::size_t diam = line.find(",Diam");
  ASSERT_NE(diam, std::string::npos) << line;
  const std::string groups = line.substr(diam);
  EXPECT_EQ(groups.substr(0, 20), ",Diam0.518deg31.07ar") << line;
  EXPECT_EQ(groups.substr(20, 7), "m% 1864") << line;
  EXPECT_EQ(groups.substr(groups.find("ars")), "ars,Dist384400km") << line;
}

// ---------------------------------------------------------------------------
// The output file choice.

class OutputFileChoice : public ::testing::Test {
 protected:
  OutputFileChoice() : form_(platform_, nullptr) { form_.Add("EDIT29", OfKind(ControlKind::kTextBox)); }
  testing::FakePlatform platform_;
  MemoryForm form_;
};

TEST_F(OutputFileChoice, AsksWithTheFixedOptions) {
  platform_.dialog_answers.push_back("/home/observer/star1231.txt");
  BUTTON4_ON(form_);
  ASSERT_EQ(platform_.save_dialogs.size(), 1u);
  const FileDialogOptions& o = platform_.save_dialogs[0];
  EXPECT_EQ(o.title, "Output-File name");
  EXPECT_EQ(o.initial_name, "star1231.txt");
  EXPECT_EQ(o.filter_label, "Output file(*.*)");
  EXPECT_EQ(o.filter_pattern, "*.*");
  EXPECT_TRUE(o.confirm_overwrite);
  EXPECT_FALSE(o.must_exist);
  EXPECT_EQ(form_.Text("EDIT29"), "/home/observer/star1231.txt");
}

TEST_F(OutputFileChoice, CancelKeepsTheBox) {
  for (const char* before : {"earlier/path.txt", ""}) {
    form_.Control("EDIT29").text = before;
    BUTTON4_ON(form_);  // no answer queued: the cancel marker
    EXPECT_EQ(form_.Text("EDIT29"), before);
  }
}

TEST_F(OutputFileChoice, LongPathIsWrittenWhole) {
  const std::string path =
      "/" + std::string(200, 'd') + "/table";  // over the typing limit, no extension
  platform_.dialog_answers.push_back(path);
  BUTTON4_ON(form_);
  EXPECT_EQ(form_.Text("EDIT29"), path);
}

}  // namespace
}  // namespace qv
