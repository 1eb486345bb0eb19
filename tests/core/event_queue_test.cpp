/*
 * Checks that queued form events run one at a time, in the order they were posted. Tests post to
 * the queue, RunPending takes the events out and calls the matching probe procedure, and the
 * probes log to a shared trace. The form holds the same queue, so a text set by a probe posts a
 * further event behind those already waiting.
 */
#include "form/events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/control_table.h"
#include "form/memory_form.h"
#include "tests/support/fake_platform.h"

namespace qv {
namespace {

// What the probe procedures saw, in the order they ran.
std::vector<std::string> g_trace;
// Procedures receive only the form, so a probe reaches the dispatcher through this pointer; SetUp
// must set it before events run.
Dispatcher* g_dispatcher = nullptr;

void SetsAText(Form& form) {
  g_trace.push_back("BUTTON1_ON begins");
  form.SetText("EDIT21", "10");
  // A call from inside a procedure (a signal of the toolkit) returns at once.
  g_dispatcher->RunPending(form);
  g_trace.push_back("BUTTON1_ON ends");
}

void SeesTheText(Form& form) { g_trace.push_back("EDIT21_CHANGE sees " + form.Text("EDIT21")); }

void Counts(Form&) { g_trace.push_back("BUTTON2_ON"); }

const std::vector<ProcedureEntry> kProbeTable{
    {"BUTTON1", EventKind::kOn, SetsAText},
    {"EDIT21", EventKind::kChange, SeesTheText},
    {"BUTTON2", EventKind::kOn, Counts},
};

struct EventQueueTest : ::testing::Test {
  // form and dispatcher are built from the members above them, so this order must stay.
  testing::FakePlatform platform;
  EventQueue queue;
  MemoryForm form{platform, &queue};
  Dispatcher dispatcher{queue, kProbeTable};
  void SetUp() override {
    AddMainFormControls(form);
    g_trace.clear();
    g_dispatcher = &dispatcher;
  }
};

TEST_F(EventQueueTest, AChangeRaisedInsideAProcedureRunsAfterIt) {
  queue.Post("BUTTON1", EventKind::kOn);
  queue.Post("BUTTON2", EventKind::kOn);
  dispatcher.RunPending(form);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"BUTTON1_ON begins", "BUTTON1_ON ends", "BUTTON2_ON",
                                               "EDIT21_CHANGE sees 10"}));
  EXPECT_TRUE(queue.empty());
}

TEST_F(EventQueueTest, EventsWithoutAProcedureDoNothing) {
  queue.Post("CHECK1", EventKind::kOn);
  // BUTTON2 is in the table, but only for kOn: name and kind must both match.
  queue.Post("BUTTON2", EventKind::kChange);
  queue.Post("BUTTON2", EventKind::kOn);
  dispatcher.RunPending(form);
  EXPECT_EQ(g_trace, (std::vector<std::string>{"BUTTON2_ON"}));
}

TEST_F(EventQueueTest, TheSixtyFifthPendingEventIsDropped) {
  for (int i = 0; i < 64; ++i) EXPECT_TRUE(queue.Post("BUTTON2", EventKind::kOn)) << i;
  // The refused event is the new one, so the 64 already waiting still run.
  EXPECT_FALSE(queue.Post("BUTTON1", EventKind::kOn));
  EXPECT_EQ(queue.size(), 64u);
  dispatcher.RunPending(form);
  EXPECT_EQ(g_trace, std::vector<std::string>(64, "BUTTON2_ON"));
  // Taking one frees a place again.
  EXPECT_TRUE(queue.Post("BUTTON1", EventKind::kOn));
}

}  // namespace
}  // namespace qv
