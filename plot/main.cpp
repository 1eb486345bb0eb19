// quorvel-plot: draws the sky track of an output file into a PNG or SVG
// picture, without a display.  See plot/qt_plot_command.h.
#include <QGuiApplication>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>
#include <vector>

#include "plot/qt_plot_command.h"

namespace {

// The platform's notes (no XDG_RUNTIME_DIR, fonts, ...) are no business of
// the command's user: only errors reach standard error.
void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::cerr << "quorvel-plot: " << message.toStdString() << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(QuietMessages);
  // No display is needed: the offscreen platform unless another is asked for.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  QGuiApplication application(argc, argv);
  try {
    return qv::plot::PlotMain(arguments, std::cout, std::cerr);
  } catch (const std::exception& error) {
    std::cerr << "quorvel-plot: internal error: " << error.what() << '\n';
    return 1;
  }
}
