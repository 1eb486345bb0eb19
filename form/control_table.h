// MAINFORM and its 106 controls as one data table: what each control is, where
// it stands, what it shows when the window opens.  The Qt window, the in-memory
// form of the tests and the start-up all read this table.
//
// Units: positions and sizes in hundredths of an inch, measured from the
// top-left corner of the window's client area (y grows downward); font sizes
// in points.  At 96 pixels per inch 100 units are 96 pixels.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "form/memory_form.h"

namespace qv {

// Notes of a control, as bits.
enum ControlFlag : std::uint32_t {
  kBold = 1u << 0,         // bold face
  kDigitsOnly = 1u << 1,   // typing accepts only 0 to 9 (program-set text is not filtered)
  kOnAtStart = 1u << 2,    // radio button or check box on when the window opens
  kStartsGroup = 1u << 3,  // radio button that begins a group (runs in Order to the next one)
  kImeFree = 1u << 4,      // text box that leaves the input method as the user has it
  kPoint12 = 1u << 5,      // 12 points instead of 11
};

struct ControlEntry {
  int order;  // creation order, also the keyboard (Tab) order; 1 ... 106
  const char* name;
  ControlKind kind;
  const char* text;              // text at start ("" for an empty text box or a list)
  int left, top, width, height;  // hundredths of an inch; a list's height includes its opened list
  int typing_limit;              // text boxes: longest text a user can type; 0 otherwise
  std::uint32_t flags = 0;
  std::span<const char* const> items = {};  // drop-down lists

  bool bold() const { return flags & kBold; }
  bool digits_only() const { return flags & kDigitsOnly; }
  bool on_at_start() const { return flags & kOnAtStart; }
  bool starts_group() const { return flags & kStartsGroup; }
  bool ime_free() const { return flags & kImeFree; }
  int point_size() const { return (flags & kPoint12) ? 12 : 11; }
};

inline constexpr int kMainFormControlCount = 106;

struct WindowSettings {
  const char* name;
  const char* caption;
  int left, top;                        // outer frame, from the screen's top-left corner
  int width, height;                    // outer size of the frame
  int controls_right, controls_bottom;  // how far the controls reach
  const char* font_family;              // every control's face
};

const WindowSettings& MainFormWindow();

// The 106 controls in screen rows, top to bottom, left to right within a row.
const std::array<ControlEntry, kMainFormControlCount>& MainFormControls();

// The same controls sorted by Order (creation and keyboard order).
std::vector<const ControlEntry*> MainFormControlsInOrder();

// The entry of a control; nullptr when there is no such control.
const ControlEntry* FindControlEntry(std::string_view name);

// The radio buttons of the group `name` belongs to, in Order: the run from the
// button that starts the group (kStartsGroup) to the next one that starts a
// group.  Empty when `name` is no radio button.
std::vector<const ControlEntry*> RadioGroupOf(std::string_view name);

// Fills `form` with all 106 controls in the state they have when the window
// opens: texts, list items (no selection), on states, every control enabled,
// font face "Arial".  Adding raises no event.
void AddMainFormControls(MemoryForm& form);

// The tabulated rows: row 0 the Previous Date, 1 the Date, 2 the Next Date,
// 3 the Third Date; in each, column 0 right ascension hours, 1 its minutes of
// time, 2 declination degrees, 3 its arc minutes, 4 the distance.
inline constexpr int kTabulatedRows = 4;
inline constexpr int kTabulatedColumns = 5;

// The text box of `row` and `column`: "EDIT1" (0, 0) ... "EDIT20" (3, 4).
std::string TabulatedBox(int row, int column);

}  // namespace qv
