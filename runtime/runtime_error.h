// Run-time errors: the one way a failure of a service leaves the core.
//
// RaiseError throws RuntimeError carrying the error number, a detail code and
// the module (source file name) and line of the failing statement.  The event
// dispatcher catches it, reports it and ends the program; core code never
// shows anything itself, so a test simply expects the exception and its number.
#pragma once

#include <cstdint>
#include <exception>
#include <source_location>
#include <string>

namespace qv {

// Failing services, kept in the detail code above its low byte.  The low byte
// names the failure point inside the service (chosen by each service).
enum class Service : std::uint32_t {
  kNumeric = 1,  // checked stores and x87 operations
  kConvert = 2,  // number <-> text
  kFiles = 3,    // sequential files
  kSearch = 4,   // directory search
  kPicture = 5,  // numeric pictures
  kTable = 6,    // table indexing
  kSystem = 7,   // failures of the operating system
};

constexpr std::uint32_t Detail(Service service, std::uint32_t point) {
  return (static_cast<std::uint32_t>(service) << 8) | (point & 0xFFu);
}

class RuntimeError : public std::exception {
 public:
  RuntimeError(int number, std::uint32_t detail, std::string module, unsigned line);
  int number() const { return number_; }
  std::uint32_t detail() const { return detail_; }
  // File name of the failing statement's source, extension included.
  const std::string& module() const { return module_; }
  unsigned line() const { return line_; }
  const char* what() const noexcept override { return what_.c_str(); }

 private:
  int number_;
  std::uint32_t detail_;
  std::string module_;
  unsigned line_;
  std::string what_;
};

// Resets the floating-point unit to its start-up state, then throws
// RuntimeError.  Error number 0 is ignored: the call returns.
void RaiseError(int number, std::uint32_t detail = 0,
                std::source_location where = std::source_location::current());

// The same for a number known to be non-zero; never returns.
[[noreturn]] void Fail(int number, std::uint32_t detail = 0,
                       std::source_location where = std::source_location::current());

// The file name part of a source path: "/x/y/output_run.cpp" -> "output_run.cpp".
std::string ModuleName(const char* source_path);

}  // namespace qv
