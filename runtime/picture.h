// Numeric pictures: a number written into a file through a template such as
// "+###.##" that fixes the field's width, the digits after the point and the
// place of the sign.  A number that does not fit is written as "%" followed by
// its number-to-text form.
#pragma once

#include <source_location>
#include <string>
#include <string_view>

#include "runtime/files.h"
#include "runtime/numeric.h"

namespace qv {

// Selects the file and keeps a copy of the picture (errors 50, 57, 7).
void SetPicture(int file_number, std::string_view picture,
                std::source_location where = std::source_location::current());
// Formats a stored single (6-digit mode) in the picture in force, adds the
// ending and writes the whole as one piece.  Errors 5 (no field from the
// current position), 13 (a text field), 57 / 51 (file not open / not for
// writing) and those of the file write.
void WritePictureSingle(float value, Ending ending,
                        std::source_location where = std::source_location::current());
// The same for a wide value, first rounded to double (15-digit mode).
// A numeric fault pending from the expression is reported first.
void WritePictureWide(Wide value, Ending ending,
                      std::source_location where = std::source_location::current());
// Discards the picture copy.
void ReleasePicture();

// The text one value takes in a picture, read from its beginning: the literal
// text before the first field, the field and the literal text after it up to
// the next field (no file involved; tabs count from column 0).  `digits` is 6
// for a single and 15 for a wide value (first rounded to double).
std::string FormatPicture(std::string_view picture, Wide value, int digits,
                          std::source_location where = std::source_location::current());

}  // namespace qv
