// What each control of MAINFORM holds, in words: the quantity, its unit and
// range, and a short hint where the program's behaviour matters to a user
// (the sign rule, a field a fixed star does not use, an input that stops an
// output run).  The window's tooltips and its accessible names and
// descriptions are made from it; every control of the control table has
// exactly one entry.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

struct GlossaryEntry {
  std::string control;    // control name, as in the control table
  std::string what;       // what the control is: "Month of the Date"
  std::string unit;       // unit and range of what it holds, as a sentence; empty where none
  std::string hint;       // behaviour worth knowing, as sentences; empty where none
  std::string describes;  // labels: the one control the label describes; empty when none or several
  // Labels: the text names the control it describes (a caption such as
  // "Comment"), rather than giving its unit ("m", "km").  Only a caption is
  // linked to its control as the control's label: a screen reader speaks a
  // linked label in place of the control's own name, and "m" alone cannot
  // tell the four rows' minutes apart.
  bool caption = false;
};

// One entry for every control of MAINFORM, in the order of the control table
// (screen rows, top to bottom).
const std::vector<GlossaryEntry>& ControlGlossary();

// The entry of a control; nullptr when there is none.
const GlossaryEntry* FindGlossaryEntry(std::string_view control);

// The unit, the typing rule of a text box (from the control table: digits
// only, longest text) and the hint, joined as sentences.
std::string GlossaryDescription(const GlossaryEntry& entry);

}  // namespace qv
