#include "form/typing_rule.h"

namespace qv {

std::size_t CharacterCount(std::string_view utf8) {
  std::size_t count = 0;
  for (unsigned char c : utf8)
    if ((c & 0xC0) != 0x80) ++count;
  return count;
}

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

}  // namespace qv
