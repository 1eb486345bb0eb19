#include "runtime/user_file_read.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <istream>

#include "runtime/utf8.h"

namespace qv {
namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kBlock = std::size_t{1} << 16;  // bytes asked of the system at a time

bool Fail(UserFileError& error, int line, std::string reason, std::string& bytes) {
  error = UserFileError{line, std::move(reason)};
  bytes.clear();
  return false;
}

std::string CannotRead(int number) { return std::string("cannot read: ") + std::strerror(number); }

// What a file that is not a regular one is, as the refusal says it.
std::string NotRegular(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder";
  if (S_ISFIFO(mode)) return "is a FIFO, not a regular file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a regular file";
  if (S_ISSOCK(mode)) return "is a socket, not a regular file";
  return "is not a regular file";
}

std::string TooLarge(UserFileKind kind) {
  const std::string limit = std::to_string(UserFileLimit(kind) / kMiB) + " MiB";
  return kind == UserFileKind::kActions
             ? "is larger than " + limit + ", too large for an action file"
             : "is larger than " + limit + ", more than the largest run writes";
}

// The bytes of a file checked as they come, block by block: lines counted,
// and the first NUL (or, in an action file, the first byte sequence that is
// not UTF-8) found.
class ByteCheck {
 public:
  explicit ByteCheck(UserFileKind kind) : kind_(kind) {}

  // Checks what has come since the last call; `at_end`: nothing more will
  // come (a sequence cut short is then bad, not waiting for its rest).
  bool Check(std::string_view bytes, bool at_end, UserFileError& error) {
    while (at_ < bytes.size()) {
      const unsigned char c = static_cast<unsigned char>(bytes[at_]);
      if (c == '\n') {
        ++line_;
        column_ = 0;
        ++at_;
        continue;
      }
      if (c == 0) {
        const char* what = kind_ == UserFileKind::kActions ? "not a text file" : "not an output file";
        return Stop(error, std::string(what) + " (a NUL byte at column " + Column() + ")");
      }
      std::size_t length = 1;
      if (kind_ == UserFileKind::kActions && c >= 0x80) {
        length = Utf8SequenceAt(bytes, at_);
        if (length == 0) {
          const std::size_t wanted = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
          if (!at_end && c >= 0xC2 && c <= 0xF4 && at_ + wanted > bytes.size()) return true;
          return Stop(error, "not UTF-8 text (the byte " + PrintableText(bytes.substr(at_, 1)) +
                                 " at column " + Column() + ")");
        }
      }
      at_ += length;
      ++column_;
    }
    return true;
  }

 private:
  std::string Column() const { return std::to_string(column_ + 1); }
  bool Stop(UserFileError& error, std::string reason) {
    error = UserFileError{line_, std::move(reason)};
    return false;
  }

  UserFileKind kind_;
  std::size_t at_ = 0;      // bytes checked
  int line_ = 1;            // the line of byte at_
  std::size_t column_ = 0;  // characters before byte at_ on its line
};

// Closes a descriptor when it goes.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

std::size_t UserFileLimit(UserFileKind kind) {
  return kind == UserFileKind::kActions ? 4 * kMiB : 32 * kMiB;
}

bool ReadUserFile(const std::string& path, UserFileKind kind, std::string& bytes, UserFileError& error) {
  bytes.clear();
  // A name that is no regular file is refused before it is opened: opening
  // a device may do something of its own.
  struct stat status {};
  if (::stat(path.c_str(), &status) != 0) return Fail(error, 0, CannotRead(errno), bytes);
  if (!S_ISREG(status.st_mode)) return Fail(error, 0, NotRegular(status.st_mode), bytes);
  // Opened without waiting (the name may have become a FIFO meanwhile),
  // then judged again by what was opened.
  const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (fd.get() < 0) return Fail(error, 0, CannotRead(errno), bytes);
  if (::fstat(fd.get(), &status) != 0) return Fail(error, 0, CannotRead(errno), bytes);
  if (!S_ISREG(status.st_mode)) return Fail(error, 0, NotRegular(status.st_mode), bytes);
  const int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags != -1) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  const std::size_t limit = UserFileLimit(kind);
  if (static_cast<unsigned long long>(status.st_size) > limit)
    return Fail(error, 0, TooLarge(kind), bytes);

  ByteCheck check(kind);
  char block[kBlock];
  for (;;) {
    const ssize_t got = ::read(fd.get(), block, sizeof block);
    if (got < 0) {
      if (errno == EINTR) continue;
      return Fail(error, 0, CannotRead(errno), bytes);
    }
    if (got == 0) break;
    if (bytes.size() + static_cast<std::size_t>(got) > limit)
      return Fail(error, 0, TooLarge(kind), bytes);
    bytes.append(block, static_cast<std::size_t>(got));
    if (!check.Check(bytes, false, error)) return Fail(error, error.line, error.reason, bytes);
  }
  if (!check.Check(bytes, true, error)) return Fail(error, error.line, error.reason, bytes);
  return true;
}

bool ReadUserStream(std::istream& in, UserFileKind kind, std::string& bytes, UserFileError& error) {
  bytes.clear();
  const std::size_t limit = UserFileLimit(kind);
  ByteCheck check(kind);
  char block[kBlock];
  try {
    while (in) {
      in.read(block, sizeof block);
      const std::size_t got = static_cast<std::size_t>(in.gcount());
      if (bytes.size() + got > limit) return Fail(error, 0, TooLarge(kind), bytes);
      bytes.append(block, got);
      if (!check.Check(bytes, false, error)) return Fail(error, error.line, error.reason, bytes);
    }
  } catch (const std::ios_base::failure&) {
    in.setstate(std::ios::badbit);
  }
  if (in.bad()) return Fail(error, 0, "cannot read", bytes);
  if (!check.Check(bytes, true, error)) return Fail(error, error.line, error.reason, bytes);
  return true;
}

std::string FileNameInMessage(std::string_view name) {
  return name.size() >= PATH_MAX ? PrintableText(name, 40) : PrintableText(name);
}

std::string UserFileMessage(std::string_view name, const UserFileError& error) {
  std::string message = FileNameInMessage(name) + ":";
  if (error.line > 0) message += std::to_string(error.line) + ":";
  return message + " " + PrintableText(error.reason);
}

}  // namespace qv
