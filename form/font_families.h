// The next-font-family service of the window toolkit, built once from the
// families the platform reports.
//
// The list holds at most 128 families: the first 128 distinct names in the
// order the system reports them, where names that differ only in case count
// as one (the first spelling is kept), each cut to at most 31 characters.  It
// is sorted by name without regard to case.  A face beyond those 128 is
// therefore not found on a system with more families.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qv {

class FontFamilyList {
 public:
  static constexpr std::size_t kMaxFamilies = 128;
  static constexpr std::size_t kMaxNameLength = 31;  // characters (UTF-8 code points)

  explicit FontFamilyList(const std::vector<std::string>& reported);

  // The family after `name` in the sorted list; the first one after "", and ""
  // after the last one or after a name that is not in the list (looked up
  // without regard to case, as the list keeps one spelling per name).
  std::string Next(std::string_view name) const;

  const std::vector<std::string>& names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

}  // namespace qv
