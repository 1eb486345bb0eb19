// What a user can type into a text box: no control characters, only 0 to 9 in
// a digits-only box, at most the box's typing limit in characters.  The rule
// judges typing only; a text the program sets is never cut nor filtered.  The
// window's typing filter (gui/qt_typing_rule.cpp), the batch player's "="
// action, the form writer and the fill of the rows all ask this rule, and say
// its refusal in its one wording (TypingRefusalText).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "form/control_table.h"
#include "runtime/utf8.h"

namespace qv {

// Why a text cannot be typed; the first reason found, in this order.
enum class TypingProblem { kNone, kControlCharacter, kNotADigit, kTooLong };

// Why a user could not type `text` (UTF-8) into `box` as its whole text: a
// control character (U+0000 to U+001F, U+007F), then anything but 0 to 9 in a
// digits-only box, then more characters (CharacterCount) than the typing
// limit.  kNone when they could.
TypingProblem TypingRefusal(const ControlEntry& box, std::string_view text);

// The refusal in words, "" when a user could type `text`:
//   a user cannot type control characters into EDIT28
//   EDIT33 takes digits only; "3a" cannot be typed
//   EDIT28 takes at most 64 characters; "xxx...xxx..." has 70
// A quoted text is made printable and cut after 40 characters.
std::string TypingRefusalText(const ControlEntry& box, std::string_view text);

}  // namespace qv
