// The output run (the "Output" button, BUTTON3_ON in procedures/procedures.h) and
// the reading of its inputs.
#pragma once

#include <string_view>

namespace qv {

class Form;

// A degrees (or hours) and minutes pair of text boxes, each read as a number.
// When the degrees text begins with "-" -- its very first character, so a
// blank in front keeps the minutes positive -- the minutes are negated: "-0"
// with "30" is -0.5, " -35" with "30" is -34.5, "35" with "-30" is 34.5.
struct SignedPair {
  float degrees = 0;
  float minutes = 0;
};
SignedPair ReadSignedPair(const Form& form, std::string_view degrees_box,
                          std::string_view minutes_box);

}  // namespace qv
