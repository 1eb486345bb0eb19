// A number as text with a fixed count of decimals, rounded to nearest
// ("%.*f" in the C locale the programs keep): the one way the tables, CSV
// files, messages and the fill of the rows write a decimal number of their
// own (the output file's numbers go through the numeric pictures instead).
#pragma once

#include <cstdio>
#include <string>

namespace qv {

inline std::string FixedText(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace qv
