// Numeric pictures.
//
// A picture is literal text around numeric fields.  A field is read into
//   B      positions before the point (a leading "+" included),
//   A      positions after the point (a second "." counts as one more),
//   the sign mode (leading "+", trailing "+" or "-", or none),
//   the fill ("*" when the field starts with "**", else blank),
//   grouping (a "," among the positions) and the currency mark (a backslash).
// Fields start at "#", "**", two backslashes, "+#", "+.#" or ".#"; "!", "&" and
// "@" start text fields, which take no number (error 13).
//
// One value is laid out as follows (digits mode 6 for a single, 15 for a wide
// value first rounded to double):
//   W = B, less one for a sign written in front, less one for the currency
//   mark: the room for integer digits (W - W/4 with grouping for the first
//   fit test).  |v| is normalised to [1, 10) with decimal exponent e by the
//   extended power-of-ten tables, and n = A + e + 1 significant digits are
//   read off the scaled value exactly and rounded on the next digit (the
//   field shows the stored value's own digits, however many the picture
//   asks for; the mode only selects the precision and the "%" form).  A number
//   whose integer digits exceed the room is written as "%" followed by its
//   number-to-text form (TextFromSingle / TextFromWide).
//
// Exponent fields ("^^^^" or "^^^^^" after the positions) are laid out with
// the mantissa left-justified: every integer position holds a digit, the
// first one significant (".ddd" when there is no integer position), then the
// A digits after the point, then "E", the exponent's sign and two digits
// ("^^^^") or three ("^^^^^").  The field is as wide as its picture; the sign
// rules are those of the fixed form.  An exponent that needs more digits, or a
// field with no digit position, gives the "%" form.
#include "runtime/picture_layout.h"

#include "runtime/picture.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "runtime/convert.h"
#include "runtime/decimal_scale.h"
#include "runtime/runtime_error.h"

namespace qv {
namespace {

constexpr Wide kSingleLimit = 0x1.ffffffp127L;           // rounds to +inf as a single
constexpr Wide kDoubleLimit = 0x1.fffffffffffff8p1023L;  // rounds to +inf as a double

using Field = PictureField;

// Shift-JIS lead bytes: such a byte and the next one form one character.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

char At(std::string_view text, std::size_t i) { return i < text.size() ? text[i] : '\0'; }

enum class Start { kNone, kNumeric, kText };

Start FieldStartAt(std::string_view p, std::size_t i) {
  const char c = At(p, i);
  const char next = At(p, i + 1);
  switch (c) {
    case '#': return Start::kNumeric;
    case '*': return next == '*' ? Start::kNumeric : Start::kNone;
    case '\\': return next == '\\' ? Start::kNumeric : Start::kNone;
    case '+':
      return (next == '#' || (next == '.' && At(p, i + 2) == '#')) ? Start::kNumeric : Start::kNone;
    case '.': return next == '#' ? Start::kNumeric : Start::kNone;
    case '!':
    case '&':
    case '@': return Start::kText;
    default: return Start::kNone;
  }
}

// Copies literal text from `i` up to the next field start (or the end),
// expanding tabs against `column`.  Returns the position where it stopped.
std::size_t CopyLiteral(std::string_view p, std::size_t i, std::string& out, int& column) {
  while (i < p.size()) {
    if (FieldStartAt(p, i) != Start::kNone) break;
    const auto c = static_cast<unsigned char>(p[i]);
    if (c == '_' && i + 1 < p.size()) {
      // "_" makes the next character literal (both bytes of a double-byte one).
      const auto escaped = static_cast<unsigned char>(p[i + 1]);
      const std::size_t width = (IsLeadByte(escaped) && i + 2 < p.size()) ? 2 : 1;
      out.append(p.substr(i + 1, width));
      column += static_cast<int>(width);
      i += 1 + width;
    } else if (c == '\t') {
      const int blanks = 8 - column % 8;
      out.append(static_cast<std::size_t>(blanks), ' ');
      column += blanks;
      ++i;
    } else if (IsLeadByte(c) && i + 1 < p.size()) {
      out.append(p.substr(i, 2));
      column += 2;
      i += 2;
    } else {
      out.push_back(static_cast<char>(c));
      ++column;
      ++i;
    }
  }
  return i;
}

Field ParseField(std::string_view p, std::size_t i) {
  Field f;
  f.start = i;
  if (At(p, i) == '+') {
    f.plus_front = true;
    ++f.before;
    ++i;
  }
  f.star_fill = At(p, i) == '*';
  for (char c = At(p, i); c == '#' || c == '*' || c == ',' || c == '\\'; c = At(p, ++i)) {
    ++f.before;
    if (c == ',') f.grouping = true;
    if (c == '\\') f.currency = true;
  }
  if (At(p, i) == '.') {
    f.point = true;
    ++i;
    for (char c = At(p, i); c == '#' || c == '.'; c = At(p, ++i)) ++f.after;
  }
  if (p.substr(i, 4) == "^^^^") {
    f.carets = 4;
    i += 4;
    if (At(p, i) == '^') {
      f.carets = 5;
      ++i;
    }
  }
  if (!f.plus_front && (At(p, i) == '+' || At(p, i) == '-')) {
    f.trailing = p[i];
    ++i;
  }
  f.end = i;
  return f;
}

// Pictures that are a single numeric field and nothing else, parsed once.
// The output run writes every value through such a picture, a handful of
// them over and over; a picture of this kind has no literal text, so its
// piece does not depend on the column, and the next value starts again at
// its beginning.
class WholeFieldCache {
 public:
  static constexpr std::size_t kLongest = 16;

  // The field of `picture` when the picture is one numeric field, else null.
  const Field* Find(std::string_view picture) {
    if (picture.empty() || picture.size() > kLongest) return nullptr;
    const Key key = KeyOf(picture);
    // Direct-mapped: one slot per key, chosen by a multiplicative hash; a
    // picture that maps to a taken slot replaces its occupant.
    const std::uint64_t mixed =
        (key.low ^ (key.high * 0x9E3779B97F4A7C15ULL) ^ key.length) * 0xD6E8FEB86659FD93ULL;
    Entry& entry = entries_[mixed >> (64 - kSlotBits)];
    if (entry.key.length == key.length && entry.key.low == key.low && entry.key.high == key.high)
      return entry.whole ? &entry.field : nullptr;
    entry.key = key;
    entry.whole = FieldStartAt(picture, 0) == Start::kNumeric;
    if (entry.whole) {
      entry.field = ParseField(picture, 0);
      entry.whole = entry.field.end == picture.size();
    }
    return entry.whole ? &entry.field : nullptr;
  }

 private:
  static constexpr int kSlotBits = 5;
  static constexpr int kEntries = 1 << kSlotBits;
  // A picture of up to 16 bytes as two words (zero padded) and its length.
  struct Key {
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    std::size_t length = 0;
  };
  struct Entry {
    Key key;
    bool whole = false;
    Field field;
  };
  // Up to 8 bytes as a word, with loads that stay inside the picture.  For
  // 4 to 7 bytes the two halves overlap; with the length in the key, the
  // word still tells every byte.
  static std::uint64_t Word(const char* p, std::size_t n) {  // 0 <= n <= 8
    if (n == 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      return w;
    }
    std::uint64_t w = 0;
    if (n >= 4) {
      std::uint32_t first, last;
      std::memcpy(&first, p, 4);
      std::memcpy(&last, p + n - 4, 4);
      return first | (static_cast<std::uint64_t>(last) << 32);
    }
    for (std::size_t k = 0; k < n; ++k)
      w |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[k])) << (8 * k);
    return w;
  }
  static Key KeyOf(std::string_view picture) {
    const std::size_t n = picture.size();
    Key key;
    key.low = Word(picture.data(), n < 8 ? n : 8);
    key.high = n > 8 ? Word(picture.data() + 8, n - 8) : 0;
    key.length = n;
    return key;
  }

  Entry entries_[kEntries];  // a length of 0 marks a free slot
};

// One per thread: threads formatting lines at once never share a slot.
thread_local WholeFieldCache g_whole_fields;

// Room for the digits of one field: on the stack for the usual field, from
// the heap for a picture that asks for very many.
class DigitBuffer {
 public:
  explicit DigitBuffer(int count) {
    const auto need = static_cast<std::size_t>(count > 0 ? count + 1 : 1);
    if (need > sizeof local_) {
      heap_.resize(need);
      data_ = heap_.data();
    }
  }
  char* data() { return data_; }

 private:
  char local_[64];
  std::string heap_;
  char* data_ = local_;
};

// `count` significant digits of the normalised value, rounded on the next
// digit (5 or more up, carrying through nines; all nines give "1" and raise
// the exponent), trailing zeros dropped; written to `digits` (room for
// count + 1), their number returned.  count <= 0 follows the rules for no
// digit position: count 0 gives "1" (exponent raised) when the first digit
// is 5 or more; otherwise, and for count < 0, no digits.
[[gnu::always_inline]] inline int RoundedDigits(const Normalised& norm, int count, int& exponent,
                                                char* digits) {
  exponent = norm.exponent;
  if (count < 0) return 0;
  decimal::ExactDigitsInline(norm.scaled, count + 1, digits);
  const bool up = digits[count] >= '5';
  int length = count;
  if (up) {
    int k = count - 1;
    while (k >= 0 && digits[k] == '9') {
      digits[k] = '0';
      --k;
    }
    if (k < 0) {
      digits[0] = '1';
      length = 1;
      exponent += 1;
    } else {
      ++digits[k];
    }
  }
  while (length > 0 && digits[length - 1] == '0') --length;
  return length;
}

std::string Overflow(Wide value, int digits) {
  return "%" + (digits == 6 ? TextFromSingle(static_cast<float>(value)) : TextFromWide(value));
}

struct DigitText {
  const char* digits;
  int length;
  char At(int index) const { return index >= 0 && index < length ? digits[index] : '0'; }
};

// The exponent form of one value, written to `out` (room for the field's
// picture length); its length, or -1 for the "%" form.
int FormatExponent(const Field& f, Wide value, bool negative, int room, char* out) {
  const Wide magnitude = std::fabs(value);
  const int lead = room;
  const int significant = lead + f.after;
  if (room < 0 || significant == 0) return -1;
  DigitBuffer buffer(significant);
  DigitText digits{buffer.data(), 0};
  int e = 0;
  if (magnitude != 0) {
    digits.length = RoundedDigits(decimal::NormaliseInline(magnitude), significant, e, buffer.data());
  }
  const int shown = magnitude == 0 ? 0 : (lead > 0 ? e - (lead - 1) : e + 1);
  const int limit = f.carets == 4 ? 99 : 999;
  if (shown > limit || shown < -limit) return -1;

  char* p = out;
  const bool front = f.plus_front || (f.trailing == 0 && negative);
  if (front) *p++ = negative ? '-' : '+';
  if (f.currency) *p++ = '\\';
  int index = 0;
  if (magnitude == 0 && lead > 0) {
    for (int k = 1; k < lead; ++k) *p++ = ' ';  // zero: one "0" before the point
    *p++ = '0';
  } else {
    for (int k = 0; k < lead; ++k) *p++ = digits.At(index++);
  }
  if (f.point) *p++ = '.';
  for (int k = 0; k < f.after; ++k) *p++ = digits.At(index++);
  *p++ = 'E';
  *p++ = shown < 0 ? '-' : '+';
  const int size = shown < 0 ? -shown : shown;  // at most 999
  if (f.carets == 5) *p++ = static_cast<char>('0' + size / 100);
  *p++ = static_cast<char>('0' + size / 10 % 10);
  *p++ = static_cast<char>('0' + size % 10);
  if (f.trailing == '+') *p++ = negative ? '-' : '+';
  if (f.trailing == '-') *p++ = negative ? '-' : ' ';
  return static_cast<int>(p - out);
}

// The text of one value in one field, written to `out` (room for the
// field's picture length: the text is never longer); its length, or -1 for
// the "%" form.  `value` is already rounded to the mode's precision.
[[gnu::always_inline]] inline int FormatField(const Field& f, Wide value, char* out) {
  const bool negative = std::signbit(value) && value != 0;  // -0 is written like 0
  const bool front = f.plus_front || (f.trailing == 0 && negative);
  const int room = f.before - (front ? 1 : 0) - (f.currency ? 1 : 0);  // W
  if (f.carets != 0) return FormatExponent(f, value, negative, room, out);

  const Wide magnitude = std::fabs(value);
  int e = 0;
  int wanted = 0;
  Normalised norm;
  if (magnitude != 0) {
    norm = decimal::NormaliseInline(magnitude);
    const int fit_room = f.grouping ? room - room / 4 : room;
    if (norm.exponent >= 0 && norm.exponent + 1 > fit_room) return -1;
    wanted = f.after + norm.exponent + 1;
  }
  DigitBuffer buffer(wanted);
  DigitText digits{buffer.data(), 0};
  if (magnitude != 0) digits.length = RoundedDigits(norm, wanted, e, buffer.data());
  // A value with no digits is laid out as zero (its sign kept).  With no
  // integer position it then needs no "0" before the point, like any value
  // below 1: ".##" shows 0 as ".00".
  const bool zero = digits.length == 0;
  if (zero) e = 0;
  int count;
  if (!zero && e >= 0) {
    count = e + 1 + (f.grouping ? e / 3 : 0);
  } else {
    count = f.before > 0 ? 1 : 0;
  }
  if (count > room) return -1;

  char* p = out;
  const char fill = f.star_fill ? '*' : ' ';
  for (int k = count; k < room; ++k) *p++ = fill;
  if (front) *p++ = f.plus_front ? (negative ? '-' : '+') : '-';
  if (f.currency) *p++ = '\\';
  int index = 0;  // next digit of `digits`
  if (!zero && e >= 0) {
    for (int remaining = count; remaining > 0; --remaining) {
      if (f.grouping && remaining % 4 == 0) {
        *p++ = ',';
      } else {
        *p++ = digits.At(index++);
      }
    }
  } else if (count == 1) {
    *p++ = '0';
  }
  if (f.point) *p++ = '.';
  if (zero) {
    for (int k = 0; k < f.after; ++k) *p++ = '0';
  } else {
    int k = 0;
    if (e < 0) {
      for (; k < f.after && k < -e - 1; ++k) *p++ = '0';
    }
    for (; k < f.after; ++k) *p++ = digits.At(index++);
  }
  if (f.trailing == '+') *p++ = negative ? '-' : '+';
  if (f.trailing == '-') *p++ = negative ? '-' : ' ';
  return static_cast<int>(p - out);
}

// The value in its mode's precision: a single for mode 6, a double otherwise.
[[gnu::always_inline]] inline Wide RoundToMode(Wide value, int mode, std::source_location where) {
  if (std::isnan(value)) Fail(5, Detail(Service::kPicture, 1), where);
  const Wide limit = mode == 6 ? kSingleLimit : kDoubleLimit;
  if (std::fabs(value) >= limit) Fail(6, Detail(Service::kPicture, 2), where);
  return mode == 6 ? static_cast<Wide>(static_cast<float>(value))
                   : static_cast<Wide>(static_cast<double>(value));
}

}  // namespace

// Formats one value from position `from` of the picture: the literal text
// before the field, the field, and the literal text after it up to the next
// field; the picture starts again from its beginning once it is used up.
namespace {

// Appends the text of `value` in `field` (the "%" form when it does not fit);
// returns its length.
std::size_t AppendField(const Field& field, Wide rounded, int mode, std::string& out) {
  // The field's text is never longer than its picture (a few bytes spare).
  const std::size_t room = field.end - field.start + 8;
  char local[64];
  std::string heap;
  char* text = local;
  if (room > sizeof local) {
    heap.resize(room);
    text = heap.data();
  }
  const int length = FormatField(field, rounded, text);
  if (length < 0) {
    const std::string overflow = Overflow(rounded, mode);
    out += overflow;
    return overflow.size();
  }
  out.append(text, static_cast<std::size_t>(length));
  return static_cast<std::size_t>(length);
}

}  // namespace

bool ParseWholeFieldPicture(std::string_view picture, PictureField& field) {
  const Field* whole = g_whole_fields.Find(picture);
  if (whole) field = *whole;
  return whole != nullptr;
}

int FormatPictureField(const PictureField& field, Wide value, int mode, std::source_location where,
                       char* out, std::size_t room) {
  // Checked before anything is written, as on the general path.
  const Wide rounded = RoundToMode(value, mode, where);
  if (field.end - field.start + 8 > room) return -1;
  return FormatField(field, rounded, out);
}

std::size_t AppendPictureValue(std::string_view picture, std::size_t from, int column, Wide value,
                               int mode, std::source_location where, std::string& out) {
  if (from == 0) {
    if (const Field* whole = g_whole_fields.Find(picture)) {
      AppendField(*whole, RoundToMode(value, mode, where), mode, out);
      return 0;
    }
  }
  std::size_t i = CopyLiteral(picture, from, out, column);
  const Start start = FieldStartAt(picture, i);
  if (start == Start::kNone) Fail(5, Detail(Service::kPicture, 3), where);
  if (start == Start::kText) Fail(13, Detail(Service::kPicture, 4), where);
  const Field field = ParseField(picture, i);
  column += static_cast<int>(AppendField(field, RoundToMode(value, mode, where), mode, out));
  i = CopyLiteral(picture, field.end, out, column);
  return i < picture.size() ? i : 0;
}

PicturePiece FormatPictureFrom(std::string_view picture, std::size_t from, int column, Wide value,
                               int mode, std::source_location where) {
  PicturePiece piece;
  piece.next = AppendPictureValue(picture, from, column, value, mode, where, piece.text);
  return piece;
}

std::string FormatPicture(std::string_view picture, Wide value, int digits, std::source_location where) {
  return FormatPictureFrom(picture, 0, 0, value, digits, where).text;
}

}  // namespace qv
