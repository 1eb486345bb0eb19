// MAINFORM over Qt widgets, built from the control table.
//
// Each control is a child widget at its table position, converted from
// hundredths of an inch with the display's logical dots per inch; nothing is
// laid out, so resizing or maximising the window moves no control.  Widget
// signals only queue an event and then let the dispatcher run what is
// pending; an event raised while a procedure runs (a text box whose text the
// procedure sets) therefore runs after that procedure.
#pragma once

#include <QButtonGroup>
#include <QLabel>
#include <QWidget>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/control_table.h"
#include "app/events.h"
#include "app/form.h"
#include "app/qt_platform.h"

namespace qv {

class QtTypingRule;

class QtMainWindow : public QWidget, public Form {
  Q_OBJECT

 public:
  // `procedures`: the event procedures to run; `platform`: the services the
  // procedures use (nullptr: the Qt dialogs and message boxes of this window).
  explicit QtMainWindow(const std::vector<ProcedureEntry>& procedures = MainFormProcedures(),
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
  QRect PixelRect(const ControlSpec& spec) const;

  EventQueue& queue() { return queue_; }
  Dispatcher& dispatcher() { return dispatcher_; }
  // Whether the program has ended (after a run-time error report).
  bool ended() const { return dispatcher_.ended(); }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Build();
  void Raise(const char* control, EventKind kind);
  // Keeps a label's text inside the part of its box that no other control
  // covers, by narrowing the letter spacing just enough.
  void FitLabel(QLabel* label);

  QtPlatform own_platform_;
  Platform* platform_;
  EventQueue queue_;
  Dispatcher dispatcher_;
  std::map<std::string, QWidget*, std::less<>> controls_;
  std::map<QWidget*, QtTypingRule*> rules_;
  std::map<QLabel*, int> label_room_;  // pixels a label's text may use
  std::vector<QButtonGroup*> groups_;
};

}  // namespace qv
