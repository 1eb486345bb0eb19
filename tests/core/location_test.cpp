// The location file loader: the degrees/arcminutes conversion, INILOAD on
// the worked example and its variants, the errors of malformed files and the
// file dialog of BUTTON5_ON.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "form/control_table.h"
#include "form/memory_form.h"
#include "procedures/procedures.h"
#include "procedures/startup.h"
#include "tests/support/fake_platform.h"
#include "procedures/location_loader.h"
#include "tests/support/test_support.h"
#include "runtime/convert.h"
#include "runtime/files.h"
#include "runtime/runtime_error.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(DegreesMinutesTest, ConversionTable) {
  struct Case {
    const char* field;
    const char* degrees;
    const char* minutes;
  };
  // Expected values: worked examples (139.7675, 35.6811, 139.7), the others by hand from the rule:
  // singles, then the cut of the wide minutes text.
  // clang-format off
  const std::vector<Case> cases = {
      {"139.7675", "+139", "46.0"}, {"35.6811", "+35", "40.8"}, {"139.7", "+139", "41.9"},
      {"35.5", "+35", "30"},        {"135", "+135", "0"},       {"-122.4194", "-122", "25.1"},
      {"-0.5", "-0", "30"},         {"-0.01", "-0", ".599"},    {"-73.9857", "-73", "59.1"},
      {"-0.25", "-0", "15"},        {"0", "+0", "0"},           {"abc", "+0", "0"},
      // Small arcminute values whose wide text is in the exponent form are cut
      // from the fixed layout, so that they keep their size.
      {"-1.0001", "-1", ".006"},    {"-0.0001", "-0", ".005"},    {"35.001", "+35", ".059"},
  };
  // clang-format on
  for (const Case& c : cases) {
    const DegreesMinutesText text = DegreesMinutesFromField(c.field);
    EXPECT_EQ(text.degrees, c.degrees) << "field " << c.field;
    EXPECT_EQ(text.minutes, c.minutes) << "field " << c.field;
  }
}

// The boxes read back by the sign rule (degrees + minutes/60, the minutes
// negated when the degrees text starts with "-") give the field's value
// within the cut: four characters keep at least a tenth of an arcminute.
TEST(DegreesMinutesTest, SignRuleReadsTheValueBack) {
  auto read_back = [](const DegreesMinutesText& t) {
    const long double degrees = NumberFromText(t.degrees);
    long double minutes = NumberFromText(t.minutes);
    if (!t.degrees.empty() && t.degrees[0] == '-') minutes = -minutes;
    return degrees + minutes / 60;
  };
  const long double tolerance = 0.1L / 60 + 1e-5L;  // the cut, and the single's last bits
  int checked = 0;
  for (long double v = -180; v <= 180; v += 0.00731L) {
    const float value = static_cast<float>(v);
    const std::string field = TextFromSingle(value);
    const DegreesMinutesText text = DegreesMinutesFromField(field);
    const double expected = static_cast<double>(NumberFromText(field));
    ASSERT_NEAR(static_cast<double>(read_back(text)), expected, static_cast<double>(tolerance))
        << "field " << field << " gave " << text.degrees << " " << text.minutes;
    ++checked;
  }
  EXPECT_GT(checked, 49000);
  for (const char* field : {"35.001", "1.00001", "-0.0001", "139.99999", "-179.9999"}) {
    const DegreesMinutesText text = DegreesMinutesFromField(field);
    EXPECT_NEAR(static_cast<double>(read_back(text)), std::stod(field), static_cast<double>(tolerance))
        << "field " << field << " gave " << text.degrees << " " << text.minutes;
  }
}

// The lines of the worked example file, without their CR LF.
// Expected values: the worked example's location file, verbatim.
// clang-format off
const std::vector<std::string> kExampleLines = {
    "0,0", "0,0", "0,0", "Home,139.7675,35.6811", "-,-", "+9,00", "-,0,-", "-,-",
    "Roof terrace, north-west corner", "-", "-", "-", "-", "0", "40"};
// clang-format on

class LocationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddMainFormControls(form);
    StartUp(form);
    // The altitude changed from its "0", so that keeping it shows.
    form.Control("EDIT27").text = "250";
  }
  void TearDown() override {
    // A malformed file ends the program with file number 1 still open; the
    // next test must find it free.
    CloseFiles({});
  }

  // Writes the lines with CR LF line ends; returns the path.
  std::string WriteLines(const std::string& name, const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + "\r\n";
    return dir.Write(name, bytes);
  }

  std::map<std::string, std::string> Boxes() const {
    std::map<std::string, std::string> texts;
    for (const char* name :
         {"EDIT23", "EDIT24", "EDIT25", "EDIT26", "EDIT27", "EDIT28", "EDIT30", "EDIT31"})
      texts[name] = form.Text(name);
    return texts;
  }

  // The boxes after loading the worked example, with the altitude given.
  static std::map<std::string, std::string> ExampleBoxes(const std::string& altitude) {
    return {{"EDIT23", "+139"}, {"EDIT24", "46.0"},   {"EDIT25", "+35"},
            {"EDIT26", "40.8"}, {"EDIT27", altitude}, {"EDIT28", "Roof terrace, north-west corner"},
            {"EDIT30", "+9"},   {"EDIT31", "00"}};
  }

  testing::FakePlatform platform;
  MemoryForm form{platform, nullptr};
  testing::TempDir dir{"quorvel-location"};
};

TEST_F(LocationTest, WorkedExampleFile) {
  std::string path = std::string(QUORVEL_SOURCE_DIR) + "/examples/home.ini";
  INILOAD(form, path);
  EXPECT_EQ(Boxes(), ExampleBoxes("40"));
  EXPECT_FALSE(IsOpen(1));
}

TEST_F(LocationTest, OptionalLastLinesSetTheAltitude) {
  struct Case {
    const char* name;
    std::size_t lines;     // how many lines of the example are kept
    const char* line15;    // replaces line 15 when not null
    const char* altitude;  // EDIT27 afterwards
  };
  // Expected values: the worked example file with its last lines cut or changed; the altitudes by
  // hand from the loader's rules.
  const std::vector<Case> cases = {
      {"all 15 lines", 15, nullptr, "40"},
      {"without line 15", 14, nullptr, "0"},
      {"without lines 14 and 15", 13, nullptr, "250"},  // kept as it was
      {"empty line 15", 15, "", ""},
      {"altitude with blanks and a unit", 15, "  1234.5 m  ", "1234.5 m"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    form.Control("EDIT27").text = "250";
    std::vector<std::string> lines(kExampleLines.begin(), kExampleLines.begin() + c.lines);
    if (c.line15) lines[14] = c.line15;
    std::string path = WriteLines("case.ini", lines);
    INILOAD(form, path);
    EXPECT_EQ(Boxes(), ExampleBoxes(c.altitude));
    EXPECT_FALSE(IsOpen(1));
  }
}

TEST_F(LocationTest, FieldAndLineRules) {
  // "+9:00": the colon separates two fields.
  std::vector<std::string> lines = kExampleLines;
  lines[5] = "+9:00";
  std::string path = WriteLines("zone.ini", lines);
  INILOAD(form, path);
  EXPECT_EQ(form.Text("EDIT30"), "+9");
  EXPECT_EQ(form.Text("EDIT31"), "00");

  // A comment with commas, colons and quotes, longer than the box's typing
  // limit, is copied whole and unchanged.
  const std::string comment =
      "Roof: \"north\" corner, 3rd floor, 'west' side; key at desk: ask for \"J, K\"";
  ASSERT_GT(comment.size(), 64u);
  lines = kExampleLines;
  lines[8] = comment;
  path = WriteLines("comment.ini", lines);
  INILOAD(form, path);
  EXPECT_EQ(form.Text("EDIT28"), comment);

  // West and south: negative values keep the sign in the degrees box.
  lines = kExampleLines;
  lines[3] = "New York, -73.9857, -0.25";
  path = WriteLines("west.ini", lines);
  INILOAD(form, path);
  EXPECT_EQ(form.Text("EDIT23"), "-73");
  EXPECT_EQ(form.Text("EDIT24"), "59.1");
  EXPECT_EQ(form.Text("EDIT25"), "-0");
  EXPECT_EQ(form.Text("EDIT26"), "15");
  EXPECT_EQ(form.Text("EDIT27"), "40");
}

// A line 8 with a third field: the whole-line read takes it as the comment,
// and every later line is read one line early (line 13 as the ignored number,
// line 14 as the altitude).
TEST_F(LocationTest, ThreeFieldsOnLineEight) {
  std::vector<std::string> lines = kExampleLines;
  lines[7] = "-,-,left over";
  for (int i = 9; i <= 12; ++i) lines[i] = "0";
  lines[13] = "7";
  std::string path = WriteLines("line8.ini", lines);
  INILOAD(form, path);
  EXPECT_EQ(form.Text("EDIT28"), "left over");
  EXPECT_EQ(form.Text("EDIT27"), "7");
  EXPECT_FALSE(IsOpen(1));
}

// Malformed files end in the field reader's run-time error; the boxes written
// before it keep their new texts, the others their old ones.
TEST_F(LocationTest, MalformedFilesEndInTheirErrors) {
  const std::map<std::string, std::string> before = Boxes();
  std::map<std::string, std::string> after_zone = before;
  for (const char* name : {"EDIT23", "EDIT24", "EDIT25", "EDIT26", "EDIT30", "EDIT31"})
    after_zone[name] = ExampleBoxes("40")[name];
  std::map<std::string, std::string> after_comment = after_zone;
  after_comment["EDIT28"] = "Roof terrace, north-west corner";

  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int error;
    std::map<std::string, std::string> boxes;
  };
  auto example_with = [](std::size_t index, const std::string& text) {
    std::vector<std::string> lines = kExampleLines;
    lines[index] = text;
    return lines;
  };
  // Expected values: the worked example file cut or spoiled line by line; errors and boxes by hand
  // from the loader's rules.
  const std::vector<Case> cases = {
      {"ends after line 11", {kExampleLines.begin(), kExampleLines.begin() + 11}, 54, after_comment},
      {"ends after line 5",
       {kExampleLines.begin(), kExampleLines.begin() + 5},
       54,
       [&] {
         auto b = after_zone;
         b["EDIT30"] = before.at("EDIT30");
         b["EDIT31"] = before.at("EDIT31");
         return b;
       }()},
      {"empty number on line 7", example_with(6, "-,,-"), 58, after_zone},
      {"text where line 2 needs a number", example_with(1, "0,x"), 58, before},
      {"empty line 14", example_with(13, ""), 58, after_comment},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& [name, text] : before) form.Control(name).text = text;
    std::string path = WriteLines("bad.ini", c.lines);
    EXPECT_EQ(testing::ErrorOf([&] { INILOAD(form, path); }), c.error);
    EXPECT_EQ(Boxes(), c.boxes);
    CloseFiles({});  // what the end of the program does
  }
}

TEST_F(LocationTest, ButtonShowsTheDialogAndLoadsTheChosenFile) {
  platform.dialog_answers.push_back(WriteLines("chosen.ini", kExampleLines));
  BUTTON5_ON(form);
  ASSERT_EQ(platform.open_dialogs.size(), 1u);
  const FileDialogOptions& o = platform.open_dialogs[0];
  EXPECT_EQ(o.title, "Load Location Data");
  EXPECT_EQ(o.initial_name, "*.ini");
  EXPECT_EQ(o.filter_label, "Location Data(*.ini)");
  EXPECT_EQ(o.filter_pattern, "*.ini");
  EXPECT_TRUE(o.must_exist);
  EXPECT_EQ(Boxes(), ExampleBoxes("40"));
}

TEST_F(LocationTest, CancelChangesNothing) {
  const std::map<std::string, std::string> before = Boxes();
  platform.dialog_answers.push_back(kCancelMarker);
  BUTTON5_ON(form);
  EXPECT_EQ(platform.open_dialogs.size(), 1u);
  EXPECT_EQ(Boxes(), before);
  EXPECT_FALSE(IsOpen(1));
}

}  // namespace
}  // namespace qv
