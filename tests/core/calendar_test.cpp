// The calendar core: date shift, day number, date labels and SETDATE.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "form/memory_form.h"
#include "astro/shared_constants.h"
#include "astro/calendar.h"
#include "runtime/civil_calendar.h"
#include "procedures/procedures.h"
#include "tests/support/fake_platform.h"
#include "tests/support/test_support.h"
#include "runtime/runtime_error.h"

namespace qv {
namespace {

// Month indexes as the month list numbers them.
constexpr float kJan = 0, kFeb = 1, kMar = 2, kMay = 4, kJun = 5, kJul = 6, kSep = 8, kOct = 9,
                kNov = 10, kDec = 11;

struct Date {
  float year, month, day;
};

std::string Show(const Date& d) {
  return std::to_string(d.year) + "/" + std::to_string(d.month) + "/" + std::to_string(d.day);
}

class CalendarTest : public ::testing::Test {
 protected:
  void SetUp() override { SetSharedConstants(); }
};

TEST_F(CalendarTest, DayNumberTable) {
  struct Case {
    Date date;
    float number;
  };
  // Expected values: independent reference: whole days counted by hand from 1999 December 31 (day
  // 0) with every fourth year a leap year; 2008 Dec 31 = 3288 is the worked example's.
  const std::vector<Case> cases = {
      {{1900, kMar, 1}, -36464},
      {{1999, kDec, 31}, 0},
      {{2000, kJan, 1}, 1},
      {{2008, kFeb, 29}, 2982},
      {{2008, kMar, 1}, 2983},
      {{2008, kDec, 31}, 3288},
      {{2009, kJan, 1}, 3289},
      {{2100, kFeb, 29}, 36585},
      // The floor of (Y - 1997)/4 must not truncate toward zero before 1997.
      {{1996, kJan, 1}, -1460},
      {{1996, kMar, 1}, -1400},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DayNumber(c.date.year, c.date.month, c.date.day), c.number) << Show(c.date);
}

// Walking day by day from 1899 to 2101 with DATECUL, the day number grows by
// exactly one at every step: across month ends, year ends and leap days
// (1900 and 2100 are leap years under the calendar's rule).
TEST_F(CalendarTest, DayNumberAdvancesByOneEveryDay) {
  float year = 1899, month = kJan, day = 1, one = 1;
  float previous = DayNumber(year, month, day);
  int leap_days = 0;
  while (year < 2102) {
    DATECUL(year, month, day, one);
    const float number = DayNumber(year, month, day);
    ASSERT_EQ(number, previous + 1) << Show({year, month, day});
    if (month == kFeb && day == 29) ++leap_days;
    previous = number;
  }
  EXPECT_EQ(leap_days, 51);  // 1900, 1904, ..., 2100
  EXPECT_EQ(DayNumber(2100, kFeb, 28), 36584);
  EXPECT_EQ(DayNumber(2100, kMar, 1), 36586);
}

TEST_F(CalendarTest, ShiftTable) {
  struct Case {
    Date from;
    float step;
    Date to;
  };
  // Expected values: independent reference: the calendar (every fourth year a leap year) walked by
  // hand; the impossible days 0 and 40 follow the one-direction rule of DATECUL.
  const std::vector<Case> cases = {
      {{2008, kDec, 31}, 1, {2009, kJan, 1}},  // year end
      {{2009, kJan, 1}, -7, {2008, kDec, 25}},
      {{2008, kMar, 1}, -1, {2008, kFeb, 29}},  // leap day
      {{2009, kMar, 1}, -1, {2009, kFeb, 28}},
      {{2100, kFeb, 28}, 1, {2100, kFeb, 29}},  // 2100 counts as a leap year
      {{2100, kFeb, 29}, 1, {2100, kMar, 1}},
      {{1900, kMar, 1}, -1, {1900, kFeb, 29}},
      {{-4, kMar, 1}, -1, {-4, kFeb, 29}},  // remainder with the dividend's sign
      {{-3, kMar, 1}, -1, {-3, kFeb, 28}},
      {{2008, kJan, 31}, 31, {2008, kMar, 2}},  // long steps
      {{2008, kJan, 31}, -31, {2007, kDec, 31}},
      {{2008, kJan, 1}, 366, {2009, kJan, 1}},
      {{2009, kJan, 1}, -366, {2008, kJan, 1}},
      {{2008, kJul, 22}, 99, {2008, kOct, 29}},
      {{2008, kDec, 40}, 0, {2008, kDec, 40}},  // step 0 touches nothing
      {{2008, kDec, 0}, 0, {2008, kDec, 0}},
      {{2008, kDec, 0}, 1, {2008, kDec, 1}},  // day 0
      {{2008, kDec, 0}, -1, {2008, kNov, 29}},
      {{2008, kJan, 0}, -1, {2007, kDec, 30}},
      {{2008, kDec, 40}, -1, {2008, kDec, 39}},  // day 40: only a forward step wraps it
      {{2008, kDec, 40}, 1, {2009, kJan, 10}},
  };
  for (const Case& c : cases) {
    Date d = c.from;
    float step = c.step;
    DATECUL(d.year, d.month, d.day, step);
    EXPECT_TRUE(d.year == c.to.year && d.month == c.to.month && d.day == c.to.day)
        << Show(c.from) << " shifted by " << c.step << " gave " << Show(d) << ", expected "
        << Show(c.to);
    EXPECT_EQ(step, c.step) << "the step itself must not change";
  }
}

// The error names the statement of DATECUL or DayNumber that reads the table,
// not the line inside the small helper that indexes it.
TEST_F(CalendarTest, MonthOutsideTheTableIsErrorNine) {
  const std::string source = std::string(QUORVEL_SOURCE_DIR) + "/astro/calendar.cpp";
  float year = 2008, month = 12, day = 31, step = 1;
  try {
    DATECUL(year, month, day, step);
    FAIL() << "no error for month index 12";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 9);
    EXPECT_EQ(e.module(), "calendar.cpp");
    EXPECT_NE(testing::FileLine(source, e.line()).find("while (W(day) > MonthLength(year, month))"),
              std::string::npos)
        << "line " << e.line() << ": " << testing::FileLine(source, e.line());
  }
  try {
    (void)DayNumber(2008, -1, 1);
    FAIL() << "no error for month index -1";
  } catch (const RuntimeError& e) {
    EXPECT_EQ(e.number(), 9);
    EXPECT_NE(testing::FileLine(source, e.line()).find("Store((W(year) - 2000) * 365"),
              std::string::npos)
        << "line " << e.line() << ": " << testing::FileLine(source, e.line());
  }
}

TEST_F(CalendarTest, LabelSuffixesAndPadding) {
  struct Case {
    Date date;
    const char* label;
  };
  // Expected values: independent reference: the label rule (two-digit day, English ordinal suffix,
  // 11 to 13 take "th") applied by hand.
  const std::vector<Case> cases = {
      {{2008, kDec, 31}, "UTC 0h, 2008/Dec/31st"}, {{2009, kJan, 1}, "UTC 0h, 2009/Jan/01st"},
      {{2009, kJan, 2}, "UTC 0h, 2009/Jan/02nd"},  {{2009, kJan, 3}, "UTC 0h, 2009/Jan/03rd"},
      {{2009, kJan, 4}, "UTC 0h, 2009/Jan/04th"},  {{2009, kJan, 10}, "UTC 0h, 2009/Jan/10th"},
      {{2009, kJan, 11}, "UTC 0h, 2009/Jan/11th"}, {{2009, kJan, 12}, "UTC 0h, 2009/Jan/12th"},
      {{2009, kJan, 13}, "UTC 0h, 2009/Jan/13th"}, {{2009, kJan, 21}, "UTC 0h, 2009/Jan/21st"},
      {{2009, kJan, 22}, "UTC 0h, 2009/Jan/22nd"}, {{2009, kJan, 23}, "UTC 0h, 2009/Jan/23rd"},
      {{2009, kFeb, 0}, "UTC 0h, 2009/Feb/00th"},  {{2008, kDec, 40}, "UTC 0h, 2008/Dec/40th"},
      {{2008, kJun, 30}, "UTC 0h, 2008/Jun/30th"}, {{2008, kSep, 20}, "UTC 0h, 2008/Sep/20th"},
      {{0, kMay, 5}, "UTC 0h, 0/May/05th"},        {{-5, kMay, 5}, "UTC 0h, -5/May/05th"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(DateLabel(c.date.year, c.date.month, c.date.day), c.label) << Show(c.date);
}

// SETDATE on the worked examples: each row is the Date typed, the interval
// and the four labels of TEXT1 .. TEXT4.
TEST_F(CalendarTest, SetDateWorkedExamples) {
  struct Case {
    Date date;
    float interval;
    const char* labels[4];
  };
  // Expected values: worked examples, row by row.
  const std::vector<Case> cases = {
      {{2008, kDec, 31},
       1,
       {"UTC 0h, 2008/Dec/30th", "UTC 0h, 2008/Dec/31st", "UTC 0h, 2009/Jan/01st",
        "UTC 0h, 2009/Jan/02nd"}},
      {{2008, kFeb, 28},
       1,
       {"UTC 0h, 2008/Feb/27th", "UTC 0h, 2008/Feb/28th", "UTC 0h, 2008/Feb/29th",
        "UTC 0h, 2008/Mar/01st"}},
      {{2009, kFeb, 28},
       1,
       {"UTC 0h, 2009/Feb/27th", "UTC 0h, 2009/Feb/28th", "UTC 0h, 2009/Mar/01st",
        "UTC 0h, 2009/Mar/02nd"}},
      {{2008, kMar, 1},
       1,
       {"UTC 0h, 2008/Feb/29th", "UTC 0h, 2008/Mar/01st", "UTC 0h, 2008/Mar/02nd",
        "UTC 0h, 2008/Mar/03rd"}},
      {{2008, kDec, 30},
       7,
       {"UTC 0h, 2008/Dec/23rd", "UTC 0h, 2008/Dec/30th", "UTC 0h, 2009/Jan/06th",
        "UTC 0h, 2009/Jan/13th"}},
      {{2008, kOct, 21},
       10,
       {"UTC 0h, 2008/Oct/11th", "UTC 0h, 2008/Oct/21st", "UTC 0h, 2008/Oct/31st",
        "UTC 0h, 2008/Nov/10th"}},
      {{2008, kJul, 22},
       30,
       {"UTC 0h, 2008/Jun/22nd", "UTC 0h, 2008/Jul/22nd", "UTC 0h, 2008/Aug/21st",
        "UTC 0h, 2008/Sep/20th"}},
      {{2100, kFeb, 28},
       1,
       {"UTC 0h, 2100/Feb/27th", "UTC 0h, 2100/Feb/28th", "UTC 0h, 2100/Feb/29th",
        "UTC 0h, 2100/Mar/01st"}},
      {{2008, kDec, 31},
       0,
       {"UTC 0h, 2008/Dec/31st", "UTC 0h, 2008/Dec/31st", "UTC 0h, 2008/Dec/31st",
        "UTC 0h, 2008/Dec/31st"}},
      // Out-of-range days typed into the day box.
      {{2008, kDec, 0},
       1,
       {"UTC 0h, 2008/Nov/29th", "UTC 0h, 2008/Nov/30th", "UTC 0h, 2008/Dec/01st",
        "UTC 0h, 2008/Dec/02nd"}},
      {{2008, kDec, 40},
       1,
       {"UTC 0h, 2008/Dec/39th", "UTC 0h, 2009/Jan/09th", "UTC 0h, 2009/Jan/10th",
        "UTC 0h, 2009/Jan/11th"}},
  };
  testing::FakePlatform platform;
  MemoryForm form(platform, nullptr);
  for (const char* name : {"TEXT1", "TEXT2", "TEXT3", "TEXT4"}) form.Add(name, {});
  for (const Case& c : cases) {
    Date d = c.date;
    float interval = c.interval;
    SETDATE(form, d.year, d.month, d.day, interval);
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(form.Text("TEXT" + std::to_string(k + 1)), c.labels[k])
          << Show(c.date) << " interval " << c.interval << ", TEXT" << k + 1;
    EXPECT_EQ(interval, c.interval);
  }
}

// SETDATE leaves the caller's date on the Third Date.
TEST_F(CalendarTest, SetDateLeavesTheDateOnTheThirdDate) {
  testing::FakePlatform platform;
  MemoryForm form(platform, nullptr);
  for (const char* name : {"TEXT1", "TEXT2", "TEXT3", "TEXT4"}) form.Add(name, {});
  float year = 2008, month = kDec, day = 30, interval = 7;
  SETDATE(form, year, month, day, interval);
  EXPECT_EQ(year, 2009);
  EXPECT_EQ(month, kJan);
  EXPECT_EQ(day, 13);
}

// ---- the proleptic Gregorian calendar the fill holds the program's against ----

// Expected values: independent reference (Python's datetime.date, proleptic
// Gregorian, days since 1970-01-01).
TEST(GregorianCalendar, DaysFromCivilTable) {
  struct Case {
    long long year;
    int month;
    long long days;
  } cases[] = {{1970, 1, 0},       {2000, 1, 10957}, {2000, 3, 11017}, {1900, 3, -25508},
               {1600, 2, -135109}, {1, 1, -719162},  {2100, 3, 47541}, {9999, 12, 2932866}};
  for (const Case& c : cases) {
    EXPECT_EQ(DaysFromCivil(c.year, c.month), c.days) << c.year << "/" << c.month;
    int year = 0, month = 0, day = 0;
    CivilFromDays(c.days, year, month, day);
    EXPECT_TRUE(year == c.year && month == c.month && day == 1)
        << c.days << " gave " << year << "/" << month << "/" << day;
  }
}

// Every day from 4800 BC (year -4799) to AD 4800 round-trips, and the months
// are as long as the Gregorian leap rule makes February.
TEST(GregorianCalendar, RoundTripsAndMonthLengthsOverTenMillennia) {
  constexpr int kLength[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  long long expected = DaysFromCivil(-4799, 1);
  for (long long year = -4799; year <= 4800; ++year) {
    for (int month = 1; month <= 12; ++month) {
      ASSERT_EQ(DaysFromCivil(year, month), expected) << year << "/" << month;
      const int length = kLength[month - 1] + (month == 2 && GregorianLeapYear(year) ? 1 : 0);
      for (int day = 1; day <= length; ++day) {
        int y = 0, m = 0, d = 0;
        CivilFromDays(expected + day - 1, y, m, d);
        ASSERT_TRUE(y == year && m == month && d == day) << year << "/" << month << "/" << day;
      }
      expected += length;
    }
  }
}

TEST(GregorianCalendar, LeapYears) {
  EXPECT_TRUE(GregorianLeapYear(2000));
  EXPECT_TRUE(GregorianLeapYear(2008));
  EXPECT_TRUE(GregorianLeapYear(-400));
  EXPECT_TRUE(GregorianLeapYear(0));
  EXPECT_FALSE(GregorianLeapYear(1900));
  EXPECT_FALSE(GregorianLeapYear(2100));
  EXPECT_FALSE(GregorianLeapYear(2009));
  EXPECT_FALSE(GregorianLeapYear(-100));
}

}  // namespace
}  // namespace qv
