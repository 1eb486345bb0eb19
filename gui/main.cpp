// quorvel: one window, MAINFORM, under its menu bar; everything else happens
// in its event procedures.
#include <QApplication>

#include "gui/qt_main_window.h"
#include "gui/qt_menu_bar.h"
#include "procedures/startup.h"
#include "runtime/numeric.h"
#include "runtime/runtime_error.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  qv::ResetFpu();

  auto* window = new qv::QtMainWindow;
  qv::QtFramedWindow frame(window);  // owns the form from here on
  frame.show();
  try {
    qv::StartUp(*window);
  } catch (const qv::RuntimeError& error) {
    qv::ReportRuntimeError(*window, error);
    return 0;
  }
  // Closing the window ends the program (the last window closed quits).
  return application.exec();
}
