#include "form/font_families.h"

#include <algorithm>

#include "runtime/utf8.h"

namespace qv {
namespace {

char FoldCase(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// ASCII letters compare without regard to case; other bytes as they are.
int CompareFolded(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Unsigned, so that bytes from 0x80 up sort after ASCII whether or not plain char is signed.
    const unsigned char x = static_cast<unsigned char>(FoldCase(a[i]));
    const unsigned char y = static_cast<unsigned char>(FoldCase(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace

FontFamilyList::FontFamilyList(const std::vector<std::string>& reported) {
  for (const std::string& family : reported) {
    if (names_.size() == kMaxFamilies) break;
    std::string name(FirstCharacters(family, kMaxNameLength));
    if (name.empty()) continue;
    const bool known = std::any_of(names_.begin(), names_.end(), [&](const std::string& other) {
      return CompareFolded(other, name) == 0;
    });
    if (!known) names_.push_back(std::move(name));
  }
  std::stable_sort(names_.begin(), names_.end(),
                   [](const std::string& a, const std::string& b) { return CompareFolded(a, b) < 0; });
}

std::string FontFamilyList::Next(std::string_view name) const {
  if (name.empty()) return names_.empty() ? std::string() : names_.front();
  for (std::size_t i = 0; i < names_.size(); ++i)
    if (CompareFolded(names_[i], name) == 0)
      return i + 1 < names_.size() ? names_[i + 1] : std::string();
  return std::string();
}

}  // namespace qv
