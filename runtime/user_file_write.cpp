#include "runtime/user_file_write.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <cstring>

#include "runtime/utf8.h"
#include "runtime/stop_signals.h"

namespace qv {
namespace {

// Links followed before the name counts as a loop (the kernel's own limit).
constexpr int kMaxLinks = 40;
// Bytes handed to one write(2); a stop signal is looked at between two.
constexpr std::size_t kChunk = std::size_t{1} << 20;
// The temporary file's name keeps at most this much of the target's, so that
// ".NAME.XXXXXXXX" stays within a folder entry's 255 bytes.
constexpr std::size_t kKeptNameBytes = 200;

UserFileWritten Failure(std::string reason) { return {false, std::move(reason)}; }
UserFileWritten SystemFailure(int error) {
  return Failure(std::string("cannot write: ") + std::strerror(error));
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string LastPart(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// What an entry that is not a regular file is, for the reason.
const char* KindOf(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a regular file";
}

std::string NotRegular(mode_t mode, const std::string& through_link) {
  const std::string kind = KindOf(mode);
  if (through_link.empty()) return "is " + kind + ", not a regular file; it is left alone";
  return "is a link to " + kind + " (" + PrintableText(through_link) +
         "), not to a regular file; it is left alone";
}

// Follows `path` through its links to the entry that is written: a regular
// file or a missing name.  `existing` gets that entry's status when it is
// there.  Returns "" or the reason for refusing.
std::string ResolveTarget(const std::string& path, std::string& target, struct stat& existing,
                          bool& exists) {
  target = path;
  bool linked = false;
  for (int hops = 0;; ++hops) {
    if (::lstat(target.c_str(), &existing) != 0) {
      if (errno == ENOENT) {
        exists = false;
        return {};
      }
      return std::string("cannot write: ") + std::strerror(errno);
    }
    if (!S_ISLNK(existing.st_mode)) break;
    if (hops == kMaxLinks) return std::string("cannot write: ") + std::strerror(ELOOP);
    std::string link(static_cast<std::size_t>(existing.st_size > 0 ? existing.st_size : 255) + 1, '\0');
    const ssize_t n = ::readlink(target.c_str(), link.data(), link.size());
    if (n < 0) return std::string("cannot write: ") + std::strerror(errno);
    if (static_cast<std::size_t>(n) >= link.size())
      return "cannot write: a link that changes while it is read";
    link.resize(static_cast<std::size_t>(n));
    if (link.empty()) return std::string("cannot write: ") + std::strerror(ENOENT);
    const std::string folder = FolderOf(target);
    target = link.front() == '/' || folder == "." ? link : folder + "/" + link;
    linked = true;
  }
  exists = true;
  if (!S_ISREG(existing.st_mode)) return NotRegular(existing.st_mode, linked ? target : std::string());
  return {};
}

// Opens a new temporary file beside `target`, of `mode` (less the umask).
int OpenTemporary(const std::string& target, mode_t mode, std::string& temporary) {
  std::string name = LastPart(target);
  if (name.size() > kKeptNameBytes) name.resize(kKeptNameBytes);
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  for (int attempt = 0; attempt < 100; ++attempt) {
    unsigned char random[8] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
      // getrandom fails only on very old kernels; the time and the attempt
      // still make a name that O_EXCL checks.
      const long seed =
          static_cast<long>(::getpid()) * 7919 + attempt * 104729 + static_cast<long>(::time(nullptr));
      for (std::size_t i = 0; i < sizeof random; ++i)
        random[i] = static_cast<unsigned char>(seed >> (i * 5));
    }
    std::string suffix;
    for (unsigned char r : random) suffix += kLetters[r % (sizeof kLetters - 1)];
    temporary = FolderOf(target) + "/." + name + "." + suffix;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  errno = EEXIST;
  return -1;
}

// Writes every byte; returns 0 or the errno of the failure.
int WriteAllBytes(int fd, std::string_view bytes, const UserFileOptions& options) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    if (PendingStopSignal() != 0) return EINTR;
    if (options.fault_before_write)
      if (const int injected = options.fault_before_write(done)) return injected;
    const std::size_t size = std::min(kChunk, bytes.size() - done);
    const ssize_t n = ::write(fd, bytes.data() + done, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return EIO;
    done += static_cast<std::size_t>(n);
  }
  return 0;
}

UserFileWritten Write(const std::string& path, std::string_view bytes, const UserFileOptions& options) {
  if (path.empty()) return Failure("no file name");
  if (path.back() == '/') return Failure("is a folder, not a regular file; it is left alone");

  std::string target = path;
  struct stat existing {};
  bool exists = false;
  if (options.links == LinkRule::kFollowLinks) {
    if (std::string refused = ResolveTarget(path, target, existing, exists); !refused.empty())
      return Failure(std::move(refused));
  } else {
    if (::lstat(path.c_str(), &existing) == 0 && S_ISDIR(existing.st_mode))
      return Failure("is a folder, not a regular file; it is left alone");
  }

  std::string temporary;
  const int fd = OpenTemporary(target, options.new_file_mode, temporary);
  if (fd < 0) return SystemFailure(errno);

  int error = 0;
  if (options.links == LinkRule::kReplaceEntry) {
    if (::fchmod(fd, options.new_file_mode) != 0) error = errno;
  } else if (exists) {
    // The old file's owner where the process may give it (root), then its
    // mode: a chown after the chmod would clear set-id bits.
    if (existing.st_uid != ::geteuid() || existing.st_gid != ::getegid())
      (void)!::fchown(fd, existing.st_uid, existing.st_gid);
    if (::fchmod(fd, existing.st_mode & 07777) != 0) error = errno;
  }
  if (error == 0) error = WriteAllBytes(fd, bytes, options);
  if (error == 0 && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && PendingStopSignal() != 0) error = EINTR;
  if (error == 0 && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(temporary.c_str());
    if (error == EISDIR) return Failure("is a folder, not a regular file; it is left alone");
    return SystemFailure(error);
  }
  // The new name reaches the disk with the folder; a folder that cannot be
  // synced (some network file systems) leaves the file written all the same.
  const int folder = ::open(FolderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    (void)::fsync(folder);
    ::close(folder);
  }
  return {true, {}};
}

// mkdir -p, each folder made 0700; the last one, when it is the user's own
// folder, is made 0700 also when it exists.
bool MakePrivateFolder(const std::string& folder) {
  if (folder.empty()) return false;
  for (std::size_t i = 1; i <= folder.size(); ++i) {
    if (i != folder.size() && folder[i] != '/') continue;
    const std::string part = folder.substr(0, i);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0) return false;
  if (S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 077) != 0)
    (void)::chmod(folder.c_str(), 0700);
  return true;
}

}  // namespace

UserFileWritten WriteUserFile(const std::string& path, std::string_view bytes,
                              const UserFileOptions& options) {
  UserFileWritten written;
  int signal_number = 0;
  {
    // Only a recorded stop while the temporary file exists: the file is
    // then renamed or removed before the program ends on the signal.
    const ScopedStopSignals stop_signals;
    written = Write(path, bytes, options);
    signal_number = PendingStopSignal();
  }
  if (signal_number != 0) EndOnStopSignal(signal_number);
  return written;
}

UserFileWritten WritePrivateFile(const std::string& path, std::string_view bytes) {
  if (!MakePrivateFolder(FolderOf(path))) return SystemFailure(errno);
  UserFileOptions options;
  options.links = LinkRule::kReplaceEntry;
  options.new_file_mode = 0600;
  return WriteUserFile(path, bytes, options);
}

}  // namespace qv
