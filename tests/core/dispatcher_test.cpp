// A run-time error driven through the dispatcher: the report, the record,
// the files closed with their end-of-file mark, and the end of the program.
#include "form/events.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "form/memory_form.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_support.h"
#include "runtime/error_report.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "runtime/runtime_error.h"

namespace qv {
namespace {

using testing::ReadFile;

// What the event procedures below work on (a procedure is a plain function).
std::string g_output_path;
// Line of the statement expected to fail, set by the procedure just before it runs; 0 means that
// no procedure got that far.
unsigned g_fault_line = 0;
bool g_later_event_ran = false;

// Fails with file 1 still open and one complete line written, so closing the file is left to the
// error handling.
void WriteLineThenDivideByZero(Form&) {
  OpenForOutput(g_output_path, 1);
  WriteText(1, "first line", Ending::kLineEnd);
  // Volatile makes the compiler read the divisor at run time, so the division can't be folded away
  // beforehand.
  volatile float zero = 0.0f;
  // The + 1 counts on the division standing directly below; even a comment or blank line between
  // the two would make the expected line wrong.
  g_fault_line = __LINE__ + 1;
  float quotient = Store(W(1.0f) / W(zero));
  WriteText(1, "never written", Ending::kLineEnd);
  (void)quotient;
}

// Faults only when the output file is already there, so the test has to create it first.
void CreateExistingFile(Form&) {
  // As above, the failing call must stay on the very next line.
  g_fault_line = __LINE__ + 1;
  OpenForOutput(g_output_path, 1);
  WriteText(1, "never written", Ending::kLineEnd);
}

void LaterEvent(Form&) { g_later_event_ran = true; }

ControlState PushButton() {
  ControlState state;
  state.kind = ControlKind::kPushButton;
  return state;
}

// Static storage keeps the returned reference valid after the call.
const std::vector<ProcedureEntry>& Procedures() {
  static const std::vector<ProcedureEntry> table = {
      {"BUTTON3", EventKind::kOn, WriteLineThenDivideByZero},
      {"BUTTON4", EventKind::kOn, CreateExistingFile},
      {"BUTTON1", EventKind::kOn, LaterEvent},
  };
  return table;
}

class DispatcherTest : public ::testing::Test {
 protected:
  // The globals outlive a test, so each test starts by pointing them at its own directory and
  // clearing what the last one left.
  void SetUp() override {
    g_output_path = dir_.File("out.txt");
    g_fault_line = 0;
    g_later_event_ran = false;
    for (const char* button : {"BUTTON1", "BUTTON3", "BUTTON4"}) form_.Add(button, PushButton());
  }
  // Runs even when an assertion ended the test early; a close error is swallowed because an
  // exception leaving TearDown would itself count as a failure.
  void TearDown() override {
    try {
      CloseFiles({});
    } catch (const RuntimeError&) {
    }
  }

  testing::TempDir dir_{"quorvel-dispatch"};
  testing::ScopedEnvironment config_{"XDG_CONFIG_HOME", dir_.File("config")};
  testing::ScopedEnvironment state_{"XDG_STATE_HOME", dir_.File("state")};
  testing::FakePlatform platform_;
  EventQueue queue_;
  MemoryForm form_{platform_, &queue_};
};

TEST_F(DispatcherTest, DivisionByZeroIsReportedAndEndsTheProgram) {
  // Both events are queued before anything runs, so BUTTON1 is already waiting when BUTTON3 fails.
  Dispatcher dispatcher(queue_, Procedures());
  ASSERT_TRUE(queue_.Post("BUTTON3", EventKind::kOn));
  ASSERT_TRUE(queue_.Post("BUTTON1", EventKind::kOn));
  dispatcher.RunPending(form_);
  ASSERT_NE(g_fault_line, 0u);

  // Asserted rather than expected, because the next statement indexes the first message.
  ASSERT_EQ(platform_.messages.size(), 1u);
  const testing::ShownMessage& shown = platform_.messages[0];
  EXPECT_EQ(shown.caption, "quorvel.EXE");
  EXPECT_EQ(shown.text, "\r\ndispatcher_test.cpp [" + std::to_string(g_fault_line) +
                            "行]:エラー[11]\nDivision by zero");
  EXPECT_EQ(shown.icon, MessageIcon::kWarning);
  EXPECT_TRUE(shown.help_button);

  ASSERT_EQ(platform_.error_records.size(), 1u);
  const ErrorRecord& record = platform_.error_records[0];
  EXPECT_EQ(record.modl, "dispatcher_test.cpp");
  EXPECT_EQ(record.line, g_fault_line);
  EXPECT_EQ(record.code, 11u);
  EXPECT_EQ(record.func, static_cast<std::uint32_t>(Service::kNumeric));
  EXPECT_EQ(record.mode, "独立型");
  EXPECT_FALSE(record.rtl.empty());
  // Checks only the shape of the time: sscanf returns 6 when all six numbers were read.
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
  EXPECT_EQ(std::sscanf(record.time.c_str(), "%d/%d/%d %d:%d:%d", &year, &month, &day, &hour, &minute,
                        &second),
            6)
      << record.time;

  // The completed line is in the file, closed with its end-of-file mark.
  EXPECT_FALSE(IsOpen(1));
  EXPECT_EQ(ReadFile(g_output_path), "first line\r\n\x1A");

  EXPECT_TRUE(platform_.ended);
  EXPECT_TRUE(dispatcher.ended());
  EXPECT_FALSE(g_later_event_ran) << "nothing runs after the error";
  EXPECT_TRUE(queue_.empty());

  // Nor later: the program has ended.
  ASSERT_TRUE(queue_.Post("BUTTON1", EventKind::kOn));
  // The queue still accepts the event, but the ended dispatcher must not run its procedure.
  dispatcher.RunPending(form_);
  EXPECT_FALSE(g_later_event_ran);
  EXPECT_EQ(platform_.messages.size(), 1u);
}

TEST_F(DispatcherTest, ExistingOutputFileIsReportedAs64WithApiErr80) {
  // The temporary stream is destroyed at the end of this statement, so the file is written and
  // closed before the procedure tries to open it.
  std::ofstream(g_output_path, std::ios::binary) << "precious";
  Dispatcher dispatcher(queue_, Procedures());
  ASSERT_TRUE(queue_.Post("BUTTON4", EventKind::kOn));
  dispatcher.RunPending(form_);

  ASSERT_EQ(platform_.messages.size(), 1u);
  EXPECT_EQ(platform_.messages[0].text, "\r\ndispatcher_test.cpp [" + std::to_string(g_fault_line) +
                                            "行]:エラー[64]\nFile already exists");
  ASSERT_EQ(platform_.error_records.size(), 1u);
  EXPECT_EQ(platform_.error_records[0].code, 64u);
  EXPECT_EQ(platform_.error_records[0].line, g_fault_line);
  EXPECT_EQ(ReadErrorRecord()["APIERR"], "80");
  // The old content survives, so the refused open did not truncate the file.
  EXPECT_EQ(ReadFile(g_output_path), "precious");
  EXPECT_TRUE(platform_.ended);
}

// A platform whose message box, while shown, meets another error: through
// the dispatcher (an event queued meanwhile) and through a direct report.
class ReenteringPlatform : public testing::FakePlatform {
 public:
  // Set after construction, since the form needs the platform first; all three must be set before
  // the first message, as ShowMessage dereferences them.
  Form* form = nullptr;
  Dispatcher* dispatcher = nullptr;
  EventQueue* queue = nullptr;
  void ShowMessage(std::string_view caption, std::string_view text, MessageIcon icon,
                   bool help_button) override {
    // Recording first makes the count below work: the first message gives 1 and re-enters, a
    // nested one would give 2 and return.
    FakePlatform::ShowMessage(caption, text, icon, help_button);
    if (messages.size() > 1) return;  // re-enter once only, even when the guard fails
    queue->Post("BUTTON3", EventKind::kOn);
    dispatcher->RunPending(*form);
    // Goes round the dispatcher, so the report itself must also refuse to start a second time.
    ReportRuntimeError(*form, RuntimeError(6, 0, "other.cpp", 1));
  }
};

TEST_F(DispatcherTest, ErrorWhileTheReportIsShownChangesNothing) {
  ReenteringPlatform platform;
  MemoryForm form(platform, &queue_);
  form.Add("BUTTON3", PushButton());
  Dispatcher dispatcher(queue_, Procedures());
  platform.form = &form;
  platform.dispatcher = &dispatcher;
  platform.queue = &queue_;
  ASSERT_TRUE(queue_.Post("BUTTON3", EventKind::kOn));
  dispatcher.RunPending(form);

  ASSERT_EQ(platform.messages.size(), 1u);
  EXPECT_NE(platform.messages[0].text.find("エラー[11]"), std::string::npos);
  EXPECT_EQ(platform.error_records.size(), 1u);
  EXPECT_EQ(ReadFile(g_output_path), "first line\r\n\x1A");
  EXPECT_TRUE(platform.ended);
}

}  // namespace
}  // namespace qv
