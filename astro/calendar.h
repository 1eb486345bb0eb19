// The calendar: date shift, day number and the four date labels.
//
// A calendar date is three singles: the year (2008), the month index 0..11
// (0 = January, the selection index of the month list) and the day of the
// month.  One simplified leap rule serves every operation: a year is a leap
// year when RoundToInt(year) is divisible by 4 (no century exception), so the
// calendar agrees with the Gregorian one (runtime/civil_calendar.h) from
// 1901-03-01 to 2100-02-28.
#pragma once

#include <string>

namespace qv {

// Moves (year, month, day) by `step_days` whole days, in place; `step_days`
// is not changed.  Step 0 leaves the date as it is, even an impossible one; a
// negative step only brings a day below 1 into range, a positive step only a
// day beyond the month's end.
void DATECUL(float& year, float& month, float& day, float& step_days);

// Day number of a date: 1 on 2000 January 1, 0 on 1999 December 31.
float DayNumber(float year, float month, float day);

// "UTC 0h, 2008/Dec/31st"
std::string DateLabel(float year, float month, float day);

}  // namespace qv
