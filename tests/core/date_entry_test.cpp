// Date entry and stepping at form level: the Date row, the four date labels
// and the four tabulated rows, driven through the event queue as the window
// drives them.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "form/control_table.h"
#include "form/events.h"
#include "form/memory_form.h"
#include "procedures/procedures.h"
#include "procedures/startup.h"
#include "tests/support/example_form.h"
#include "tests/support/fake_platform.h"

namespace qv {
namespace {

using Labels = std::array<std::string, 4>;

// The procedures of the Date row only; the program's full table lives with
// the window.
const std::vector<ProcedureEntry>& DateProcedures() {
  static const std::vector<ProcedureEntry> table = {
      {"EDIT32", EventKind::kChange, EDIT32_CHANGE}, {"COMBO1", EventKind::kChange, COMBO1_CHANGE},
      {"EDIT33", EventKind::kChange, EDIT33_CHANGE}, {"EDIT21", EventKind::kChange, EDIT21_CHANGE},
      {"BUTTON1", EventKind::kOn, BUTTON1_ON},       {"BUTTON2", EventKind::kOn, BUTTON2_ON},
  };
  return table;
}

class DateEntryTest : public ::testing::Test {
 protected:
  // MAINFORM as it stands at the first event: all 106 controls, start-up
  // done (the month list on "Dec").
  void SetUp() override {
    AddMainFormControls(form);
    StartUp(form);
    queue.Clear();
  }

  // The user's typing, set without raising events (as if typed before).
  void Enter(const char* year, int month, const char* day, const char* interval) {
    form.Control("EDIT32").text = year;
    form.Control("COMBO1").selected = month;
    form.Control("EDIT33").text = day;
    form.Control("EDIT21").text = interval;
  }

  // Distinct texts in every box of the four rows: "r<row>b<box>".
  void FillRows() {
    for (int row = 1; row <= 4; ++row)
      for (int b = 1; b <= 5; ++b)
        form.Control(testing::RowBox(row - 1, b - 1)).text =
            "r" + std::to_string(row) + "b" + std::to_string(b);
  }
  std::string RowText(int row) const {
    std::string s;
    for (int b = 1; b <= 5; ++b) s += form.Text(testing::RowBox(row - 1, b - 1)) + "|";
    return s;
  }
  static std::string FilledRow(int row) {
    std::string s;
    for (int b = 1; b <= 5; ++b) s += "r" + std::to_string(row) + "b" + std::to_string(b) + "|";
    return s;
  }

  // A user action: its event, then every event it raised, one at a time.
  void Raise(const char* control, EventKind kind) {
    queue.Post(control, kind);
    dispatcher.RunPending(form);
  }

  Labels CurrentLabels() const {
    return {form.Text("TEXT1"), form.Text("TEXT2"), form.Text("TEXT3"), form.Text("TEXT4")};
  }

  // The pending events that have a procedure, in queue order.
  std::vector<std::string> PendingHandled() {
    std::vector<std::string> names;
    EventQueue copy = queue;
    while (auto e = copy.Take())
      if (FindProcedure(DateProcedures(), e->control, e->kind)) names.push_back(e->control);
    return names;
  }

  testing::FakePlatform platform;
  EventQueue queue;
  MemoryForm form{platform, &queue};
  Dispatcher dispatcher{queue, DateProcedures()};
};

TEST_F(DateEntryTest, StepsMoveDateRowsAndLabels) {
  struct Case {
    const char* name;
    const char* year;
    int month;
    const char* day;
    const char* interval;
    bool forward;
    const char* new_year;
    int new_month;
    const char* new_day;
    Labels labels;
  };
  // Expected values: independent reference: the calendar and the label rule applied by hand to each
  // step.
  const std::vector<Case> cases = {
      {"year end forward",
       "2008",
       11,
       "31",
       "1",
       true,
       "2009",
       0,
       "1",
       {"UTC 0h, 2008/Dec/31st", "UTC 0h, 2009/Jan/01st", "UTC 0h, 2009/Jan/02nd",
        "UTC 0h, 2009/Jan/03rd"}},
      {"leap day back",
       "2008",
       2,
       "1",
       "1",
       false,
       "2008",
       1,
       "29",
       {"UTC 0h, 2008/Feb/28th", "UTC 0h, 2008/Feb/29th", "UTC 0h, 2008/Mar/01st",
        "UTC 0h, 2008/Mar/02nd"}},
      {"interval 7 back over the year end",
       "2009",
       0,
       "1",
       "7",
       false,
       "2008",
       11,
       "25",
       {"UTC 0h, 2008/Dec/18th", "UTC 0h, 2008/Dec/25th", "UTC 0h, 2009/Jan/01st",
        "UTC 0h, 2009/Jan/08th"}},
      {"interval 0 forward",
       "2008",
       11,
       "31",
       "0",
       true,
       "2008",
       11,
       "31",
       {"UTC 0h, 2008/Dec/31st", "UTC 0h, 2008/Dec/31st", "UTC 0h, 2008/Dec/31st",
        "UTC 0h, 2008/Dec/31st"}},
      {"interval 0 back",
       "2008",
       11,
       "31",
       "0",
       false,
       "2008",
       11,
       "31",
       {"UTC 0h, 2008/Dec/31st", "UTC 0h, 2008/Dec/31st", "UTC 0h, 2008/Dec/31st",
        "UTC 0h, 2008/Dec/31st"}},
      {"empty interval forward",
       "2008",
       11,
       "31",
       "",
       true,
       "2008",
       11,
       "31",
       {"UTC 0h, 2008/Dec/31st", "UTC 0h, 2008/Dec/31st", "UTC 0h, 2008/Dec/31st",
        "UTC 0h, 2008/Dec/31st"}},
      {"day 0 forward",
       "2008",
       11,
       "0",
       "1",
       true,
       "2008",
       11,
       "1",
       {"UTC 0h, 2008/Nov/30th", "UTC 0h, 2008/Dec/01st", "UTC 0h, 2008/Dec/02nd",
        "UTC 0h, 2008/Dec/03rd"}},
      {"day 40 back",
       "2008",
       11,
       "40",
       "1",
       false,
       "2008",
       11,
       "39",
       {"UTC 0h, 2008/Dec/38th", "UTC 0h, 2009/Jan/08th", "UTC 0h, 2009/Jan/09th",
        "UTC 0h, 2009/Jan/10th"}},
      {"negative year keeps its sign",
       "-1000",
       11,
       "31",
       "1",
       true,
       "-999",
       0,
       "1",
       {"UTC 0h, -1000/Dec/31st", "UTC 0h, -999/Jan/01st", "UTC 0h, -999/Jan/02nd",
        "UTC 0h, -999/Jan/03rd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Enter(c.year, c.month, c.day, c.interval);
    FillRows();
    Raise(c.forward ? "BUTTON1" : "BUTTON2", EventKind::kOn);
    EXPECT_EQ(form.Text("EDIT32"), c.new_year);
    EXPECT_EQ(form.SelectedIndex("COMBO1"), c.new_month);
    EXPECT_EQ(form.Text("EDIT33"), c.new_day);
    EXPECT_EQ(form.Text("EDIT21"), c.interval);
    EXPECT_EQ(CurrentLabels(), c.labels);
    if (c.forward) {
      for (int row = 1; row <= 3; ++row) EXPECT_EQ(RowText(row), FilledRow(row + 1)) << "row " << row;
      EXPECT_EQ(RowText(4), "|||||");
    } else {
      EXPECT_EQ(RowText(1), "|||||");
      for (int row = 2; row <= 4; ++row) EXPECT_EQ(RowText(row), FilledRow(row - 1)) << "row " << row;
    }
  }
}

// Writing the Date back raises the change events of the year and day boxes,
// which run after the button's procedure and relabel from the new texts; the
// program's own month selection raises nothing.
TEST_F(DateEntryTest, WriteBackRaisesChangeEventsAfterTheProcedure) {
  Enter("2008", 11, "31", "1");
  BUTTON1_ON(form);
  EXPECT_EQ(PendingHandled(), (std::vector<std::string>{"EDIT32", "EDIT33"}));
  const Labels stepped = CurrentLabels();
  for (int k = 1; k <= 4; ++k) form.Control("TEXT" + std::to_string(k)).text = "stale";
  dispatcher.RunPending(form);
  EXPECT_TRUE(queue.empty());
  EXPECT_EQ(CurrentLabels(), stepped);

  // Only a box whose text changes raises its event: here the year stays.
  Enter("2008", 2, "1", "1");
  BUTTON2_ON(form);
  EXPECT_EQ(PendingHandled(), (std::vector<std::string>{"EDIT33"}));
  queue.Clear();
}

// Stepping forward then back restores the Date and the labels; the rows come
// back shifted by one (the dropped row is gone).
TEST_F(DateEntryTest, ForwardThenBackRestoresTheDate) {
  Enter("2008", 1, "28", "30");
  Raise("EDIT21", EventKind::kChange);
  const Labels before = CurrentLabels();
  Raise("BUTTON1", EventKind::kOn);
  EXPECT_EQ(form.Text("EDIT32"), "2008");
  EXPECT_EQ(form.SelectedIndex("COMBO1"), 2);
  EXPECT_EQ(form.Text("EDIT33"), "29");
  Raise("BUTTON2", EventKind::kOn);
  EXPECT_EQ(form.Text("EDIT33"), "28");
  EXPECT_EQ(form.SelectedIndex("COMBO1"), 1);
  EXPECT_EQ(CurrentLabels(), before);
}

TEST_F(DateEntryTest, ChangesRelabelAtOnce) {
  EXPECT_EQ(form.Text("TEXT2"), "UTC 0h, the Date");  // captions until the first relabel

  // Choosing a month.
  form.Control("COMBO1").selected = 6;
  Raise("COMBO1", EventKind::kChange);
  EXPECT_EQ(CurrentLabels(), (Labels{"UTC 0h, 2008/Jul/30th", "UTC 0h, 2008/Jul/31st",
                                     "UTC 0h, 2008/Aug/01st", "UTC 0h, 2008/Aug/02nd"}));

  // A new interval gives the new spacing.
  form.SetText("EDIT21", "10");
  dispatcher.RunPending(form);
  EXPECT_EQ(CurrentLabels(), (Labels{"UTC 0h, 2008/Jul/21st", "UTC 0h, 2008/Jul/31st",
                                     "UTC 0h, 2008/Aug/10th", "UTC 0h, 2008/Aug/20th"}));

  // A new day.
  form.SetText("EDIT33", "1");
  dispatcher.RunPending(form);
  EXPECT_EQ(form.Text("TEXT2"), "UTC 0h, 2008/Jul/01st");

  // An empty interval box reads as 0: four equal labels.
  form.SetText("EDIT21", "");
  dispatcher.RunPending(form);
  EXPECT_EQ(CurrentLabels(), (Labels{"UTC 0h, 2008/Jul/01st", "UTC 0h, 2008/Jul/01st",
                                     "UTC 0h, 2008/Jul/01st", "UTC 0h, 2008/Jul/01st"}));

  // An empty year box gives the year text 0.
  form.SetText("EDIT32", "");
  dispatcher.RunPending(form);
  EXPECT_EQ(form.Text("TEXT1"), "UTC 0h, 0/Jul/01st");
}

// Typing 2009 into an empty year box relabels on every keystroke; the labels
// always follow the text typed so far.
TEST_F(DateEntryTest, TypingTheYearRelabelsOnEveryCharacter) {
  struct Step {
    const char* text;
    const char* date_label;
  };
  // Expected values: independent reference: the label of each year typed so far, by hand.
  const Step steps[] = {{"2", "UTC 0h, 2/Dec/31st"},
                        {"20", "UTC 0h, 20/Dec/31st"},
                        {"200", "UTC 0h, 200/Dec/31st"},
                        {"2009", "UTC 0h, 2009/Dec/31st"}};
  form.Control("EDIT32").text = "";
  for (const Step& s : steps) {
    form.SetText("EDIT32", s.text);
    ASSERT_EQ(queue.size(), 1u) << s.text;
    dispatcher.RunPending(form);
    EXPECT_EQ(form.Text("TEXT2"), s.date_label) << s.text;
  }
}

}  // namespace
}  // namespace qv
