// The main of every window test: it starts like the program (gui/main.cpp) --
// the QApplication first, then the floating-point unit reset -- headless and
// with a per-user folder of its own, then runs the Qt Test object's slots.
//
//   QUORVEL_QT_TEST_MAIN(MainWindowTest)
//
// QT_QPA_PLATFORM defaults to "offscreen" when unset (ctest sets it too; the
// default serves a test program run by hand).  XDG_CONFIG_HOME and
// XDG_STATE_HOME point to temporary folders, so neither the error record nor
// the home place of a test ever reaches the user's.
#pragma once

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include "runtime/numeric.h"

namespace qv::testing {

template <class Test>
int QtTestMain(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QTemporaryDir config, state;
  if (!config.isValid() || !state.isValid()) return 1;
  qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
  qputenv("XDG_STATE_HOME", state.path().toUtf8());
  QApplication application(argc, argv);
  ResetFpu();
  Test test;
  return QTest::qExec(&test, argc, argv);
}

}  // namespace qv::testing

#define QUORVEL_QT_TEST_MAIN(Test) \
  int main(int argc, char** argv) { return qv::testing::QtTestMain<Test>(argc, argv); }
