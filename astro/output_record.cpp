#include "astro/output_record.h"

#include <bit>
#include <cstdint>
#include <string>

#include "astro/shared_constants.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "runtime/picture.h"
#include "runtime/picture_layout.h"

namespace qv {
namespace {

// Every line end of a data line reaches the file through this one statement,
// however the line was made: a failure of the hand-over to the system that a
// line end sets off is reported here in every way of running the moments.
void WriteLineBytes(std::string_view bytes) { WriteBytes(kOutputFileNumber, bytes); }

// Where the pieces of a data line go.  FileLine writes each piece to the
// output file as it comes, through the picture statements; TextLine appends
// the same bytes to a text (a line computed ahead of its turn, handed to the
// file later).  Both lay a number out with the same picture routines, so the
// bytes cannot differ.
// Each piece takes the location of its statement in DataLine, which a
// run-time error of the piece names.
struct FileLine {
  void Text(std::string_view text, std::source_location where = std::source_location::current()) {
    WriteText(kOutputFileNumber, text, Ending::kNone, where);
  }
  // A stored value in its picture.
  void Field(std::string_view picture, float value,
             std::source_location where = std::source_location::current()) {
    SetPicture(kOutputFileNumber, picture, where);
    WritePictureSingle(value, Ending::kNone, where);
    ReleasePicture();
  }
  // The wide value of an expression in its picture.
  void ComputedField(std::string_view picture, Wide value,
                     std::source_location where = std::source_location::current()) {
    SetPicture(kOutputFileNumber, picture, where);
    WritePictureWide(value, Ending::kNone, where);
    ReleasePicture();
  }
  void End() { WriteLineBytes("\r\n"); }
};

// The texts of the stored values of the last line made on this thread, by
// the field's place in the line.  The stamp's day and hour stay the same for
// many lines in a row, and a value's text is a pure function of the picture,
// the value (its bits: -0 is not 0) and the column, which are the key.
struct FieldTexts {
  struct Slot {
    const char* picture = nullptr;  // a literal of DataLine: one address per picture
    std::uint32_t bits = 0;
    int column = 0;
    std::size_t length = 0;
    char text[24] = {};
  };
  static constexpr std::size_t kSlots = 8;
  Slot slots[kSlots];
};
thread_local FieldTexts t_field_texts;

struct TextLine {
  std::string& out;
  std::size_t start;      // where the line begins in `out`: its column 0
  std::size_t field = 0;  // stored-value fields so far

  void Text(std::string_view text, std::source_location = std::source_location::current()) {
    out.append(text);
  }
  void Field(std::string_view picture, float value,
             std::source_location where = std::source_location::current()) {
    const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
    const int column = Column();
    if (field >= FieldTexts::kSlots) {
      AppendPictureValue(picture, 0, column, W(value), 6, where, out);
      return;
    }
    FieldTexts::Slot& slot = t_field_texts.slots[field++];
    if (slot.picture == picture.data() && slot.bits == bits && slot.column == column) {
      out.append(slot.text, slot.length);
      return;
    }
    const std::size_t before = out.size();
    slot.picture = nullptr;
    AppendPictureValue(picture, 0, column, W(value), 6, where, out);
    const std::size_t length = out.size() - before;
    if (length <= sizeof slot.text) {
      slot = FieldTexts::Slot{picture.data(), bits, column, length, {}};
      out.copy(slot.text, length, before);
    }
  }
  void ComputedField(std::string_view picture, Wide value,
                     std::source_location where = std::source_location::current()) {
    AppendPictureValue(picture, 0, Column(), Checked(value, where), 15, where, out);
  }
  void End() { out.append("\r\n", 2); }
  // Data line pieces hold no tab, CR or LF: the column is the length so far.
  int Column() const { return static_cast<int>(out.size() - start); }
};

// "Jan" ... "Dec": the three letters at position 4 * month + 1 (from 1) of
// the month name string.
std::string_view MonthName(float month, std::source_location where = std::source_location::current()) {
  const std::string_view names = Shared().month_names;
  const std::size_t start = static_cast<std::size_t>(RoundToInt(W(month) * 4 + 1, where) - 1);
  return start < names.size() ? names.substr(start, 3) : std::string_view();
}

// Cotangent of the elevation, or a placeholder: below the horizon, too high
// to be of use (above 60 degrees), or too low for the field (below 0.575
// degrees the cotangent exceeds 99.64).
constexpr int kCotangentHighestDeg = 60;
constexpr float kCotangentLowestDeg = 0.575f;  // a single: see the literal widths of runtime/numeric.h
template <class Line>
void CotangentField(Line& line, float elevation_deg) {
  const float pi = Shared().pi;
  if (elevation_deg < 0) {
    line.Text("--.--");
  } else if (elevation_deg > kCotangentHighestDeg) {
    line.Text("**.**");
  } else if (W(elevation_deg) < W(kCotangentLowestDeg)) {
    line.Text("++.++");
  } else {
    line.ComputedField("##.##", Checked(1 / Tan((W(elevation_deg) / 180) * W(pi))));
  }
}

template <class Line>
void DataLine(Line& line, const RecordValues& v, const RecordLayout& layout) {
  line.Text(MonthName(v.month));
  line.Text("/");
  line.Field("##", v.day);
  line.Text(",");
  line.Field("##", v.hour);
  line.Text("h");
  line.Field("##", v.minute);
  line.Text("m:Drct");
  line.Field("+###.##", v.direction);
  line.Text("deg,Elev");
  line.Field("+##.##", v.elevation);
  line.Text("deg,Cot");
  CotangentField(line, v.elevation);

  if (!layout.fixed_star) {
    line.Text(",Diam");
    if (layout.diameter_degree) {
      line.ComputedField("#.###", Checked(W(v.semi_diameter) * 2));
      line.Text("deg");
    }
    if (layout.diameter_arcmin) {
      line.ComputedField("##.##", Checked(W(v.semi_diameter) * 120));
      line.Text("arm");
    }
    if (layout.diameter_arcsec) {
      line.ComputedField("##.##", Checked(W(v.semi_diameter) * 7200));
      line.Text("ars");
    }
  }

  if (layout.refraction_group) {
    line.Text(",Refr");
    if (v.refraction == -1) {
      line.Text("--.-----");
    } else {
      line.ComputedField("##.##", Checked(W(v.refraction) * 60));
      line.Text("arm");
    }
  } else if (!layout.fixed_star) {
    line.Text(",Dist");
    if (layout.moon) {
      line.Field("######", v.distance);
      line.Text("km");
    } else {
      line.ComputedField("###.##", Checked(W(v.distance) / W(Shared().au)));
      line.Text("AU");
    }
  }
  line.End();
}

}  // namespace

void WriteOutputHeader(float latitude_deg, float latitude_arcmin, float longitude_deg,
                       float longitude_arcmin, std::string_view comment) {
  FileLine file;
  file.Text("#");
  file.Text(":Lati=");
  file.Field("+##", latitude_deg);
  file.Text("deg");
  file.Field("##.#", latitude_arcmin);
  file.Text("',Long=");
  file.Field("+###", longitude_deg);
  file.Text("deg");
  file.Field("##.#", longitude_arcmin);
  WriteText(kOutputFileNumber, "'", Ending::kLineEnd);
  file.Text("#");
  WriteText(kOutputFileNumber, comment, Ending::kLineEnd);
}

void WriteOutputLine(const RecordValues& values, const RecordLayout& layout) {
  FileLine file;
  DataLine(file, values, layout);
}

void WriteOutputLines(std::string_view lines) { WriteLineBytes(lines); }

void AppendOutputLine(const RecordValues& values, const RecordLayout& layout, std::string& out) {
  TextLine text{out, out.size()};
  DataLine(text, values, layout);
}

}  // namespace qv
