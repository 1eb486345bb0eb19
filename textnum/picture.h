// Numeric pictures: a number written into a file through a template such as
// "+###.##" that fixes the field's width, the digits after the point and the
// place of the sign.  A number that does not fit is written as "%" followed by
// its number-to-text form.
#pragma once

#include <string>
#include <string_view>

#include "textnum/files.h"
#include "textnum/numeric.h"

namespace qv {

// Selects the file and keeps a copy of the picture (errors 50, 57, 7).
void SetPicture(int file_number, std::string_view picture);
// Formats a stored single (6-digit mode) in the picture in force, adds the
// ending and writes the whole as one piece.
void WritePictureSingle(float value, Ending ending);
// The same for a wide value, first rounded to double (15-digit mode).
void WritePictureWide(Wide value, Ending ending);
// Discards the picture copy.
void ReleasePicture();

// The text one value takes in a picture that consists of a field only
// (no file involved); `digits` is 6 for a single and 15 for a wide value.
std::string FormatPicture(std::string_view picture, Wide value, int digits);

}  // namespace qv
