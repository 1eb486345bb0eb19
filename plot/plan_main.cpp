// quorvel-plan: what can be seen from one place in one night.  See
// plot/qt_plan_command.h.
#include <QGuiApplication>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "plot/qt_plan_command.h"

namespace {

void QuietMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
  if (type == QtCriticalMsg || type == QtFatalMsg)
    std::cerr << "quorvel-plan: " << message.toStdString() << '\n';
}

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(QuietMessages);
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::vector<std::string> arguments(argv + 1, argv + argc);
  // The toolkit starts only for a picture, and only after the runs: they are
  // made in child processes, forked while this process has one thread.
  std::unique_ptr<QGuiApplication> application;
  auto start_toolkit = [&] {
    if (!application) application = std::make_unique<QGuiApplication>(argc, argv);
  };
  try {
    return qv::plot::PlanCommandMain(arguments, std::cout, std::cerr, start_toolkit);
  } catch (const std::exception& error) {
    std::cerr << "quorvel-plan: internal error: " << error.what() << '\n';
    return 1;
  }
}
