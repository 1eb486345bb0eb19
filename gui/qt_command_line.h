// What the window program does before it opens a window: --help, --version,
// and a clear refusal when there is no display to open it on.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace qv {

struct CommandLineOutcome {
  int exit_code = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// The outcome of the arguments when the program must end without a window
// (--help, --version, an option it does not know: "quorvel: unrecognized
// option '--bogus'" and exit 2, no display), nothing when the window is to
// open.  `environment` gives a variable's value (nothing when unset).  The
// toolkit's own options (-platform, -style, -geometry, -display and the like,
// with their values) are left to Qt.
std::optional<CommandLineOutcome> CommandLineBeforeWindow(
    int argc, const char* const* argv,
    const std::function<std::optional<std::string>(const char*)>& environment);

// From then until the window's application object has been made, a fatal
// message of Qt (a display that cannot be reached, no usable platform plugin)
// ends the program with one line and exit code 1 instead of an abort.
void EndQuietlyOnFatalStartupMessages();
void RestoreMessageHandler();

}  // namespace qv
