// The one way to write a file the user named (a picture, the lines' CSV, the
// events, a form file, a location file) and the program's own per-user files
// (the error record, last-form.actions).  The output run is not written here:
// it keeps its own file services (runtime/files.h).
//
// The bytes go to a temporary file in the target's folder; every write, the
// fsync and the close are checked, and only then is the temporary file
// renamed over the target.  So the name holds either the old file, whole, or
// the new one, whole: a full disk, a failed write, Ctrl+C or SIGTERM leave
// the old file as it was and no temporary file behind.
//
// What the name may be:
//  - missing: a new regular file is made, its mode 0666 less the umask (or
//    `new_file_mode` less the umask);
//  - a regular file: replaced, its mode (and, where the process may, its
//    owner) kept;
//  - a symbolic link (kFollowLinks): followed to its end, which must be a
//    regular file or missing, and that file is replaced in its own folder as
//    above; the link stays a link;
//  - a device, a FIFO, a socket or a folder, or a link to one: refused with
//    a reason, and left alone (nothing is opened, nothing is written).
// With kReplaceEntry (the program's own files) nothing is followed and
// nothing at the name is ever opened: whatever entry the name holds, a link,
// a FIFO or a device, is replaced by the new regular file, of exactly
// `new_file_mode`; only a folder there makes the write fail.
//
// A stop signal (SIGINT, SIGTERM, SIGHUP) that arrives while the file is
// written is held (runtime/stop_signals.h) until the temporary file is either
// renamed or removed; then the program ends on it (EndOnStopSignal).
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace qv {

enum class LinkRule {
  kFollowLinks,   // a file the user named: a link to a regular file is followed
  kReplaceEntry,  // the program's own file: the entry itself is replaced
};

struct UserFileOptions {
  LinkRule links = LinkRule::kFollowLinks;
  // Mode of a new file before the umask (kFollowLinks), or exactly
  // (kReplaceEntry).
  mode_t new_file_mode = 0666;
  // For tests: called before each write(2) with the bytes written so far; a
  // nonzero result is taken as the errno of a failed write (ENOSPC: a full
  // disk).  Empty in the programs.
  std::function<int(std::size_t written)> fault_before_write;
};

// What became of a write: `ok`, or why not.  `reason` follows the file's
// name in "NAME: reason": "is a device, not a regular file; it is left
// alone", "cannot write: No space left on device".
struct UserFileWritten {
  bool ok = false;
  std::string reason;
  explicit operator bool() const { return ok; }
};

// Writes `bytes` as the whole of the file `path` (see above).
UserFileWritten WriteUserFile(const std::string& path, std::string_view bytes,
                              const UserFileOptions& options = {});

// A per-user file of the program (the error record, last-form.actions):
// kReplaceEntry, mode 0600, its folder made 0700 when missing.
UserFileWritten WritePrivateFile(const std::string& path, std::string_view bytes);

}  // namespace qv
