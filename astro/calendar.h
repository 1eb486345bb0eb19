// The calendar: date shift, day number and the four date labels.
//
// A calendar date is three singles: the year (2008), the month index 0..11
// (0 = January, the selection index of the month list) and the day of the
// month.  One simplified leap rule serves every operation: a year is a leap
// year when RoundToInt(year) is divisible by 4 (no century exception), so the
// calendar agrees with the Gregorian one from 1901-03-01 to 2100-02-28.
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

// The proleptic Gregorian calendar, to hold the program's calendar against
// (the fill of the rows from the ephemeris).  Whole numbers, month 1..12.
//
// Days from 1970-01-01 to day 1 of `month` of `year` (H. Hinnant's
// days_from_civil); a later day d of the month is d - 1 days more.
long long DaysFromCivil(long long year, int month);
// Its inverse (civil_from_days): the date `days` days after 1970-01-01.
void CivilFromDays(long long days, int& year, int& month, int& day);
// Divisible by 4, but not by 100 unless by 400.
bool GregorianLeapYear(long long year);

}  // namespace qv
