#include "runtime/error_report.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/user_file_write.h"

namespace qv {

namespace {

// Fixed texts of the record: the kind of run-time services ("stand-alone")
// and their version.
constexpr const char* kRuntimeMode = "独立型";
constexpr const char* kRuntimeVersion = "quorvel runtime 1.0";

// Marks an errno that has no counterpart in the system code table.
constexpr std::uint32_t kUnmappedErrno = 0x20000000u;

// The stored values in the order they are written; no other name is kept.
constexpr const char* kValueOrder[] = {"MODL", "LINE", "CODE", "FUNC",  "INFO",
                                       "TIME", "MODE", "RTL",  "APIERR"};

using Values = std::vector<std::pair<std::string, std::string>>;

// An earlier record larger than this is not the program's (its nine values
// take about 150 bytes).
constexpr off_t kMaxRecordBytes = 64 * 1024;

// A value is one line: line breaks inside it would split the record.
std::string OneLine(std::string_view value) {
  std::string out(value);
  for (char& c : out)
    if (c == '\n' || c == '\r') c = ' ';
  return out;
}

// Names stay unique because an existing entry is overwritten in place; StoreValues relies on this
// to write one line per name.
void SetValue(Values& values, std::string_view name, std::string_view value) {
  for (auto& [n, v] : values) {
    if (n == name) {
      v = OneLine(value);
      return;
    }
  }
  values.emplace_back(std::string(name), OneLine(value));
}

// A last line without a line break still counts, and a line without "=" or with nothing before it
// is dropped. The split is at the first "=", so "INFO=a=b" gives the name INFO and the value
// "a=b". When a name occurs twice, the later value wins.
Values ParseRecord(const std::string& content) {
  Values values;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t end = content.find('\n', start);
    if (end == std::string::npos) end = content.size();
    std::string_view line(content.data() + start, end - start);
    std::size_t eq = line.find('=');
    if (eq != std::string_view::npos && eq > 0)
      SetValue(values, line.substr(0, eq), line.substr(eq + 1));
    start = end + 1;
  }
  return values;
}

// The earlier record, when it is the program's own: a regular file at the
// name itself (a link is not followed, a FIFO or a device is not read: the
// open does not wait for a writer), of at most kMaxRecordBytes.
bool ReadRecordFile(const std::string& path, std::string& content) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxRecordBytes) {
    ::close(fd);
    return false;
  }
  content.clear();
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    content.append(buffer, static_cast<std::size_t>(n));
    if (content.size() > std::size_t(kMaxRecordBytes)) break;
  }
  ::close(fd);
  return content.size() <= std::size_t(kMaxRecordBytes);
}

// Orders the values and writes the record as a private file
// (WritePrivateFile: a temporary file renamed over the record, so a reader
// sees either the old record or the new one, never a part; whatever entry the
// name held, a link or a FIFO, is replaced, never written through).
bool StoreValues(const Values& values) {
  const std::string path = ErrorRecordPath();
  if (path.empty()) return false;
  std::string text;
  for (const char* name : kValueOrder)
    for (const auto& [n, v] : values)
      if (n == name) text += n + "=" + v + "\n";
  return WritePrivateFile(path, text).ok;
}

// The values of the earlier record that a new one keeps: only the names the
// record has, and only from the program's own file.  Nothing else of an
// earlier file is carried into the new record.
Values LoadValues() {
  std::string content;
  const std::string path = ErrorRecordPath();
  if (path.empty() || !ReadRecordFile(path, content)) return {};
  Values values;
  for (auto& [name, value] : ParseRecord(content))
    for (const char* known : kValueOrder)
      if (name == known) values.emplace_back(std::move(name), std::move(value));
  return values;
}

// A parent that exists but is not a folder counts as missing. For "in.txt" or "/in.txt" there is
// no parent to test, and the answer is false.
bool DirectoryPartMissing(std::string_view path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos || slash == 0) return false;  // the current or root folder
  std::string dir(path.substr(0, slash));
  struct stat st;
  return ::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

}  // namespace

std::string ReportLine(const RuntimeError& error) {
  return "\r\n" + error.module() + " [" + std::to_string(error.line()) + "行]:エラー[" +
         std::to_string(error.number()) + "]";
}

ErrorRecord MakeErrorRecord(const RuntimeError& error) {
  ErrorRecord record;
  record.modl = error.module();
  record.line = error.line();
  record.code = static_cast<std::uint32_t>(error.number());
  record.func = error.detail() >> 8;
  // The low byte is the failure point and the rest is the service: a detail of 0x0306 is stored as
  // FUNC 3 and INFO 6.
  record.info = error.detail() & 0xFFu;
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[64];
  // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 print as "2000/01".
  std::snprintf(stamp, sizeof stamp, "%d/%02d/%02d %02d:%02d:%02d", local.tm_year + 1900,
                local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
  record.time = stamp;
  record.mode = kRuntimeMode;
  record.rtl = kRuntimeVersion;
  return record;
}

namespace {

// The XDG rule for one kind of folder: $`variable` when it is an absolute
// path (a relative one is to be ignored), else `fallback` under the home
// folder ($HOME, else the password database's); "" when there is none.
std::string XdgFolder(const char* variable, const char* fallback) {
  const char* set = std::getenv(variable);
  std::string base;
  if (set && set[0] == '/') {
    base = set;
  } else {
    const char* home = std::getenv("HOME");
    if (home && home[0] == '/') {
      base = std::string(home) + "/" + fallback;
    } else {
      struct passwd entry;
      struct passwd* found = nullptr;
      char buffer[4096];
      if (getpwuid_r(::getuid(), &entry, buffer, sizeof buffer, &found) != 0 || !found ||
          !found->pw_dir || found->pw_dir[0] != '/')
        return {};
      base = std::string(found->pw_dir) + "/" + fallback;
    }
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/quorvel";
}

}  // namespace

std::string UserStateFolder() { return XdgFolder("XDG_STATE_HOME", ".local/state"); }

std::string UserConfigFolder() { return XdgFolder("XDG_CONFIG_HOME", ".config"); }

std::string ErrorRecordPath() {
  const std::string folder = UserStateFolder();
  return folder.empty() ? std::string() : folder + "/error-record";
}

std::string OldErrorRecordPath() {
  const std::string folder = UserConfigFolder();
  return folder.empty() ? std::string() : folder + "/error-record";
}

bool WriteErrorRecord(const ErrorRecord& record) {
  Values values = LoadValues();
  SetValue(values, "MODL", record.modl);
  SetValue(values, "LINE", std::to_string(record.line));
  SetValue(values, "CODE", std::to_string(record.code));
  SetValue(values, "FUNC", std::to_string(record.func));
  SetValue(values, "INFO", std::to_string(record.info));
  SetValue(values, "TIME", record.time);
  SetValue(values, "MODE", record.mode);
  SetValue(values, "RTL", record.rtl);
  return StoreValues(values);
}

bool WriteApiError(std::uint32_t system_code) {
  Values values = LoadValues();
  SetValue(values, "APIERR", std::to_string(system_code));
  return StoreValues(values);
}

std::map<std::string, std::string> ReadErrorRecord() {
  std::map<std::string, std::string> out;
  for (auto& [n, v] : LoadValues()) out[n] = v;
  return out;
}

std::optional<std::string> ErrorMessageText(int number) {
  struct Entry {
    int number;
    const char* text;
  };
  static constexpr Entry kTexts[] = {
      {5, "Invalid operation or argument"},
      {6, "Numeric overflow"},
      {7, "Out of memory"},
      {9, "Table index out of range"},
      {11, "Division by zero"},
      {13, "Picture field unsuitable for a number"},
      {15, "Input line too long"},
      {27, "Unexpected system failure"},
      {28, "Operation not supported"},
      {50, "Bad file number"},
      {51, "File not open for this operation"},
      {52, "File number already in use"},
      {54, "Read past the end of the file"},
      {55, "Invalid file name"},
      {57, "File not open"},
      {58, "Bad number in an input field"},
      {59, "Drive locked"},
      {60, "Device error"},
      {61, "File name too long"},
      {63, "File not found"},
      {64, "File already exists"},
      {66, "Too many open files"},
      {67, "Disk full or write failure"},
      {71, "Disk format not recognised"},
      {72, "Drive or device not available"},
      {73, "Disk is write-protected"},
      {75, "Access denied"},
      {89, "Out of memory for a text"},
  };
  // The search is linear, so the table's order does not matter; a number without an entry gives
  // nullopt.
  for (const Entry& entry : kTexts)
    if (entry.number == number) return std::string(entry.text);
  return std::nullopt;
}

std::uint32_t SystemCodeFromErrno(int errno_value, SystemCall call, bool directory_missing) {
  switch (errno_value) {
    case ENOENT: return directory_missing ? 3 : 2;
    case ENOTDIR: return 3;
    case EACCES:
    case EPERM:
    case EISDIR: return 5;
    case EEXIST: return 80;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return 112;
    case EMFILE:
    case ENFILE: return 4;
    case ENOMEM: return 8;
    case ENAMETOOLONG: return 111;
    case EINVAL: return 87;
    case EROFS: return 19;
    case EBUSY:
    case ETXTBSY: return 32;
    case EAGAIN: return 33;  // a lock held by another process
    // || binds tighter than ?:, so writing and closing both give 29 (error 67), and other calls
    // give 30 (error 54).
    case EIO: return call == SystemCall::kWrite || call == SystemCall::kClose ? 29 : 30;
    case ELOOP: return 123;  // a name that cannot be resolved
    case ENODEV:
    case ENXIO: return 21;  // device not ready
    case EXDEV: return 17;
    case ENOTSUP: return 50;  // EOPNOTSUPP has the same value on Linux
    case EBADF: return 6;     // invalid handle: no table entry, error 27
    // The added bit keeps raw errno values apart from table codes: EPIPE is 32 on Linux and
    // becomes 0x20000020, which ends as error 27. A plain 32 would be read as the code for EBUSY
    // and give 75.
    default: return kUnmappedErrno | static_cast<std::uint32_t>(errno_value);
  }
}

// Several codes share one number. Codes 2 and 3 both give 63, so only the stored APIERR tells a
// missing file from a missing folder.
int RuntimeErrorFromSystemCode(std::uint32_t system_code) {
  switch (system_code) {
    case 1: return 5;
    case 2: return 63;
    case 3: return 63;
    case 4: return 66;
    case 5: return 75;
    case 8: return 7;
    case 11: return 71;
    case 12: return 75;
    case 14: return 7;
    case 15: return 72;
    case 16: return 72;
    case 17: return 72;
    case 18: return 67;
    case 19: return 73;
    case 20: return 60;
    case 21: return 72;
    case 26: return 71;
    case 27: return 71;
    case 28: return 60;
    case 29: return 67;
    case 30: return 54;
    case 32: return 75;
    case 33: return 75;
    case 34: return 60;
    case 39: return 67;
    case 50: return 28;
    case 65: return 55;
    case 80: return 64;
    case 87: return 5;
    case 108: return 59;
    case 110: return 63;
    case 111: return 61;
    case 112: return 67;
    case 113: return 66;
    case 123: return 55;
    case 183: return 64;
    case 267: return 55;
    case 1155: return 55;
    default: return 27;
  }
}

int TranslateSystemError(SystemCall call, std::string_view path) {
  // Saved before anything else, because the stat in DirectoryPartMissing and the file work in
  // WriteApiError can both change errno.
  const int saved = errno;
  bool directory_missing = saved == ENOENT && !path.empty() && DirectoryPartMissing(path);
  std::uint32_t code = SystemCodeFromErrno(saved, call, directory_missing);
  WriteApiError(code);  // a record that cannot be written does not stop the error
  // The caller gets back the errno of its own failed call, not one left by writing the record.
  errno = saved;
  return RuntimeErrorFromSystemCode(code);
}

}  // namespace qv
