// An in-memory form: controls held as plain values.  Used by the tests, the
// benchmarks and the batch front end; filled with MAINFORM's controls from the
// control table (see control_table.h), or with just the controls a test needs.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "form/form.h"

namespace qv {

class EventQueue;

enum class ControlKind { kLabel, kTextBox, kRadioButton, kCheckBox, kDropDownList, kPushButton };

// The kind in words, as messages and documents name it: "text box", "drop-down list".
const char* ControlKindName(ControlKind kind);

struct ControlState {
  ControlKind kind = ControlKind::kLabel;
  std::string text;
  bool enabled = true;
  bool on = false;                 // radio buttons and check boxes
  std::vector<std::string> items;  // drop-down lists
  int selected = -1;
  std::string font_face;
};

class MemoryForm : public Form {
 public:
  // `queue` receives the change events of text boxes whose text a procedure
  // sets (nullptr: none are raised).
  MemoryForm(Platform& platform, EventQueue* queue);

  void Add(std::string name, ControlState state);
  bool Has(std::string_view control) const;
  ControlState& Control(std::string_view control);
  const ControlState& Control(std::string_view control) const;

  std::string Text(std::string_view control) const override;
  void SetText(std::string_view control, std::string_view text) override;
  void SetEnabled(std::string_view control, bool enabled) override;
  bool IsEnabled(std::string_view control) const override;
  float State(std::string_view control) const override;
  int SelectedIndex(std::string_view control) const override;
  void SetSelectedIndex(std::string_view control, int index) override;
  std::string ItemText(std::string_view control, int index) const override;
  void SetFontFace(std::string_view control, std::string_view face) override;
  Platform& platform() override { return platform_; }

 private:
  Platform& platform_;
  EventQueue* queue_;
  std::map<std::string, ControlState, std::less<>> controls_;
};

}  // namespace qv
