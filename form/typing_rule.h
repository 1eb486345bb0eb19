// What a user can type into a text box: no control characters, only 0 to 9 in
// a digits-only box, at most the box's typing limit in characters.  The rule
// judges typing only; a text the program sets is never cut nor filtered.  The
// window's typing filter (gui/qt_typing_rule.cpp), the batch player's "="
// action and the fill of the rows all ask this rule.
#pragma once

#include <cstddef>
#include <string_view>

#include "form/control_table.h"

namespace qv {

// Why a text cannot be typed; the first reason found, in this order.
enum class TypingProblem { kNone, kControlCharacter, kNotADigit, kTooLong };

// Characters of a UTF-8 text: continuation bytes are not counted.
std::size_t CharacterCount(std::string_view utf8);

// Why a user could not type `text` (UTF-8) into `box` as its whole text: a
// control character (U+0000 to U+001F, U+007F), then anything but 0 to 9 in a
// digits-only box, then more characters than the typing limit.  kNone when
// they could.
TypingProblem TypingRefusal(const ControlEntry& box, std::string_view text);

}  // namespace qv
