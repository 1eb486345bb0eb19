// MAINFORM over Qt widgets, built from the control table.
//
// Each control is a child widget at its table position, converted from
// hundredths of an inch with the display's logical dots per inch; nothing is
// laid out, so resizing or maximising the window moves no control.  Widget
// signals only queue an event and then let the dispatcher run what is
// pending; an event raised while a procedure runs (a text box whose text the
// procedure sets) therefore runs after that procedure.
#pragma once

#include <QLabel>
#include <QRadioButton>
#include <QWidget>

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "form/control_table.h"
#include "form/events.h"
#include "form/form.h"
#include "gui/qt_platform.h"
#include "gui/qt_program_procedures.h"

namespace qv {

class QtTypingRule;

class QtMainWindow : public QWidget, public Form {
  Q_OBJECT

 public:
  // `procedures`: the event procedures to run (by default the program's own,
  // as `main` builds the window); `platform`: the services the procedures
  // use (nullptr: the Qt dialogs and message boxes of this window).
  explicit QtMainWindow(const std::vector<ProcedureEntry>& procedures = ProgramProcedures(),
                        Platform* platform = nullptr);
  ~QtMainWindow() override;

  // Form
  std::string Text(std::string_view control) const override;
  void SetText(std::string_view control, std::string_view text) override;
  void SetEnabled(std::string_view control, bool enabled) override;
  bool IsEnabled(std::string_view control) const override;
  float State(std::string_view control) const override;
  int SelectedIndex(std::string_view control) const override;
  void SetSelectedIndex(std::string_view control, int index) override;
  std::string ItemText(std::string_view control, int index) const override;
  void SetFontFace(std::string_view control, std::string_view face) override;
  Platform& platform() override { return *platform_; }

  // The widget of a control (std::invalid_argument for an unknown name).
  QWidget* Control(std::string_view control) const;
  // A control's table rectangle in pixels of this display.
  QRect PixelRect(const ControlEntry& control) const;
  // The window's outer frame at the table's position, in pixels of this display.
  QRect TableFrame() const { return table_frame_; }

  EventQueue& queue() { return queue_; }
  Dispatcher& dispatcher() { return dispatcher_; }
  // Whether the program has ended (after a run-time error report).
  bool ended() const { return dispatcher_.ended(); }

 signals:
  // The events pending after a change of a control have run.
  void dispatched();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // Builds the window from the control table: each control created, placed
  // and its label fitted, then the window itself placed.
  void Build();
  // A control's widget, its events connected, its font set.
  QWidget* CreateControl(const ControlEntry& control, const char* font_family);
  // Puts the widget at its table rectangle `rect` (pixels); a drop-down list
  // keeps its closed height.  Returns the rectangle taken.
  QRect PlaceControl(QWidget* widget, QRect rect);
  // Gives each label its space to the next control of its rows (at most to
  // `reach`, pixels) and fits it there.
  void FitLabels(const std::vector<std::pair<QLabel*, QRect>>& labels, const std::vector<QRect>& others,
                 int reach);
  // The client area `client` and the table's outer frame `frame` (pixels),
  // moved inside the screen's available area.
  void PlaceWindow(const QRect& frame, const QSize& client);
  void Raise(const char* control, EventKind kind);
  // Sizes a label for its text: its table box, widened into the free space to
  // its right when the text needs it; where even that is too narrow, the
  // letter spacing is narrowed just enough.
  void FitLabel(QLabel* label);

  QRect table_frame_;
  QtPlatform own_platform_;
  Platform* platform_;
  EventQueue queue_;
  Dispatcher dispatcher_;
  std::map<std::string, QWidget*, std::less<>> controls_;
  std::map<QWidget*, QtTypingRule*> rules_;
  struct LabelSpace {
    int box_width;  // pixels of the table box
    int room;       // pixels to the next control of its rows (or the controls' reach)
    int clearance;  // pixels a text leaving its box keeps from that control
  };
  std::map<QLabel*, LabelSpace> label_space_;
  // The radio groups: buttons in Order from one that starts a group.
  std::deque<std::vector<QRadioButton*>> radio_groups_;
};

}  // namespace qv
