// Blank-separated words of a line of text: the one reading of "blank" (a space
// or a tab) for the batch player's action lines and the fill's star
// coordinates.
#pragma once

#include <string_view>
#include <vector>

namespace qv {

inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// `s` without its leading and trailing blanks.
inline std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// The blank-separated words of `s`, as views into it.
inline std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> words;
  while (true) {
    s = Trim(s);
    if (s.empty()) return words;
    std::size_t end = 0;
    while (end < s.size() && !IsBlank(s[end])) ++end;
    words.push_back(s.substr(0, end));
    s.remove_prefix(end);
  }
}

}  // namespace qv
