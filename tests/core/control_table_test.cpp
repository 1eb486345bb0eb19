#include "form/control_table.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "tests/support/fake_platform.h"

namespace qv {
namespace {

TEST(ControlTable, HoldsEveryControlOnceWithOrdersOneTo106) {
  std::set<std::string> names;
  std::set<int> orders;
  std::map<ControlKind, int> kinds;
  for (const ControlEntry& control : MainFormControls()) {
    // insert reports false in second when the value is already there, so a repeated name or order
    // fails here with its own message.
    EXPECT_TRUE(names.insert(control.name).second) << "duplicate " << control.name;
    EXPECT_TRUE(orders.insert(control.order).second) << "duplicate order " << control.order;
    ++kinds[control.kind];
  }
  // The set is sorted, so its ends are the lowest and highest order. The kind counts below add up
  // to 106 (54 + 33 + 10 + 2 + 2 + 5), and 106 different orders from 1 to 106 leave no gap.
  EXPECT_EQ(*orders.begin(), 1);
  EXPECT_EQ(*orders.rbegin(), 106);
  EXPECT_EQ(kinds[ControlKind::kLabel], 54);
  EXPECT_EQ(kinds[ControlKind::kTextBox], 33);
  EXPECT_EQ(kinds[ControlKind::kRadioButton], 10);
  EXPECT_EQ(kinds[ControlKind::kCheckBox], 2);
  EXPECT_EQ(kinds[ControlKind::kDropDownList], 2);
  EXPECT_EQ(kinds[ControlKind::kPushButton], 5);
}

TEST(ControlTable, NamesFollowTheNumberingOfEachKind) {
  // Text boxes 1-21 and 23-34 (no EDIT22), labels 1-54, radio buttons 1-10.
  for (int n = 1; n <= 34; ++n) {
    const ControlEntry* control = FindControlEntry("EDIT" + std::to_string(n));
    if (n == 22) {
      EXPECT_EQ(control, nullptr);
    } else {
      // Must be an ASSERT: the next line dereferences the pointer, which is null for a name the
      // table lacks.
      ASSERT_NE(control, nullptr) << "EDIT" << n;
      EXPECT_EQ(control->kind, ControlKind::kTextBox) << "EDIT" << n;
    }
  }
  for (int n = 1; n <= 54; ++n) {
    const ControlEntry* control = FindControlEntry("TEXT" + std::to_string(n));
    ASSERT_NE(control, nullptr) << "TEXT" << n;
    EXPECT_EQ(control->kind, ControlKind::kLabel) << "TEXT" << n;
  }
  for (int n = 1; n <= 10; ++n) {
    const ControlEntry* control = FindControlEntry("RADIO" + std::to_string(n));
    ASSERT_NE(control, nullptr) << "RADIO" << n;
    EXPECT_EQ(control->kind, ControlKind::kRadioButton) << "RADIO" << n;
  }
}

TEST(ControlTable, ControlsStayInsideTheirReachAndOnlyTextBoxesHaveTypingLimits) {
  const WindowSettings& window = MainFormWindow();
  int right = 0, bottom = 0;
  for (const ControlEntry& control : MainFormControls()) {
    right = std::max(right, control.left + control.width);
    // A drop-down list counts towards the right edge but not the bottom, so controls_bottom has to
    // be kept without its height.
    if (control.kind != ControlKind::kDropDownList)
      bottom = std::max(bottom, control.top + control.height);
    // Comparing two conditions tests both directions: a text box must have a positive limit, and a
    // control of another kind must not. The next line ties drop-down lists to exactly 12 items in
    // the same way.
    EXPECT_EQ(control.kind == ControlKind::kTextBox, control.typing_limit > 0) << control.name;
    EXPECT_EQ(control.kind == ControlKind::kDropDownList, control.items.size() == 12) << control.name;
    if (control.digits_only()) {
      EXPECT_EQ(control.kind, ControlKind::kTextBox) << control.name;
    }
  }
  // Equality, not an upper bound: moving or resizing the outermost control means updating the
  // window settings too.
  EXPECT_EQ(right, window.controls_right);
  EXPECT_EQ(bottom, window.controls_bottom);
}

// Groups run in Order from a button that starts a group up to the next control
// that starts one (EDIT1, Order 12, ends the last group); one button on in each.
TEST(ControlTable, RadioButtonsFormThreeGroupsWithOneButtonOnEach) {
  std::vector<std::vector<std::string>> groups;
  std::vector<int> on_count;
  for (const ControlEntry* control : MainFormControlsInOrder()) {
    if (control->kind != ControlKind::kRadioButton) continue;
    if (control->starts_group()) {
      groups.emplace_back();
      on_count.push_back(0);
    }
    ASSERT_FALSE(groups.empty()) << control->name << " before any group";
    groups.back().push_back(control->name);
    on_count.back() += control->on_at_start();
  }
  const std::vector<std::vector<std::string>> expected{{"RADIO1", "RADIO2", "RADIO3", "RADIO7"},
                                                       {"RADIO4", "RADIO5", "RADIO6"},
                                                       {"RADIO8", "RADIO9", "RADIO10"}};
  EXPECT_EQ(groups, expected);
  EXPECT_EQ(on_count, (std::vector<int>{1, 1, 1}));
  EXPECT_EQ(FindControlEntry("EDIT1")->order, 12);
  EXPECT_EQ(FindControlEntry("RADIO10")->order, 11);
  // RadioGroupOf, which the player's clicks and the form writer use, gives the
  // same groups from any member; nothing for a control that is no radio button.
  for (const std::vector<std::string>& group : expected)
    for (const std::string& member : group) {
      std::vector<std::string> found;
      for (const ControlEntry* button : RadioGroupOf(member)) found.push_back(button->name);
      EXPECT_EQ(found, group) << member;
    }
  EXPECT_TRUE(RadioGroupOf("EDIT1").empty());
  EXPECT_TRUE(RadioGroupOf("CHECK1").empty());
  EXPECT_TRUE(RadioGroupOf("NOSUCH").empty());
}

TEST(ControlTable, MemoryFormStartsInTheWindowsOpeningState) {
  testing::FakePlatform platform;
  MemoryForm form(platform, nullptr);
  AddMainFormControls(form);
  for (const ControlEntry& control : MainFormControls()) {
    ASSERT_TRUE(form.Has(control.name)) << control.name;
    const ControlState& c = form.Control(control.name);
    EXPECT_EQ(c.kind, control.kind) << control.name;
    EXPECT_TRUE(c.enabled) << control.name;
    EXPECT_EQ(c.on, control.on_at_start()) << control.name;
    EXPECT_EQ(c.font_face, "Arial") << control.name;
    // The text comparison leaves out drop-down lists; their contents are checked by item below.
    if (control.kind != ControlKind::kDropDownList) {
      EXPECT_EQ(c.text, control.text) << control.name;
    }
  }
  // -1 means nothing is selected yet. Item indexes start at 0, so index 11 is the twelfth and last
  // month.
  EXPECT_EQ(form.SelectedIndex("COMBO1"), -1);
  EXPECT_EQ(form.ItemText("COMBO1", 11), "Dec");
  EXPECT_EQ(form.ItemText("COMBO2", 5), "10");
  EXPECT_EQ(form.Text("EDIT34"), "1737");
  EXPECT_EQ(form.Text("TEXT1"), "UTC 0h, the Previous Date");
  EXPECT_EQ(form.State("RADIO6"), 1.0f);
  EXPECT_EQ(form.State("RADIO5"), 0.0f);
  EXPECT_EQ(form.State("CHECK1"), 1.0f);
  EXPECT_EQ(FindControlEntry("EDIT29")->point_size(), 12);
  EXPECT_EQ(FindControlEntry("EDIT28")->point_size(), 12);
  EXPECT_EQ(FindControlEntry("EDIT27")->point_size(), 11);
}

}  // namespace
}  // namespace qv
