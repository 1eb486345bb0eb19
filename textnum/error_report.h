// The report of a run-time error, the per-user error record and the
// translation of system failures into run-time error numbers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "textnum/runtime_error.h"

namespace qv {

// The values of the per-user error record, overwritten by each error.
struct ErrorRecord {
  std::string modl;   // module name
  std::uint32_t line = 0;
  std::uint32_t code = 0;   // error number
  std::uint32_t func = 0;   // detail code >> 8
  std::uint32_t info = 0;   // detail code & 0xFF
  std::string time;   // "%d/%02d/%02d %02d:%02d:%02d", local time
  std::string mode;   // fixed text naming the kind of run-time services
  std::string rtl;    // version text of the run-time services
};

// "\r\n<module> [<line>行]:エラー[<number>]"
std::string ReportLine(const RuntimeError& error);

// The record of an error at the present local time.
ErrorRecord MakeErrorRecord(const RuntimeError& error);

// Where the record lives: $XDG_CONFIG_HOME/quorvel/error-record, else
// ~/.config/quorvel/error-record.  Each value is one "NAME=value" line.
std::string ErrorRecordPath();
// Writes the record; returns false (and writes nothing) when it cannot.
bool WriteErrorRecord(const ErrorRecord& record);
// Stores "APIERR" in the record file, keeping the other values.
bool WriteApiError(std::uint32_t system_code);

// Short text of an error number for the message box, when one exists.
std::optional<std::string> ErrorMessageText(int number);

// Reads errno, maps it to the system codes of the translation table, stores
// that code as "APIERR" and returns the run-time error number.
int TranslateSystemError();
// The two steps, for tests: errno -> system code -> run-time error number.
std::uint32_t SystemCodeFromErrno(int errno_value);
int RuntimeErrorFromSystemCode(std::uint32_t system_code);

}  // namespace qv
