// Nothing hangs and nothing is lost: input files that have no writer, date
// shifts too long for a single, a disk that fills up during a run, and a run
// stopped by a signal (or killed) part of the way through.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "astro/calendar.h"
#include "astro/shared_constants.h"
#include "batch/batch_session.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "runtime/runtime_error.h"
#include "tests/support/example_form.h"
#include "tests/support/test_support.h"

extern char** environ;

namespace qv {
namespace {

namespace fs = std::filesystem;
using testing::ErrorOf;
using testing::ReadFile;

// The largest run the form allows (a planet, interval 99 days, every
// minute: 142,560 data lines) as an action file writing `output_file`.
std::string LargestRun(const std::string& output_file) {
  return testing::ExampleActions(testing::kLargestRun, output_file);
}

bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Each test runs in a fresh working folder with its own error record.
class Reliability : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetFpu();
    SetSharedConstants();
  }
  void TearDown() override { CloseFiles({}); }

  // Plays `actions` through quorvel-batch's own entry point, in this process.
  int Play(const std::string& actions, std::string* err = nullptr) {
    std::ofstream("actions.txt", std::ios::binary) << actions;
    std::ostringstream out, errors;
    const int code = BatchMain({"actions.txt"}, out, errors);
    if (err) *err = errors.str();
    return code;
  }

  testing::TempDir dir_{"quorvel-reliability"};
  testing::ScopedEnvironment config_{"XDG_CONFIG_HOME", (dir_.path() / "config").string()};
  testing::ScopedEnvironment state_{"XDG_STATE_HOME", (dir_.path() / "state").string()};
  testing::ScopedCurrentPath cwd_{dir_.path()};
};

// ---- Input files that have no writer ----------------------------------

// A FIFO with no writer opens at once and reads as empty; before, open(2)
// waited for a writer.  If the open still blocks, the test opens the FIFO for
// writing itself so that it fails instead of hanging.
TEST_F(Reliability, AFifoOpensForInputWithoutWaitingAndReadsAsEmpty) {
  ASSERT_EQ(::mkfifo("pipe.ini", 0600), 0) << std::strerror(errno);
  auto open = std::async(std::launch::async, [] {
    OpenForInput("pipe.ini", 1);
    return AtEnd(1);
  });
  if (open.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
    const int writer = ::open("pipe.ini", O_WRONLY);
    open.wait();
    ::close(writer);
    FAIL() << "opening a FIFO for input waited for a writer";
  }
  EXPECT_EQ(open.get(), -1);
  CloseFiles({1});
}

// "Load Location File" on a FIFO ends through the loader's numbered error
// (54: input past the end), as the window does, instead of a refusal.
TEST_F(Reliability, LoadingAFifoEndsInTheLoadersError) {
  ASSERT_EQ(::mkfifo("pipe.ini", 0600), 0) << std::strerror(errno);
  std::string err;
  EXPECT_EQ(Play("click BUTTON5 pipe.ini\n", &err), kBatchRuntimeError) << err;
  EXPECT_NE(err.find("[54]"), std::string::npos) << err;
}

// A folder is still refused: the open dialog cannot choose one.
TEST_F(Reliability, TheOpenDialogCannotChooseAFolder) {
  fs::create_directory("site.ini");
  std::string err;
  EXPECT_EQ(Play("click BUTTON5 site.ini\n", &err), kBatchBadActions);
  EXPECT_NE(err.find("it is a folder"), std::string::npos) << err;
}

// ---- Date shifts beyond what a single counts ----------------------------

// The month-by-month walk, as the date shift does it without whole-cycle
// steps: the reference for long shifts.
void PlainWalk(float& year, float& month, float& day, float step) {
  const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  auto length = [&](float y, float m) {
    const int index = static_cast<int>(m);
    return lengths[index] + (index == 1 && static_cast<long>(y) % 4 == 0 ? 1 : 0);
  };
  if (step == 0) return;
  day += step;
  if (step < 0) {
    while (day < 1) {
      month -= 1;
      if (month == -1) {
        year -= 1;
        month = 11;
      }
      day += static_cast<float>(length(year, month));
    }
    return;
  }
  while (day > static_cast<float>(length(year, month))) {
    day -= static_cast<float>(length(year, month));
    month += 1;
    if (month == 12) {
      year += 1;
      month = 0;
    }
  }
}

TEST_F(Reliability, LongDateShiftsAgreeWithTheMonthByMonthWalk) {
  struct Case {
    float year, month, day, step;
  };
  const std::vector<Case> cases = {
      {2008, 11, 31, 1},      {2008, 11, 31, 1523},     {2008, 11, 31, 1524},
      {2008, 1, 29, 1461},    {2008, 1, 29, -1461},     {2009, 0, 1, -1524},
      {2008, 11, 40, 100000}, {2000, 1, 1, 4166666},    {2000, 5, 15, -4166666},
      {-3, 1, 28, 2922},      {1999, 11, 31, 16777000}, {2008, 11, 31, -16777000},
      {2100, 1, 28, 1},       {2100, 2, 1, -1},         {4000000, 6, 10, 9999999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.year << "/" << c.month << "/" << c.day << " + " << c.step);
    float year = c.year, month = c.month, day = c.day, step = c.step;
    float y = c.year, m = c.month, d = c.day;
    DATECUL(year, month, day, step);
    PlainWalk(y, m, d, c.step);
    EXPECT_EQ(year, y);
    EXPECT_EQ(month, m);
    EXPECT_EQ(day, d);
    EXPECT_EQ(step, c.step);
  }
}

// A day that would pass 2^24 is an overflow (6); 2^24 itself still shifts.
TEST_F(Reliability, AShiftBeyondWhatASingleCountsIsAnOverflow) {
  for (float step : {16777300.0f, -16777300.0f, 3.75e8f, 1e30f, -1e30f}) {
    SCOPED_TRACE(step);
    float year = 2008, month = 11, day = 31;
    EXPECT_EQ(ErrorOf([&] { DATECUL(year, month, day, step); }), 6);
  }
  float year = 2008, month = 11, day = 0, step = 16777216;
  EXPECT_EQ(ErrorOf([&] { DATECUL(year, month, day, step); }), 0);
}

// A huge time zone, typed (EDIT30 takes "9e9") or loaded from a location file
// ("1e30"), ends the run with error 6 at its first stamp: the header lines
// stay, the file ends with its mark.  Before, the stamp's date shift walked
// for ever.  "4e8" hours (16.7 million days) is still a shift a single
// counts: the run completes.
TEST_F(Reliability, AHugeTimeZoneEndsTheRunPromptly) {
  const std::string star = "click RADIO3\nEDIT6 = 6\nEDIT7 = 45\nEDIT8 = -16\nEDIT9 = 43\n";
  std::string err;
  EXPECT_EQ(Play(star + "EDIT30 = 9e9\nEDIT29 = typed.txt\nclick BUTTON3\n", &err), kBatchRuntimeError);
  EXPECT_NE(err.find("[6]"), std::string::npos) << err;
  const std::string typed = ReadFile("typed.txt");
  EXPECT_EQ(std::count(typed.begin(), typed.end(), '\n'), 2) << typed;
  EXPECT_TRUE(EndsWith(typed, "\r\n\x1a"));

  std::ofstream("far.ini", std::ios::binary) << "0,0\r\n0,0\r\n0,0\r\nFar,135,35\r\n-,-\r\n1e30,00\r\n-,"
                                                "0,-\r\n-,-\r\nfar\r\n-\r\n-\r\n-\r\n-\r\n";
  EXPECT_EQ(Play(star + "click BUTTON5 far.ini\nEDIT29 = loaded.txt\nclick BUTTON3\n", &err),
            kBatchRuntimeError);
  EXPECT_NE(err.find("[6]"), std::string::npos) << err;
  EXPECT_TRUE(EndsWith(ReadFile("loaded.txt"), "\r\n\x1a"));

  EXPECT_EQ(Play(star + "EDIT30 = 4e8\nEDIT29 = far.txt\nclick BUTTON3\n", &err), kBatchOk) << err;
  EXPECT_TRUE(EndsWith(ReadFile("far.txt"), "\r\n\x1a"));
}

// ---- A disk that fills up -------------------------------------------------

// The largest run into a 64 KiB file system: error 67 as before, and the file
// is cut back to its last complete line, then marked.
TEST_F(Reliability, AFullDiskLeavesTheFileAtItsLastCompleteLineWithItsMark) {
  fs::create_directory("small");
  if (::mount("tmpfs", "small", "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here: " << std::strerror(errno);
  struct Unmount {
    ~Unmount() { ::umount2("small", MNT_DETACH); }
  } unmount;
  std::string err;
  EXPECT_EQ(Play(LargestRun("small/planet.txt"), &err), kBatchRuntimeError);
  EXPECT_NE(err.find("[67]"), std::string::npos) << err;
  const std::string bytes = ReadFile("small/planet.txt");
  ASSERT_GT(bytes.size(), 1000u);
  EXPECT_TRUE(EndsWith(bytes, "\r\n\x1a")) << bytes.substr(bytes.size() - 80);
  EXPECT_EQ(bytes.find('\x1a'), bytes.size() - 1);
  // Every line before the mark is a whole data line.
  std::istringstream lines(bytes.substr(0, bytes.size() - 1));
  int count = 0;
  for (std::string line; std::getline(lines, line); ++count) {
    ASSERT_TRUE(EndsWith(line, "\r")) << "line " << count + 1 << ": " << line;
    if (count >= 2) {
      ASSERT_NE(line.find(",Elev"), std::string::npos) << line;
    }
  }
  EXPECT_GT(count, 100);
}

// ---- A run stopped part of the way through ---------------------------------

// quorvel-batch on the largest run, in a child process working in `folder`.
pid_t StartLargestRun(const fs::path& folder) {
  std::ofstream(folder / "actions.txt", std::ios::binary) << LargestRun("planet.txt");
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  const std::string actions = (folder / "actions.txt").string();
  const std::string program = QUORVEL_BATCH_PROGRAM;
  char* argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(actions.c_str()), nullptr};
  const fs::path old = fs::current_path();
  fs::current_path(folder);
  pid_t pid = -1;
  const int spawned = ::posix_spawn(&pid, program.c_str(), &files, nullptr, argv, environ);
  fs::current_path(old);
  posix_spawn_file_actions_destroy(&files);
  return spawned == 0 ? pid : -1;
}

// Waits until the child's output file holds some lines, then stops the child
// where it is (SIGSTOP), so that the signal under test arrives in the middle
// of the run however fast the run is.  False when the run ended first.
bool StopInTheMiddle(pid_t pid, const fs::path& file) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  std::error_code ec;
  while (std::chrono::steady_clock::now() < deadline) {
    if (fs::file_size(file, ec) > 0 && !ec) {
      ::kill(pid, SIGSTOP);
      int status = 0;
      return ::waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

class StoppedRun : public Reliability {
 protected:
  // The whole largest run's file, written once for the comparisons.
  static const std::string& FullRun() {
    static const std::string bytes = [] {
      testing::TempDir folder("quorvel-full");
      const pid_t pid = StartLargestRun(folder.path());
      int status = 0;
      if (pid > 0) ::waitpid(pid, &status, 0);
      return ReadFile(folder.path() / "planet.txt");
    }();
    return bytes;
  }

  // The file of a stopped run holds the first lines of the whole run, whole.
  static void ExpectWholeFirstLines(const std::string& lines) {
    const std::string& full = FullRun();
    ASSERT_GT(full.size(), 10'000'000u);
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(EndsWith(lines, "\r\n")) << lines.substr(lines.size() > 80 ? lines.size() - 80 : 0);
    EXPECT_LT(lines.size(), full.size());
    EXPECT_EQ(full.compare(0, lines.size(), lines), 0) << "not the first lines of the run";
  }
};

// SIGINT, SIGTERM and SIGHUP: the lines done so far reach the file, the mark
// follows, and the program ends with 128 + the signal's number.
TEST_F(StoppedRun, AStopSignalKeepsTheLinesDoneAndEndsWithTheConventionalStatus) {
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(::strsignal(signal_number));
    testing::TempDir folder("quorvel-signal");
    const pid_t pid = StartLargestRun(folder.path());
    ASSERT_GT(pid, 0);
    const bool stopped = StopInTheMiddle(pid, folder.path() / "planet.txt");
    if (stopped) {
      ::kill(pid, signal_number);
      ::kill(pid, SIGCONT);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(stopped) << "the run ended before the signal";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal_number);
    const std::string bytes = ReadFile(folder.path() / "planet.txt");
    ASSERT_TRUE(EndsWith(bytes, "\x1a"));
    ExpectWholeFirstLines(bytes.substr(0, bytes.size() - 1));
  }
}

// SIGKILL cannot be caught: what reached the file is whole lines only.
TEST_F(StoppedRun, AKilledRunLeavesWholeLines) {
  testing::TempDir folder("quorvel-kill");
  const pid_t pid = StartLargestRun(folder.path());
  ASSERT_GT(pid, 0);
  const bool stopped = StopInTheMiddle(pid, folder.path() / "planet.txt");
  ::kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(stopped) << "the run ended before the signal";
  ExpectWholeFirstLines(ReadFile(folder.path() / "planet.txt"));
}

}  // namespace
}  // namespace qv
