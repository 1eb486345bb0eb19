// The layout of values in numeric pictures, without any file: used by the
// picture writes (which keep the picture in force and its position) and by
// FormatPicture.
#pragma once

#include <cstddef>
#include <source_location>
#include <string>
#include <string_view>

#include "textnum/numeric.h"

namespace qv {

struct PicturePiece {
  std::string text;      // literal text before the field, the field, literal text after it
  std::size_t next = 0;  // where the next value starts (0 once the picture is used up)
};

// Formats one value from position `from` of `picture`; `column` is the file's
// column before the piece (for tabs); `mode` is 6 (single) or 15 (wide).
// Errors 5 (no field from `from` on), 13 (a text field), 6 (a value beyond
// the mode's range).
PicturePiece FormatPictureFrom(std::string_view picture, std::size_t from, int column, Wide value,
                               int mode, std::source_location where);

// The same piece appended to `out`; returns where the next value starts.
std::size_t AppendPictureValue(std::string_view picture, std::size_t from, int column, Wide value,
                               int mode, std::source_location where, std::string& out);

// The piece of a picture that is one numeric field and nothing else, read
// from its beginning (so the next value starts at the beginning again),
// written to out[0 .. room-1]; its length.  -1 when the picture is not of
// that kind, the value takes the "%" form, or `room` might not hold the
// text: the caller then takes AppendPictureValue, which gives the same piece.
// Errors as AppendPictureValue (the value's range), raised before -1 is
// given for a value out of range.
int FormatWholeFieldPicture(std::string_view picture, Wide value, int mode,
                            std::source_location where, char* out, std::size_t room);

}  // namespace qv
