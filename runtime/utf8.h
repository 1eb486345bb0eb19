// UTF-8 text as the program counts, cuts and quotes it: the one reading of a
// character for the typing limits, the shortened place texts, the font
// names, and the one way a text from a file or a command line is quoted in
// a message.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

// Length of the UTF-8 sequence that starts at s[i] (i < s.size()), 0 when the
// bytes there are not a well-formed sequence: a stray continuation byte, an
// overlong form, a surrogate, beyond U+10FFFF, or cut short by the end of `s`.
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i);

// Characters of a UTF-8 text: every byte but a continuation byte (10xxxxxx)
// starts one.
std::size_t CharacterCount(std::string_view utf8);

// The first `count` characters of `text`, never splitting a character; all
// of it when it has no more.
std::string_view FirstCharacters(std::string_view text, std::size_t count);

// `text` as it may appear in a message: control characters (U+0000 to
// U+001F, U+007F) and bytes that are not well-formed UTF-8 written as \xHH;
// after `limit` characters the rest is left off and "..." stands for it.
std::string PrintableText(std::string_view text, std::size_t limit = std::string_view::npos);

// Characters of a quote in a message before it is cut: a long or binary
// piece of a file or of a command line neither floods a terminal or a
// message box nor sends it escape sequences.
inline constexpr std::size_t kQuoteLimit = 40;

// A piece of input quoted in a message: "\"" + PrintableText(text,
// kQuoteLimit) + "\"".
std::string QuotedText(std::string_view text);

}  // namespace qv
