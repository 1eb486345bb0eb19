// Sequential text files under numbered file slots (1 to 255), and the
// file-existence test by directory search (slots 1 to 16).
//
// Bytes are written and read as they are (the system's code page); a line ends
// in CR LF; closing a file opened for output adds one byte 26 (end-of-file
// mark).  Writes reach the file in call order.  Output bytes are gathered and
// handed to the system in pieces of 64 KiB, when the file is closed, and by
// FlushFiles, which the run-time error report calls before anything else: so
// every byte written before a failure is in the file once the report runs.
// Failures are run-time errors (RuntimeError); system failures go through
// TranslateSystemError.
//
// Every operation that can fail takes the location of the calling statement
// (defaulted), so that a run-time error names the program's line, not ours.
#pragma once

#include <initializer_list>
#include <source_location>
#include <string>
#include <string_view>
#include <variant>

namespace qv {

enum class Ending {
  kNone,     // nothing after the text
  kLineEnd,  // CR LF
  kZone,     // blanks up to the next multiple of 14 columns (1 to 14)
};

// The full path a file statement opens for `name`: a relative name is taken
// in the current folder.
std::string FullPathName(std::string_view name,
                         std::source_location where = std::source_location::current());

// Creates a new file (create-exclusive: an existing name fails with error 64
// and is left untouched), readable by others.
void OpenForOutput(std::string_view name, int file_number,
                   std::source_location where = std::source_location::current());
// Opens an existing file for reading; its size is taken now.
void OpenForInput(std::string_view name, int file_number,
                  std::source_location where = std::source_location::current());

void WriteText(int file_number, std::string_view text, Ending ending,
               std::source_location where = std::source_location::current());
// Writes already formatted bytes as one piece, advancing the column as
// WriteText does (used by the picture writes).
void WriteBytes(int file_number, std::string_view bytes,
                std::source_location where = std::source_location::current());

// Whether a file number is open, and in which mode.
bool IsOpen(int file_number);
bool IsOpenForWriting(int file_number);
// Column of the last line written (0 after a line end).
int Column(int file_number, std::source_location where = std::source_location::current());

// One variable of a field read: a text or a (single) number.
using FieldTarget = std::variant<std::string*, float*>;
// Fills the variables in order, each from the next field.
void ReadFields(int file_number, std::initializer_list<FieldTarget> targets,
                std::source_location where = std::source_location::current());
// The rest of the current line (CR LF or lone CR consumed, not kept).
void ReadLine(int file_number, std::string& line,
              std::source_location where = std::source_location::current());
// -1 when nothing but at most a final byte 26 remains, else 0.
int AtEnd(int file_number, std::source_location where = std::source_location::current());

// Closes the listed files (numbers without an open file are passed over);
// an empty list closes every open file.
// Hands every output file's gathered bytes to the system now (the first
// failure is raised after all files were tried).
void FlushFiles(std::source_location where = std::source_location::current());

void CloseFiles(std::initializer_list<int> file_numbers,
                std::source_location where = std::source_location::current());

// Directory search in slots 1 to 16.  The pattern's last part may hold the
// wildcards "?" and "*"; a directory matches like a file; a plain name finds
// an entry exactly when a file or directory of that name exists.
void FileSearchOpen(std::string_view pattern, int slot,
                    std::source_location where = std::source_location::current());
void FileSearchNext(int slot, std::source_location where = std::source_location::current());
// -1 when the last step found nothing, else 0.
int FileSearchFailed(int slot, std::source_location where = std::source_location::current());
void FileSearchClose(int slot, std::source_location where = std::source_location::current());

}  // namespace qv
