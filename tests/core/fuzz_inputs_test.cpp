// Random inputs for the two readers of files a user hands the programs:
// quorvel-plot's output-file reader (track/output_file.cpp, then the events
// and the CSV of what it read) and the form-file reader (the action-file
// parser, then the actions played as File > Open Form plays them).
//
// A deterministic driver, not a coverage-guided fuzzer: case N mutates a
// seed file with the generator seeded by N, so a failing case is replayed by
// its number alone (QUORVEL_FUZZ_CASE=N).  It runs for a time budget
// (QUORVEL_FUZZ_SECONDS, else QUORVEL_FUZZ_DEFAULT_SECONDS: a few seconds in
// the plain build, longer in the AddressSanitizer and
// UndefinedBehaviorSanitizer build of the test command, where the sanitizers
// do the checking of memory and undefined behaviour).  Beside the
// sanitizers it checks what the readers promise: a refusal names its line
// with a printable reason of bounded length; what is read has stamps in
// their ranges, in order, within 99 days; the CSV's dates are dates.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "batch/batch_session.h"
#include "form/control_table.h"
#include "runtime/files.h"
#include "runtime/utf8.h"
#include "tests/support/example_form.h"
#include "tests/support/test_support.h"
#include "track/events.h"
#include "track/file_kind.h"
#include "track/line_table.h"
#include "track/output_file.h"
#include "track/track.h"

#ifndef QUORVEL_FUZZ_DEFAULT_SECONDS
#define QUORVEL_FUZZ_DEFAULT_SECONDS 2
#endif

namespace qv {
namespace {

namespace fs = std::filesystem;

// The cases to run: one (QUORVEL_FUZZ_CASE) or as many as the budget allows.
class Budget {
 public:
  Budget() {
    if (const char* one = std::getenv("QUORVEL_FUZZ_CASE")) {
      first_ = std::strtoull(one, nullptr, 10);
      only_one_ = true;
    }
    const char* seconds = std::getenv("QUORVEL_FUZZ_SECONDS");
    seconds_ = seconds ? std::atof(seconds) : QUORVEL_FUZZ_DEFAULT_SECONDS;
    start_ = std::chrono::steady_clock::now();
  }
  bool Next(std::uint64_t& index) {
    if (only_one_ ? count_ == 1 : Elapsed() >= seconds_) return false;
    index = first_ + count_++;
    return true;
  }
  std::uint64_t count() const { return count_; }

 private:
  double Elapsed() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  }
  std::uint64_t first_ = 0, count_ = 0;
  bool only_one_ = false;
  double seconds_ = 0;
  std::chrono::steady_clock::time_point start_;
};

class Mutator {
 public:
  explicit Mutator(std::uint64_t seed) : rng_(seed) {}

  std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(rng_() % n); }
  template <class T>
  const T& Pick(const std::vector<T>& from) {
    return from[Below(from.size())];
  }

  // 1 to 4 changes of bytes, numbers or lines of `text`.
  std::string Mutate(std::string text, const std::vector<std::string>& pieces) {
    const std::size_t changes = 1 + Below(4);
    for (std::size_t i = 0; i < changes; ++i) {
      switch (Below(9)) {
        case 0:  // a byte changed
          if (!text.empty()) text[Below(text.size())] = static_cast<char>(Below(256));
          break;
        case 1:  // bytes inserted: anything, controls and broken UTF-8 too
          text.insert(Below(text.size() + 1), RandomBytes(1 + Below(8)));
          break;
        case 2:  // bytes removed
          if (!text.empty()) {
            const std::size_t at = Below(text.size());
            text.erase(at, 1 + Below(std::min<std::size_t>(40, text.size() - at)));
          }
          break;
        case 3:  // cut short
          text.resize(Below(text.size() + 1));
          break;
        case 4:  // a number's digits replaced by another text of the piece list
        case 5: {
          const std::size_t at = Below(text.size() + 1);
          std::size_t from = at, to = at;
          while (from > 0 && IsNumberByte(text[from - 1])) --from;
          while (to < text.size() && IsNumberByte(text[to])) ++to;
          text.replace(from, to - from, Pick(pieces));
          break;
        }
        case 6:    // a line repeated
        case 7: {  // or removed
          std::vector<std::string> lines = Lines(text);
          if (lines.empty()) break;
          const std::size_t at = Below(lines.size());
          if (Below(2) == 0)
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(at), lines[at]);
          else
            lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(at));
          text = Joined(lines);
          break;
        }
        case 8:  // a long run of one byte
          text.insert(Below(text.size() + 1),
                      std::string(1 + Below(3000), static_cast<char>(Below(256))));
          break;
      }
    }
    return text;
  }

 private:
  static bool IsNumberByte(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == '+' || c == '-' || c == ' ' || c == '%';
  }
  std::string RandomBytes(std::size_t n) {
    std::string bytes;
    for (std::size_t i = 0; i < n; ++i) bytes += static_cast<char>(Below(256));
    return bytes;
  }
  // Lines with their ends kept, so that joining gives the text back.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
      const std::size_t end = text.find('\n', at);
      const std::size_t next = end == std::string::npos ? text.size() : end + 1;
      lines.push_back(text.substr(at, next - at));
      at = next;
    }
    return lines;
  }
  static std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line;
    return text;
  }

  std::mt19937_64 rng_;
};

// A message is printable: well-formed UTF-8 without control characters (the
// quoting rule escapes them), and not a flood.
void ExpectPrintable(const std::string& message, std::size_t most, std::uint64_t index) {
  EXPECT_EQ(PrintableText(message), message) << "case " << index;
  EXPECT_LE(message.size(), most) << "case " << index << ": " << message.substr(0, 200);
}

std::string Slurp(const fs::path& path) { return testing::ReadFile(path); }

TEST(FuzzInputs, OutputFileReader) {
  const fs::path examples = fs::path(QUORVEL_SOURCE_DIR) / "examples";
  std::vector<std::string> seeds;
  for (const char* name : {"fixed-star.txt", "moon.txt", "sun.txt", "night.txt"})
    seeds.push_back(Slurp(examples / name));
  ASSERT_FALSE(seeds.back().empty());
  const std::vector<std::string> pieces = {"0",        " 0",     "9",
                                           "31",       "32",     "-5",
                                           "23",       "24",     "59",
                                           "60",       "00",     "0+",
                                           "% 1E+12",  "%-1",    "% 1D+300",
                                           "% 1E+16",  "1e9999", "% 9999999999999999999",
                                           ".5",       "5.",     "+",
                                           "%",        "-",      "99999999999",
                                           "% 1.5E-7", "-0",     "%-2147483649",
                                           "+12",      " 12",    "4294967296"};
  Budget budget;
  std::uint64_t index = 0, read = 0;
  while (budget.Next(index)) {
    Mutator mutator(index);
    const std::string bytes = mutator.Mutate(mutator.Pick(seeds), pieces);
    track::OutputFile file;
    track::ReadError error;
    if (!track::ParseOutputFile(bytes, file, error)) {
      EXPECT_GE(error.line, 1) << "case " << index;
      EXPECT_TRUE(file.samples.empty()) << "case " << index;
      ExpectPrintable(error.reason, 400, index);
      continue;
    }
    ASSERT_FALSE(file.samples.empty()) << "case " << index;
    ++read;
    for (std::size_t i = 0; i < file.samples.size(); ++i) {
      const track::Sample& s = file.samples[i];
      ASSERT_TRUE(s.day >= 1 && s.day <= 31 && s.hour >= 0 && s.hour <= 23 && s.minute >= 0 &&
                  s.minute <= 59)
          << "case " << index << " line " << s.line;
      if (i > 0) {
        ASSERT_GT(s.minutes, file.samples[i - 1].minutes) << "case " << index;
      }
    }
    ASSERT_LE(file.samples.back().minutes - file.samples.front().minutes, 99 * 1440) << "case " << index;
    // What quorvel-plot and the Sky Track window make of it: the rule, and
    // the events and lines in every option it leaves open.
    const track::FileKind kind = track::KindOfFile(file);
    for (CoordinateOption frame : {CoordinateOption::kZenithSouth, CoordinateOption::kZenithNormal,
                                   CoordinateOption::kEquatorial}) {
      if (track::OptionMismatch(kind, frame)) continue;
      const track::EventTable events = track::FindEvents(file, frame, std::nullopt);
      EXPECT_LE(track::EventsText(events).size(), std::size_t(1) << 20) << "case " << index;
      const std::string csv = track::LinesCsv(file, frame, track::Calendar{2009, 9 * 60});
      // Every row begins with a local date-time of digits: "2009-01-10T09:00+09:00,".
      std::size_t rows = 0;
      for (std::size_t at = csv.find("\r\n") + 2; at < csv.size();
           at = csv.find("\r\n", at) + 2, ++rows) {
        const std::string stamp = csv.substr(at, 22);
        for (std::size_t k : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18, 20, 21})
          ASSERT_TRUE(stamp[k] >= '0' && stamp[k] <= '9') << "case " << index << ": " << stamp;
      }
      EXPECT_EQ(rows, file.samples.size()) << "case " << index;
    }
  }
  std::cout << budget.count() << " random output files, " << read << " of them read\n";
}

TEST(FuzzInputs, FormFileReader) {
  testing::TempDir dir{"quorvel-fuzz-form"};
  const testing::ScopedCurrentPath here(dir.path());
  const testing::ScopedEnvironment config("XDG_CONFIG_HOME", dir.File("config"));
  std::vector<std::string> seeds;
  for (const testing::ExampleInputs* example : testing::kWorkedExamples)
    seeds.push_back(testing::ExampleActions(*example, "out.txt"));
  seeds.push_back(
      "place Munich\nzone Asia/Tokyo\nfill\nfill mars\nfill star Sirius\n"
      "fill star 06:45:08.9 -16:42:58 -546.0 -1223.1\nEDIT28 = \"  blanks  \"\n");
  const std::vector<std::string> pieces = {"0",
                                           "99999",
                                           "-1",
                                           "1e38",
                                           "EDIT",
                                           "RADIO7",
                                           "COMBO1 = Feb",
                                           "click",
                                           "click BUTTON1",
                                           "place Paris",
                                           "zone Factory",
                                           "zone localtime",
                                           "fill star 25:00:00 +91:00:00",
                                           "\"",
                                           "= ",
                                           "#",
                                           "\r",
                                           "\xc3",
                                           "\xff\xfe",
                                           std::string(300, 'x')};
  Budget budget;
  std::uint64_t index = 0, played = 0;
  while (budget.Next(index)) {
    Mutator mutator(index);
    const std::string text = mutator.Mutate(mutator.Pick(seeds), pieces);
    ActionFile file = ParseActions(text, "fuzz.actions");
    for (const std::string& error : file.errors) ExpectPrintable(error, 2000, index);
    if (!file.errors.empty()) continue;
    // Played as Open Form plays a form: no push button is clicked.
    std::erase_if(file.actions, [](const Action& action) {
      const ControlEntry* entry = FindControlEntry(action.control);
      return action.kind == ActionKind::kClick && entry && entry->kind == ControlKind::kPushButton;
    });
    ++played;
    std::ostringstream out, err;
    const int code = RunBatch(file.actions, "fuzz.actions", {}, out, err);
    EXPECT_TRUE(code == kBatchOk || code == kBatchBadActions || code == kBatchRuntimeError)
        << "case " << index << ": " << code;
    std::string told = err.str();  // its lines, without their ends
    std::erase_if(told, [](char c) { return c == '\r' || c == '\n'; });
    ExpectPrintable(told, 1 << 16, index);
    CloseFiles({});
  }
  std::cout << budget.count() << " random form files, " << played << " of them played\n";
}

}  // namespace
}  // namespace qv
