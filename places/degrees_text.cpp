// The conversion of decimal degrees into the degrees and arcminutes boxes.
#include "places/degrees_text.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "runtime/convert.h"
#include "runtime/numeric.h"

namespace qv {
namespace {

// The wide number text of an arcminute value (0 <= value < 60) in the fixed
// layout.  TextFromWide switches to the exponent form for small values with
// many digits (" 6.00099563598633D-003" for -1.0001 degrees), whose first
// four characters would read back as 6 arcminutes instead of 0.006; such a
// text is rewritten as " .00600099563598633" so that the cut keeps the size.
std::string FixedMinutesText(Wide minutes,
                             std::source_location where = std::source_location::current()) {
  std::string text = TextFromWide(minutes, where);
  const std::size_t letter = text.find('D');
  if (letter == std::string::npos) return text;
  const int exponent = std::atoi(text.c_str() + letter + 1);
  if (exponent >= 0) return text;  // not reached: the value is below 60
  std::string digits;
  for (std::size_t i = 1; i < letter; ++i)
    if (text[i] != '.') digits += text[i];
  return text.substr(0, 1) + "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
}

}  // namespace

// Degrees and arcminutes boxes of a field in decimal degrees.
//
//   v = NumberFromText(field), a = |v|, g = floor(a), f = a - g  (singles)
//   degrees = "-" when v < 0, else "+", then the text of g without its sign
//   position; minutes = characters 2 to 5 of the wide text of f*60 (cut, not
//   rounded).  Because v, g and f are singles, 139.7 is held as 139.69999695
//   and gives 41.9.
DegreesMinutesText DegreesMinutesFromField(std::string_view field) {
  const float v = Store(NumberFromText(field));
  const float a = Store(std::fabs(W(v)));
  const float g = Store(FloorValue(W(a)));
  const float f = Store(W(a) - W(g));
  DegreesMinutesText out;
  out.degrees = (W(v) < 0 ? "-" : "+") + TextFromSingle(g).substr(1);
  out.minutes = FixedMinutesText(W(f) * 60).substr(1, 4);
  return out;
}

}  // namespace qv
