// Reading a file the user named: an action file or a saved form (quorvel-batch,
// File > Open Form), an output file read back (quorvel-plot, the Sky Track
// window).  One way for all of them, so that none can hang or run out of
// memory on what it is given:
//
//   - opened without waiting (O_NONBLOCK at the open, cleared right after): a
//     FIFO with no writer is refused at once, not waited for;
//   - only a regular file is read; a folder, a FIFO, a device or a socket is
//     refused with what it is ("/dev/zero: is a device, not a regular file");
//   - a file larger than its kind's limit is refused before a byte is read,
//     and a file that grows past it while it is read stops there; nothing is
//     reserved from the size a file reports;
//   - the bytes are checked as they come: a NUL byte (and, in an action file,
//     a byte sequence that is not UTF-8) stops the read at once, named by
//     its line.
//
// The sequential files of the output run and the location loader
// (runtime/files.h) are apart: they keep their own errors.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>

namespace qv {

enum class UserFileKind {
  // An action file or a saved form: UTF-8 text without NUL bytes, at most
  // 4 MiB (a saved form is about 1.5 kB).
  kActions,
  // An output file read back: no NUL byte, at most 32 MiB.  The largest run
  // (99 days of 1-minute lines) writes 142,562 lines of about 80 bytes,
  // 11.4 MB; the limit leaves room for lines of the "%" forms.  Its comment
  // line holds the comment box as typed, which need not be UTF-8.
  kOutput,
};

// The most bytes a file of `kind` may hold.
std::size_t UserFileLimit(UserFileKind kind);

// Why a read stopped.
struct UserFileError {
  int line = 0;        // the line the read stopped at, from 1; 0: the file as a whole
  std::string reason;  // printable: "is a folder", "not UTF-8 text (the byte \xFF at column 7)"
};

// Reads the file at `path` whole into `bytes`; false with `error` set when it
// is refused or cannot be read ("cannot read: " and the system's reason).
bool ReadUserFile(const std::string& path, UserFileKind kind, std::string& bytes, UserFileError& error);

// The same for a stream the program was handed (standard input for "-"),
// which may be anything: read block by block as it comes, with the same
// limit and the same check of the bytes.
bool ReadUserStream(std::istream& in, UserFileKind kind, std::string& bytes, UserFileError& error);

// A file's name as a message shows it: made printable (PrintableText); a
// name no file can have (PATH_MAX bytes or more) is cut after 40 characters.
std::string FileNameInMessage(std::string_view name);

// "NAME:LINE: reason", or "NAME: reason" for the file as a whole.
std::string UserFileMessage(std::string_view name, const UserFileError& error);

}  // namespace qv
