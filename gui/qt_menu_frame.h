// The top-level window of the program: MAINFORM under a menu bar.
//
// The form keeps its 106 controls, each at its place and size in the form;
// the frame puts the menu bar above the form and is taller than the form by
// the menu bar's height only.  It takes the form's caption, icon and place
// on the screen.  Closing it ends the program, as closing the form did.
#pragma once

#include <QMainWindow>

#include "gui/qt_main_window.h"

namespace qv {

class QtMenuFrame : public QMainWindow {
  Q_OBJECT

 public:
  // Shows `form` as its central widget; the form stays the caller's and is
  // handed back (without a parent) when the frame goes.
  explicit QtMenuFrame(QtMainWindow& form);
  ~QtMenuFrame() override;

  QtMainWindow& form() const { return form_; }

 private:
  QtMainWindow& form_;
};

}  // namespace qv
