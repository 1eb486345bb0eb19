// The one rule for bytes quoted in a message of any program: a control
// character or a byte that is not well-formed UTF-8 is written as \xHH, and a
// quote is cut at kQuoteLimit characters, so that a long or binary piece of a
// file or of a command line neither floods a terminal or a message box nor
// sends it escape sequences.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qv {

// Characters of a quote before it is cut.
inline constexpr std::size_t kQuoteLimit = 40;

// Length of the UTF-8 sequence starting at s[i], 0 when the bytes there are
// not a well-formed sequence (stray continuation byte, overlong form,
// surrogate, beyond U+10FFFF, cut short).
std::size_t Utf8SequenceAt(std::string_view s, std::size_t i);

// `text` as it may appear in a message: control characters and bytes that are
// not well-formed UTF-8 written as \xHH; after `limit` characters the rest is
// left off and "..." stands for it.
std::string PrintableText(std::string_view text, std::size_t limit = std::string_view::npos);

// A piece of input quoted in a message: "\"" + PrintableText(text,
// kQuoteLimit) + "\"".
std::string QuotedText(std::string_view text);

}  // namespace qv
