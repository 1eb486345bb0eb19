// The menu bar above MAINFORM, and the window that holds both.
//
// MAINFORM (a QtMainWindow) becomes the central widget of a QMainWindow whose
// menu bar stands above it: every control keeps its place and size in
// MAINFORM's client area, and the window grows by the menu bar's height only.
// The menus, in order: File, Almanac, Place, Date, View, Plan, Help.
#pragma once

#include <QMainWindow>
#include <QMenuBar>

namespace qv {

class QtMainWindow;

// The menu bar for `form`, owned by `parent`.  Menus are added in order
// (File, Almanac, Place, Date, View, Plan, Help); each comes from its own small function in
// qt_menu_bar.cpp, so that a menu is added by adding one call.
QMenuBar* BuildMenuBar(QtMainWindow& form, QWidget* parent);

// "Almanac > Fill the Rows...": the dialog, then the fill of the rows when
// the user chooses Fill.  Runs outside any event procedure, and leaves the
// floating-point environment as it found it.  Does nothing after the end of
// the program.
void RunFillDialog(QtMainWindow& form);

// "Help > About quorvel": version, libraries and licence.
void ShowAbout(QWidget* parent);
// The about box's text.
QString AboutText();

class QtFramedWindow : public QMainWindow {
  Q_OBJECT

 public:
  // Takes `form` (a top-level QtMainWindow already built) as its central
  // widget: the window takes the form's caption, icon and position, and its
  // size plus the menu bar's height.
  explicit QtFramedWindow(QtMainWindow* form);

  QtMainWindow& form() { return *form_; }

 private:
  QtMainWindow* form_;
};

}  // namespace qv
