/*
 * Checks what choosing a target kind does to the form: which controls are switched on or off,
 * which texts are written, and in what order. One test passes each procedure a form that logs
 * changing calls and forwards them to a MemoryForm, then compares the log with a sequence built by
 * hand. The others call the procedures on the MemoryForm directly and look at kept or replaced
 * texts and at the change events queued. Tests with several procedures run them on one form, so
 * each starts from the state the previous one left.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/control_table.h"
#include "form/events.h"
#include "form/memory_form.h"
#include "procedures/procedures.h"
#include "astro/shared_constants.h"
#include "procedures/startup.h"
#include "tests/support/fake_platform.h"

namespace qv {
namespace {

// Passes every operation to a MemoryForm and logs the ones that change it.
class LoggingForm : public Form {
 public:
  // Keeps a reference to the inner form without owning it, so that form must outlive this one.
  explicit LoggingForm(MemoryForm& inner) : inner_(inner) {}
  std::vector<std::string> log;

  std::string Text(std::string_view c) const override { return inner_.Text(c); }
  void SetText(std::string_view c, std::string_view t) override {
    // The entry is added before the call is forwarded and whether or not the value differs, so the
    // log shows calls made, not changes that resulted. Enabling a control that is already enabled
    // still counts.
    log.push_back("text " + std::string(c) + "=" + std::string(t));
    inner_.SetText(c, t);
  }
  void SetEnabled(std::string_view c, bool on) override {
    log.push_back((on ? "enable " : "disable ") + std::string(c));
    inner_.SetEnabled(c, on);
  }
  bool IsEnabled(std::string_view c) const override { return inner_.IsEnabled(c); }
  float State(std::string_view c) const override { return inner_.State(c); }
  int SelectedIndex(std::string_view c) const override { return inner_.SelectedIndex(c); }
  void SetSelectedIndex(std::string_view c, int i) override {
    // The selected index is not logged, just the control. The expected sequences hold no select or
    // face entry, so one such call is enough to make the comparison fail.
    log.push_back("select " + std::string(c));
    inner_.SetSelectedIndex(c, i);
  }
  std::string ItemText(std::string_view c, int i) const override { return inner_.ItemText(c, i); }
  void SetFontFace(std::string_view c, std::string_view f) override {
    log.push_back("face " + std::string(c));
    inner_.SetFontFace(c, f);
  }
  Platform& platform() override { return inner_.platform(); }

 private:
  MemoryForm& inner_;
};

// The expected sequence of operations of one target-kind procedure.
std::vector<std::string> ExpectedSequence(bool on, const char* unit, const char* interval,
                                          const char* radius) {
  // One verb serves the whole sequence, because a procedure switches its block of controls
  // entirely on or entirely off. With a unit and a radius there are 50 operations: 26 switches, 4
  // units, 2 for EDIT21, 2 for EDIT34 and 16 switches. Without them, as for the fixed star, 45
  // remain.
  const std::string verb = on ? "enable " : "disable ";
  std::vector<std::string> ops;
  for (const char* c :
       {"BUTTON1", "BUTTON2", "TEXT28", "TEXT29", "TEXT52", "TEXT53", "TEXT1",  "TEXT3",  "TEXT4",
        "TEXT7",   "TEXT8",   "TEXT9",  "TEXT10", "TEXT11", "TEXT12", "TEXT17", "TEXT18", "TEXT19",
        "TEXT20",  "TEXT21",  "TEXT22", "TEXT23", "TEXT24", "TEXT25", "TEXT26", "TEXT27"})
    ops.push_back(verb + c);
  // A null unit means that no unit label is written at all, which differs from writing an empty
  // text.
  if (unit)
    for (const char* c : {"TEXT12", "TEXT17", "TEXT22", "TEXT27"})
      ops.push_back(std::string("text ") + c + "=" + unit);
  ops.push_back(verb + "EDIT21");
  // The interval is written in both cases, after the switch, so for a fixed star EDIT21 receives
  // its text when already disabled.
  ops.push_back(std::string("text EDIT21=") + interval);
  ops.push_back(verb + "EDIT34");
  if (radius) ops.push_back(std::string("text EDIT34=") + radius);
  for (const char* c : {"EDIT1", "EDIT2", "EDIT3", "EDIT4", "EDIT5", "EDIT10", "EDIT11", "EDIT12",
                        "EDIT13", "EDIT14", "EDIT15", "EDIT16", "EDIT17", "EDIT18", "EDIT19", "EDIT20"})
    ops.push_back(verb + c);
  return ops;
}

// The controls a fixed star disables.
const std::vector<std::string>& DataBlock() {
  // Built once, on first use. It holds the same 44 controls that ExpectedSequence switches, so a
  // control added to one must be added to the other.
  static const std::vector<std::string> kControls = [] {
    std::vector<std::string> v{"BUTTON1", "BUTTON2", "TEXT28", "TEXT29", "TEXT52", "TEXT53",
                               "TEXT1",   "TEXT3",   "TEXT4",  "TEXT7",  "EDIT21", "EDIT34"};
    for (int n = 8; n <= 12; ++n) v.push_back("TEXT" + std::to_string(n));
    for (int n = 17; n <= 27; ++n) v.push_back("TEXT" + std::to_string(n));
    // EDIT6 to EDIT9 are skipped because they stay in use for a fixed star; 16 of the 20 fields
    // remain.
    for (int n = 1; n <= 20; ++n)
      if (n < 6 || n > 9) v.push_back("EDIT" + std::to_string(n));
    return v;
  }();
  return kControls;
}

// Members are built in the order declared, and each needs the ones above it: the form takes the
// platform and queue, and the logging form wraps the form. SetUp works on the inner form, so the
// log starts empty.
struct TargetKindTest : ::testing::Test {
  testing::FakePlatform platform;
  EventQueue queue;
  MemoryForm form{platform, &queue};
  LoggingForm logged{form};
  void SetUp() override {
    AddMainFormControls(form);
    StartUp(form);
  }
};

TEST_F(TargetKindTest, EachProcedureWorksThroughTheSameControlsInTheSameOrder) {
  struct Case {
    const char* name;
    void (*procedure)(Form&);
    bool on;
    const char* unit;
    const char* interval;
    const char* radius;
  };
  // Expected values: worked examples: the units, intervals and radii each target kind puts in the
  // form.
  const Case cases[] = {
      {"Moon", RADIO1_ON, true, "km", "1", " 1737"},
      {"Sun", RADIO2_ON, true, "AU", "1", " 696000"},
      {"Planet", RADIO7_ON, true, "AU", "10", "3397"},
      {"Fixed Star", RADIO3_ON, false, nullptr, "1", nullptr},
  };
  for (const Case& c : cases) {
    // Entries of the previous case must go, as the form and its log are shared by the four cases.
    // The fixed star comes last, so it has to disable controls that the planet left enabled and
    // bring the interval from "10" back to "1".
    logged.log.clear();
    c.procedure(logged);
    EXPECT_EQ(logged.log, ExpectedSequence(c.on, c.unit, c.interval, c.radius)) << c.name;
    for (const std::string& control : DataBlock())
      EXPECT_EQ(form.IsEnabled(control), c.on) << c.name << " " << control;
    EXPECT_EQ(form.Text("EDIT21"), c.interval) << c.name;
  }
}

TEST_F(TargetKindTest, FixedStarKeepsTypedValuesAndTheDateRowInUse) {
  form.SetText("EDIT34", "12345");
  form.SetText("EDIT5", "384400");
  form.SetText("EDIT21", "3");
  form.SetText("TEXT12", "AU");
  // The texts typed above queue events of their own. Clearing them leaves just those raised by the
  // procedure, which the size check below relies on.
  queue.Clear();
  RADIO3_ON(form);
  EXPECT_EQ(form.Text("EDIT34"), "12345");
  EXPECT_EQ(form.Text("EDIT5"), "384400");
  EXPECT_EQ(form.Text("TEXT12"), "AU");
  EXPECT_EQ(form.Text("EDIT21"), "1");
  EXPECT_FALSE(form.IsEnabled("EDIT21"));
  for (const char* used :
       {"EDIT6", "EDIT7", "EDIT8", "EDIT9", "TEXT13", "TEXT14", "TEXT15", "TEXT16", "TEXT2", "TEXT5",
        "TEXT6", "EDIT32", "COMBO1", "EDIT33", "RADIO1", "BUTTON3", "BUTTON4", "BUTTON5", "EDIT29"})
    EXPECT_TRUE(form.IsEnabled(used)) << used;
  // Only EDIT21's text changed: its change event is the one queued.
  ASSERT_EQ(queue.size(), 1u);
  // Take removes the event it returns, so the queue is empty after this.
  EXPECT_EQ(queue.Take()->control, "EDIT21");

  // Fixed Star, then Moon or Sun: every control comes back, with the kind's texts.
  RADIO1_ON(form);
  for (const std::string& control : DataBlock()) EXPECT_TRUE(form.IsEnabled(control)) << control;
  for (const char* unit : {"TEXT12", "TEXT17", "TEXT22", "TEXT27"}) EXPECT_EQ(form.Text(unit), "km");
  EXPECT_EQ(form.Text("EDIT34"), " 1737");
  EXPECT_EQ(form.Text("EDIT5"), "384400");
  RADIO3_ON(form);
  RADIO2_ON(form);
  // Going through the fixed star again shows that the Sun also brings back a disabled block, and
  // that its unit and radius replace those the Moon left.
  for (const std::string& control : DataBlock()) EXPECT_TRUE(form.IsEnabled(control)) << control;
  for (const char* unit : {"TEXT12", "TEXT17", "TEXT22", "TEXT27"}) EXPECT_EQ(form.Text(unit), "AU");
  EXPECT_EQ(form.Text("EDIT34"), " 696000");
  EXPECT_EQ(form.Text("EDIT21"), "1");
}

TEST_F(TargetKindTest, MoonAgainDiscardsTypedIntervalAndRadius) {
  form.SetText("EDIT21", "7");
  form.SetText("EDIT34", "2000");
  queue.Clear();
  RADIO1_ON(form);
  EXPECT_EQ(form.Text("EDIT21"), "1");
  EXPECT_EQ(form.Text("EDIT34"), " 1737");
  // Both typed values differ from the ones written ("7" to "1", "2000" to " 1737"), so each raises
  // one event, in the order of writing. The unit labels written in the same call add none.
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue.Take()->control, "EDIT21");
  EXPECT_EQ(queue.Take()->control, "EDIT34");
}

}  // namespace
}  // namespace qv
