// The place of view and the Date of the form as a night plan takes them
// (Plan > Tonight...): the longitude and latitude the degrees and arcminutes
// boxes mean (EDIT23 to EDIT26, by the sign rule), the altitude (EDIT27,
// metres), the IANA zone a chosen place named in the comment (EDIT28) while
// the zone boxes (EDIT30, EDIT31) hold its offset on the Date, and the Date
// (EDIT32, COMBO1, EDIT33) as a civil date.  Reads the form; changes nothing.
#pragma once

#include <optional>
#include <string>

#include "places/gazetteer.h"

namespace qv {

class Form;

struct FormNight {
  // longitude, latitude and zone; `name` is the comment's title ("Munich,
  // Bavaria, Germany"), or the whole comment when it names no zone.  The
  // zone is empty when the form names none: the zone boxes are a fixed
  // offset typed or loaded, which a night by the zone's rule cannot use.
  Place place;
  double altitude_metres = 0;
  int year = 2000, month = 1, day = 1;  // the Date, Gregorian, month 1 .. 12
};

// Nothing, with `why` set, for a Date that is no calendar day or an altitude
// that cannot be read.
std::optional<FormNight> NightOfForm(const Form& form, std::string* why);

}  // namespace qv
