#include "form/typing_rule.h"

namespace qv {

std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

bool TypeableCharacter(const ControlEntry& box, char32_t c) {
  if (IsControlCharacter(c)) return false;
  return !box.digits_only() || (c >= U'0' && c <= U'9');
}

TypingProblem TypingRefusal(const ControlEntry& box, std::string_view text) {
  // Bytes from 0x80 up belong to characters beyond ASCII: never control
  // characters nor digits, so judging them byte by byte gives the same answer.
  for (unsigned char c : text)
    if (IsControlCharacter(c)) return TypingProblem::kControlCharacter;
  for (unsigned char c : text)
    if (!TypeableCharacter(box, c)) return TypingProblem::kNotADigit;
  if (CharacterCount(text) > static_cast<std::size_t>(box.typing_limit)) return TypingProblem::kTooLong;
  return TypingProblem::kNone;
}

}  // namespace qv
