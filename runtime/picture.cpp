// The picture in force and the picture writes: the formatted value, its
// literal text and the ending reach the file as one write.
#include "runtime/picture.h"

#include <new>
#include <string>

#include "runtime/picture_layout.h"
#include "runtime/runtime_error.h"

namespace qv {
namespace {

// The picture in force.  The record and its strings live as long as their
// thread and are reused: a data line sets and releases a picture for each
// of its fields, and keeping the storage saves an allocation and a release
// each time.  One per thread, so that threads never share a picture.
struct PictureInForce {
  bool set = false;
  int file_number = 0;
  std::string text;
  std::size_t position = 0;
  bool whole = false;  // the picture is one numeric field, `field`
  PictureField field;
};
thread_local PictureInForce t_picture;
thread_local std::string t_piece;  // the bytes of one picture write

void WriteValue(Wide value, int mode, Ending ending, std::source_location where) {
  if (!t_picture.set) Fail(5, Detail(Service::kPicture, 5), where);  // no picture in force
  PictureInForce& in_force = t_picture;
  if (!IsOpen(in_force.file_number)) Fail(57, Detail(Service::kPicture, 6), where);
  if (!IsOpenForWriting(in_force.file_number)) Fail(51, Detail(Service::kPicture, 7), where);
  const int column = Column(in_force.file_number);
  if (in_force.whole && ending != Ending::kZone) {
    // The usual write: a picture that is one field, formatted on the stack.
    char piece[64];
    const int length = FormatPictureField(in_force.field, value, mode, where, piece, sizeof piece - 2);
    if (length >= 0) {
      std::size_t size = static_cast<std::size_t>(length);
      if (ending == Ending::kLineEnd) {
        piece[size++] = '\r';
        piece[size++] = '\n';
      }
      in_force.position = 0;
      WriteBytes(in_force.file_number, std::string_view(piece, size));
      return;
    }
  }
  std::size_t next = 0;
  t_piece.clear();
  try {
    next = AppendPictureValue(in_force.text, in_force.position, column, value, mode, where, t_piece);
    if (ending == Ending::kLineEnd) {
      t_piece += "\r\n";
    } else if (ending == Ending::kZone) {
      // Not used with pictures by the program; blanks to the next 14-column zone.
      const int end = column + static_cast<int>(t_piece.size());
      t_piece.append(static_cast<std::size_t>(14 - end % 14), ' ');
    }
  } catch (const std::bad_alloc&) {
    Fail(7, Detail(Service::kPicture, 10), where);
  }
  in_force.position = next;
  WriteBytes(in_force.file_number, t_piece);
}

}  // namespace

void SetPicture(int file_number, std::string_view picture, std::source_location where) {
  if (file_number < 1 || file_number > 255) Fail(50, Detail(Service::kPicture, 8), where);
  if (!IsOpen(file_number)) Fail(57, Detail(Service::kPicture, 9), where);
  try {
    t_picture.text.assign(picture);
  } catch (const std::bad_alloc&) {
    // assign leaves the text as it was: the earlier picture stays in force.
    Fail(7, Detail(Service::kPicture, 11), where);
  }
  t_picture.set = true;
  t_picture.file_number = file_number;
  t_picture.position = 0;
  t_picture.whole = ParseWholeFieldPicture(picture, t_picture.field);
}

void WritePictureSingle(float value, Ending ending, std::source_location where) {
  WriteValue(value, 6, ending, where);
}

void WritePictureWide(Wide value, Ending ending, std::source_location where) {
  // A fault raised while the expression was computed is reported here.
  WriteValue(Checked(value, where), 15, ending, where);
}

void ReleasePicture() { t_picture.set = false; }

}  // namespace qv
