// The one way a file the user named is read (runtime/user_file_read.h), for
// both kinds: what is no regular file is refused without waiting, a file
// larger than its kind's limit before a byte is read, and the bytes stop at
// the first NUL (and, in an action file, at the first byte that is not
// UTF-8) with its line.  quorvel-batch's messages for the same files are in
// batch_test.cpp; an output file read back through ReadOutputFile here.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "runtime/user_file_read.h"
#include "tests/support/test_support.h"
#include "track/output_file.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

TEST(UserFileRead, RefusalsOfEachKind) {
  testing::TempDir dir("quorvel-user-file");
  fs::create_directory(dir.path() / "folder");
  const std::string fifo = dir.File("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string nul =
      dir.Write("nul.txt", std::string("line one\r\nline two\r\nthree\0four\r\n", 32));
  const std::string latin1 = dir.Write("latin1.txt", "caf\xe9\n");
  const std::string cut = dir.Write("cut.txt", "ok\n\xe2\x82");  // a character cut by the end
  // Larger than an output file can be, and not one byte of it written: the
  // size alone refuses it.
  const std::string huge = dir.File("huge.txt");
  std::ofstream(huge).close();
  fs::resize_file(huge, UserFileLimit(UserFileKind::kOutput) + 1);
  const std::string at_limit = dir.File("at-limit.txt");
  std::ofstream(at_limit) << std::string(UserFileLimit(UserFileKind::kActions), '#');

  struct Case {
    std::string path;
    UserFileKind kind;
    int line;
    std::string reason;  // "" when the file is read
  } cases[] = {
      {dir.File("folder"), UserFileKind::kActions, 0, "is a folder"},
      {dir.File("folder"), UserFileKind::kOutput, 0, "is a folder"},
      {fifo, UserFileKind::kOutput, 0, "is a FIFO, not a regular file"},
      {"/dev/zero", UserFileKind::kOutput, 0, "is a device, not a regular file"},
      {"/dev/null", UserFileKind::kActions, 0, "is a device, not a regular file"},
      {nul, UserFileKind::kActions, 3, "not a text file (a NUL byte at column 6)"},
      {nul, UserFileKind::kOutput, 3, "not an output file (a NUL byte at column 6)"},
      {latin1, UserFileKind::kActions, 1, "not UTF-8 text (the byte \\xE9 at column 4)"},
      {latin1, UserFileKind::kOutput, 0, ""},  // an output file's comment is the box as typed
      {cut, UserFileKind::kActions, 2, "not UTF-8 text (the byte \\xE2 at column 1)"},
      {huge, UserFileKind::kOutput, 0, "is larger than 32 MiB, more than the largest run writes"},
      {at_limit, UserFileKind::kActions, 0, ""},
      {at_limit, UserFileKind::kOutput, 0, ""},
      {huge, UserFileKind::kActions, 0, "is larger than 4 MiB, too large for an action file"},
      {dir.File("missing"), UserFileKind::kActions, 0, "cannot read: No such file or directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.kind == UserFileKind::kActions ? " (actions)" : " (output)"));
    std::string bytes = "left from before";
    UserFileError error;
    const bool read = ReadUserFile(c.path, c.kind, bytes, error);
    EXPECT_EQ(read, c.reason.empty());
    if (read) {
      EXPECT_EQ(bytes, testing::ReadFile(c.path));
    } else {
      EXPECT_EQ(error.line, c.line);
      EXPECT_EQ(error.reason, c.reason);
      EXPECT_EQ(bytes, "");
    }
  }
}

// A name no file can have is quoted cut short; any other whole, made printable.
TEST(UserFileRead, NamesInMessages) {
  const std::string long_name(1 << 20, 'n');
  std::string bytes;
  UserFileError error;
  ASSERT_FALSE(ReadUserFile(long_name, UserFileKind::kActions, bytes, error));
  EXPECT_EQ(UserFileMessage(long_name, error),
            std::string(40, 'n') + "...: cannot read: File name too long");
  EXPECT_EQ(UserFileMessage("a\x1b[2Jb.txt", UserFileError{3, "why"}), "a\\x1B[2Jb.txt:3: why");
  EXPECT_EQ(FileNameInMessage(std::string(300, 'x')), std::string(300, 'x'));
}

// A stream is checked block by block: endless zeros stop at the first block,
// and a stream longer than the limit stops there, neither read to its end.
TEST(UserFileRead, StreamsStopAtOnce) {
  std::ifstream zeros("/dev/zero", std::ios::binary);
  std::string bytes;
  UserFileError error;
  EXPECT_FALSE(ReadUserStream(zeros, UserFileKind::kActions, bytes, error));
  EXPECT_EQ(error.line, 1);
  EXPECT_EQ(error.reason, "not a text file (a NUL byte at column 1)");

  std::ifstream random("/dev/urandom", std::ios::binary);
  EXPECT_FALSE(ReadUserStream(random, UserFileKind::kOutput, bytes, error));  // a NUL within 32 MiB
  EXPECT_NE(error.reason.find("NUL"), std::string::npos) << error.reason;

  std::istringstream long_text(std::string(UserFileLimit(UserFileKind::kActions) + 1, 'x'));
  EXPECT_FALSE(ReadUserStream(long_text, UserFileKind::kActions, bytes, error));
  EXPECT_EQ(error.reason, "is larger than 4 MiB, too large for an action file");
}

// quorvel-plot and the Sky Track window read an output file this way.
TEST(UserFileRead, OutputFileReadBack) {
  testing::TempDir dir("quorvel-user-file");
  track::OutputFile file;
  track::ReadError error;
  EXPECT_FALSE(track::ReadOutputFile(dir.path(), file, error));
  EXPECT_EQ(error.line, 0);
  EXPECT_EQ(error.reason, "is a folder");
  const std::string nul =
      dir.Write("nul.txt", std::string("#:Lati=+35deg 0.0',Long=+135deg 0.0'\r\n#\0\r\n", 42));
  EXPECT_FALSE(track::ReadOutputFile(nul, file, error));
  EXPECT_EQ(error.line, 2);
  EXPECT_EQ(error.reason, "not an output file (a NUL byte at column 2)");
  EXPECT_TRUE(track::ReadOutputFile(fs::path(QUORVEL_SOURCE_DIR) / "examples" / "moon.txt", file, error))
      << error.reason;
}

}  // namespace
}  // namespace qv
