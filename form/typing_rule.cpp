#include "form/typing_rule.h"

namespace qv {

TypingProblem TypingRefusal(const ControlEntry& box, std::string_view text) {
  // Bytes from 0x80 up belong to characters beyond ASCII: never control
  // characters nor digits, so judging the text byte by byte gives the answer
  // for its characters.
  for (unsigned char c : text)
    if (c < 0x20 || c == 0x7F) return TypingProblem::kControlCharacter;
  if (box.digits_only())
    for (unsigned char c : text)
      if (c < '0' || c > '9') return TypingProblem::kNotADigit;
  if (CharacterCount(text) > static_cast<std::size_t>(box.typing_limit)) return TypingProblem::kTooLong;
  return TypingProblem::kNone;
}

std::string TypingRefusalText(const ControlEntry& box, std::string_view text) {
  const std::string name(box.name);
  const std::string quoted = "\"" + PrintableText(text, 40) + "\"";
  switch (TypingRefusal(box, text)) {
    case TypingProblem::kNone: return {};
    case TypingProblem::kControlCharacter: return "a user cannot type control characters into " + name;
    case TypingProblem::kNotADigit: return name + " takes digits only; " + quoted + " cannot be typed";
    case TypingProblem::kTooLong:
      return name + " takes at most " + std::to_string(box.typing_limit) + " characters; " + quoted +
             " has " + std::to_string(CharacterCount(text));
  }
  return {};
}

}  // namespace qv
