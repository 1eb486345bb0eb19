// The output file's text: two header lines, then one data line per moment.
//
// Every number goes through a numeric picture (SetPicture, one write with no
// ending, ReleasePicture); stored values are written as singles, values that
// are the result of an expression ("computed") as wide values.  Literal texts
// follow each other with no separator; a data line is ended by an empty text
// with the line end.  The placeholders "--.--", "**.**", "++.++" and
// "--.-----" are plain text.
#pragma once

#include <string>
#include <string>
#include <string_view>

namespace qv {

// The output file's number while a run writes it.
inline constexpr int kOutputFileNumber = 1;

// Header line 1 "#:Lati=+35deg 0.0',Long=+135deg 0.0'" from the degrees and
// the (sign-ruled) minutes of latitude and longitude; line 2 "#" and the
// comment as typed.
void WriteOutputHeader(float latitude_deg, float latitude_arcmin, float longitude_deg,
                       float longitude_arcmin, std::string_view comment);

// Which groups a data line carries.
struct RecordLayout {
  bool fixed_star = false;        // no ",Diam" and no ",Dist"
  bool moon = false;              // distance in km, else in astronomical units
  bool diameter_degree = false;   // RADIO8
  bool diameter_arcmin = false;   // RADIO9
  bool diameter_arcsec = false;   // RADIO10
  bool refraction_group = false;  // refraction on and a zenithal option
};

// The values of one moment.
struct RecordValues {
  float month = 0;  // local time stamp: month index 0..11, day, hour, minute
  float day = 0;
  float hour = 0;
  float minute = 0;
  float direction = 0;      // degrees
  float elevation = 0;      // degrees, refraction included when applied
  float refraction = 0;     // degrees added, or -1 for none applied
  float semi_diameter = 0;  // degrees
  float distance = 0;       // km
};

// Writes the data line of one moment to the output file.
// Writes the data line of one moment to the output file.
void WriteOutputLine(const RecordValues& values, const RecordLayout& layout);

// Appends the same bytes, CR LF included, to `out`, for a line computed
// before its turn in the file.  Errors as the picture layout raises them;
// the caller that sees one computes the line again with WriteOutputLine.
void AppendOutputLine(const RecordValues& values, const RecordLayout& layout, std::string& out);

// Writes whole lines made by AppendOutputLine to the output file, through the
// same statement that ends a line of WriteOutputLine (so that a failure of the
// file is reported alike).
void WriteOutputLines(std::string_view lines);

// Appends the same bytes, CR LF included, to `out`, for a line computed
// before its turn in the file.  Errors as the picture layout raises them;
// the caller that sees one computes the line again with WriteOutputLine.
void AppendOutputLine(const RecordValues& values, const RecordLayout& layout, std::string& out);

// Writes whole lines made by AppendOutputLine to the output file, through the
// same statement that ends a line of WriteOutputLine (so that a failure of the
// file is reported alike).
void WriteOutputLines(std::string_view lines);

}  // namespace qv
