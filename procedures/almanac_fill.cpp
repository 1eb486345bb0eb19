#include "procedures/almanac_fill.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "almanac/almanac.h"
#include "astro/calendar.h"
#include "form/control_table.h"
#include "form/form.h"
#include "form/typing_rule.h"
#include "runtime/convert.h"
#include "runtime/numeric.h"
#include "runtime/utf8.h"
#include "runtime/runtime_error.h"
#include "runtime/civil_calendar.h"
#include "runtime/words.h"
#include "runtime/fixed_text.h"

namespace qv {
namespace {

constexpr int kDateRow = 1;  // 0-based: the Previous Date, the Date, the Next Date, the Third Date

// The typing limit of `box`, in characters, as the control table gives it.
std::size_t TypingLimitOf(const std::string& box) {
  return static_cast<std::size_t>(FindControlEntry(box)->typing_limit);
}

// The most decimals (at most `most`) with which `value` fits `width` characters.
int DecimalsToFit(double value, std::size_t width, int most) {
  for (int decimals = most; decimals > 0; --decimals)
    if (FixedText(value, decimals).size() <= width) return decimals;
  return 0;
}

// Minutes 0 <= m < 60 for the minutes box of `column` (1 or 3) of the rows;
// `carry` is set when the rounding reached 60, and the text is then that of
// the minutes left over.
std::string MinutesText(double minutes, int column, bool& carry) {
  const int decimals = DecimalsToFit(minutes, TypingLimitOf(TabulatedBox(0, column)), 3);
  const double scale = std::pow(10.0, decimals);
  const double rounded = std::round(minutes * scale) / scale;
  carry = rounded >= 60.0;
  return FixedText(carry ? rounded - 60.0 : rounded, decimals);
}

bool BodyFits(FillBody::Kind body, TargetKind target) {
  switch (target) {
    case TargetKind::kMoon: return body == FillBody::Kind::kMoon;
    case TargetKind::kSun: return body == FillBody::Kind::kSun;
    case TargetKind::kPlanet: return body == FillBody::Kind::kPlanet;
    case TargetKind::kFixedStar:
      return body == FillBody::Kind::kNamedStar || body == FillBody::Kind::kCatalogueStar;
  }
  return false;
}

almanac::PlaceResult PlaceOf(const FillBody& body, double jd_tt) {
  switch (body.kind) {
    case FillBody::Kind::kMoon: return almanac::BodyPlace(almanac::Body::kMoon, jd_tt);
    case FillBody::Kind::kSun: return almanac::BodyPlace(almanac::Body::kSun, jd_tt);
    case FillBody::Kind::kPlanet: return almanac::BodyPlace(body.planet, jd_tt);
    case FillBody::Kind::kNamedStar: return almanac::NamedStarPlace(body.star_name, jd_tt);
    case FillBody::Kind::kCatalogueStar: return almanac::CatalogueStarPlace(body.star, jd_tt);
  }
  return {};
}

// Why a user could not type `text` into `control`; empty when they could.
std::string WhyNotTypeable(const Form& form, const std::string& control, const std::string& text) {
  const ControlEntry* entry = FindControlEntry(control);
  if (!entry || entry->kind != ControlKind::kTextBox) return control + " is no text box";
  if (!form.IsEnabled(control)) return control + " is disabled";
  return TypingRefusalText(*entry, text);
}

FillPlanResult Refused(std::string why) {
  FillPlanResult result;
  result.error = std::move(why);
  return result;
}

// The text of a label without its "UTC 0h, " head: "2100/Feb/29th".
std::string ShortLabel(const std::string& label) {
  const std::string head = "UTC 0h, ";
  return label.compare(0, head.size(), head) == 0 ? label.substr(head.size()) : label;
}

// A decimal number filling all of `s` ("+12", "-0.5", "08.917").
std::optional<double> Decimal(std::string_view s) {
  if (s.empty() || s.size() > 40) return std::nullopt;
  const std::string text(s);
  if (text.find_first_of("0123456789") == std::string::npos ||
      text.find_first_not_of("+-.0123456789") != std::string::npos)
    return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

// "D:M:S" with an optional sign on D: the magnitude in units of D, the sign
// apart (so that "-00:30:00" keeps it).  Minutes and seconds 0 <= x < 60.
std::optional<double> Sexagesimal(std::string_view s, bool& negative, bool& signed_text) {
  negative = !s.empty() && s.front() == '-';
  signed_text = !s.empty() && (s.front() == '-' || s.front() == '+');
  if (signed_text) s.remove_prefix(1);
  double parts[3];
  for (int i = 0; i < 3; ++i) {
    const std::size_t colon = s.find(':');
    if ((i < 2) != (colon != std::string_view::npos)) return std::nullopt;
    const std::string_view part = s.substr(0, colon);
    if (part.empty() || part.front() == '+' || part.front() == '-') return std::nullopt;
    const std::optional<double> value = Decimal(part);
    if (!value || (i > 0 && *value >= 60)) return std::nullopt;
    parts[i] = *value;
    s = i < 2 ? s.substr(colon + 1) : std::string_view();
  }
  return parts[0] + parts[1] / 60 + parts[2] / 3600;
}

}  // namespace

std::optional<almanac::CatalogueStar> ParseStarCoordinates(std::string_view text, std::string* why) {
  auto fail = [&](std::string reason) -> std::optional<almanac::CatalogueStar> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  const std::vector<std::string_view> words = Words(text);
  if (words.size() != 2 && words.size() != 4)
    return fail(
        "a star's coordinates are a right ascension and a declination, then both proper motions or "
        "none");
  bool negative = false, signed_text = false;
  const std::optional<double> ra = Sexagesimal(words[0], negative, signed_text);
  if (!ra || signed_text || *ra >= 24)
    return fail("right ascension " + QuotedText(words[0]) +
                " is not HH:MM:SS.S from 00:00:00 to 23:59:59.9");
  const std::optional<double> dec = Sexagesimal(words[1], negative, signed_text);
  if (!dec || *dec > 90)
    return fail("declination " + QuotedText(words[1]) +
                " is not +DD:MM:SS.S from -90:00:00 to +90:00:00");
  almanac::CatalogueStar star;
  star.ra_hours = *ra;
  star.dec_degrees = negative ? -*dec : *dec;
  if (words.size() == 4) {
    const std::optional<double> pm_ra = Decimal(words[2]), pm_dec = Decimal(words[3]);
    if (!pm_ra || !pm_dec)
      return fail("proper motions " + QuotedText(std::string(words[2]) + " " + std::string(words[3])) +
                  " are not two numbers (mas/yr)");
    star.pm_ra_mas_per_year = *pm_ra;
    star.pm_dec_mas_per_year = *pm_dec;
  }
  return star;
}

std::string DescribeBody(const FillBody& body) {
  switch (body.kind) {
    case FillBody::Kind::kMoon: return "the Moon";
    case FillBody::Kind::kSun: return "the Sun";
    case FillBody::Kind::kPlanet: return std::string(almanac::BodyName(body.planet));
    case FillBody::Kind::kNamedStar: return body.star_name;
    case FillBody::Kind::kCatalogueStar: {
      char text[96];
      const double ra_s = body.star.ra_hours * 3600;
      const double dec_s = std::abs(body.star.dec_degrees) * 3600;
      std::snprintf(text, sizeof text, "the star at %dh%02dm%04.1fs %c%d\xC2\xB0%02d'%02.0f\"",
                    static_cast<int>(ra_s / 3600), static_cast<int>(std::fmod(ra_s, 3600) / 60),
                    std::fmod(ra_s, 60), body.star.dec_degrees < 0 ? '-' : '+',
                    static_cast<int>(dec_s / 3600), static_cast<int>(std::fmod(dec_s, 3600) / 60),
                    std::floor(std::fmod(dec_s, 60)));
      return text;
    }
  }
  return "";
}

RowTexts FormatRow(double ra_hours, double dec_degrees, std::optional<double> distance) {
  RowTexts row;
  // Right ascension: hours 0..23 and minutes.
  int hours = static_cast<int>(std::floor(ra_hours));
  bool carry = false;
  row.ra_minutes = MinutesText((ra_hours - hours) * 60.0, 1, carry);
  if (carry) ++hours;
  hours %= 24;
  row.ra_hours = std::to_string(hours);
  // Declination: the sign in the degrees box, the minutes unsigned.
  const bool south = dec_degrees < 0;
  const double magnitude = std::abs(dec_degrees);
  int degrees = static_cast<int>(std::floor(magnitude));
  row.dec_minutes = MinutesText((magnitude - degrees) * 60.0, 3, carry);
  if (carry) ++degrees;
  row.dec_degrees = (south ? "-" : "+") + std::to_string(degrees);
  if (distance)
    row.distance = FixedText(*distance, DecimalsToFit(*distance, TypingLimitOf(TabulatedBox(0, 4)), 7));
  return row;
}

std::string RadiusText(double kilometres) {
  std::string text = FixedText(kilometres, DecimalsToFit(kilometres, TypingLimitOf("EDIT34"), 3));
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

namespace {

// Step 1 of the plan: the four dates exactly as the date labels show them
// (three shifts of one date, from the Date - h on), each with its Gregorian
// date.  Refuses a Date that is not whole days and dates where the program's
// leap rule and the Gregorian calendar part.  `day_count_off`: the output
// run's day number of the Date is off the Gregorian count.
std::optional<std::string> PlanDates(const Form& form, FillPlan& plan, bool& day_count_off) {
  float year = 0, month = 0, day = 0, interval = 0;
  try {
    year = Store(NumberFromText(form.Text("EDIT32")));
    month = Store(static_cast<Wide>(form.SelectedIndex("COMBO1")));
    day = Store(NumberFromText(form.Text("EDIT33")));
    interval = Store(NumberFromText(form.Text("EDIT21")));
    if (month < 0 || month > 11) return "no month is chosen";
    float back = Store(-W(interval));
    for (int row = 0; row < kTabulatedRows; ++row) {
      DATECUL(year, month, day, row == 0 ? back : interval);
      FillDate& date = plan.dates[row];
      date.label = DateLabel(year, month, day);
      if (year != std::floor(year) || day != std::floor(day) || std::abs(year) > 1e6f)
        return "the Date is not a whole calendar day: " + ShortLabel(date.label);
      // The Gregorian date of the same day count: the first of the month,
      // then the days after it (a day beyond the month's end runs into the
      // next, as the program's day number counts it).
      const int m = static_cast<int>(month) + 1;
      const long long days =
          DaysFromCivil(static_cast<long long>(year), m) + static_cast<long long>(day) - 1;
      CivilFromDays(days, date.year, date.month, date.day);
      // The output run's day number of the Date (1 on 2000 January 1) feeds
      // its sidereal time; outside 1900 March 1 .. 2100 February 28 it is a
      // day off the Gregorian count for every century year passed.
      if (row == kDateRow)
        day_count_off =
            static_cast<long long>(DayNumber(year, month, day)) != days - DaysFromCivil(2000, 1) + 1;
      if (m == 2 && day == 29 && !GregorianLeapYear(static_cast<long long>(year)))
        return ShortLabel(date.label) + " is no Gregorian date: the program's calendar counts " +
               std::to_string(static_cast<long long>(year)) +
               " as a leap year, the Gregorian calendar does not";
      if (row > 0) {
        const FillDate& before = plan.dates[row - 1];
        const long long gap = DaysFromCivil(date.year, date.month) + date.day -
                              (DaysFromCivil(before.year, before.month) + before.day);
        if (gap != static_cast<long long>(interval))
          return "from " + ShortLabel(before.label) + " to " + ShortLabel(date.label) +
                 " the program's calendar counts " + std::to_string(static_cast<long long>(interval)) +
                 " days and the Gregorian calendar " + std::to_string(gap) +
                 " (a year divisible by 100 but not by 400 has no February 29)";
      }
    }
  } catch (const RuntimeError& error) {
    return "the Date cannot be read (run-time error " + std::to_string(error.number()) + ")";
  }
  return std::nullopt;
}

// Step 2: the rows from the ephemeris at 0h UTC of each date (a star: the
// Date's only, without a distance), and the note on the analytic ephemeris.
std::optional<std::string> PlanRows(const FillBody& body, bool star, FillPlan& plan) {
  std::string analytic_dates;
  for (int row = 0; row < kTabulatedRows; ++row) {
    if (star && row != kDateRow) continue;
    const FillDate& date = plan.dates[row];
    std::string why;
    const std::optional<double> jd_tt =
        almanac::TerrestrialTimeOfUtcMidnight(date.year, date.month, date.day, &why);
    if (!jd_tt) return ShortLabel(date.label) + ": " + why;
    const almanac::PlaceResult place = PlaceOf(body, *jd_tt);
    if (!place.place) return ShortLabel(date.label) + ": " + place.error;
    if (place.place->analytic)
      analytic_dates += (analytic_dates.empty() ? "" : ", ") + ShortLabel(date.label);
    std::optional<double> distance;
    if (!star)
      distance = body.kind == FillBody::Kind::kMoon
                     ? place.place->distance_au * almanac::kKilometresPerAu
                     : place.place->distance_au;
    plan.rows[row] = FormatRow(place.place->ra_hours, place.place->dec_degrees, distance);
  }
  if (!analytic_dates.empty())
    plan.note =
        "The ephemeris files cover 1800 to 2399 only: for " + analytic_dates +
        " the library's analytic ephemeris served (good to about 1\" for the planets and the Sun, "
        "a few \" for the Moon).";
  return std::nullopt;
}

// Step 3: the boxes to type, in order (row by row, then a planet's radius),
// each checked against the typing rule and the box's state.
std::optional<std::string> PlanBoxes(const Form& form, const FillBody& body, bool star, FillPlan& plan) {
  for (int row = 0; row < kTabulatedRows; ++row) {
    if (!plan.rows[row]) continue;
    const RowTexts& r = *plan.rows[row];
    const std::string* texts[] = {&r.ra_hours, &r.ra_minutes, &r.dec_degrees, &r.dec_minutes,
                                  &r.distance};
    for (int column = 0; column < (star ? 4 : kTabulatedColumns); ++column)
      plan.boxes.emplace_back(TabulatedBox(row, column), *texts[column]);
  }
  if (body.kind == FillBody::Kind::kPlanet) {
    plan.radius = RadiusText(*almanac::EquatorialRadiusKm(body.planet));
    plan.boxes.emplace_back("EDIT34", *plan.radius);
  }
  for (const auto& [control, text] : plan.boxes)
    if (std::string why = WhyNotTypeable(form, control, text); !why.empty())
      return "cannot type the rows: " + why;
  return std::nullopt;
}

}  // namespace

FillPlanResult PlanFill(const Form& form, const FillBody& body) {
  // Outside the program's own statements: the libraries' arithmetic leaves
  // the floating-point state as it found it, and no flag left by the
  // toolkit trips the calendar's checked stores.
  const FreshFaultFlags fresh;

  const TargetKind target = TargetKindOf(form);
  if (!BodyFits(body.kind, target))
    return Refused(DescribeBody(body) + " does not fit the target kind \"" + TargetKindName(target) +
                   "\"");
  const bool star = target == TargetKind::kFixedStar;

  FillPlan plan;
  bool day_count_off = false;
  if (std::optional<std::string> why = PlanDates(form, plan, day_count_off))
    return Refused(std::move(*why));
  if (std::optional<std::string> why = PlanRows(body, star, plan)) return Refused(std::move(*why));
  if (day_count_off)
    plan.note +=
        std::string(plan.note.empty() ? "" : "\n") +
        "The rows are right, but quorvel's calendar counts 1900 and 2100 as leap years: for a Date "
        "before 1900 March 1 or after 2100 February 28 the output run counts its days from 2000 "
        "one day wrong for each such year passed, and its directions are about 1 degree off.";
  if (std::optional<std::string> why = PlanBoxes(form, body, star, plan))
    return Refused(std::move(*why));

  FillPlanResult result;
  result.plan = std::move(plan);
  return result;
}

void ApplyFill(Form& form, const FillPlan& plan) {
  for (const auto& [control, text] : plan.boxes) form.SetText(control, text);
}

namespace {

// "2008 Dec 31": the Date as its boxes hold it, the month by its list item.
std::string DateWords(const Form& form, const std::string& year, int month, const std::string& day) {
  const std::string month_text = month >= 0 && month < 12 ? form.ItemText("COMBO1", month) : "?";
  return year + " " + month_text + " " + day;
}

std::string DaysWords(const std::string& interval) {
  return interval + (interval == "1" ? " day" : " days");
}

}  // namespace

FillRecord RecordFill(const Form& form, const FillBody& body, const FillPlan& plan) {
  FillRecord record;
  record.body = body;
  record.kind = TargetKindOf(form);
  record.year = form.Text("EDIT32");
  record.month = form.SelectedIndex("COMBO1");
  record.day = form.Text("EDIT33");
  record.interval = form.Text("EDIT21");
  record.boxes = plan.boxes;
  return record;
}

std::optional<std::string> StaleFill(const FillRecord& record, const Form& form) {
  const std::string filled = "The rows were filled for " + DescribeBody(record.body) + " on " +
                             DateWords(form, record.year, record.month, record.day);
  const std::string year = form.Text("EDIT32"), day = form.Text("EDIT33");
  const int month = form.SelectedIndex("COMBO1");
  if (year != record.year || month != record.month || day != record.day)
    return filled + "; the Date is now " + DateWords(form, year, month, day) + ".";
  const std::string interval = form.Text("EDIT21");
  if (interval != record.interval)
    return filled + " at an interval of " + DaysWords(record.interval) + "; the interval is now " +
           DaysWords(interval) + ".";
  const TargetKind kind = TargetKindOf(form);
  if (kind != record.kind) return filled + "; the target kind is now " + TargetKindName(kind) + ".";
  for (const auto& [box, text] : record.boxes)
    if (form.Text(box) != text) return filled + "; a filled box has been typed over since.";
  return std::nullopt;
}

std::string FilledBodyName(const FillRecord& record) {
  switch (record.body.kind) {
    case FillBody::Kind::kPlanet: return std::string(almanac::BodyName(record.body.planet));
    case FillBody::Kind::kNamedStar: return record.body.star_name;
    default: return std::string();
  }
}

}  // namespace qv
