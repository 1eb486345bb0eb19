// The window of the window tests: a QtMainWindow over a FakePlatform, shown and
// started up in the order the program does it (gui/main.cpp).  A test makes a
// fresh one in init(), waits until it is the active window (keys go to the
// active window only) and drops it in cleanup():
//
//   started_ = std::make_unique<StartedWindow>();
//   QVERIFY(started_->WaitUntilActive());
#pragma once

#include <QAction>
#include <QLineEdit>
#include <QMenuBar>
#include <QString>
#include <QTest>

#include <string>

#include "form/events.h"
#include "gui/qt_main_window.h"
#include "gui/qt_program_procedures.h"
#include "gui/qt_menu_bar.h"
#include "gui/qt_status_line.h"
#include "procedures/startup.h"
#include "tests/support/fake_platform.h"

namespace qv::testing {

struct StartedWindow {
  FakePlatform platform;
  QtMainWindow window{ProgramProcedures(), &platform};

  StartedWindow() {
    window.show();
    StartUp(window);
  }
  [[nodiscard]] bool WaitUntilActive() { return QTest::qWaitForWindowActive(&window); }
};

// The framed window (menu bar, MAINFORM, status line) of a test: `form` started
// up, the frame shown; true once the frame is the active window.
//
//   auto* form = new QtMainWindow(ProgramProcedures(), &platform);
//   QtFramedWindow frame(form);
//   QVERIFY(testing::StartAndShow(frame, *form));
[[nodiscard]] inline bool StartAndShow(QtFramedWindow& frame, QtMainWindow& form) {
  StartUp(form);
  frame.show();
  return QTest::qWaitForWindowActive(&frame);
}

// Sets the text of a text box as a paste of the whole text would (its change
// event runs); for the boxes a test fills before what it checks.
inline void SetBoxText(QtMainWindow& form, const char* box, const std::string& text) {
  auto* edit = qobject_cast<QLineEdit*>(form.Control(box));
  QVERIFY(edit);
  edit->setText(QString::fromStdString(text));
}

// A menu's action by its object name ("FILLROWS", "QUIT"), nullptr when the
// bar has none.
inline QAction* MenuAction(QMenuBar* bar, const char* name) { return bar->findChild<QAction*>(name); }
inline QAction* MenuAction(QtFramedWindow& frame, const char* name) {
  return MenuAction(frame.menuBar(), name);
}

// The whole text of the framed window's status line (its label may show it
// shortened).
inline QString StatusText(QtFramedWindow& frame) {
  return frame.findChild<QtStatusLine*>()->text()->full_text();
}

}  // namespace qv::testing
