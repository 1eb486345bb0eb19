// Small helpers shared by the core and window tests: the run-time error an
// action raises, a temporary folder, a scoped environment variable, the bytes
// of a file and one line of it.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <utility>

#include "runtime/runtime_error.h"

namespace qv::testing {

// Leaves the invalid-operation and division-by-zero flags set, as stray
// arithmetic outside the program's own statements (the toolkit's) may.
inline void LeaveFaultFlags() {
  volatile double zero = 0.0;
  volatile double quotient = zero / zero;
  volatile double infinite = 1.0 / zero;
  (void)quotient;
  (void)infinite;
}

// The number of the run-time error `action` raises, 0 when it raises none.
int ErrorOf(auto&& action) {
  try {
    action();
  } catch (const RuntimeError& error) {
    return error.number();
  }
  return 0;
}

// A fresh folder under the system's temporary folder, named `stem` and six
// random characters; it is removed with all it holds when the object goes.
// Throws std::runtime_error when the folder cannot be made.
class TempDir {
 public:
  explicit TempDir(const std::string& stem = "quorvel") {
    std::string pattern = (std::filesystem::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed for " + pattern);
    path_ = pattern;
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  // The path of `name` inside the folder, as a string.
  std::string File(const std::string& name) const { return (path_ / name).string(); }
  // Writes `bytes` (exactly, no line-end conversion) to `name` inside the
  // folder; returns its path.
  std::string Write(const std::string& name, const std::string& bytes) const {
    const std::string file = File(name);
    std::ofstream(file, std::ios::binary) << bytes;
    return file;
  }

 private:
  std::filesystem::path path_;
};

// Keeps an environment variable as it was: the value it had is put back when
// the object goes, or the variable is unset when it had none.  The second
// constructor also sets it to `value` at once.
class ScopedEnvironment {
 public:
  explicit ScopedEnvironment(std::string name) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
  }
  ScopedEnvironment(std::string name, const std::string& value) : ScopedEnvironment(std::move(name)) {
    ::setenv(name_.c_str(), value.c_str(), 1);
  }
  ~ScopedEnvironment() {
    if (old_)
      ::setenv(name_.c_str(), old_->c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// Makes `folder` the current folder for its lifetime and then puts the old
// one back (declare it after the TempDir it names).
class ScopedCurrentPath {
 public:
  explicit ScopedCurrentPath(const std::filesystem::path& folder)
      : old_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
  }
  ~ScopedCurrentPath() {
    std::error_code ignored;
    std::filesystem::current_path(old_, ignored);
  }
  ScopedCurrentPath(const ScopedCurrentPath&) = delete;
  ScopedCurrentPath& operator=(const ScopedCurrentPath&) = delete;

 private:
  std::filesystem::path old_;
};

// The whole content of a file, byte for byte; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Line `number` (from 1) of a text file, without its line end; empty when there
// is no such line.  Tests use it to see which statement a run-time error names.
inline std::string FileLine(const std::filesystem::path& path, unsigned number) {
  std::ifstream in(path);
  std::string line;
  for (unsigned i = 0; i < number && std::getline(in, line); ++i) {
  }
  return in ? line : std::string();
}

}  // namespace qv::testing
