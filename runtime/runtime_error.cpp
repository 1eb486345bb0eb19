/*
 * RaiseError lets number 0 pass and hands every other number to Fail, which resets the
 * floating-point unit and throws a RuntimeError naming the file and line held in `where`.
 */
#include "runtime/runtime_error.h"

#include <cstring>

#include "runtime/numeric.h"

namespace qv {

RuntimeError::RuntimeError(int number, std::uint32_t detail, std::string module, unsigned line)
    : number_(number), detail_(detail), module_(std::move(module)), line_(line) {
  // Reads module_, not the parameter, which has been moved from by now.
  what_ = module_ + " [" + std::to_string(line_) + "]: run-time error " + std::to_string(number_);
}

std::string ModuleName(const char* source_path) {
  const char* slash = std::strrchr(source_path, '/');
  return slash ? std::string(slash + 1) : std::string(source_path);
}

void Fail(int number, std::uint32_t detail, std::source_location where) {
  ResetFpu();
  throw RuntimeError(number, detail, ModuleName(where.file_name()), where.line());
}

void RaiseError(int number, std::uint32_t detail, std::source_location where) {
  if (number == 0) return;
  Fail(number, detail, where);
}

}  // namespace qv
