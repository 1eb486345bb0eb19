// quorvel: one window, MAINFORM, under its menu bar; everything else happens
// in its event procedures.
#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

#include "gui/qt_command_line.h"
#include "gui/qt_main_window.h"
#include "gui/qt_menu_bar.h"
#include "gui/qt_program_procedures.h"
#include "gui/qt_sky_track_window.h"
#include "gui/qt_window_start.h"
#include "procedures/startup.h"
#include "runtime/numeric.h"
#include "runtime/runtime_error.h"

int main(int argc, char** argv) {
  if (const auto outcome = qv::CommandLineBeforeWindow(argc, argv, [](const char* name) {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
      })) {
    std::fputs(outcome->out.c_str(), stdout);
    std::fputs(outcome->err.c_str(), stderr);
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fputs("quorvel: cannot write standard output\n", stderr);
      return outcome->exit_code == 0 ? 1 : outcome->exit_code;
    }
    return outcome->exit_code;
  }

  qv::EndQuietlyOnFatalStartupMessages();
  QApplication application(argc, argv);
  qv::RestoreMessageHandler();
  qv::ResetFpu();

  // The Output procedure keeps the record of the run, for the status line
  // and "View > Sky Track...".
  auto* window = new qv::QtMainWindow(qv::ProgramProcedures());
  qv::QtFramedWindow frame(window);  // owns the form from here on
  frame.show();
  try {
    qv::StartUp(*window);
  } catch (const qv::RuntimeError& error) {
    qv::ReportRuntimeError(*window, error);
    return 0;
  }
  qv::OpenAsChosen(*window);  // the home place and today's date, when the user chose so
  // Once the window is up: the form a run-time error ended last time, offered back.
  QTimer::singleShot(0, window, [window] { qv::OfferLastSession(*window); });
  // Closing the window ends the program (the last window closed quits).
  return application.exec();
}
