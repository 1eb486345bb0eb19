// The fill of the rows: the typed texts for a table of places, the four dates
// and which row each goes to, the events typing raises, and the refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "almanac/almanac.h"
#include "form/control_table.h"
#include "form/events.h"
#include "form/memory_form.h"
#include "procedures/almanac_fill.h"
#include "procedures/procedures.h"
#include "procedures/startup.h"
#include "runtime/convert.h"
#include "tests/support/fake_platform.h"

namespace qv {
namespace {

// Each case goes through FormatRow and is checked three ways: against the expected texts, against
// the limits of the boxes that take them, and by reading the declination back into degrees.
TEST(AlmanacFillTest, RowTextsForATableOfPlaces) {
  struct Case {
    double ra_hours, dec_degrees;
    std::optional<double> distance;
    RowTexts expected;
  };
  // Distances come out with seven digits, a leading zero counted: 384400.1, 29.12346, 0.983301. An
  // exact zero of minutes is "0.000", but one reached by carrying from 60 is "0.00"; likewise
  // 9.9996 rounds up to "10.00", with two decimals.
  const std::vector<Case> cases = {
      {5 + 45.15 / 60, 35 + 42.97 / 60, 384400.123, {"5", "45.15", "+35", "42.97", "384400.1"}},
      {6 + 45.149 / 60, -(16 + 42.966 / 60), 0.98330123, {"6", "45.15", "-16", "42.97", "0.983301"}},
      // Between 0 and -1 degree the minus sign stands alone: "-0".
      {12, -0.5, 1.0166999, {"12", "0.000", "-0", "30.00", "1.016700"}},
      {0.5, 0.25, 29.1234567, {"0", "30.00", "+0", "15.00", "29.12346"}},
      // Under 10 minutes the box holds three decimals.
      {7 + 5.1234 / 60, 1 + 9.9994 / 60, 30.9999999, {"7", "5.123", "+1", "9.999", "31.00000"}},
      // Rounding to 60 carries: 23h59.997m is 0h 0.00m, -16 59.998' is -17 0.00'.
      {23 + 59.997 / 60, -(16 + 59.998 / 60), 405999.96, {"0", "0.00", "-17", "0.00", "406000.0"}},
      {3 + 59.9999 / 60, -(59.9999 / 60), 356500.06, {"4", "0.00", "-1", "0.00", "356500.1"}},
      {18 + 9.9996 / 60, 89.99999, 0.0025, {"18", "10.00", "+90", "0.00", "0.002500"}},
      // A star: no distance.
      {6.752479, -16.716116, std::nullopt, {"6", "45.15", "-16", "42.97", ""}},
  };
  const char* boxes[] = {"EDIT1", "EDIT2", "EDIT3", "EDIT4", "EDIT5"};
  for (const Case& c : cases) {
    const RowTexts got = FormatRow(c.ra_hours, c.dec_degrees, c.distance);
    const std::string what =
        "ra=" + std::to_string(c.ra_hours) + "h dec=" + std::to_string(c.dec_degrees);
    EXPECT_EQ(got.ra_hours, c.expected.ra_hours) << what;
    EXPECT_EQ(got.ra_minutes, c.expected.ra_minutes) << what;
    EXPECT_EQ(got.dec_degrees, c.expected.dec_degrees) << what;
    EXPECT_EQ(got.dec_minutes, c.expected.dec_minutes) << what;
    EXPECT_EQ(got.distance, c.expected.distance) << what;
    // What a user could type into the row's boxes, read back by the sign rule.
    const std::string* texts[] = {&got.ra_hours, &got.ra_minutes, &got.dec_degrees, &got.dec_minutes,
                                  &got.distance};
    // The texts are set by the program and not keyed in, so the test itself holds them to what the
    // control table lets a user type: the length limit, and no sign or point in a digits-only box.
    for (int i = 0; i < 5; ++i) {
      const ControlEntry* entry = FindControlEntry(boxes[i]);
      EXPECT_LE(texts[i]->size(), static_cast<std::size_t>(entry->typing_limit))
          << what << " " << boxes[i];
      if (entry->digits_only()) {
        EXPECT_EQ(texts[i]->find_first_not_of("0123456789"), std::string::npos) << what;
      }
    }
    // The minutes text has no sign of its own and takes that of the degrees. The sign is read from
    // the first character because "-0" has the value zero: "-0" and "30.00" must give 0 - 30/60 =
    // -0.5.
    const double minutes = static_cast<double>(NumberFromText(got.dec_minutes));
    const double dec = static_cast<double>(NumberFromText(got.dec_degrees)) +
                       (got.dec_degrees[0] == '-' ? -minutes : minutes) / 60;
    // Two decimals of a minute are off by at most 0.005', so 0.006' (divided by 60 for degrees)
    // leaves a little room for floating-point error.
    EXPECT_NEAR(dec, c.dec_degrees, 0.006 / 60) << what;
  }
}

TEST(AlmanacFillTest, RadiusTextsFitTheRadiusBox) {
  EXPECT_EQ(RadiusText(3396.19), "3396.19");
  EXPECT_EQ(RadiusText(71492), "71492");
  EXPECT_EQ(RadiusText(1188.3), "1188.3");
  // Dereferencing the radius relies on EquatorialRadiusKm having a value for each body in
  // Planets(); a planet added there needs a radius too.
  for (almanac::Body planet : almanac::Planets())
    EXPECT_LE(RadiusText(*almanac::EquatorialRadiusKm(planet)).size(), 8u);
}

// MAINFORM in memory after start-up, with the Date and the target kind set as
// a user sets them.
class FillFormTest : public ::testing::Test {
 protected:
  FillFormTest() : form(platform, &queue) {
    AddMainFormControls(form);
    StartUp(form);
  }

  // `month_index` counts from 0, so 11 is December. The queue is empty on return, so events found
  // later come from what the test does next.
  void SetDate(const char* year, int month_index, const char* day) {
    form.SetText("EDIT32", year);
    form.SetSelectedIndex("COMBO1", month_index);
    form.SetText("EDIT33", day);
    queue.Post("COMBO1", EventKind::kChange);  // the month chosen: relabels
    Drain();
  }
  // Clicks a target-kind radio button and runs its procedure's events.
  void Choose(const char* radio, void (*procedure)(Form&)) {
    // Switches the chosen button on and the other three off before the procedure runs, so that it
    // meets the state a click would leave.
    for (const char* r : {"RADIO1", "RADIO2", "RADIO7", "RADIO3"})
      form.Control(r).on = std::string(r) == radio;
    procedure(form);
    Drain();
  }
  void Drain() {
    Dispatcher dispatcher(queue, MainFormProcedures());
    dispatcher.RunPending(form);
  }
  // A snapshot of the text of each control in the table. Comparing two of them also reveals a
  // change in a box the test did not think of.
  std::map<std::string, std::string> Texts() const {
    std::map<std::string, std::string> texts;
    for (const ControlEntry& c : MainFormControls()) texts[c.name] = form.Text(c.name);
    return texts;
  }
  // Empties the queue as it reads, so a second call returns only what was posted since. An event
  // of another kind fails the test.
  std::vector<std::string> PendingChanges() {
    std::vector<std::string> names;
    while (std::optional<Event> e = queue.Take()) {
      EXPECT_EQ(e->kind, EventKind::kChange);
      names.push_back(e->control);
    }
    return names;
  }

  // The order of these members matters: `form` is built from `platform` and a pointer to `queue`,
  // so both must be constructed before it and destroyed after it.
  testing::FakePlatform platform;
  EventQueue queue;
  MemoryForm form;
};

// The rows of a place computed directly at 0h UTC of a Gregorian date.
RowTexts Expected(almanac::Body body, int y, int m, int d, bool km) {
  std::string error;
  const double tt = *almanac::TerrestrialTimeOfUtcMidnight(y, m, d, &error);
  const almanac::Place p = *almanac::BodyPlace(body, tt).place;
  return FormatRow(p.ra_hours, p.dec_degrees,
                   km ? p.distance_au * almanac::kKilometresPerAu : p.distance_au);
}

TEST_F(FillFormTest, MoonFillsTheFourRowsOfTheLabelledDatesAsTyping) {
  SetDate("2008", 11, "31");
  FillBody moon;
  const FillPlanResult result = PlanFill(form, moon);
  // ASSERT, not EXPECT: the lines below dereference the plan, so the test must end here with the
  // reason if there is none.
  ASSERT_TRUE(result.plan) << result.error;
  const FillPlan& plan = *result.plan;
  // The chosen Date belongs in the second row, with one day before it and two after. December 31
  // makes the rows cross both a month and a year.
  const int days[4][3] = {{2008, 12, 30}, {2008, 12, 31}, {2009, 1, 1}, {2009, 1, 2}};
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(plan.dates[row].label, form.Text("TEXT" + std::to_string(row + 1)));
    EXPECT_EQ(plan.dates[row].year, days[row][0]);
    EXPECT_EQ(plan.dates[row].month, days[row][1]);
    EXPECT_EQ(plan.dates[row].day, days[row][2]);
  }
  EXPECT_TRUE(plan.note.empty());
  EXPECT_FALSE(plan.radius);

  // Taken before the fill, then updated with the twenty expected texts, so that one comparison of
  // the maps covers the changed and the unchanged boxes alike.
  std::map<std::string, std::string> before = Texts();
  ApplyFill(form, plan);
  std::vector<std::string> typed;
  for (int row = 0; row < 4; ++row) {
    const RowTexts want = Expected(almanac::Body::kMoon, days[row][0], days[row][1], days[row][2], true);
    const std::string texts[] = {want.ra_hours, want.ra_minutes, want.dec_degrees, want.dec_minutes,
                                 want.distance};
    for (int box = 1; box <= 5; ++box) {
      // Five boxes to a row, numbered on from row to row: row 2, box 3 is EDIT13.
      const std::string name = "EDIT" + std::to_string(5 * row + box);
      EXPECT_EQ(form.Text(name), texts[box - 1]) << name;
      typed.push_back(name);
      before[name] = texts[box - 1];
    }
  }
  // Only the twenty row boxes changed, each raising its change event in order.
  EXPECT_EQ(Texts(), before);
  EXPECT_EQ(PendingChanges(), typed);
}

// The Sun at 0h UTC of 2008 Dec 31 by PyEphem (18h42m07.82s, -23 05'11.3",
// 0.9833241 AU) agrees with the filled row to the rounding of its texts.
TEST_F(FillFormTest, SunRowAgreesWithAnIndependentEphemeris) {
  Choose("RADIO2", RADIO2_ON);
  SetDate("2008", 11, "31");
  FillBody sun;
  sun.kind = FillBody::Kind::kSun;
  const FillPlanResult result = PlanFill(form, sun);
  ASSERT_TRUE(result.plan) << result.error;
  // Index 1 is the row of the chosen Date itself; index 0 is the date before it.
  const RowTexts& date = *result.plan->rows[1];
  EXPECT_EQ(date.ra_hours, "18");
  // 7.82 s is 0.130 of a minute, so the box should hold about 42.13; the tolerance covers rounding
  // to two decimals.
  EXPECT_NEAR(std::stod(date.ra_minutes), 42 + 7.82 / 60, 0.006);
  EXPECT_EQ(date.dec_degrees, "-23");
  EXPECT_NEAR(std::stod(date.dec_minutes), 5 + 11.3 / 60, 0.006);
  EXPECT_NEAR(std::stod(date.distance), 0.9833241, 2e-6);
}

TEST_F(FillFormTest, PlanetTypesItsRadiusAndAuDistances) {
  Choose("RADIO7", RADIO7_ON);
  SetDate("2024", 2, "20");
  FillBody mars;
  mars.kind = FillBody::Kind::kPlanet;
  mars.planet = almanac::Body::kMars;
  const FillPlanResult result = PlanFill(form, mars);
  ASSERT_TRUE(result.plan) << result.error;
  ApplyFill(form, *result.plan);
  EXPECT_EQ(form.Text("EDIT34"), "3396.19");
  EXPECT_EQ(result.plan->dates[0].label, "UTC 0h, 2024/Mar/10th");  // interval 10
  // The fourth row, in spite of the variable's name: with an interval of 10 days the rows are
  // March 10, 20, 30 and April 9. Its boxes start at EDIT16, as 5 * 3 + 1.
  const RowTexts third = Expected(almanac::Body::kMars, 2024, 4, 9, false);
  EXPECT_EQ(form.Text("EDIT16"), third.ra_hours);
  EXPECT_EQ(form.Text("EDIT20"), third.distance);
  // The radius is typed after the rows, so its change event is the last.
  EXPECT_EQ(PendingChanges().back(), "EDIT34");
}

TEST_F(FillFormTest, FixedStarFillsOnlyTheDatesRightAscensionAndDeclination) {
  Choose("RADIO3", RADIO3_ON);
  SetDate("2008", 11, "31");
  form.SetText("EDIT10", "keep");  // disabled boxes keep their texts
  // Drops the event that setting EDIT10 may have raised, which would otherwise be counted among
  // those of the fill.
  queue.Clear();
  std::map<std::string, std::string> before = Texts();
  FillBody star;
  star.kind = FillBody::Kind::kCatalogueStar;
  star.star.ra_hours = 6 + 45 / 60.0 + 8.917 / 3600;
  // The minus applies to the whole sum, so that the minutes and seconds also count southwards.
  star.star.dec_degrees = -(16 + 42 / 60.0 + 58.02 / 3600);
  const FillPlanResult result = PlanFill(form, star);
  ASSERT_TRUE(result.plan) << result.error;
  ApplyFill(form, *result.plan);
  // The second row without its distance box, EDIT10: a star has no distance, and "keep" must
  // survive.
  EXPECT_EQ(PendingChanges(), (std::vector<std::string>{"EDIT6", "EDIT7", "EDIT8", "EDIT9"}));
  // The four filled texts are copied from the form, so the map comparison tests only that nothing
  // else changed.
  for (const char* name : {"EDIT6", "EDIT7", "EDIT8", "EDIT9"}) before[name] = form.Text(name);
  EXPECT_EQ(Texts(), before);
  EXPECT_EQ(form.Text("EDIT6"), "6");
  EXPECT_EQ(form.Text("EDIT8"), "-16");

  FillBody sirius;
  sirius.kind = FillBody::Kind::kNamedStar;
  sirius.star_name = "Sirius";
  const FillPlanResult named = PlanFill(form, sirius);
  ASSERT_TRUE(named.plan) << named.error;
  EXPECT_EQ(named.plan->boxes.size(), 4u);
  EXPECT_EQ(named.plan->rows[1]->ra_hours, "6");
}

TEST_F(FillFormTest, RefusalsSayWhy) {
  struct Case {
    const char* radio;
    void (*procedure)(Form&);
    const char *year, *day;
    int month;
    FillBody::Kind body;
    std::string reason;  // a part of the message
  };
  // The dates are chosen so that a neighbouring row fails, not the Date typed: 1900 March 1 has
  // the program's February 29 in the row before it, and 3500 January 1 has 3499 December 31.
  const std::vector<Case> cases = {
      {"RADIO1", RADIO1_ON, "2008", "31", 11, FillBody::Kind::kSun,
       "the Sun does not fit the target kind \"Moon\""},
      {"RADIO7", RADIO7_ON, "2008", "31", 11, FillBody::Kind::kMoon,
       "the Moon does not fit the target kind \"Planet\""},
      {"RADIO3", RADIO3_ON, "2008", "31", 11, FillBody::Kind::kPlanet,
       "does not fit the target kind \"Fixed Star\""},
      // 2100: the Third Date is the program's Feb 29, no Gregorian date.
      {"RADIO1", RADIO1_ON, "2100", "28", 1, FillBody::Kind::kMoon,
       "2100/Feb/29th is no Gregorian date"},
      {"RADIO1", RADIO1_ON, "1900", "1", 2, FillBody::Kind::kMoon, "1900/Feb/29th is no Gregorian date"},
      // Planet, interval 10 across 2100 Feb: 10 program days are 9 Gregorian ones.
      {"RADIO7", RADIO7_ON, "2100", "20", 1, FillBody::Kind::kPlanet,
       "from 2100/Feb/20th to 2100/Mar/01st the program's calendar counts 10 days and the Gregorian "
       "calendar 9"},
      {"RADIO1", RADIO1_ON, "3500", "1", 0, FillBody::Kind::kMoon,
       "3499/Dec/31st: the date is outside the ephemeris"},
  };
  for (const Case& c : cases) {
    Choose(c.radio, c.procedure);
    SetDate(c.year, c.month, c.day);
    FillBody body;
    body.kind = c.body;
    // Taken after the date is set and its events have run, so a difference or a queued event
    // afterwards can only come from PlanFill. A refusal must leave neither.
    const std::map<std::string, std::string> before = Texts();
    const FillPlanResult result = PlanFill(form, body);
    EXPECT_FALSE(result.plan) << c.reason;
    EXPECT_NE(result.error.find(c.reason), std::string::npos) << result.error;
    EXPECT_EQ(Texts(), before);
    EXPECT_TRUE(queue.empty());
  }
}

TEST_F(FillFormTest, AnalyticEphemerisAndCalendarDriftAreToldAndA400thYearFills) {
  // The rows are May 31 to June 3, all earlier than the data files, so the note must list them as
  // well as give the calendar warning.
  SetDate("1750", 5, "1");
  const FillPlanResult old = PlanFill(form, FillBody{});
  ASSERT_TRUE(old.plan) << old.error;
  EXPECT_NE(old.plan->note.find("1750/May/31st, 1750/Jun/01st"), std::string::npos) << old.plan->note;
  EXPECT_NE(old.plan->note.find("counts 1900 and 2100 as leap years"), std::string::npos)
      << old.plan->note;
  // In the data files' years, but before 1900 March 1: only the calendar.
  SetDate("1900", 1, "20");
  const FillPlanResult before_1900 = PlanFill(form, FillBody{});
  ASSERT_TRUE(before_1900.plan) << before_1900.error;
  EXPECT_EQ(before_1900.plan->note.find("The ephemeris files"), std::string::npos)
      << before_1900.plan->note;
  EXPECT_NE(before_1900.plan->note.find("counts 1900 and 2100 as leap years"), std::string::npos);
  SetDate("1900", 2, "2");  // 1900 Mar 1 .. 4: the day count agrees again
  const FillPlanResult after = PlanFill(form, FillBody{});
  ASSERT_TRUE(after.plan) << after.error;
  EXPECT_EQ(after.plan->note, "");
  // 2000 is a leap year in both calendars.
  SetDate("2000", 1, "28");
  const FillPlanResult leap = PlanFill(form, FillBody{});
  ASSERT_TRUE(leap.plan) << leap.error;
  // February 28 is in the second row, so the leap day falls in the third, index 2, and is accepted
  // here, unlike in 2100.
  EXPECT_EQ(leap.plan->dates[2].day, 29);
  EXPECT_TRUE(leap.plan->note.empty());
}

}  // namespace
}  // namespace qv
