/*
 * Checks the state a form is in once StartUp has run on it, and the two lists StartUp depends on:
 * the names of the controls it refers to and the installed font families. The form tests fill a
 * MemoryForm from the main control table, call StartUp and read back selections, texts and font
 * faces. The order matters, because StartUp throws when a control it refers to has not been added.
 * The list tests need no form and pin down order, duplicates and length limits.
 */
#include "procedures/startup.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "form/control_table.h"
#include "form/events.h"
#include "form/font_families.h"
#include "form/memory_form.h"
#include "astro/shared_constants.h"
#include "tests/support/fake_platform.h"
#include "runtime/runtime_error.h"

namespace qv {
namespace {

// The form is built from the platform and the queue's address, so both must be declared before it.
// StartUp is left to each test, since some tests prepare something first.
struct StartUpTest : ::testing::Test {
  testing::FakePlatform platform;
  EventQueue queue;
  MemoryForm form{platform, &queue};
  void SetUp() override { AddMainFormControls(form); }
};

TEST_F(StartUpTest, LeavesTheFormInItsFirstEventState) {
  StartUp(form);
  EXPECT_EQ(form.SelectedIndex("COMBO1"), 11);
  // Indexes count from 0, so December is 11. Index and text are checked separately because they
  // can differ: in COMBO2 index 5 shows "10".
  EXPECT_EQ(form.Text("COMBO1"), "Dec");
  EXPECT_EQ(form.SelectedIndex("COMBO2"), 5);
  EXPECT_EQ(form.Text("COMBO2"), "10");
  // Selecting from the program raises nothing: the labels keep the table's texts.
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(form.Text("TEXT1"), "UTC 0h, the Previous Date");
  EXPECT_EQ(form.Text("TEXT2"), "UTC 0h, the Date");
  EXPECT_EQ(form.Text("TEXT3"), "UTC 0h, the Next Date");
  EXPECT_EQ(form.Text("TEXT4"), "UTC 0h, the Third Date");
  for (const ControlEntry& control : MainFormControls()) {
    const ControlState& c = form.Control(control.name);
    EXPECT_TRUE(c.enabled) << control.name;
    EXPECT_EQ(c.on, control.on_at_start()) << control.name;
    // Drop-down lists are left out because StartUp selects an entry in them, which changes their
    // text from the one in the table.
    if (control.kind != ControlKind::kDropDownList) {
      EXPECT_EQ(c.text, control.text) << control.name;
    }
  }
  // The constants are set (the refraction table now in degrees).
  EXPECT_FLOAT_EQ(Shared().refraction[0], 0.58944446f);
  EXPECT_EQ(Shared().moon_radius, 1737.0f);
}

// The window's toolkit may leave a sticky flag set before start-up runs.
TEST_F(StartUpTest, IgnoresFaultFlagsLeftByTheToolkit) {
  // Being volatile, the operands make the division happen at run time; folded by the compiler, it
  // would leave no flag for StartUp to meet.
  volatile float zero = 0.0f;
  volatile float invalid = zero / zero;  // sets the invalid-operation flag
  (void)invalid;
  EXPECT_NO_THROW(StartUp(form));
  EXPECT_EQ(form.SelectedIndex("COMBO1"), 11);
}

TEST_F(StartUpTest, CommentFieldsTakeTheFaceOnlyWhenItIsInstalledWithExactCase) {
  struct Case {
    const char* what;
    std::vector<std::string> families;
    std::string expected_face;
  };
  // Exactly 128 names, "Face 1000" to "Face 1127". With the wanted face appended it is the 129th
  // reported and falls outside the limit; put in front, it is the first and pushes out "Face 1127"
  // instead.
  std::vector<std::string> many;
  for (int i = 0; i < 128; ++i) many.push_back("Face " + std::to_string(1000 + i));
  std::vector<std::string> many_then_gothic = many;
  many_then_gothic.push_back("MS UI Gothic");
  std::vector<std::string> gothic_then_many{"MS UI Gothic"};
  gothic_then_many.insert(gothic_then_many.end(), many.begin(), many.end());
  const std::vector<Case> cases{
      {"absent", {"Arial", "DejaVu Sans", "Liberation Sans"}, "Arial"},
      {"installed", {"Zapf", "MS UI Gothic", "Arial", "MS Gothic"}, "MS UI Gothic"},
      {"only in another case", {"Arial", "ms ui gothic"}, "Arial"},
      // The first spelling reported is the one listed; the exact one is lost.
      {"two spellings, other first", {"MS UI GOTHIC", "MS UI Gothic"}, "Arial"},
      {"two spellings, exact first", {"MS UI Gothic", "ms ui gothic"}, "MS UI Gothic"},
      {"beyond the first 128 families", many_then_gothic, "Arial"},
      {"among the first 128 families", gothic_then_many, "MS UI Gothic"},
      {"no families at all", {}, "Arial"},
  };
  for (const Case& c : cases) {
    testing::FakePlatform fonts;
    fonts.font_families = c.families;
    MemoryForm fresh(fonts, nullptr);
    AddMainFormControls(fresh);
    StartUp(fresh);
    // EDIT28 and EDIT29 are the fields that may change face. EDIT27 is the control sample: it must
    // keep "Arial" even when the other two switch.
    EXPECT_EQ(fresh.Control("EDIT28").font_face, c.expected_face) << c.what;
    EXPECT_EQ(fresh.Control("EDIT29").font_face, c.expected_face) << c.what;
    EXPECT_EQ(fresh.Control("EDIT27").font_face, "Arial") << c.what;
  }
}

TEST_F(StartUpTest, AMissingReferencedControlIsAProgrammingError) {
  // The first and last names of ReferencedControls are among the three, so a check that stops
  // early or starts late would be noticed.
  for (const char* missing : {"EDIT32", "RADIO10", "TEXT27"}) {
    MemoryForm partial(platform, nullptr);
    for (const ControlEntry& control : MainFormControls())
      if (std::string(control.name) != missing) {
        // Kind and list items are carried over, so that the lists StartUp selects from still have
        // their entries and the missing name is what makes it throw.
        ControlState state;
        state.kind = control.kind;
        state.items.assign(control.items.begin(), control.items.end());
        partial.Add(control.name, state);
      }
    EXPECT_THROW(StartUp(partial), std::invalid_argument) << missing;
  }
}

TEST(ReferencedControls, AreSeventyFourDistinctControlsOfTheTable) {
  std::set<std::string> seen;
  for (const char* name : ReferencedControls()) {
    EXPECT_NE(FindControlEntry(name), nullptr) << name;
    // insert reports false in second for a name already in the set, so a duplicate is named here
    // instead of merely lowering the count below.
    EXPECT_TRUE(seen.insert(name).second) << name;
  }
  EXPECT_EQ(seen.size(), 74u);
  EXPECT_STREQ(ReferencedControls().front(), "EDIT32");
  EXPECT_STREQ(ReferencedControls().back(), "RADIO10");
}

TEST(FontFamilyList, WalksTheFamiliesSortedWithoutRegardToCase) {
  const FontFamilyList list({"zeta", "Alpha", "beta", "ALPHA", "Gamma", "alpha"});
  EXPECT_EQ(list.names(), (std::vector<std::string>{"Alpha", "beta", "Gamma", "zeta"}));
  std::vector<std::string> walked;
  // An empty string both starts the walk and ends it. Each name returned is the key for the next
  // step, so the walk ends only because names differing in case were merged.
  for (std::string f = list.Next(""); !f.empty(); f = list.Next(f)) walked.push_back(f);
  EXPECT_EQ(walked, list.names());
  EXPECT_EQ(list.Next("zeta"), "");     // after the last one
  EXPECT_EQ(list.Next("Unknown"), "");  // a name not in the list
  EXPECT_EQ(list.Next("BETA"), "Gamma");
  EXPECT_EQ(FontFamilyList({}).Next(""), "");
}

TEST(FontFamilyList, KeepsTheFirst128NamesEachCutTo31Characters) {
  std::vector<std::string> reported;
  for (int i = 0; i < 200; ++i) reported.push_back("F" + std::to_string(1000 - i));
  const FontFamilyList list(reported);
  ASSERT_EQ(list.names().size(), 128u);
  // The first 128 reported are F1000 down to F873, sorted as texts.
  EXPECT_EQ(list.names().front(), "F1000");
  // Compared as text, '1' comes before '8', so F1000 precedes F873 although its number is larger.
  EXPECT_EQ(list.names()[1], "F873");
  EXPECT_EQ(list.names().back(), "F999");

  const std::string long_name(40, 'x');
  const std::string japanese = "\xE3\x81\x82";  // one three-byte character
  std::string long_japanese;
  for (int i = 0; i < 35; ++i) long_japanese += japanese;
  const FontFamilyList cut({long_name, long_japanese});
  ASSERT_EQ(cut.names().size(), 2u);
  EXPECT_EQ(cut.names()[0], std::string(31, 'x'));
  // The limit counts characters, not bytes: 35 characters of three bytes are cut to 31, which is
  // 93 bytes.
  EXPECT_EQ(cut.names()[1].size(), 31u * 3);  // 31 whole characters, none split
}

}  // namespace
}  // namespace qv
