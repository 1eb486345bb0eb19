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

namespace qv {

class Form;

enum class TargetKind { kMoon, kSun, kPlanet, kFixedStar };

// The target kind whose radio button is on (RADIO1, RADIO2, RADIO7, RADIO3).
TargetKind TargetKindOf(const Form& form);
// "Moon", "Sun", "Planet", "Fixed Star": the radio buttons' captions.
const char* TargetKindName(TargetKind kind);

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

}  // namespace qv
