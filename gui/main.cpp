// quorvel: one window, MAINFORM under a menu bar; everything else happens in
// its event procedures.
#include <QApplication>

#include "gui/qt_main_window.h"
#include "gui/qt_menu_frame.h"
#include "gui/qt_sky_track_window.h"
#include "procedures/startup.h"
#include "runtime/numeric.h"
#include "runtime/runtime_error.h"

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  qv::ResetFpu();

  qv::QtMainWindow window(qv::WindowProcedures());
  // The menu bar (View > Sky Track...) above the form.
  qv::QtMenuFrame frame(window);
  frame.show();
  try {
    qv::StartUp(window);
  } catch (const qv::RuntimeError& error) {
    qv::ReportRuntimeError(window, error);
    return 0;
  }
  // Closing the window ends the program (the last window closed quits).
  return application.exec();
}
