#include "gui/qt_menu_frame.h"

#include <QMenuBar>

#include "gui/qt_sky_track_window.h"

namespace qv {

QtMenuFrame::QtMenuFrame(QtMainWindow& form) : QMainWindow(nullptr), form_(form) {
  setObjectName("MenuFrame");
  setWindowTitle(form.windowTitle());
  setWindowIcon(form.windowIcon());
  AddViewMenu(menuBar(), this);

  const QPoint place = form.pos();
  const QSize size = form.size();
  setCentralWidget(&form);
  const int bar = menuBar()->sizeHint().height();
  resize(size.width(), size.height() + bar);
  move(place);
}

QtMenuFrame::~QtMenuFrame() {
  // The form is the caller's: hand it back before the frame's children go.
  if (centralWidget() == &form_) {
    takeCentralWidget();
    form_.setParent(nullptr);
  }
}

}  // namespace qv
