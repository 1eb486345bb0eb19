// The proleptic Gregorian calendar as whole days: the one day count of the
// civil calendar for every layer (the fill of the rows holds the program's own
// calendar against it, the CSV of an output file counts its UTC dates with
// it).  Whole numbers, month 1..12.  The program's own calendar, with its
// simplified leap rule, is astro/calendar.h.
#pragma once

namespace qv {

// Days from 1970-01-01 to day 1 of `month` of `year` (H. Hinnant's
// days_from_civil); a later day d of the month is d - 1 days more.
long long DaysFromCivil(long long year, int month);

// Its inverse (civil_from_days): the date `days` days after 1970-01-01.
void CivilFromDays(long long days, int& year, int& month, int& day);

// Divisible by 4, but not by 100 unless by 400.
bool GregorianLeapYear(long long year);

}  // namespace qv
