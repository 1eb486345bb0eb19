// The one way to write a file the user named (runtime/user_file_write.h):
// what it does to every kind of entry at the name, a full disk, a failed
// write and a stop signal during the write.
#include "runtime/user_file_write.h"

#include <signal.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace qv {
namespace {

namespace fs = std::filesystem;

// The names in `folder`, sorted: a temporary file left behind shows here.
std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
  return status.st_mode;
}

// A character device with the numbers of the null device, made in the test
// folder (never the machine's own /dev entries); skips when mknod is not
// allowed.
bool MakeDevice(const std::string& path) {
  return ::mknod(path.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
}

// A listening socket bound at `path`; its descriptor stays open until the
// test ends.
int MakeSocket(const std::string& path) {
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return -1;
  return fd;
}

class UserFileWriteTest : public ::testing::Test {
 protected:
  void SetUp() override { old_umask_ = ::umask(022); }
  void TearDown() override { ::umask(old_umask_); }
  testing::TempDir dir_{"quorvel-write"};
  testing::TempDir other_{"quorvel-write-other"};
  mode_t old_umask_ = 0;
};

TEST_F(UserFileWriteTest, EntriesAtTheName) {
  const std::string old_bytes = "old file\n";
  const std::string new_bytes = "new file\n";
  const bool devices = MakeDevice(dir_.File("device"));
  ASSERT_EQ(::mkfifo(dir_.File("fifo").c_str(), 0644), 0);
  ASSERT_GE(MakeSocket(dir_.File("socket")), 0);
  fs::create_directory(dir_.path() / "folder");
  dir_.Write("plain", old_bytes);
  ::chmod(dir_.File("plain").c_str(), 0640);
  dir_.Write("target", old_bytes);
  ::chmod(dir_.File("target").c_str(), 0604);
  other_.Write("outside", old_bytes);
  ::chmod(other_.File("outside").c_str(), 0660);
  fs::create_symlink("target", dir_.path() / "link-in");
  fs::create_symlink(other_.File("outside"), dir_.path() / "link-out");
  fs::create_symlink("link-in", dir_.path() / "link-to-link");
  fs::create_symlink("fifo", dir_.path() / "link-fifo");
  fs::create_symlink("folder", dir_.path() / "link-folder");
  if (devices) fs::create_symlink("device", dir_.path() / "link-device");
  fs::create_symlink("made-by-link", dir_.path() / "dangling");
  fs::create_symlink("loop-b", dir_.path() / "loop-a");
  fs::create_symlink("loop-a", dir_.path() / "loop-b");

  struct Case {
    const char* name;
    bool ok;
    const char* reason;   // a part of the reason given
    std::string written;  // where the new bytes land ("" when nowhere)
    mode_t mode;          // the mode that file then has
  };
  const std::vector<Case> cases = {
      {"new", true, "", dir_.File("new"), 0644},
      {"plain", true, "", dir_.File("plain"), 0640},
      {"link-in", true, "", dir_.File("target"), 0604},
      {"link-out", true, "", other_.File("outside"), 0660},
      {"link-to-link", true, "", dir_.File("target"), 0604},
      {"dangling", true, "", dir_.File("made-by-link"), 0644},
      {"fifo", false, "is a FIFO, not a regular file", "", 0},
      {"socket", false, "is a socket, not a regular file", "", 0},
      {"folder", false, "is a folder, not a regular file", "", 0},
      {"folder/", false, "is a folder", "", 0},
      {"link-fifo", false, "is a link to a FIFO", "", 0},
      {"link-folder", false, "is a link to a folder", "", 0},
      {"device", false, "is a device, not a regular file", "", 0},
      {"link-device", false, "is a link to a device", "", 0},
      {"loop-a", false, "Too many levels of symbolic links", "", 0},
      {"no-folder/file", false, "No such file or directory", "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (!devices && std::string(c.name).find("device") != std::string::npos) continue;
    const UserFileWritten written = WriteUserFile(dir_.File(c.name), new_bytes);
    EXPECT_EQ(written.ok, c.ok) << written.reason;
    EXPECT_NE(written.reason.find(c.reason), std::string::npos) << written.reason;
    if (!c.written.empty()) {
      EXPECT_EQ(testing::ReadFile(c.written), new_bytes);
      EXPECT_TRUE(S_ISREG(ModeOf(c.written)));
      EXPECT_EQ(ModeOf(c.written) & 07777, c.mode);
      dir_.Write(fs::path(c.written).filename().string(), old_bytes);  // for the next link to it
      if (c.written == other_.File("outside")) other_.Write("outside", old_bytes);
    }
  }
  // The links are still links, the special entries what they were.
  for (const char* link : {"link-in", "link-out", "link-to-link", "dangling", "link-fifo"})
    EXPECT_TRUE(S_ISLNK(ModeOf(dir_.File(link)))) << link;
  EXPECT_TRUE(S_ISFIFO(ModeOf(dir_.File("fifo"))));
  EXPECT_TRUE(S_ISSOCK(ModeOf(dir_.File("socket"))));
  EXPECT_TRUE(S_ISDIR(ModeOf(dir_.File("folder"))));
  if (devices) {
    struct stat status {};
    ASSERT_EQ(::stat(dir_.File("device").c_str(), &status), 0);
    EXPECT_TRUE(S_ISCHR(status.st_mode));
    EXPECT_EQ(status.st_rdev, makedev(1, 3));
  }
  // No temporary file is left in either folder.
  for (const std::string& name : Names(dir_.path())) EXPECT_NE(name.front(), '.') << name;
  EXPECT_EQ(Names(other_.path()), std::vector<std::string>{"outside"});
  if (!devices) GTEST_SKIP() << "mknod is not allowed here: the device cases were not run";
}

TEST_F(UserFileWriteTest, NewFileModeFollowsTheUmask) {
  ::umask(077);
  ASSERT_TRUE(WriteUserFile(dir_.File("private"), "x"));
  EXPECT_EQ(ModeOf(dir_.File("private")) & 07777, 0600u);
  ::umask(002);
  ASSERT_TRUE(WriteUserFile(dir_.File("shared"), "x"));
  EXPECT_EQ(ModeOf(dir_.File("shared")) & 07777, 0664u);
}

// A failed write, at the first byte or part of the way, and a full disk: the
// old file is left whole and no temporary file stays.
TEST_F(UserFileWriteTest, FailedWriteLeavesTheOldFile) {
  const std::string old_bytes = "old,csv\r\n";
  const std::string big(3 << 20, 'x');  // three write(2) calls
  for (std::size_t fail_at : {std::size_t{0}, std::size_t{1} << 20, std::size_t{2} << 20}) {
    SCOPED_TRACE(fail_at);
    dir_.Write("lines.csv", old_bytes);
    UserFileOptions options;
    options.fault_before_write = [fail_at](std::size_t written) {
      return written >= fail_at ? ENOSPC : 0;
    };
    const UserFileWritten written = WriteUserFile(dir_.File("lines.csv"), big, options);
    EXPECT_FALSE(written.ok);
    EXPECT_EQ(written.reason, std::string("cannot write: ") + std::strerror(ENOSPC));
    EXPECT_EQ(testing::ReadFile(dir_.File("lines.csv")), old_bytes);
    EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"lines.csv"});
  }
}

TEST_F(UserFileWriteTest, FullDiskLeavesTheOldFile) {
  const fs::path small = dir_.path() / "small";
  fs::create_directory(small);
  if (::mount("tmpfs", small.c_str(), "tmpfs", 0, "size=64k") != 0)
    GTEST_SKIP() << "cannot mount a small tmpfs here (the injected failure above covers it): "
                 << std::strerror(errno);
  struct Unmount {
    fs::path at;
    ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
  } unmount{small};
  const std::string old_bytes(20000, 'o');
  std::ofstream((small / "o.pdf").string(), std::ios::binary) << old_bytes;
  const UserFileWritten written = WriteUserFile((small / "o.pdf").string(), std::string(884336, 'p'));
  EXPECT_FALSE(written.ok);
  EXPECT_EQ(written.reason, std::string("cannot write: ") + std::strerror(ENOSPC));
  EXPECT_EQ(testing::ReadFile(small / "o.pdf"), old_bytes);
  EXPECT_EQ(Names(small), std::vector<std::string>{"o.pdf"});
}

// SIGTERM or Ctrl+C while the bytes are written: the program ends on the
// signal (128 + n) and leaves the old file and no temporary file.
TEST_F(UserFileWriteTest, StopSignalDuringTheWrite) {
  for (int signal_number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal_number);
    dir_.Write("night.csv", "old\n");
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      UserFileOptions options;
      options.fault_before_write = [signal_number](std::size_t written) {
        if (written > 0) ::kill(::getpid(), signal_number);
        return 0;
      };
      WriteUserFile(dir_.File("night.csv"), std::string(3 << 20, 'x'), options);
      ::_exit(0);  // not reached: the signal ends the write
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + signal_number);
    EXPECT_EQ(testing::ReadFile(dir_.File("night.csv")), "old\n");
    EXPECT_EQ(Names(dir_.path()), std::vector<std::string>{"night.csv"});
  }
}

// The program's own files: nothing at the name is followed or opened; a
// link, a FIFO or a device there is replaced by a regular file of mode 0600,
// a folder makes the write fail; the folder is made 0700.
TEST_F(UserFileWriteTest, PrivateFileReplacesTheEntry) {
  const fs::path folder = dir_.path() / "state" / "quorvel";
  const std::string record = (folder / "error-record").string();
  ASSERT_TRUE(WritePrivateFile(record, "first\n"));
  EXPECT_EQ(ModeOf(folder.string()) & 07777, 0700u);
  EXPECT_EQ(ModeOf(record) & 07777, 0600u);
  ::chmod(folder.c_str(), 0755);  // made by an older version
  other_.Write("victim", "NAME=secret\n");
  const bool devices = MakeDevice((folder / "device").string());
  struct Entry {
    const char* what;
    std::function<void()> make;
  };
  const std::vector<Entry> entries = {
      {"a link out of the folder", [&] { fs::create_symlink(other_.File("victim"), record); }},
      {"a link to a missing file", [&] { fs::create_symlink(other_.File("missing"), record); }},
      {"a FIFO", [&] { ::mkfifo(record.c_str(), 0666); }},
      {"a device", [&] { ::mknod(record.c_str(), S_IFCHR | 0666, makedev(1, 3)); }},
  };
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.what);
    if (!devices && std::string(entry.what) == "a device") continue;
    fs::remove(record);
    entry.make();
    ASSERT_TRUE(WritePrivateFile(record, "new\n"));
    EXPECT_TRUE(S_ISREG(ModeOf(record)));
    EXPECT_EQ(ModeOf(record) & 07777, 0600u);
    EXPECT_EQ(testing::ReadFile(record), "new\n");
  }
  EXPECT_EQ(testing::ReadFile(other_.File("victim")), "NAME=secret\n");
  EXPECT_FALSE(fs::exists(other_.File("missing")));
  EXPECT_EQ(ModeOf(folder.string()) & 07777, 0700u);

  fs::remove(record);
  fs::create_directory(record);
  const UserFileWritten refused = WritePrivateFile(record, "new\n");
  EXPECT_FALSE(refused.ok);
  EXPECT_NE(refused.reason.find("is a folder"), std::string::npos) << refused.reason;
  EXPECT_TRUE(fs::is_directory(record));
}

}  // namespace
}  // namespace qv
