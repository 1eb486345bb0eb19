// The report of a run-time error, the per-user error record and the
// translation of system failures into run-time error numbers.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/runtime_error.h"

namespace qv {

// The values of the per-user error record, overwritten by each error.
struct ErrorRecord {
  std::string modl;  // module name
  std::uint32_t line = 0;
  std::uint32_t code = 0;  // error number
  std::uint32_t func = 0;  // detail code >> 8
  std::uint32_t info = 0;  // detail code & 0xFF
  std::string time;        // "%d/%02d/%02d %02d:%02d:%02d", local time
  std::string mode;        // fixed text naming the kind of run-time services
  std::string rtl;         // version text of the run-time services
};

// "\r\n<module> [<line>行]:エラー[<number>]"
std::string ReportLine(const RuntimeError& error);

// The record of an error at the present local time.
ErrorRecord MakeErrorRecord(const RuntimeError& error);

// The per-user folders of the programs, by the XDG rules: the state folder
// $XDG_STATE_HOME/quorvel, else ~/.local/state/quorvel (the error record and
// the last forms: what a session leaves for the next), and the config folder
// $XDG_CONFIG_HOME/quorvel, else ~/.config/quorvel (what the user chose to
// keep).  "" when no home folder is known.
std::string UserStateFolder();
std::string UserConfigFolder();

// Where the record lives: error-record in the state folder.  Each value is
// one "NAME=value" line.
std::string ErrorRecordPath();
// Where earlier versions kept it: error-record in the config folder.
std::string OldErrorRecordPath();
// Writes the record's values (MODL, LINE, CODE, FUNC, INFO, TIME, MODE, RTL),
// keeping the "APIERR" of the earlier record (read only when that is a
// regular file at the name itself; no other line of it is kept).  The file is
// written as a private file (mode 0600, WritePrivateFile): replaced
// atomically, never through a link or into a FIFO or a device.  Returns false
// (and leaves the old record as it was) when it cannot.
bool WriteErrorRecord(const ErrorRecord& record);
// Stores "APIERR" in the record file, keeping the other values.
bool WriteApiError(std::uint32_t system_code);
// Every value of the stored record, by name (empty when there is none).
std::map<std::string, std::string> ReadErrorRecord();

// Short text of an error number for the message box, when one exists.
std::optional<std::string> ErrorMessageText(int number);

// The kind of system call that failed: an I/O error means a write fault on
// writing and a read fault otherwise.
enum class SystemCall { kOpen, kRead, kWrite, kClose, kOther };

// Reads errno, maps it to the system codes of the translation table, stores
// that code as "APIERR" and returns the run-time error number.  `path`, when
// given, is the name the failed call was given: a missing entry whose
// directory is missing too is "path not found" (3) rather than "file not
// found" (2).
int TranslateSystemError(SystemCall call = SystemCall::kOther, std::string_view path = {});
// The two steps, for tests: errno -> system code -> run-time error number.
// An errno without a counterpart in the table becomes 0x20000000 | errno, so
// the record still shows it and it can never be taken for a table code.
std::uint32_t SystemCodeFromErrno(int errno_value, SystemCall call = SystemCall::kOther,
                                  bool directory_missing = false);
int RuntimeErrorFromSystemCode(std::uint32_t system_code);

}  // namespace qv
