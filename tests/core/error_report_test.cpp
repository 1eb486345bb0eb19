// The report line, the per-user error record and the translation of system
// failures into run-time error numbers.
#include "runtime/error_report.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// Points XDG_STATE_HOME and XDG_CONFIG_HOME into a temporary folder; they
// and HOME are put back afterwards.
class ErrorRecordTest : public ::testing::Test {
 protected:
  testing::TempDir dir_{"quorvel-record"};
  testing::ScopedEnvironment state_{"XDG_STATE_HOME", dir_.File("state")};
  testing::ScopedEnvironment config_{"XDG_CONFIG_HOME", dir_.File("config")};
  testing::ScopedEnvironment home_{"HOME"};
};

// "yyyy/mm/dd hh:mm:ss" with two-digit fields after the year.
bool LooksLikeStamp(const std::string& text) {
  // A 'd' stands for a digit; a slash, a blank or a colon must match itself. The sscanf call
  // further down also accepts one-digit fields such as 2024/3/5, which this shape refuses.
  const std::string shape = "dddd/dd/dd dd:dd:dd";
  if (text.size() != shape.size()) return false;
  for (std::size_t i = 0; i < shape.size(); ++i) {
    // isdigit is undefined for negative values other than EOF, and a plain char may be signed,
    // hence the cast.
    bool digit = std::isdigit(static_cast<unsigned char>(text[i])) != 0;
    if (shape[i] == 'd' ? !digit : text[i] != shape[i]) return false;
  }
  return true;
}

TEST(ReportLine, Format) {
  EXPECT_EQ(ReportLine(RuntimeError(11, 0, "M", 745)), "\r\nM [745行]:エラー[11]");
  EXPECT_EQ(ReportLine(RuntimeError(64, 0, "output_run.cpp", 3)), "\r\noutput_run.cpp [3行]:エラー[64]");
}

TEST(ErrorMessages, EveryNumberThatCanOccurHasAText) {
  for (int number : {5,  6,  7,  9,  11, 13, 15, 27, 28, 50, 51, 52, 54, 55,
                     57, 58, 59, 60, 61, 63, 64, 66, 67, 71, 72, 73, 75, 89}) {
    std::optional<std::string> text = ErrorMessageText(number);
    ASSERT_TRUE(text.has_value()) << "error " << number;
    EXPECT_FALSE(text->empty()) << "error " << number;
  }
  EXPECT_EQ(ErrorMessageText(11), "Division by zero");
  EXPECT_EQ(ErrorMessageText(64), "File already exists");
  EXPECT_FALSE(ErrorMessageText(0).has_value());
  EXPECT_FALSE(ErrorMessageText(1).has_value());
}

TEST(ErrorRecord, MadeFromTheError) {
  std::time_t before = std::time(nullptr);
  // 0x0305 is split into its bytes: the high one, 3, becomes func and the low one, 5, becomes
  // info.
  ErrorRecord record = MakeErrorRecord(RuntimeError(58, 0x0305, "location_loader.cpp", 120));
  std::time_t after = std::time(nullptr);
  EXPECT_EQ(record.modl, "location_loader.cpp");
  EXPECT_EQ(record.line, 120u);
  EXPECT_EQ(record.code, 58u);
  EXPECT_EQ(record.func, 3u);
  EXPECT_EQ(record.info, 5u);
  EXPECT_EQ(record.mode, "独立型");
  EXPECT_FALSE(record.rtl.empty());
  // "%d/%02d/%02d %02d:%02d:%02d", local time, taken between the two clocks.
  std::tm local{};
  // Catches a character left after the seconds: sscanf would then return 7 instead of the expected
  // 6.
  char rest = 0;
  ASSERT_EQ(std::sscanf(record.time.c_str(), "%d/%d/%d %d:%d:%d%c", &local.tm_year, &local.tm_mon,
                        &local.tm_mday, &local.tm_hour, &local.tm_min, &local.tm_sec, &rest),
            6)
      << record.time;
  EXPECT_TRUE(LooksLikeStamp(record.time)) << record.time;
  // std::tm counts years from 1900 and months from 0, so 2024/03 becomes 124 and 2.
  local.tm_year -= 1900;
  local.tm_mon -= 1;
  // A negative tm_isdst lets mktime work out whether summer time applies; the zero from the
  // initialisation would claim standard time.
  local.tm_isdst = -1;
  std::time_t stamp = std::mktime(&local);
  // Both clocks and the stamp count whole seconds, so a record made within the same second as
  // either clock compares equal; the bounds are therefore inclusive.
  EXPECT_GE(stamp, before);
  EXPECT_LE(stamp, after);
}

// The record is state (what a session leaves for the next), not configuration.
TEST_F(ErrorRecordTest, PathFollowsXdgThenHome) {
  EXPECT_EQ(ErrorRecordPath(), (dir_.path() / "state" / "quorvel" / "error-record").string());
  EXPECT_EQ(OldErrorRecordPath(), (dir_.path() / "config" / "quorvel" / "error-record").string());
  EXPECT_EQ(UserConfigFolder(), (dir_.path() / "config" / "quorvel").string());
  ::setenv("HOME", (dir_.path() / "home").c_str(), 1);
  ::setenv("XDG_STATE_HOME", "relative/ignored", 1);
  ::setenv("XDG_CONFIG_HOME", "relative/ignored", 1);
  EXPECT_EQ(ErrorRecordPath(),
            (dir_.path() / "home" / ".local" / "state" / "quorvel" / "error-record").string());
  EXPECT_EQ(UserConfigFolder(), (dir_.path() / "home" / ".config" / "quorvel").string());
  ::unsetenv("XDG_STATE_HOME");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(ErrorRecordPath(),
            (dir_.path() / "home" / ".local" / "state" / "quorvel" / "error-record").string());
  EXPECT_EQ(OldErrorRecordPath(),
            (dir_.path() / "home" / ".config" / "quorvel" / "error-record").string());
}

TEST_F(ErrorRecordTest, WrittenAsNameValueLinesKeepingApiErr) {
  ASSERT_TRUE(WriteApiError(80));
  ErrorRecord record = MakeErrorRecord(RuntimeError(64, 0x0706, "output_run.cpp", 412));
  ASSERT_TRUE(WriteErrorRecord(record));
  const std::string content = testing::ReadFile(ErrorRecordPath());
  // 0x0706 appears as FUNC=7 and INFO=6. TIME and RTL are taken from the record because the test
  // has no fixed value for them; the order of the names and the kept APIERR line are compared
  // exactly.
  EXPECT_EQ(content, "MODL=output_run.cpp\nLINE=412\nCODE=64\nFUNC=7\nINFO=6\nTIME=" + record.time +
                         "\nMODE=独立型\nRTL=" + record.rtl + "\nAPIERR=80\n");

  // A later error overwrites the values; a later translation only APIERR.
  ASSERT_TRUE(WriteErrorRecord(MakeErrorRecord(RuntimeError(11, 0x0102, "x.cpp", 9))));
  ASSERT_TRUE(WriteApiError(2));
  auto values = ReadErrorRecord();
  EXPECT_EQ(values["MODL"], "x.cpp");
  EXPECT_EQ(values["LINE"], "9");
  EXPECT_EQ(values["CODE"], "11");
  EXPECT_EQ(values["APIERR"], "2");
  EXPECT_EQ(values.size(), 9u);
  // Replaced by rename: no temporary file is left beside the record.
  int entries = 0;
  for (const auto& entry : fs::directory_iterator(fs::path(ErrorRecordPath()).parent_path())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(entries, 1);
}

// What sits at the record's name is never followed, opened or copied: a link
// (in or out of the folder), a FIFO (no writer: no wait) or a link to an
// endless device is replaced by a private regular file holding only the
// record's own values; the folder is made 0700 and the record 0600.
TEST_F(ErrorRecordTest, EntryAtTheNameIsReplacedNotFollowed) {
  const fs::path folder = fs::path(ErrorRecordPath()).parent_path();
  fs::create_directories(folder);
  ::chmod(folder.c_str(), 0755);  // as an older version made it
  testing::TempDir outside{"quorvel-outside"};
  const std::string secret = "PASSWORD=hunter2\nAPIERR=5\nMODL=theirs\n";
  outside.Write("secrets.env", secret);
  outside.Write("inside-target", secret);
  const bool devices = ::mknod(outside.File("zero").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
  struct Entry {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  const std::vector<Entry> entries = {
      {"a link out of the folder",
       [&](const std::string& at) { fs::create_symlink(outside.File("secrets.env"), at); }},
      {"a link to a missing file",
       [&](const std::string& at) { fs::create_symlink(outside.File("none"), at); }},
      {"a FIFO", [](const std::string& at) { ::mkfifo(at.c_str(), 0666); }},
      {"a link to an endless device",
       [&](const std::string& at) { fs::create_symlink(outside.File("zero"), at); }},
  };
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.what);
    if (!devices && std::string(entry.what).find("device") != std::string::npos) continue;
    fs::remove(ErrorRecordPath());
    entry.make(ErrorRecordPath());
    ASSERT_TRUE(WriteErrorRecord(MakeErrorRecord(RuntimeError(64, 0x0706, "output_run.cpp", 412))));
    struct stat status {};
    ASSERT_EQ(::lstat(ErrorRecordPath().c_str(), &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    const auto values = ReadErrorRecord();
    EXPECT_EQ(values.size(), 8u) << testing::ReadFile(ErrorRecordPath());
    EXPECT_EQ(values.count("PASSWORD"), 0u);
    EXPECT_EQ(values.count("APIERR"), 0u);
    EXPECT_EQ(values.at("MODL"), "output_run.cpp");
  }
  EXPECT_EQ(testing::ReadFile(outside.File("secrets.env")), secret);
  EXPECT_FALSE(fs::exists(outside.File("none")));
  struct stat status {};
  ASSERT_EQ(::stat(folder.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0700u);
  // Names the record never has are not kept from the program's own file either.
  std::ofstream(ErrorRecordPath(), std::ios::binary | std::ios::trunc) << "APIERR=80\nTOKEN=abc\n";
  ASSERT_TRUE(WriteErrorRecord(MakeErrorRecord(RuntimeError(5, 0, "m", 1))));
  EXPECT_EQ(ReadErrorRecord().count("TOKEN"), 0u);
  EXPECT_EQ(ReadErrorRecord().at("APIERR"), "80");
  if (!devices) GTEST_SKIP() << "mknod is not allowed here: the device case was not run";
}

TEST_F(ErrorRecordTest, UnwritableRecordIsReportedAndLeavesNothing) {
  // The state "folder" is a plain file: no record can be made under it.
  std::ofstream(dir_.path() / "blocker") << "x";
  ::setenv("XDG_STATE_HOME", (dir_.path() / "blocker").c_str(), 1);
  EXPECT_FALSE(WriteErrorRecord(MakeErrorRecord(RuntimeError(5, 0, "m", 1))));
  EXPECT_FALSE(WriteApiError(5));
  EXPECT_TRUE(ReadErrorRecord().empty());
  // The translation still answers without a record.
  errno = EACCES;
  EXPECT_EQ(TranslateSystemError(), 75);
}

TEST(SystemErrors, ErrnoToSystemCode) {
  struct Case {
    int errno_value;
    // Matters for EIO, which gives 29 for a write and 30 for a read.
    SystemCall call;
    // Splits ENOENT in two: 2 when the folder is there, 3 when the folder itself is missing.
    bool directory_missing;
    std::uint32_t code;
  };
  // Expected values: the fixed translation of system failures (errno) into the system's codes,
  // entry by entry.
  const Case cases[] = {
      {ENOENT, SystemCall::kOpen, false, 2},
      {ENOENT, SystemCall::kOpen, true, 3},
      {ENOTDIR, SystemCall::kOpen, false, 3},
      {EACCES, SystemCall::kOpen, false, 5},
      {EPERM, SystemCall::kOpen, false, 5},
      {EISDIR, SystemCall::kOpen, false, 5},
      {EEXIST, SystemCall::kOpen, false, 80},
      {ENOSPC, SystemCall::kWrite, false, 112},
      {EDQUOT, SystemCall::kWrite, false, 112},
      {EMFILE, SystemCall::kOpen, false, 4},
      {ENFILE, SystemCall::kOpen, false, 4},
      {ENOMEM, SystemCall::kOpen, false, 8},
      {ENAMETOOLONG, SystemCall::kOpen, false, 111},
      {EINVAL, SystemCall::kOpen, false, 87},
      {EROFS, SystemCall::kOpen, false, 19},
      {EBUSY, SystemCall::kOpen, false, 32},
      {ETXTBSY, SystemCall::kOpen, false, 32},
      {EIO, SystemCall::kWrite, false, 29},
      {EIO, SystemCall::kRead, false, 30},
      {EHOSTDOWN, SystemCall::kOpen, false, 0x20000000u | EHOSTDOWN},
  };
  for (const Case& c : cases) {
    // The EHOSTDOWN row shows an errno without a system code of its own: its number is kept and
    // marked with the bit 0x20000000.
    EXPECT_EQ(SystemCodeFromErrno(c.errno_value, c.call, c.directory_missing), c.code)
        << "errno " << c.errno_value;
  }
}

// Codes without an entry of their own, such as 6 and 999, give 27, and so does 0. The marking bit
// isn't stripped before the lookup: 112 gives 67, but 0x20000000 | 112 gives 27.
TEST(SystemErrors, SystemCodeToRuntimeError) {
  // Expected values: the fixed translation of the system's codes into run-time error numbers, every
  // entry.
  const std::pair<std::uint32_t, int> table[] = {
      {1, 5},    {2, 63},   {3, 63},    {4, 66},   {5, 75},   {8, 7},    {11, 71},
      {12, 75},  {14, 7},   {15, 72},   {16, 72},  {17, 72},  {18, 67},  {19, 73},
      {20, 60},  {21, 72},  {26, 71},   {27, 71},  {28, 60},  {29, 67},  {30, 54},
      {32, 75},  {33, 75},  {34, 60},   {39, 67},  {50, 28},  {65, 55},  {80, 64},
      {87, 5},   {108, 59}, {110, 63},  {111, 61}, {112, 67}, {113, 66}, {123, 55},
      {183, 64}, {267, 55}, {1155, 55}, {0, 27},   {6, 27},   {999, 27}, {0x20000000u | 112, 27},
  };
  for (auto [code, number] : table)
    EXPECT_EQ(RuntimeErrorFromSystemCode(code), number) << "code " << code;
}

// One call runs both steps: errno to system code, stored as APIERR, then that code to the returned
// number. EEXIST gives 80 and then 64.
TEST_F(ErrorRecordTest, TranslationRecordsTheSystemCode) {
  errno = EEXIST;
  EXPECT_EQ(TranslateSystemError(SystemCall::kOpen), 64);
  EXPECT_EQ(ReadErrorRecord()["APIERR"], "80");

  errno = ENOENT;
  // The folder "gone" was never made, so ENOENT becomes 3 here, and 2 for x.txt directly in dir_.
  // Both end as 63; only APIERR tells the two cases apart.
  EXPECT_EQ(TranslateSystemError(SystemCall::kOpen, (dir_.path() / "gone" / "x.txt").string()), 63);
  EXPECT_EQ(ReadErrorRecord()["APIERR"], "3");
  errno = ENOENT;
  EXPECT_EQ(TranslateSystemError(SystemCall::kOpen, dir_.File("x.txt")), 63);
  EXPECT_EQ(ReadErrorRecord()["APIERR"], "2");

  errno = ENOSPC;
  EXPECT_EQ(TranslateSystemError(SystemCall::kWrite), 67);
  EXPECT_EQ(ReadErrorRecord()["APIERR"], "112");
  EXPECT_EQ(errno, ENOSPC) << "errno survives the record's own writing";
}

}  // namespace
}  // namespace qv
