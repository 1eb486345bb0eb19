#include "batch/command_line.h"

#include <iostream>
#include <optional>

#include "batch/action_parser.h"
#include "batch/action_player.h"
#include "runtime/program_info.h"
#include "runtime/user_file_read.h"

namespace qv {

namespace {

constexpr const char* kUsageLine = "Usage: quorvel-batch [--dump] ACTION-FILE\n";
constexpr const char* kHelp =
    "Plays the actions of ACTION-FILE on quorvel's main form, as a user would, and\n"
    "leaves the output files the window would write.  With ACTION-FILE -, the\n"
    "actions are read from standard input.\n"
    "\n"
    "  --dump     after the actions, print every control, one a line:\n"
    "             NAME, text, enabled|disabled, on|off|-\n"
    "  --help     display this help and exit\n"
    "  --version  output version information and exit\n"
    "\n"
    "Exit status:\n"
    "  0        every action ran\n"
    "  1        a failure of the system the program cannot go on from (no memory)\n"
    "  2        bad usage, an action file that cannot be read, a refused action, or\n"
    "           standard output that cannot be written\n"
    "  3        the ALERT message: the output file exists\n"
    "  4        a run-time error\n"
    "  128 + n  stopped by signal n during an output run (130 for Ctrl+C)\n"
    "\n"
    "The action file's lines are described in quorvel-batch(1).\n";

// At most this many bad lines are listed; the rest are counted.
constexpr std::size_t kListedErrors = ActionFile::kKeptErrors;

int BadUsage(std::ostream& err, const std::string& what) {
  err << "quorvel-batch: " << what << '\n'
      << kUsageLine << "Try 'quorvel-batch --help' for more information.\n";
  return kBatchBadActions;
}

// Standard output could not take everything written to it (a full disk, a
// closed pipe): said on standard error; the run's own failure code is kept.
int CheckedOutput(int code, std::ostream& out, std::ostream& err) {
  // The flush forces buffered text out now, while a failure can still be reported. The test also
  // fails when an earlier write had already put the stream in a failed state.
  if (out.flush()) return code;
  err << "quorvel-batch: cannot write standard output\n";
  // A run that ended with 4 still returns 4; one that ended with 0 returns 2.
  return code == kBatchOk ? kBatchBadActions : code;
}

}  // namespace

int BatchMain(const std::vector<std::string>& arguments, std::istream& in, std::ostream& out,
              std::ostream& err) {
  BatchOptions options;
  std::optional<std::string> path;
  bool options_end = false;
  for (const std::string& argument : arguments) {
    if (!options_end && argument == "--dump") {
      options.dump = true;
    } else if (!options_end && (argument == "--help" || argument == "-h")) {
      out << kUsageLine << kHelp;
      return CheckedOutput(kBatchOk, out, err);
    } else if (!options_end && argument == "--version") {
      out << VersionText("quorvel-batch");
      return CheckedOutput(kBatchOk, out, err);
    } else if (!options_end && argument == "--") {
      options_end = true;
    } else if (!options_end && argument.size() > 1 && argument[0] == '-') {
      return BadUsage(err, "unknown option " + PrintableText(argument, 40));
    } else if (path) {
      return BadUsage(err, "one action file only");
    } else {
      path = argument;
    }
  }
  if (!path) return BadUsage(err, "no action file");
  const bool from_input = *path == "-";
  const std::string name = from_input ? "(standard input)" : *path;
  const ActionFile file = from_input ? ReadActionStream(in, name) : ReadActionFile(*path);
  if (file.error_count > 0) {
    for (std::size_t i = 0; i < file.errors.size() && i < kListedErrors; ++i)
      err << file.errors[i] << '\n';
    if (file.error_count > kListedErrors)
      err << FileNameInMessage(name) << ": " << file.error_count - kListedErrors << " more bad lines\n";
    return kBatchBadActions;
  }
  return CheckedOutput(RunBatch(file.actions, name, options, out, err), out, err);
}

int BatchMain(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  return BatchMain(arguments, std::cin, out, err);
}

}  // namespace qv
