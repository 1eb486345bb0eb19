// The form seam: the control operations the event procedures need, always by
// control name ("EDIT29", "TEXT12", "RADIO6", "COMBO2", ...).  The Qt window
// implements it over real widgets; MemoryForm, filled from the same control
// table, serves tests, benchmarks and the batch front end.  Nothing is cached
// between events: a procedure reads what it needs from the form.
//
// Naming a control that does not exist is a programming error
// (std::invalid_argument).
#pragma once

#include <string>
#include <string_view>

namespace qv {

class Platform;

class Form {
 public:
  virtual ~Form() = default;

  // Text of a text box, caption of a label, button, radio button or check
  // box; for a drop-down list the text of its selected item.
  virtual std::string Text(std::string_view control) const = 0;
  // Sets it (a text set by the program is neither cut nor filtered).  For a
  // text box whose text changes, the change event is queued: it runs after the
  // current procedure has returned.
  virtual void SetText(std::string_view control, std::string_view text) = 0;

  virtual void SetEnabled(std::string_view control, bool enabled) = 0;
  virtual bool IsEnabled(std::string_view control) const = 0;

  // 1 when a radio button or check box is on, 0 when off.
  virtual float State(std::string_view control) const = 0;

  // Selected index of a drop-down list (-1: none).  Setting it from the
  // program raises no event.
  virtual int SelectedIndex(std::string_view control) const = 0;
  virtual void SetSelectedIndex(std::string_view control, int index) = 0;
  virtual std::string ItemText(std::string_view control, int index) const = 0;

  // Font face of a text box, keeping its size and other settings.
  virtual void SetFontFace(std::string_view control, std::string_view face) = 0;

  virtual Platform& platform() = 0;
};

}  // namespace qv
