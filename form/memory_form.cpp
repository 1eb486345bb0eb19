/*
 * Keeps the controls in a map by name and serves the form operations from it, with Control as the
 * common lookup that throws for an unknown name. Only SetText touches the event queue, and it
 * merely posts; whoever drains the queue runs the procedure later. The platform and the queue are
 * borrowed, so both must outlive the form.
 */
#include "form/memory_form.h"

#include <stdexcept>

#include "form/events.h"

namespace qv {

const char* ControlKindName(ControlKind kind) {
  switch (kind) {
    case ControlKind::kLabel: return "label";
    case ControlKind::kTextBox: return "text box";
    case ControlKind::kRadioButton: return "radio button";
    case ControlKind::kCheckBox: return "check box";
    case ControlKind::kDropDownList: return "drop-down list";
    case ControlKind::kPushButton: return "push button";
  }
  return "control";
}

MemoryForm::MemoryForm(Platform& platform, EventQueue* queue) : platform_(platform), queue_(queue) {}

void MemoryForm::Add(std::string name, ControlState state) {
  // A name added again replaces the earlier control's whole state.
  controls_[std::move(name)] = std::move(state);
}

bool MemoryForm::Has(std::string_view control) const {
  return controls_.find(control) != controls_.end();
}

// Changes made through this reference skip the index checks and raise no event.
ControlState& MemoryForm::Control(std::string_view control) {
  auto it = controls_.find(control);
  if (it == controls_.end()) throw std::invalid_argument("no control " + std::string(control));
  return it->second;
}

const ControlState& MemoryForm::Control(std::string_view control) const {
  auto it = controls_.find(control);
  if (it == controls_.end()) throw std::invalid_argument("no control " + std::string(control));
  return it->second;
}

std::string MemoryForm::Text(std::string_view control) const {
  const ControlState& c = Control(control);
  // The index is checked again here because Control lets a caller write selected or items
  // directly; a stale index reads as "".
  if (c.kind == ControlKind::kDropDownList)
    return c.selected >= 0 && c.selected < static_cast<int>(c.items.size()) ? c.items[c.selected] : "";
  return c.text;
}

void MemoryForm::SetText(std::string_view control, std::string_view text) {
  ControlState& c = Control(control);
  if (c.kind == ControlKind::kDropDownList) throw std::invalid_argument("SetText on a list");
  // An unchanged text posts nothing, so a change procedure that rewrites its own box with the same
  // text does not trigger itself again.
  if (c.text == text) return;
  c.text = std::string(text);
  // Post's result is ignored: with a full queue the text is still set but its event is lost.
  if (c.kind == ControlKind::kTextBox && queue_) queue_->Post(control, EventKind::kChange);
}

void MemoryForm::SetEnabled(std::string_view control, bool enabled) {
  Control(control).enabled = enabled;
}

bool MemoryForm::IsEnabled(std::string_view control) const { return Control(control).enabled; }

float MemoryForm::State(std::string_view control) const { return Control(control).on ? 1.0f : 0.0f; }

int MemoryForm::SelectedIndex(std::string_view control) const { return Control(control).selected; }

void MemoryForm::SetSelectedIndex(std::string_view control, int index) {
  ControlState& c = Control(control);
  // With 3 items, -1 to 2 pass, -1 clearing the selection. The cast keeps the comparison signed;
  // against an unsigned size, -1 would become huge and be refused.
  if (index < -1 || index >= static_cast<int>(c.items.size()))
    throw std::invalid_argument("no item " + std::to_string(index) + " in " + std::string(control));
  c.selected = index;
}

std::string MemoryForm::ItemText(std::string_view control, int index) const {
  const ControlState& c = Control(control);
  // Unlike in SetSelectedIndex, -1 is refused, since no item stands behind it.
  if (index < 0 || index >= static_cast<int>(c.items.size()))
    throw std::invalid_argument("no item " + std::to_string(index) + " in " + std::string(control));
  return c.items[index];
}

void MemoryForm::SetFontFace(std::string_view control, std::string_view face) {
  Control(control).font_face = std::string(face);
}

}  // namespace qv
