#include "gui/qt_command_line.h"

#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/program_info.h"

namespace qv {
namespace {

constexpr const char* kHelp =
    "Usage: quorvel [--help] [--version] [TOOLKIT-OPTION]...\n"
    "Opens quorvel's window: type a body's apparent right ascension, declination\n"
    "and distance at 0h UTC on four tabulated dates and the place of view, then\n"
    "press Output to write the body's course in the local sky to a text file.\n"
    "\n"
    "  --help     display this help and exit\n"
    "  --version  output version information and exit\n"
    "\n"
    "The window needs a display (DISPLAY or WAYLAND_DISPLAY, or a Qt platform\n"
    "chosen with QT_QPA_PLATFORM).  quorvel-batch plays the same inputs from an\n"
    "action file without a window.\n"
    "\n"
    "Exit status:\n"
    "  0        the window was closed, also after a run-time error was reported\n"
    "  1        no display, the window cannot be opened, or standard output cannot\n"
    "           be written\n"
    "  2        an option the program does not know\n"
    "  128 + n  stopped by signal n during an output run (130 for Ctrl+C)\n"
    "\n"
    "The toolkit's own options (-platform, -style, -geometry, -display and the\n"
    "like) are passed on to it.\n";

// The options the toolkit takes itself (QGuiApplication, QApplication and the
// X11 platform), with one dash or two, and whether each takes a value.
struct ToolkitOption {
  std::string_view name;
  bool takes_value;
};
constexpr ToolkitOption kToolkitOptions[] = {
    {"platform", true},
    {"platformpluginpath", true},
    {"platformtheme", true},
    {"plugin", true},
    {"qmljsdebugger", true},
    {"qwindowgeometry", true},
    {"qwindowicon", true},
    {"qwindowtitle", true},
    {"reverse", false},
    {"session", true},
    {"style", true},
    {"stylesheet", true},
    {"widgetcount", false},
    {"display", true},
    {"geometry", true},
    {"name", true},
    {"title", true},
    {"visual", true},
    {"ncols", true},
    {"cmap", false},
    {"fn", true},
    {"font", true},
    {"bg", true},
    {"background", true},
    {"fg", true},
    {"foreground", true},
    {"btn", true},
    {"button", true},
    {"im", true},
    {"inputstyle", true},
    {"nograb", false},
    {"dograb", false},
    {"sync", false},
    {"testability", false},
};

// The toolkit's option `argument` names ("-style", "--style=fusion"), if any.
const ToolkitOption* ToolkitOptionOf(std::string_view argument) {
  std::string_view name = argument.substr(argument.rfind('-', 1) + 1);
  name = name.substr(0, name.find('='));
  for (const ToolkitOption& option : kToolkitOptions)
    if (option.name == name) return &option;
  return nullptr;
}

// A variable set to an empty string counts as unset.
bool IsSet(const std::optional<std::string>& value) { return value && !value->empty(); }

QtMessageHandler g_previous_handler = nullptr;

// Qt's messages while the application object is made: held back, so that a
// failure shows as one line; passed on once the start has succeeded.
struct HeldMessage {
  QtMsgType type;
  QString category;
  QString text;
};
std::vector<HeldMessage> g_held;

void FatalStartupHandler(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    // The category is copied because the context's pointer may not outlive this call. A null one
    // becomes "", which is passed on later as "default".
    g_held.push_back({type, QString::fromUtf8(context.category ? context.category : ""), message});
    return;
  }
  // The first message held back says what failed (for example "could not
  // connect to display :1"); the fatal one adds advice about plugins.
  const QString what = g_held.empty() ? message : g_held.front().text;
  std::fprintf(stderr, "quorvel: cannot open the window: %s\n",
               what.section(QLatin1Char('\n'), 0, 0).trimmed().toLocal8Bit().constData());
  // _Exit() need not flush streams and runs no destructors or exit handlers, so the line is
  // flushed first.
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

std::optional<CommandLineOutcome> CommandLineBeforeWindow(
    int argc, const char* const* argv,
    const std::function<std::optional<std::string>(const char*)>& environment) {
  bool platform_argument = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--") break;
    if (argument == "--help" || argument == "-h") return CommandLineOutcome{0, std::string(kHelp), {}};
    if (argument == "--version") return CommandLineOutcome{0, VersionText("quorvel"), {}};
    if (argument.size() < 2 || argument[0] != '-') continue;
    const ToolkitOption* option = ToolkitOptionOf(argument);
    if (!option)
      return CommandLineOutcome{2,
                                {},
                                "quorvel: unrecognized option '" + std::string(argument) +
                                    "'\nTry 'quorvel --help' for more information.\n"};
    // A platform or an X display named here is where the window opens.
    if (option->name == "platform" || option->name == "display") platform_argument = true;
    // Its value is the next argument, unless given with "=".
    if (option->takes_value && argument.find('=') == std::string_view::npos) ++i;
  }
  if (!platform_argument && !IsSet(environment("QT_QPA_PLATFORM")) && !IsSet(environment("DISPLAY")) &&
      !IsSet(environment("WAYLAND_DISPLAY")))
    return CommandLineOutcome{
        1,
        {},
        "quorvel: no display to open the window on (neither DISPLAY nor WAYLAND_DISPLAY is set)\n"};
  return std::nullopt;
}

void EndQuietlyOnFatalStartupMessages() {
  g_previous_handler = qInstallMessageHandler(FatalStartupHandler);
}

void RestoreMessageHandler() {
  // Put back before the loop; otherwise qt_message_output() would hand each message to
  // FatalStartupHandler(), which would hold it again.
  qInstallMessageHandler(g_previous_handler);
  for (const HeldMessage& held : std::exchange(g_held, {})) {
    // Kept in a variable because the context stores only a pointer into it.
    const QByteArray category = held.category.toUtf8();
    const QMessageLogContext context(nullptr, 0, nullptr,
                                     category.isEmpty() ? "default" : category.constData());
    qt_message_output(held.type, context, held.text);
  }
}

}  // namespace qv
