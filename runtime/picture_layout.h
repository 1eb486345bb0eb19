// The layout of values in numeric pictures, without any file: used by the
// picture writes (which keep the picture in force and its position) and by
// FormatPicture.
#pragma once

#include <cstddef>
#include <source_location>
#include <string>
#include <string_view>

#include "runtime/numeric.h"

namespace qv {

// One numeric field of a picture, as parsed.
struct PictureField {
  std::size_t start = 0;
  std::size_t end = 0;  // one past the last field character
  bool plus_front = false;
  int before = 0;  // B
  int after = 0;   // A
  bool point = false;
  char trailing = 0;  // 0, '+' or '-'
  bool star_fill = false;
  bool grouping = false;
  bool currency = false;
  int carets = 0;  // 0, 4 or 5
};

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

// A picture that is one numeric field and nothing else: its field, read
// once when the picture is set.  Such a picture has no literal text, so its
// piece does not depend on the column, and every value starts again at its
// beginning.  False (and `field` untouched) for any other picture.
bool ParseWholeFieldPicture(std::string_view picture, PictureField& field);

// The text of one value in such a field, written to out[0 .. room-1]; its
// length.  -1 when the value takes the "%" form or `room` might not hold the
// text: the caller then takes AppendPictureValue, which gives the same piece.
// Errors as AppendPictureValue (the value's range: 5, 6).
int FormatPictureField(const PictureField& field, Wide value, int mode, std::source_location where,
                       char* out, std::size_t room);

}  // namespace qv
