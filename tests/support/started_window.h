// The window of the window tests: a QtMainWindow over a FakePlatform, shown and
// started up in the order the program does it (gui/main.cpp).  A test makes a
// fresh one in init(), waits until it is the active window (keys go to the
// active window only) and drops it in cleanup():
//
//   started_ = std::make_unique<StartedWindow>();
//   QVERIFY(started_->WaitUntilActive());
#pragma once

#include <QTest>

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
  [[nodiscard]] bool WaitUntilActive() { return QTest::qWaitForWindowActive(&window); }
};

}  // namespace qv::testing
