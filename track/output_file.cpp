#include "track/output_file.h"

#include <cstdio>
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "runtime/user_file_read.h"
#include "runtime/utf8.h"

namespace qv::track {
namespace {

// The largest run: 99 days of lines every minute (142,560 lines of about
// 80 bytes, 11.4 MB; the reader's limit for an output file leaves room
// beyond that), and its stamps may span at most those 99 days.
constexpr double kLongestSpanMinutes = 99 * 1440.0;

constexpr std::string_view kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Digits with an optional point: "12", "12.5", ".5", "3."; at least one
// digit.  Runs over every digit and point from `at` (a second point makes
// the text no number).  Returns the length taken, 0 when it is no mantissa.
std::size_t ScanMantissa(std::string_view s, std::size_t at) {
  std::size_t i = at, digits = 0, points = 0;
  for (; i < s.size() && (IsDigit(s[i]) || s[i] == '.'); ++i) s[i] == '.' ? ++points : ++digits;
  return digits && points <= 1 ? i - at : 0;
}

// A number from its whole text with from_chars; empty unless every character
// was taken and the value is a finite double.
std::optional<double> FromChars(std::string_view text) {
  double value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (status != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Digits with an optional point as a double.  Up to 15 digits the integer
// of the digits divided by the power of ten is the correctly rounded value
// (both are exact doubles); longer texts go through from_chars.
std::optional<double> ToDouble(std::string_view digits) {
  static constexpr double kPowers[] = {1,   1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                       1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  if (digits.size() <= 16) {
    std::int64_t whole = 0;
    int count = 0, after = -1;
    for (char c : digits) {
      if (c == '.') {
        after = 0;
        continue;
      }
      whole = whole * 10 + (c - '0');
      ++count;
      if (after >= 0) ++after;
    }
    if (count <= 15) return static_cast<double>(whole) / kPowers[after < 0 ? 0 : after];
  }
  return FromChars(digits);
}

// The number whose text starts at `at`, in one walk: the "%" form ("%", a
// blank or "-", a mantissa, an optional exponent with E or D) or a picture's
// text (blanks, an optional sign, a mantissa).  Returns the length taken, 0
// when there is no number.
std::size_t ScanNumber(std::string_view s, std::size_t at, Field& field) {
  field = Field{};
  field.kind = FieldKind::kNumber;
  std::size_t i = at;
  bool negative = false;
  std::optional<double> value;
  if (i < s.size() && s[i] == '%') {
    field.overflowed = true;
    if (++i >= s.size() || (s[i] != ' ' && s[i] != '-')) return 0;
    negative = s[i++] == '-';
    const std::size_t mantissa = ScanMantissa(s, i);
    if (!mantissa) return 0;
    const std::string_view digits = s.substr(i, mantissa);
    i += mantissa;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'D')) {
      std::size_t j = i + 1;
      if (j < s.size() && (s[j] == '+' || s[j] == '-')) ++j;
      const std::size_t exponent_at = j;
      while (j < s.size() && IsDigit(s[j])) ++j;
      if (j == exponent_at) return 0;
      // from_chars knows the exponent only as "e".
      std::string text(digits);
      text += 'e';
      text += s.substr(i + 1, j - i - 1);
      value = FromChars(text);
      i = j;
    } else {
      value = ToDouble(digits);
    }
  } else {
    while (i < s.size() && s[i] == ' ') ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    const std::size_t mantissa = ScanMantissa(s, i);
    if (!mantissa) return 0;
    value = ToDouble(s.substr(i, mantissa));
    i += mantissa;
  }
  if (!value) return 0;
  field.value = negative ? -*value : *value;
  return i - at;
}

// One line, read left to right.
class Cursor {
 public:
  explicit Cursor(std::string_view line) : line_(line) {}

  bool Peek(std::string_view text) const { return line_.substr(at_, text.size()) == text; }
  bool Literal(std::string_view text) {
    if (!Peek(text)) return false;
    at_ += text.size();
    return true;
  }
  bool Number(Field& field) {
    Field parsed;
    const std::size_t length = ScanNumber(line_, at_, parsed);
    if (!length) return false;
    field = parsed;
    at_ += length;
    return true;
  }
  bool Number(double& value) {
    Field field;
    if (!Number(field)) return false;
    value = field.value;
    return true;
  }
  // A field of a time stamp, written with the picture "##": two
  // characters, a blank or a digit then a digit, from `low` to `high`.  No
  // sign, no point, no "%" form: the stamp's day, hour and minute always fit.
  bool Stamp(double& value, int low, int high) {
    if (line_.size() - at_ < 2) return false;
    const char tens = line_[at_], units = line_[at_ + 1];
    if ((tens != ' ' && !IsDigit(tens)) || !IsDigit(units)) return false;
    const int number = (tens == ' ' ? 0 : tens - '0') * 10 + (units - '0');
    if (number < low || number > high) return false;
    value = number;
    at_ += 2;
    return true;
  }
  bool AtEnd() const { return at_ == line_.size(); }
  // The rest of the line, quoted for a message (QuotedText: escaped, cut).
  std::string Rest() const { return QuotedText(line_.substr(at_)); }

 private:
  std::string_view line_;
  std::size_t at_ = 0;
};

std::string Expected(const Cursor& cursor, std::string_view what) {
  return "expected " + std::string(what) + " at " + cursor.Rest();
}

bool ReadHeader(std::string_view line, OutputFile& file, std::string& reason) {
  Cursor c(line);
  double lat_deg = 0, lat_min = 0, long_deg = 0, long_min = 0;
  const bool ok = (c.Literal("#:Lati=") || (reason = Expected(c, "\"#:Lati=\""), false)) &&
                  (c.Number(lat_deg) || (reason = Expected(c, "the latitude's degrees"), false)) &&
                  (c.Literal("deg") || (reason = Expected(c, "\"deg\""), false)) &&
                  (c.Number(lat_min) || (reason = Expected(c, "the latitude's minutes"), false)) &&
                  (c.Literal("',Long=") || (reason = Expected(c, "\"',Long=\""), false)) &&
                  (c.Number(long_deg) || (reason = Expected(c, "the longitude's degrees"), false)) &&
                  (c.Literal("deg") || (reason = Expected(c, "\"deg\""), false)) &&
                  (c.Number(long_min) || (reason = Expected(c, "the longitude's minutes"), false)) &&
                  (c.Literal("'") || (reason = Expected(c, "\"'\""), false)) &&
                  (c.AtEnd() || (reason = Expected(c, "the end of the line"), false));
  if (!ok) return false;
  file.latitude = lat_deg + lat_min / 60;
  file.longitude = long_deg + long_min / 60;
  file.place = std::string(line.substr(2));
  return true;
}

// The month name, "/", day, ",", hour, "h", minute, "m:Drct", direction,
// "deg,Elev", elevation, "deg,Cot", the cotangent field, then the groups the
// options chose: ",Diam" with a diameter and its unit; ",Refr" with
// "--.-----" or a refraction and "arm"; or ",Dist" with a distance and "km"
// or "AU".
bool ReadDataLine(std::string_view line, Sample& s, std::string& reason) {
  Cursor c(line);
  auto fail = [&](std::string_view what) {
    reason = Expected(c, what);
    return false;
  };
  int month = -1;
  for (int m = 0; m < 12 && month < 0; ++m)
    if (c.Literal(kMonths[m])) month = m;
  if (month < 0) return fail("a month name");
  s.month = month;
  if (!c.Literal("/")) return fail("\"/\"");
  if (!c.Stamp(s.day, 1, 31)) return fail("the day (\"##\", 1 to 31)");
  if (!c.Literal(",")) return fail("\",\"");
  if (!c.Stamp(s.hour, 0, 23)) return fail("the hour (\"##\", 0 to 23)");
  if (!c.Literal("h")) return fail("\"h\"");
  if (!c.Stamp(s.minute, 0, 59)) return fail("the minute (\"##\", 0 to 59)");
  if (!c.Literal("m:Drct")) return fail("\"m:Drct\"");
  if (!c.Number(s.direction)) return fail("the direction angle");
  if (!c.Literal("deg,Elev")) return fail("\"deg,Elev\"");
  if (!c.Number(s.elevation)) return fail("the elevation");
  if (!c.Literal("deg,Cot")) return fail("\"deg,Cot\"");
  if (c.Literal("--.--")) {
    s.cotangent.kind = FieldKind::kBelow;
  } else if (c.Literal("++.++")) {
    s.cotangent.kind = FieldKind::kTooLow;
  } else if (c.Literal("**.**")) {
    s.cotangent.kind = FieldKind::kTooHigh;
  } else if (!c.Number(s.cotangent)) {
    return fail("the cotangent");
  }
  if (c.Literal(",Diam")) {
    // No diameter unit chosen writes ",Diam" alone.
    if (!c.Peek(",") && !c.AtEnd()) {
      if (!c.Number(s.diameter)) return fail("the diameter");
      for (std::string_view unit : {"deg", "arm", "ars"})
        if (s.diameter_unit.empty() && c.Literal(unit)) s.diameter_unit = unit;
      if (s.diameter_unit.empty()) return fail("\"deg\", \"arm\" or \"ars\"");
    }
  }
  if (c.Literal(",Refr")) {
    if (c.Literal("--.-----")) {
      s.refraction.kind = FieldKind::kNotApplied;
    } else {
      if (!c.Number(s.refraction)) return fail("the refraction");
      if (!c.Literal("arm")) return fail("\"arm\"");
    }
  } else if (c.Literal(",Dist")) {
    if (!c.Number(s.distance)) return fail("the distance");
    if (c.Literal("km"))
      s.distance_unit = "km";
    else if (c.Literal("AU"))
      s.distance_unit = "AU";
    else
      return fail("\"km\" or \"AU\"");
  }
  if (!c.AtEnd()) return fail("the end of the line");
  return true;
}

}  // namespace

std::string_view MonthName(int month) { return month >= 0 && month < 12 ? kMonths[month] : ""; }

std::optional<Field> ParseNumber(std::string_view text) {
  Field field;
  if (text.empty() || ScanNumber(text, 0, field) != text.size()) return std::nullopt;
  return field;
}

std::string StampText(const Sample& s) {
  auto two = [](double value) {
    const long n = std::lround(value);
    std::string text = std::to_string(n);
    return text.size() < 2 ? " " + text : text;
  };
  return std::string(MonthName(s.month)) + "/" + two(s.day) + "," + two(s.hour) + "h" + two(s.minute) +
         "m";
}

std::string ShortStamp(const Sample& s) {
  char minute[8];
  std::snprintf(minute, sizeof minute, "%02ld", std::lround(s.minute));
  return std::string(MonthName(s.month)) + "/" + std::to_string(std::lround(s.day)) + " " +
         std::to_string(std::lround(s.hour)) + ":" + minute;
}

bool ParseOutputFile(std::string_view bytes, OutputFile& file, ReadError& error) {
  file = OutputFile{};
  auto fail = [&](int line, std::string reason) {
    file = OutputFile{};
    error = ReadError{line, std::move(reason)};
    return false;
  };
  // A line takes at least 50 bytes; the largest run has 142,560 of them.
  file.samples.reserve(std::min<std::size_t>(bytes.size() / 50, 99 * 1440 + 1));
  std::size_t at = 0;
  int number = 0;
  bool header = false, comment = false;
  while (at < bytes.size()) {
    ++number;
    if (bytes.size() - at == 1 && bytes[at] == '\x1a') {
      file.end_mark = true;
      break;
    }
    const char* start = bytes.data() + at;
    const void* lf = std::memchr(start, '\n', bytes.size() - at);
    if (!lf) return fail(number, "the line has no line end (the file is cut short)");
    const std::size_t length = static_cast<const char*>(lf) - start;
    if (length == 0 || start[length - 1] != '\r') return fail(number, "the line ends in LF without CR");
    const std::string_view line(start, length - 1);
    at += length + 1;
    if (line.find('\x1a') != std::string_view::npos)
      return fail(number, "end-of-file mark (byte 26) before the end of the file");
    if (line.find('\r') != std::string_view::npos) return fail(number, "a CR inside the line");

    std::string reason;
    if (!header) {
      if (!ReadHeader(line, file, reason)) return fail(number, "not the header line: " + reason);
      header = true;
      continue;
    }
    if (!comment) {
      if (line.empty() || line[0] != '#') return fail(number, "not the comment line: expected \"#\"");
      file.comment = std::string(line.substr(1));
      comment = true;
      continue;
    }
    Sample& s = file.samples.emplace_back();
    s.line = number;
    if (!ReadDataLine(line, s, reason)) return fail(number, reason);
    const Sample* previous = file.samples.size() > 1 ? &file.samples[file.samples.size() - 2] : nullptr;
    if (previous) {
      const bool same_date = s.month == previous->month && s.day == previous->day;
      s.day_index = previous->day_index + (same_date ? 0 : 1);
    }
    s.minutes = s.day_index * 1440.0 + s.hour * 60 + s.minute;
    if (previous && !(s.minutes > previous->minutes))
      return fail(number, "the time stamp " + StampText(s) + " does not follow " + StampText(*previous) +
                              " of the line before");
    if (s.minutes - file.samples.front().minutes > kLongestSpanMinutes)
      return fail(number, "the time stamp " + StampText(s) + " is more than 99 days after " +
                              StampText(file.samples.front()) +
                              " of the first line: no run is that long");
  }
  if (!header) return fail(1, "the file is empty: expected the header line");
  if (!comment) return fail(number, "no comment line after the header");
  if (file.samples.empty()) return fail(number, "no data lines after the header");
  return true;
}

bool ReadOutputFile(const std::filesystem::path& path, OutputFile& file, ReadError& error) {
  file = OutputFile{};
  std::string bytes;
  UserFileError refused;
  if (!ReadUserFile(path.string(), UserFileKind::kOutput, bytes, refused)) {
    error = ReadError{refused.line, refused.reason};
    return false;
  }
  return ParseOutputFile(bytes, file, error);
}

}  // namespace qv::track
