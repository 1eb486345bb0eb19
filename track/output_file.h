// Reading an output file back: the two header lines and every data line,
// with the local time stamps laid on one continuous time axis.
//
// An output file is a byte stream of CR LF lines ended by one byte 26:
//
//   #:Lati=+35deg 0.0',Long=+135deg 0.0'
//   #comment as typed
//   Dec/31,21h 0m:Drct +48.12deg,Elev+22.39deg,Cot 2.43,Refr 2.36arm
//   ...
//
// A number is its picture's fixed-width text (" +5.05", "-0.04") or, when it
// did not fit its column, "%" and the number in full ("% 1864.07990455627",
// "% 1.23457E+06", "% 1D+020").  The cotangent field can hold a placeholder
// instead: "--.--" below the horizon, "++.++" below 0.575 degrees, "**.**"
// above 60 degrees; the refraction field "--.-----" when none was applied.
//
// The file does not hold the year, nor which coordinate option wrote it.
// The stamps are local; the date of a stamp is the Date of the run moved by
// whole days, so between two lines (one output step, at most 60 minutes,
// apart) any change of the month/day label is the next day, also across a
// month end, a year end ("Dec/31" to "Jan/ 1") or from an impossible date the
// run was given ("Feb/31" to "Mar/ 4").  The time axis counts minutes from
// local midnight at the start of the first line's date.
//
// Plain C++: no toolkit.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qv::track {

// What a numeric field held.
enum class FieldKind {
  kAbsent,      // the line has no such field
  kNumber,      // a number; `overflowed` tells whether it was the "%" form
  kBelow,       // "--.--": elevation below 0 (cotangent)
  kTooLow,      // "++.++": elevation below 0.575 degrees (cotangent)
  kTooHigh,     // "**.**": elevation above 60 degrees (cotangent)
  kNotApplied,  // "--.-----": no refraction applied
};

struct Field {
  FieldKind kind = FieldKind::kAbsent;
  double value = 0;         // when kind is kNumber
  bool overflowed = false;  // written in the "%" form
};

// One data line.
struct Sample {
  int line = 0;    // line number in the file, from 1
  int month = 0;   // 0 = January ... 11 = December, as stamped
  double day = 0;  // day of the month, hour and minute as stamped
  double hour = 0;
  double minute = 0;
  int day_index = 0;     // days after the first line's date
  double minutes = 0;    // local time: day_index * 1440 + hour * 60 + minute
  double direction = 0;  // degrees, in the convention of the run's option
  double elevation = 0;  // degrees (declination for "Equatorial")
  Field cotangent;
  Field diameter;                  // in `diameter_unit`
  std::string_view diameter_unit;  // "deg", "arm" (arc minutes), "ars" (arc seconds), or empty
  Field refraction;                // arc minutes
  Field distance;                  // in `distance_unit`
  std::string_view distance_unit;  // "km" or "AU", or empty
};

struct OutputFile {
  // Header line 1, as numbers: latitude (north +) and longitude (east +),
  // degrees + minutes / 60 with the minutes carrying the pair's sign.
  double latitude = 0;
  double longitude = 0;
  std::string place;    // header line 1 after "#:", as written
  std::string comment;  // header line 2 after "#"
  std::vector<Sample> samples;
  bool end_mark = false;  // the file ended in byte 26
};

struct ReadError {
  int line = 0;  // 1-based; 0 when the file could not be opened at all
  std::string reason;
};

// Reads the bytes of an output file (ParseOutputFile) or the file at `path`
// (ReadOutputFile).  On failure `error` names the first line
// that is not what the program writes, and `file` is left empty.
bool ParseOutputFile(std::string_view bytes, OutputFile& file, ReadError& error);
bool ReadOutputFile(const std::filesystem::path& path, OutputFile& file, ReadError& error);

// "Jan" ... "Dec".
std::string_view MonthName(int month);

// A stamp as the file writes it: "Dec/31, 9h 0m".
std::string StampText(const Sample& sample);

// A stamp as the picture, the Sky Track window and the status line label it:
// "Dec/31 9:00".
std::string ShortStamp(const Sample& sample);

// A number field's text in the picture forms the file uses, parsed: leading
// blanks, an optional sign, digits with an optional point; or "%", a blank
// or "-", and a number with an optional exponent (E or D).  Empty when the
// text is neither.
std::optional<Field> ParseNumber(std::string_view text);

}  // namespace qv::track
