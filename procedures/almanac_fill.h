// The fill of the rows: the four tabulated rows typed from the ephemeris, as a
// user copying them from an almanac would type them.
//
// From the form's Date (EDIT32, COMBO1, EDIT33) and tabular interval h
// (EDIT21) the four dates are the ones the date labels show: the Date - h, the
// Date, the Date + h and the Date + 2h, by the program's own date shift.  For
// each, the apparent right ascension and declination of date and the true
// distance at 0h UTC go into the row's five boxes: hours (0..23), minutes,
// signed degrees, arc minutes, and the distance in km for the Moon, AU
// otherwise.  A fixed star fills only the Date's right ascension and
// declination; a planet also its equatorial radius (EDIT34).
//
// Planning reads the form and computes; applying types the texts, each box
// set as typing sets it, so that each raises its change event as typing does.
// Nothing else of the form changes.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "almanac/almanac.h"
#include "procedures/target_kind.h"

namespace qv {

class Form;

// The body to fill the rows for.
struct FillBody {
  enum class Kind { kMoon, kSun, kPlanet, kNamedStar, kCatalogueStar };
  Kind kind = Kind::kMoon;
  almanac::Body planet = almanac::Body::kMars;  // kPlanet
  std::string star_name;                        // kNamedStar: as the catalogue spells it
  almanac::CatalogueStar star;                  // kCatalogueStar
};

// A star's catalogue coordinates as text: "HH:MM:SS.S +DD:MM:SS.S", ICRS at
// J2000, optionally followed by both proper motions in mas/yr (the one in
// right ascension times cos dec): "06:45:08.917 -16:42:58.02 -546.01 -1223.07".
// Nothing, with `why` set, for a text that is not so.
std::optional<almanac::CatalogueStar> ParseStarCoordinates(std::string_view text, std::string* why);

// "the Moon", "Mars", "Sirius", "the star at 6h45m08.9s -16°42'58\"".
std::string DescribeBody(const FillBody& body);

// The five texts of one tabulated row, as typed.
struct RowTexts {
  std::string ra_hours, ra_minutes, dec_degrees, dec_minutes, distance;
};

// The texts for a place: right ascension in hours (0 <= ra < 24), declination
// in degrees, distance in the row's unit (nothing: a star, the box is left
// alone).  Minutes take as many decimals as their 5-character box holds
// ("45.15", "5.150"); a rounding that reaches 60 carries into the hours or
// degrees (23h 59.997m gives "0" and "0.00").  The degrees carry the sign
// ("+35", "-16", and "-0" for a declination between 0 and -1 degree), read back
// by the sign rule.  The distance takes as many decimals as its 8-character box
// holds ("384400.1", "0.983301", "29.12345").
RowTexts FormatRow(double ra_hours, double dec_degrees, std::optional<double> distance);

// The radius text of a planet: its kilometres as the source gives them.
std::string RadiusText(double kilometres);

// One of the four dates.
struct FillDate {
  std::string label;                 // as the date label shows it: "UTC 0h, 2008/Dec/31st"
  int year = 0, month = 0, day = 0;  // the Gregorian date, month 1..12
};

struct FillPlan {
  std::array<FillDate, 4> dates;
  std::array<std::optional<RowTexts>, 4> rows;  // nothing for a row left as it is
  std::optional<std::string> radius;            // EDIT34, a planet only
  // Told to the user: the analytic ephemeris served some date.
  std::string note;
  // The boxes to type, in order, with their texts.
  std::vector<std::pair<std::string, std::string>> boxes;
};

struct FillPlanResult {
  std::optional<FillPlan> plan;
  std::string error;  // why the rows cannot be filled
};

// Reads the Date, the interval and the target kind from the form and computes
// the rows for `body`.  Refuses (error set) a body that does not fit the
// target kind, a Date that is not whole days, dates where the program's leap
// rule and the Gregorian calendar disagree (a year divisible by 100 but not by
// 400, across February), a date outside the ephemeris, a box that is disabled.
// Changes nothing.
FillPlanResult PlanFill(const Form& form, const FillBody& body);

// Types the plan's texts into their boxes, in order.
void ApplyFill(Form& form, const FillPlan& plan);

// What a fill was for and what it typed, kept by whoever applied it (the
// window, the batch player) so that a later change of the Date, of h or of
// the target kind, or a filled box typed over, can be told to the user.
struct FillRecord {
  FillBody body;
  TargetKind kind = TargetKind::kMoon;
  // The Date and h as their boxes held them: the year's and the day's texts,
  // the month index, the interval's text.
  std::string year, day, interval;
  int month = 0;
  std::vector<std::pair<std::string, std::string>> boxes;  // as the fill typed them
};

// The record of `plan` for `body`, applied to `form` just now.
FillRecord RecordFill(const Form& form, const FillBody& body, const FillPlan& plan);

// Nothing while the form still holds what the record says; else the sentence
// that tells the user what changed since the fill:
//   "The rows were filled for the Moon on 2008 Dec 31; the Date is now 2009 Dec 31."
// (also for h, the target kind, or a filled box typed over).
std::optional<std::string> StaleFill(const FillRecord& record, const Form& form);

// The name the rows were filled for when it names a body beyond its target
// kind ("Mars", "Sirius"; empty for the Moon, the Sun and a star by its
// coordinates).
std::string FilledBodyName(const FillRecord& record);

}  // namespace qv
