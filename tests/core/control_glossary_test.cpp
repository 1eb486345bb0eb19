#include "form/control_glossary.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <set>
#include <string>

#include "form/control_table.h"
#include "form/events.h"
#include "form/memory_form.h"
#include "procedures/procedures.h"
#include "procedures/startup.h"
#include "tests/support/fake_platform.h"

namespace qv {
namespace {

TEST(ControlGlossary, HasOneEntryForEveryControlOfTheTableAndNoOther) {
  std::set<std::string> table;
  for (const ControlEntry& control : MainFormControls()) table.insert(control.name);
  std::map<std::string, int> entries;
  for (const GlossaryEntry& entry : ControlGlossary()) ++entries[entry.control];
  for (const std::string& name : table) EXPECT_EQ(entries[name], 1) << name;
  for (const auto& [name, count] : entries) EXPECT_TRUE(table.contains(name)) << "no control " << name;
  EXPECT_EQ(ControlGlossary().size(), MainFormControls().size());
}

// The names become the accessible names of the controls a user can reach, so
// two different controls must never share one.
TEST(ControlGlossary, EveryControlSaysWhatItIsAndNoTwoInputsShareAName) {
  std::map<std::string, std::string> named;  // what -> control
  for (const GlossaryEntry& entry : ControlGlossary()) {
    EXPECT_FALSE(entry.what.empty()) << entry.control;
    const ControlEntry* table_entry = FindControlEntry(entry.control);
    ASSERT_NE(table_entry, nullptr) << entry.control;
    if (table_entry->kind == ControlKind::kLabel) continue;
    const auto [at, fresh] = named.emplace(entry.what, entry.control);
    EXPECT_TRUE(fresh) << entry.control << " and " << at->second << " are both \"" << entry.what << "\"";
    // A text box says what it takes; a button or list says what it does or holds.
    if (table_entry->kind == ControlKind::kTextBox) {
      EXPECT_FALSE(entry.unit.empty()) << entry.control;
    }
  }
}

// Each tabulated box names the date of its screen row, whose date label stands
// at the same height: row r is TEXTr and EDIT(5r-4) ... EDIT(5r).
TEST(ControlGlossary, TabulatedBoxesNameTheDateOfTheirScreenRow) {
  std::map<int, std::string> date_by_top;  // table Top -> the date its label is for
  for (int r = 1; r <= 4; ++r) {
    const ControlEntry* label = FindControlEntry("TEXT" + std::to_string(r));
    date_by_top[label->top] = std::string(label->text).substr(std::string("UTC 0h, ").size());
  }
  for (int n = 1; n <= 20; ++n) {
    const std::string box = "EDIT" + std::to_string(n);
    const std::string date = date_by_top.at(FindControlEntry(box)->top);
    const std::string what = FindGlossaryEntry(box)->what;
    ASSERT_GE(what.size(), date.size()) << box;
    EXPECT_EQ(what.substr(what.size() - date.size() - 2), ", " + date) << box;
  }
  EXPECT_EQ(FindGlossaryEntry("EDIT2")->what, "Right ascension, minutes of time, the Previous Date");
  EXPECT_EQ(FindGlossaryEntry("EDIT19")->what, "Declination, arc minutes, the Third Date");
  EXPECT_EQ(FindGlossaryEntry("EDIT10")->what, "Distance, the Date");
}

// A label describes one control: the input next to it in its screen row, with
// no other input between them; a caption stands in front of it.  Labels that
// head several controls describe none.
TEST(ControlGlossary, LabelsDescribeTheInputBesideThem) {
  int described = 0, captions = 0;
  for (const GlossaryEntry& entry : ControlGlossary()) {
    EXPECT_TRUE(!entry.caption || !entry.describes.empty()) << entry.control;
    if (entry.describes.empty()) continue;
    ++described;
    const ControlEntry* label = FindControlEntry(entry.control);
    const ControlEntry* input = FindControlEntry(entry.describes);
    ASSERT_NE(input, nullptr) << entry.control << " describes " << entry.describes;
    ASSERT_EQ(label->kind, ControlKind::kLabel) << entry.control;
    ASSERT_NE(input->kind, ControlKind::kLabel) << entry.control;
    EXPECT_EQ(label->top, input->top) << entry.control;
    const int from = std::min(label->left, input->left), to = std::max(label->left, input->left);
    for (const ControlEntry& other : MainFormControls()) {
      if (other.kind == ControlKind::kLabel || &other == input || other.top != label->top) continue;
      EXPECT_FALSE(other.left > from && other.left < to)
          << other.name << " stands between " << entry.control << " and " << entry.describes;
    }
    if (entry.caption) {
      ++captions;
      EXPECT_LT(label->left, input->left) << entry.control;
    }
  }
  EXPECT_EQ(captions, 6);
  // The unit labels of the four rows and of the place of view, and the labels
  // of the year and day, the radius, the interval, the step, the file name and the comment.
  EXPECT_EQ(described, 20 + 8 + 2 + 2 + 2 + 2 + 1 + 1);
  for (const char* heading : {"TEXT1", "TEXT5", "TEXT30", "TEXT35", "TEXT38", "TEXT50"})
    EXPECT_EQ(FindGlossaryEntry(heading)->describes, "") << heading;
}

// What the glossary says a fixed star does not use is exactly what choosing
// "Fixed Star" disables.
TEST(ControlGlossary, SaysUnusedForAFixedStarExactlyWhereFixedStarDisables) {
  testing::FakePlatform platform;
  EventQueue queue;
  MemoryForm form(platform, &queue);
  AddMainFormControls(form);
  StartUp(form);
  RADIO3_ON(form);
  int disabled = 0;
  for (const GlossaryEntry& entry : ControlGlossary()) {
    const std::string text = GlossaryDescription(entry);
    bool says_unused = false;
    for (const char* phrase :
         {"Not used for a fixed star", "Greyed out for a fixed star", "Disabled for a fixed star"})
      says_unused = says_unused || text.find(phrase) != std::string::npos;
    EXPECT_EQ(says_unused, !form.IsEnabled(entry.control)) << entry.control << ": " << text;
    disabled += !form.IsEnabled(entry.control);
  }
  EXPECT_EQ(disabled, 12 + 16 + 16);
}

TEST(ControlGlossary, DescriptionsAddTheTypingRuleOfTheControlTable) {
  struct Case {
    const char* control;
    const char* typing;  // nullptr: no rule is said
  };
  const Case cases[] = {
      {"EDIT1", "Digits only, at most 2 characters."},  // right ascension hours
      {"EDIT3", "At most 3 characters."},               // declination degrees take a sign
      {"EDIT29", "At most 128 characters."},
      {"EDIT25", nullptr},  // 32767: no limit a user meets
      {"COMBO1", nullptr},
  };
  for (const Case& c : cases) {
    const GlossaryEntry& entry = *FindGlossaryEntry(c.control);
    const std::string text = GlossaryDescription(entry);
    EXPECT_EQ(text.find(entry.unit), 0u) << c.control;
    EXPECT_NE(text.find(entry.hint), std::string::npos) << c.control;
    if (c.typing) {
      EXPECT_NE(text.find(c.typing), std::string::npos) << c.control << ": " << text;
    } else {
      EXPECT_EQ(text.find("characters"), std::string::npos) << c.control << ": " << text;
      EXPECT_EQ(text.find("Digits"), std::string::npos) << c.control << ": " << text;
    }
  }
}

}  // namespace
}  // namespace qv
