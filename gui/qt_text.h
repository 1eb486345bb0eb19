// Text between the core and Qt: the core's strings are UTF-8.
#pragma once

#include <QString>
#include <string_view>

namespace qv {

inline QString FromUtf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace qv
