// The window of the window tests: a QtMainWindow over a FakePlatform, shown and
// started up in the order the program does it (gui/main.cpp).  A test makes a
// fresh one in init() and drops it in cleanup().
#pragma once

#include "form/events.h"
#include "gui/qt_main_window.h"
#include "procedures/startup.h"
#include "tests/support/fake_platform.h"

namespace qv::testing {

struct StartedWindow {
  FakePlatform platform;
  QtMainWindow window{MainFormProcedures(), &platform};

  StartedWindow() {
    window.show();
    StartUp(window);
  }
};

}  // namespace qv::testing
