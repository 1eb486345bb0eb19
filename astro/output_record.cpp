#include "astro/output_record.h"

#include <string>

#include "astro/shared_constants.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "runtime/picture.h"

namespace qv {
namespace {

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
void CotangentField(float elevation_deg) {
  const float pi = Shared().pi;
  if (elevation_deg < 0) {
    Text("--.--");
  } else if (elevation_deg > kCotangentHighestDeg) {
    Text("**.**");
  } else if (W(elevation_deg) < W(kCotangentLowestDeg)) {
    Text("++.++");
  } else {
    ComputedField("##.##", Checked(1 / Tan((W(elevation_deg) / 180) * W(pi))));
  }
}

}  // namespace

void WriteOutputHeader(float latitude_deg, float latitude_arcmin, float longitude_deg,
                       float longitude_arcmin, std::string_view comment) {
  Text("#");
  Text(":Lati=");
  Field("+##", latitude_deg);
  Text("deg");
  Field("##.#", latitude_arcmin);
  Text("',Long=");
  Field("+###", longitude_deg);
  Text("deg");
  Field("##.#", longitude_arcmin);
  WriteText(kOutputFileNumber, "'", Ending::kLineEnd);
  Text("#");
  WriteText(kOutputFileNumber, comment, Ending::kLineEnd);
}

void WriteOutputLine(const RecordValues& v, const RecordLayout& layout) {
  Text(MonthName(v.month));
  Text("/");
  Field("##", v.day);
  Text(",");
  Field("##", v.hour);
  Text("h");
  Field("##", v.minute);
  Text("m:Drct");
  Field("+###.##", v.direction);
  Text("deg,Elev");
  Field("+##.##", v.elevation);
  Text("deg,Cot");
  CotangentField(v.elevation);

  if (!layout.fixed_star) {
    Text(",Diam");
    if (layout.diameter_degree) {
      ComputedField("#.###", Checked(W(v.semi_diameter) * 2));
      Text("deg");
    }
    if (layout.diameter_arcmin) {
      ComputedField("##.##", Checked(W(v.semi_diameter) * 120));
      Text("arm");
    }
    if (layout.diameter_arcsec) {
      ComputedField("##.##", Checked(W(v.semi_diameter) * 7200));
      Text("ars");
    }
  }

  if (layout.refraction_group) {
    Text(",Refr");
    if (v.refraction == -1) {
      Text("--.-----");
    } else {
      ComputedField("##.##", Checked(W(v.refraction) * 60));
      Text("arm");
    }
  } else if (!layout.fixed_star) {
    Text(",Dist");
    if (layout.moon) {
      Field("######", v.distance);
      Text("km");
    } else {
      ComputedField("###.##", Checked(W(v.distance) / W(Shared().au)));
      Text("AU");
    }
  }
  WriteText(kOutputFileNumber, "", Ending::kLineEnd);
}

}  // namespace qv
