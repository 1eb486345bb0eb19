// The calendar: date shift (DATECUL), day number and date labels.
//
// A date is three singles (year, month index 0..11, day of the month).  Every
// expression is evaluated wide and stored through the checked store; the
// offset table is indexed through TableIndex (run-time error 9 outside
// 0..12), and the leap test and the text positions go through RoundToInt.
#include "astro/calendar.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "astro/shared_constants.h"
#include "runtime/convert.h"
#include "runtime/numeric.h"
#include "runtime/runtime_error.h"

namespace qv {
namespace {

constexpr int kOffsetEntries = 13;  // month_offset[0..12]; [12] = 365 closes December

// Leap rule of the whole calendar: every fourth year, no century exception
// (1900 and 2100 are leap years).  The remainder of C++ has the sign of the
// dividend, so -4 is a leap year and -3 is not.
bool IsLeapYear(float year, std::source_location where = std::source_location::current()) {
  return RoundToInt(W(year), where) % 4 == 0;
}

// Days before the first of month `index` in a common year.
Wide Offset(Wide index, std::source_location where = std::source_location::current()) {
  return W(Shared().month_offset[TableIndex(index, kOffsetEntries, where)]);
}

// Length of the month in days, February of a leap year included.
Wide MonthLength(float year, float month, std::source_location where = std::source_location::current()) {
  Wide length = Offset(W(month) + 1, where) - Offset(W(month), where);
  if (W(month) == 1 && IsLeapYear(year, where)) length = length + 1;
  return Checked(length, where);
}

// A stored number as the date fields and labels show it: the number text
// without its sign position.  A negative value keeps its minus sign: dropping
// it would turn the year -1000 into 1000 when the date is written back.
std::string UnsignedText(float value, std::source_location where = std::source_location::current()) {
  std::string text = TextFromSingle(value, where);
  if (!text.empty() && text[0] == ' ') text.erase(0, 1);
  return text;
}

// A single holds every whole number of days up to 2^24 (about 46,000 years);
// beyond it a month's length subtracted from the day no longer counts whole
// days, and soon does not change the day at all.
constexpr Wide kExactDays = 16777216.0L;

// Four years of this calendar, 1461 days: any 48 consecutive months hold four
// Februaries of four consecutive years, exactly one of them a leap year.
constexpr Wide kFourYears = 1461;
// A day beyond this (or below its negative) is still out of range after 48
// more months of the walk: 1461 + twice the longest month.
constexpr Wide kWholeCyclesFrom = 1523;
// Whole cycles are taken at once only while the year stays a whole number a
// single holds exactly (2^24 less the most that 11,483 cycles can add), so
// that year + 4n is what n cycles of the walk's year + 1 would give.
constexpr Wide kWholeCycleYears = 16000000;

// Whole four-year cycles of a long walk in one step, exactly as the
// month-by-month walk below would take them (every value a whole number of
// days below 2^24, so each sum is exact): for a day beyond kWholeCyclesFrom,
// n = floor((day - kWholeCyclesFrom) / 1461) + 1 cycles.  `direction` is +1
// for a day beyond the month's end, -1 for a day below 1.
void TakeWholeCycles(float& year, float& day, int direction) {
  const Wide excess = direction > 0 ? W(day) : -W(day);
  if (!(excess > kWholeCyclesFrom) || !(std::fabs(W(year)) < kWholeCycleYears)) return;
  const Wide cycles = FloorValue((excess - kWholeCyclesFrom) / kFourYears) + 1;
  day = Store(W(day) - direction * kFourYears * cycles);
  year = Store(W(year) + direction * 4 * cycles);
}

}  // namespace

// DATECUL -- shifts a calendar date by a whole number of days, in place.
//
// Given:   year, month (index 0..11), day (day of the month), step_days;
//          all singles, by reference.
// Returns: year, month, day moved by `step_days` days; `step_days` unchanged.
// Notes:
//  1. Step 0 returns at once, leaving even an impossible day untouched.
//  2. A negative step walks back month by month while the day is below 1,
//     adding the length of each month entered; a positive step walks forward
//     while the day exceeds the month's length.  Only the step's direction
//     brings the day into range (December 40 shifted by -1 is December 39).
//  3. For a valid date, DayNumber(shifted) = DayNumber(date) + step_days.
//  4. A day that would pass 2^24 in magnitude (the step included) is run-time
//     error 6, overflow: the walk could no longer count whole days.
//  5. Whole four-year cycles of a long walk are taken in one step, with the
//     result of the month-by-month walk, so that any shift ends promptly.
void DATECUL(float& year, float& month, float& day, float& step_days) {
  if (W(step_days) == 0) return;
  if (!(std::fabs(W(day) + W(step_days)) <= kExactDays)) Fail(6, Detail(Service::kNumeric, 6));
  if (W(step_days) < 0) {
    day = Store(W(day) + W(step_days));
    TakeWholeCycles(year, day, -1);
    while (W(day) < 1) {
      day = Store(W(day) + Offset(W(month)));
      month = Store(W(month) - 1);
      if (W(month) == -1) {
        year = Store(W(year) - 1);
        month = Store(11);
        day = Store(W(day) + 365);
      }
      day = Store(W(day) - Offset(W(month)));
      if (IsLeapYear(year) && W(month) == 1) day = Store(W(day) + 1);
    }
    return;
  }
  day = Store(W(day) + W(step_days));
  TakeWholeCycles(year, day, +1);
  while (W(day) > MonthLength(year, month)) {
    day = Store(W(day) - MonthLength(year, month));
    month = Store(W(month) + 1);
    if (W(month) == 12) {
      year = Store(W(year) + 1);
      month = Store(0);
    }
  }
}

// Day number -- whole days from the 2000 epoch.
//
// Given:   year Y, month index m (0..11), day D (singles).
// Returns: (Y - 2000)*365 + offset[m] + D + floor((Y - 1997)/4), plus 1 for
//          March or later of a leap year; a single.  2000 January 1 is day 1,
//          1999 December 31 day 0.
// Note:    the floor term counts the leap days of the years 2000 .. Y-1 and,
//          being a floor rather than a truncation, is negative for years
//          before 1997 (1996 gives -1), which keeps earlier years right.
float DayNumber(float year, float month, float day) {
  float number =
      Store((W(year) - 2000) * 365 + Offset(W(month)) + W(day) + FloorValue((W(year) - 1997) / 4));
  if (IsLeapYear(year) && W(month) > 1) number = Store(W(number) + 1);
  return number;
}

// The label of a tabulated date: "UTC 0h, 2008/Dec/31st".  The day has two
// digits at least (01st); the suffix follows the day's last digit, with 11,
// 12 and 13 taking "th".
std::string DateLabel(float year, float month, float day) {
  const std::string& names = Shared().month_names;
  // The three letters at position 4m+1 (counted from 1); a position outside
  // the name string gives the part of it that lies inside (nothing at all).
  const std::int32_t position = RoundToInt(4 * W(month) + 1);
  std::string month_text;
  if (position >= 1 && static_cast<std::size_t>(position) <= names.size())
    month_text = names.substr(static_cast<std::size_t>(position - 1), 3);

  std::string day_text = UnsignedText(day);
  if (day_text.size() == 1) day_text.insert(0, "0");

  const std::int32_t remainder = RoundToInt(W(day)) % 10;
  const char* suffix = "th";
  if (remainder == 1 && W(day) != 11)
    suffix = "st";
  else if (remainder == 2 && W(day) != 12)
    suffix = "nd";
  else if (remainder == 3 && W(day) != 13)
    suffix = "rd";

  return "UTC 0h, " + UnsignedText(year) + "/" + month_text + "/" + day_text + suffix;
}

}  // namespace qv
