#include "runtime/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <limits>
#include <memory>
#include <new>
#include <stdexcept>

#include "runtime/convert.h"
#include "runtime/error_report.h"
#include "runtime/runtime_error.h"

namespace qv {

namespace {

constexpr int kMaxFileNumber = 255;
constexpr int kMaxSearchSlot = 16;
constexpr std::size_t kMaxNameLength = 260;
constexpr std::size_t kMaxLineLength = 32767;
constexpr char kEndOfFileMark = 26;
constexpr int kZoneWidth = 14;
constexpr int kTabWidth = 8;
// Output bytes are gathered and handed to the system in whole lines: at the
// end of a line once 64 KiB are gathered or 100 ms have passed since the last
// hand-over, whichever comes first.  A data line of the output run is a score
// of small pieces, and one system call per piece would cost more than all the
// astronomy; the time limit bounds what a killed program loses to the last
// tenth of a second of its lines.  A program that writes no line ends is
// handed over every 1 MiB.  Closing, FlushFiles (called by the error report
// before it shows itself) and a failure of the program all hand every
// gathered byte to the system first.
constexpr std::size_t kFlushSize = 64 * 1024;
constexpr std::int64_t kFlushNanoseconds = 100'000'000;
constexpr std::size_t kFlushSizeWithoutLineEnd = 1024 * 1024;

// Failure points, the low byte of the detail code of an error raised here.
enum Point : std::uint32_t {
  kBadName = 1,
  kBadNumber = 2,
  kNumberInUse = 3,
  kNotOpen = 4,
  kWrongMode = 5,
  kOpenFailed = 6,
  kReadFailed = 7,
  kWriteFailed = 8,
  kCloseFailed = 9,
  kNoMemory = 10,
  kPastEnd = 11,
  kEmptyNumber = 12,
  kNotANumber = 13,
  kLineTooLong = 14,
  kPatternTooLong = 15,
  kNoStepYet = 16,
  kStepAfterFailure = 17,
};

[[noreturn]] void FileError(int number, Point point, std::source_location where) {
  Fail(number, Detail(Service::kFiles, point), where);
}

[[noreturn]] void SearchError(int number, Point point, std::source_location where) {
  Fail(number, Detail(Service::kSearch, point), where);
}

[[noreturn]] void SystemError(SystemCall call, std::string_view path, Point point,
                              std::source_location where) {
  int number = TranslateSystemError(call, path);
  Fail(number, Detail(Service::kSystem, point), where);
}

enum class Mode { kFree, kInput, kOutput };

// Copies a short piece with fixed-size moves (two overlapping ones), which
// the compiler writes in place; longer pieces go through memcpy.
inline void CopyBytes(char* to, const char* from, std::size_t count) {
  if (count >= 8) {
    if (count > 16) {
      std::memcpy(to, from, count);
      return;
    }
    std::memcpy(to, from, 8);
    std::memcpy(to + count - 8, from + count - 8, 8);
  } else if (count >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + count - 4, from + count - 4, 4);
  } else if (count > 0) {
    to[0] = from[0];
    to[count / 2] = from[count / 2];
    to[count - 1] = from[count - 1];
  }
}

// The output bytes of one file not yet handed to the system.  A data line of
// the output run is a score of pieces of a few bytes each: a piece is copied
// straight into the buffer, without a library call per piece.  Allocation
// failures throw std::bad_alloc (std::length_error beyond the size range),
// as a std::string would.
class PendingBytes {
 public:
  bool empty() const { return size_ == 0; }
  std::size_t size() const { return size_; }
  const char* data() const { return data_.get(); }
  void clear() { size_ = 0; }
  void append(std::string_view bytes) {
    if (capacity_ - size_ < bytes.size()) Grow(bytes.size());
    CopyBytes(data_.get() + size_, bytes.data(), bytes.size());
    size_ += bytes.size();
  }
  void append(std::size_t count, char c) {
    if (capacity_ - size_ < count) Grow(count);
    std::memset(data_.get() + size_, c, count);
    size_ += count;
  }
  void push_back(char c) { append(1, c); }

 private:
  void Grow(std::size_t more) {
    if (more > std::numeric_limits<std::size_t>::max() / 2 - size_)
      throw std::length_error("output piece too long");
    // Room for a whole 64 KiB gathering and the piece that completes it.
    const std::size_t wanted = std::max({size_ + more, capacity_ * 2, kFlushSize + 4096});
    std::unique_ptr<char[]> fresh(new char[wanted]);
    if (size_ != 0) std::memcpy(fresh.get(), data_.get(), size_);
    data_ = std::move(fresh);
    capacity_ = wanted;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

// One file number's record.
struct OpenFile {
  Mode mode = Mode::kFree;
  int fd = -1;
  std::string path;             // full path of the file
  std::string data;             // input: the file's bytes, read at open
  std::size_t position = 0;     // input: read position in `data`
  std::size_t size = 0;         // input: size taken at open
  int column = 0;               // output: column of the line being written
  PendingBytes pending;         // output: bytes written by the program, not yet handed to the system
  std::uint64_t handed = 0;     // output: bytes handed to the system so far
  std::uint64_t line_end = 0;   // output: file size after the last complete line handed over
  std::int64_t flushed_at = 0;  // output: monotonic nanoseconds of the last hand-over
  bool sealed = false;          // output: cut back and marked after running out of space
  int width = 0;                // line width; 0 = lines are never broken
};

std::array<OpenFile, kMaxFileNumber + 1> g_files;  // index = file number, [0] unused

struct SearchSlot {
  bool open = false;
  std::string pattern;
  bool stepped = false;      // a step has been made
  bool found = false;        // the last step found an entry
  DIR* dir = nullptr;        // the listing of a wildcard search, until exhausted
  std::string name_pattern;  // fnmatch pattern of the last path part
};

std::array<SearchSlot, kMaxSearchSlot + 1> g_searches;  // index = slot, [0] unused

void CheckNumber(int file_number, std::source_location where) {
  if (file_number < 1 || file_number > kMaxFileNumber) FileError(50, kBadNumber, where);
}

OpenFile& OpenRecord(int file_number, std::source_location where) {
  CheckNumber(file_number, where);
  OpenFile& file = g_files[file_number];
  if (file.mode == Mode::kFree) FileError(57, kNotOpen, where);
  return file;
}

OpenFile& InputRecord(int file_number, std::source_location where) {
  OpenFile& file = OpenRecord(file_number, where);
  if (file.mode != Mode::kInput) FileError(51, kWrongMode, where);
  return file;
}

OpenFile& OutputRecord(int file_number, std::source_location where) {
  OpenFile& file = OpenRecord(file_number, where);
  if (file.mode != Mode::kOutput) FileError(51, kWrongMode, where);
  return file;
}

// The checks every open makes before it touches the system: the name, then
// the file number.
void CheckOpen(std::string_view name, int file_number, std::source_location where) {
  // A NUL would cut the name short at the system call and open another file.
  if (name.size() > kMaxNameLength || name.find_first_of("?*") != std::string_view::npos ||
      name.find('\0') != std::string_view::npos)
    FileError(55, kBadName, where);
  CheckNumber(file_number, where);
  if (g_files[file_number].mode != Mode::kFree) FileError(52, kNumberInUse, where);
}

// The name made into a full path against the current directory ("." and ".."
// parts resolved lexically, as a name is resolved; links are not followed).
// An empty name stays empty: it names no file, and the open says so.
std::string FullPath(std::string_view name, std::source_location where) {
  if (name.empty()) return {};
  try {
    std::filesystem::path path(name);
    if (path.is_relative()) {
      char buffer[4096];
      if (!::getcwd(buffer, sizeof buffer)) SystemError(SystemCall::kOpen, name, kOpenFailed, where);
      path = std::filesystem::path(buffer) / path;
    }
    return path.lexically_normal().string();
  } catch (const std::bad_alloc&) {
    FileError(7, kNoMemory, where);
  }
}

// Monotonic clock in nanoseconds; the coarse clock is read without a system
// call and is fine enough for a tenth of a second.
std::int64_t MonotonicNanoseconds() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// Writes `count` bytes; returns how many reached the file (all of them
// unless the system refused, errno then telling why).
std::size_t WriteAll(int fd, const char* bytes, std::size_t count) {
  std::size_t done = 0;
  while (done < count) {
    ssize_t n = ::write(fd, bytes + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return done;
    }
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// After the system ran out of space in the middle of a hand-over: the file is
// cut back to its last complete line and the end-of-file mark written there
// (the space the cut frees takes it), so that what stays is a sound file.
// Nothing more is written to it.  errno is kept for the report.
void SealAfterNoSpace(OpenFile& file, std::size_t reached) {
  const int saved = errno;
  std::uint64_t cut = file.line_end;
  for (std::size_t i = reached; i > 0; --i) {
    if (file.pending.data()[i - 1] == '\n') {
      cut = file.handed + i;
      break;
    }
  }
  if (::ftruncate(file.fd, static_cast<off_t>(cut)) == 0 &&
      ::lseek(file.fd, static_cast<off_t>(cut), SEEK_SET) == static_cast<off_t>(cut)) {
    const char mark = kEndOfFileMark;
    WriteAll(file.fd, &mark, 1);
  }
  file.sealed = true;
  errno = saved;
}

// Hands an output file's pending bytes to the system; false when the system
// refuses.  What it took stays in the file and the rest is dropped, except
// when it ran out of space: then the file is sealed at its last complete line.
bool Flush(OpenFile& file) {
  if (file.sealed) {
    file.pending.clear();
    return true;
  }
  file.flushed_at = MonotonicNanoseconds();
  if (file.pending.empty()) return true;
  const std::size_t count = file.pending.size();
  const std::size_t reached = WriteAll(file.fd, file.pending.data(), count);
  if (reached < count) {
    if (errno == ENOSPC || errno == EDQUOT) SealAfterNoSpace(file, reached);
    file.pending.clear();
    return false;
  }
  for (std::size_t i = count; i > 0; --i) {
    if (file.pending.data()[i - 1] == '\n') {
      file.line_end = file.handed + i;
      break;
    }
  }
  file.handed += count;
  file.pending.clear();
  return true;
}

// Whether the gathered bytes are due for the system: at a line end once
// 64 KiB are gathered or 100 ms have passed; anywhere past 1 MiB.
bool FlushDue(const OpenFile& file, bool at_line_end) {
  const std::size_t size = file.pending.size();
  if (size >= kFlushSizeWithoutLineEnd) return true;
  if (!at_line_end) return false;
  return size >= kFlushSize || MonotonicNanoseconds() - file.flushed_at >= kFlushNanoseconds;
}

// Whether any byte of the word is below 14 (exact for the question "any?").
inline bool AnyBelow14(std::uint64_t word) {
  return ((word - 0x0E0E0E0E0E0E0E0EULL) & ~word & 0x8080808080808080ULL) != 0;
}
inline bool AnyBelow14(std::uint32_t word) { return ((word - 0x0E0E0E0Eu) & ~word & 0x80808080u) != 0; }

// Whether the piece may hold a tab, CR or LF: false when every byte is 14 or
// more, which pieces of up to 16 bytes are tested for with two overlapping
// word loads rather than a loop of a length that varies from piece to piece.
bool MayHoldControl(std::string_view bytes) {
  const char* p = bytes.data();
  const std::size_t n = bytes.size();
  if (n > 16) {
    return std::any_of(bytes.begin(), bytes.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 14; });
  }
  if (n >= 8) {
    std::uint64_t first, last;
    std::memcpy(&first, p, 8);
    std::memcpy(&last, p + n - 8, 8);
    return AnyBelow14(first) || AnyBelow14(last);
  }
  if (n >= 4) {
    std::uint32_t first, last;
    std::memcpy(&first, p, 4);
    std::memcpy(&last, p + n - 4, 4);
    return AnyBelow14(first) || AnyBelow14(last);
  }
  if (n == 0) return false;
  return static_cast<unsigned char>(p[0]) < 14 || static_cast<unsigned char>(p[n / 2]) < 14 ||
         static_cast<unsigned char>(p[n - 1]) < 14;
}

void AdvanceColumn(int& column, std::string_view bytes) {
  // The usual piece holds no tab, CR or LF: its length is the advance.
  if (!MayHoldControl(bytes)) {
    column += static_cast<int>(bytes.size());
    return;
  }
  // Only the bytes after the last CR count: a CR puts the column back to 0
  // whatever came before it, so a run of whole lines is not walked through.
  const std::size_t last_cr = bytes.rfind('\r');
  if (last_cr != std::string_view::npos) {
    column = 0;
    bytes.remove_prefix(last_cr + 1);
  }
  for (char c : bytes) {
    if (c == '\t')
      column = (column / kTabWidth + 1) * kTabWidth;
    else if (c == '\r')
      column = 0;
    else if (c != '\n')
      ++column;
  }
}

void WritePiece(int file_number, std::string_view text, Ending ending, std::source_location where) {
  OpenFile& file = OutputRecord(file_number, where);
  int column = file.column;
  AdvanceColumn(column, text);
  try {
    file.pending.append(text);
    if (ending == Ending::kLineEnd) {
      file.pending.append(std::string_view("\r\n", 2));
      column = 0;
    } else if (ending == Ending::kZone) {
      const int blanks = kZoneWidth - column % kZoneWidth;
      file.pending.append(static_cast<std::size_t>(blanks), ' ');
      column += blanks;
    }
  } catch (const std::bad_alloc&) {
    FileError(89, kNoMemory, where);
  } catch (const std::length_error&) {
    FileError(89, kNoMemory, where);
  }
  file.column = column;
  const bool at_line_end =
      ending == Ending::kLineEnd || (!text.empty() && ending == Ending::kNone && text.back() == '\n');
  if (FlushDue(file, at_line_end) && !Flush(file))
    SystemError(SystemCall::kWrite, file.path, kWriteFailed, where);
}

// ---- Reading from memory -------------------------------------------------

constexpr int kEnd = -1;   // the position is at the size taken at open
constexpr int kMark = -2;  // the position is on a byte 26 that is the file's last byte

// The byte at the position, NUL bytes skipped (and so dropped for good).
int Peek(OpenFile& file) {
  while (file.position < file.size && file.data[file.position] == '\0') ++file.position;
  if (file.position >= file.size) return kEnd;
  if (file.position == file.size - 1 && file.data[file.position] == kEndOfFileMark) return kMark;
  return static_cast<unsigned char>(file.data[file.position]);
}

// On a CR: consumes it and an LF right after it.
void ConsumeLineEnd(OpenFile& file) {
  ++file.position;
  if (Peek(file) == '\n') ++file.position;
}

void SkipBlanks(OpenFile& file) {
  while (Peek(file) == ' ') ++file.position;
}

// After a quoted field's closing quote, or after the blank that ended a
// number: consumes a separator (comma, colon, line end, the final byte 26)
// when one follows.  Returns the byte left there otherwise.
int ConsumeSeparator(OpenFile& file) {
  SkipBlanks(file);
  int c = Peek(file);
  if (c == ',' || c == ':' || c == kMark) {
    ++file.position;
    return kEnd;
  }
  if (c == '\r') {
    ConsumeLineEnd(file);
    return kEnd;
  }
  return c;
}

enum class FieldResult {
  kField,  // a field (maybe an empty quoted one)
  kEmpty,  // a separator or a line end before any byte of the field
  kEnd,    // the end of the file (or the final byte 26) before any byte
};

FieldResult TakeField(OpenFile& file, bool number, std::string& field, bool& quoted) {
  field.clear();
  quoted = false;
  SkipBlanks(file);
  int c = Peek(file);
  if (c == kEnd) return FieldResult::kEnd;
  if (c == kMark) {
    ++file.position;
    return FieldResult::kEnd;
  }
  if (c == '"') {
    quoted = true;
    ++file.position;
    for (;;) {
      c = Peek(file);
      if (c == kEnd) return FieldResult::kField;
      if (c == kMark) {
        ++file.position;
        return FieldResult::kField;
      }
      ++file.position;
      if (c == '"') break;
      field.push_back(static_cast<char>(c));
    }
    c = ConsumeSeparator(file);
    // Any other byte after the quote: a text loses it, a number leaves it.
    if (c != kEnd && !number) ++file.position;
    return FieldResult::kField;
  }
  for (;;) {
    c = Peek(file);
    if (c == kEnd) break;
    if (c == kMark) {
      ++file.position;
      break;
    }
    if (c == ',' || c == ':') {
      ++file.position;
      if (field.empty()) return FieldResult::kEmpty;
      break;
    }
    if (c == '\r') {
      ConsumeLineEnd(file);
      if (field.empty()) return FieldResult::kEmpty;
      break;
    }
    if (number && c == ' ') {
      // A blank ends a number; a separator after the blanks still belongs to
      // this field ("35.6 , 139.7" is two numbers), any other byte starts the
      // next one ("35 41").
      ConsumeSeparator(file);
      break;
    }
    field.push_back(static_cast<char>(c));
    ++file.position;
  }
  if (!number) {
    std::size_t keep = field.find_last_not_of(' ');
    field.resize(keep == std::string::npos ? 0 : keep + 1);
  }
  return FieldResult::kField;
}

float NumberField(const std::string& field, bool quoted, std::source_location where) {
  if (quoted) FileError(58, kNotANumber, where);
  // The scan and the rounding work on the program's floating-point state;
  // keep their flags out of the program's next checked store.
  const KeepFloatingPointEnvironment keep;
  NumberScan scan = ScanNumber(field);
  if (scan.status != NumberScan::Status::kOk) FileError(58, kNotANumber, where);
  // Rounded once, from the extended scan value straight to single.
  if (!(std::fabs(scan.value) < kSingleLimit)) FileError(58, kNotANumber, where);
  return static_cast<float>(scan.value);
}

// ---- Directory search ----------------------------------------------------

SearchSlot& SearchRecord(int slot, std::source_location where) {
  if (slot < 1 || slot > kMaxSearchSlot) SearchError(50, kBadNumber, where);
  SearchSlot& search = g_searches[slot];
  if (!search.open) SearchError(57, kNotOpen, where);
  return search;
}

void EndListing(SearchSlot& search) {
  if (search.dir) ::closedir(search.dir);
  search.dir = nullptr;
}

// The last path part as an fnmatch pattern: "?" and "*" are the only
// wildcards, so fnmatch's own specials ("[", "]", "\") are escaped.
std::string MatchPattern(std::string_view name) {
  std::string out;
  for (char c : name) {
    if (c == '[' || c == ']' || c == '\\') out.push_back('\\');
    out.push_back(c);
  }
  return out;
}

bool NextMatch(SearchSlot& search) {
  if (!search.dir) return false;
  while (dirent* entry = ::readdir(search.dir)) {
    std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (::fnmatch(search.name_pattern.c_str(), entry->d_name, 0) == 0) return true;
  }
  EndListing(search);
  return false;
}

bool FirstMatch(SearchSlot& search) {
  const std::string& pattern = search.pattern;
  // A name holding a NUL can name no entry.
  if (pattern.empty() || pattern.find('\0') != std::string::npos) return false;
  std::size_t slash = pattern.rfind('/');
  std::string name = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  if (name.find_first_of("?*") == std::string::npos) {
    // A plain name: found exactly when an entry of that name exists (a
    // dangling link included: it blocks a new file of that name too).
    struct stat st;
    return ::lstat(pattern.c_str(), &st) == 0;
  }
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : pattern.substr(0, slash);
  search.name_pattern = MatchPattern(name);
  search.dir = ::opendir(dir.c_str());
  return NextMatch(search);
}

}  // namespace

// ---- Files -----------------------------------------------------------------

std::string FullPathName(std::string_view name, std::source_location where) {
  return FullPath(name, where);
}

void OpenForOutput(std::string_view name, int file_number, std::source_location where) {
  CheckOpen(name, file_number, where);
  std::string path = FullPath(name, where);
  // Create-exclusive: a name that exists (or appears after the existence test)
  // fails with EEXIST and is left as it is.  Others may read the file.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) SystemError(SystemCall::kOpen, path, kOpenFailed, where);
  OpenFile& file = g_files[file_number];
  file = OpenFile{};
  file.mode = Mode::kOutput;
  file.fd = fd;
  file.path = std::move(path);
  file.flushed_at = MonotonicNanoseconds();
}

void OpenForInput(std::string_view name, int file_number, std::source_location where) {
  CheckOpen(name, file_number, where);
  std::string path = FullPath(name, where);
  // Without O_NONBLOCK, opening a FIFO waits for a writer that may never
  // come; the flag only matters at the open, so it is cleared right after.
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) SystemError(SystemCall::kOpen, path, kOpenFailed, where);
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags != -1) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int saved = errno;
    ::close(fd);
    errno = saved;
    SystemError(SystemCall::kOpen, path, kOpenFailed, where);
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    SystemError(SystemCall::kOpen, path, kOpenFailed, where);
  }
  // The size is taken now; only a regular file has one (a device or a pipe
  // reads as empty rather than waiting for bytes that may never come).
  std::size_t size = S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) : 0;
  std::string data;
  try {
    data.resize(size);
  } catch (...) {
    ::close(fd);
    FileError(7, kNoMemory, where);
  }
  std::size_t done = 0;
  while (done < size) {
    ssize_t n = ::read(fd, data.data() + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      int saved = errno;
      ::close(fd);
      errno = saved;
      SystemError(SystemCall::kRead, path, kReadFailed, where);
    }
    if (n == 0) break;  // the file shrank meanwhile
    done += static_cast<std::size_t>(n);
  }
  data.resize(done);
  OpenFile& file = g_files[file_number];
  file = OpenFile{};
  file.mode = Mode::kInput;
  file.fd = fd;
  file.path = std::move(path);
  file.data = std::move(data);
  file.size = done;
}

void WriteText(int file_number, std::string_view text, Ending ending, std::source_location where) {
  WritePiece(file_number, text, ending, where);
}

void WriteBytes(int file_number, std::string_view bytes, std::source_location where) {
  WritePiece(file_number, bytes, Ending::kNone, where);
}

bool IsOpen(int file_number) {
  return file_number >= 1 && file_number <= kMaxFileNumber && g_files[file_number].mode != Mode::kFree;
}

bool IsOpenForWriting(int file_number) {
  return file_number >= 1 && file_number <= kMaxFileNumber && g_files[file_number].mode == Mode::kOutput;
}

int Column(int file_number, std::source_location where) { return OpenRecord(file_number, where).column; }

void ReadFields(int file_number, std::initializer_list<FieldTarget> targets,
                std::source_location where) {
  OpenFile& file = InputRecord(file_number, where);
  std::string field;
  for (const FieldTarget& target : targets) {
    if (file.position >= file.size) FileError(54, kPastEnd, where);
    bool number = std::holds_alternative<float*>(target);
    bool quoted = false;
    FieldResult result;
    try {
      result = TakeField(file, number, field, quoted);
    } catch (const std::bad_alloc&) {
      FileError(7, kNoMemory, where);
    }
    if (result == FieldResult::kEnd) FileError(54, kPastEnd, where);
    if (number) {
      if (result == FieldResult::kEmpty) FileError(58, kEmptyNumber, where);
      *std::get<float*>(target) = NumberField(field, quoted, where);
    } else {
      *std::get<std::string*>(target) = field;
    }
  }
}

void ReadLine(int file_number, std::string& line, std::source_location where) {
  OpenFile& file = InputRecord(file_number, where);
  if (file.position >= file.size) FileError(54, kPastEnd, where);
  std::string text;
  try {
    for (;;) {
      int c = Peek(file);
      if (c == kEnd) break;
      if (c == kMark) {
        ++file.position;
        break;
      }
      if (c == '\r') {
        ConsumeLineEnd(file);
        break;
      }
      if (text.size() == kMaxLineLength) FileError(15, kLineTooLong, where);
      text.push_back(static_cast<char>(c));
      ++file.position;
    }
  } catch (const std::bad_alloc&) {
    FileError(7, kNoMemory, where);
  }
  line = std::move(text);
}

int AtEnd(int file_number, std::source_location where) {
  OpenFile& file = InputRecord(file_number, where);
  if (file.position >= file.size) return -1;
  if (file.size - file.position == 1 && file.data[file.position] == kEndOfFileMark) return -1;
  return 0;
}

void CloseFiles(std::initializer_list<int> file_numbers, std::source_location where) {
  for (int number : file_numbers) CheckNumber(number, where);
  // Every listed file is closed even when one of them fails; the first
  // failure is raised afterwards.
  int first_error = 0;
  Point first_point = kCloseFailed;
  auto close_one = [&](int number) {
    OpenFile& file = g_files[number];
    if (file.mode == Mode::kFree) return;
    if (file.mode == Mode::kOutput && !file.sealed) file.pending.push_back(kEndOfFileMark);
    if (file.mode == Mode::kOutput && !Flush(file) && first_error == 0) {
      first_error = TranslateSystemError(SystemCall::kWrite, file.path);
      first_point = kWriteFailed;
    }
    // Linux frees the descriptor even when close reports EINTR.
    if (::close(file.fd) != 0 && errno != EINTR && first_error == 0) {
      first_error = TranslateSystemError(SystemCall::kClose, file.path);
      first_point = kCloseFailed;
    }
    file = OpenFile{};
  };
  if (file_numbers.size() == 0) {
    for (int number = 1; number <= kMaxFileNumber; ++number) close_one(number);
  } else {
    for (int number : file_numbers) close_one(number);
  }
  if (first_error != 0) Fail(first_error, Detail(Service::kSystem, first_point), where);
}

void FlushFiles(std::source_location where) {
  int first_error = 0;
  for (int number = 1; number <= kMaxFileNumber; ++number) {
    OpenFile& file = g_files[number];
    if (file.mode == Mode::kOutput && !Flush(file) && first_error == 0)
      first_error = TranslateSystemError(SystemCall::kWrite, file.path);
  }
  if (first_error != 0) Fail(first_error, Detail(Service::kSystem, kWriteFailed), where);
}

// ---- Directory search ----------------------------------------------------

void FileSearchOpen(std::string_view pattern, int slot, std::source_location where) {
  if (pattern.size() > kMaxNameLength) SearchError(5, kPatternTooLong, where);
  if (slot < 1 || slot > kMaxSearchSlot) SearchError(50, kBadNumber, where);
  SearchSlot& search = g_searches[slot];
  if (search.open) SearchError(52, kNumberInUse, where);
  try {
    search.pattern.assign(pattern);
  } catch (const std::bad_alloc&) {
    SearchError(7, kNoMemory, where);
  }
  search.open = true;
  search.stepped = false;
  search.found = false;
}

void FileSearchNext(int slot, std::source_location where) {
  SearchSlot& search = SearchRecord(slot, where);
  if (search.stepped && !search.found) SearchError(54, kStepAfterFailure, where);
  try {
    search.found = search.stepped ? NextMatch(search) : FirstMatch(search);
  } catch (const std::bad_alloc&) {
    SearchError(7, kNoMemory, where);
  }
  search.stepped = true;
}

int FileSearchFailed(int slot, std::source_location where) {
  SearchSlot& search = SearchRecord(slot, where);
  if (!search.stepped) SearchError(5, kNoStepYet, where);
  return search.found ? 0 : -1;
}

void FileSearchClose(int slot, std::source_location where) {
  if (slot < 1 || slot > kMaxSearchSlot) SearchError(50, kBadNumber, where);
  SearchSlot& search = g_searches[slot];
  EndListing(search);
  search = SearchSlot{};
}

}  // namespace qv
