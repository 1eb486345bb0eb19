#include "procedures/night_of_form.h"

#include <cmath>
#include <cstdlib>

#include "form/form.h"
#include "places/place_texts.h"
#include "procedures/home_place.h"
#include "procedures/place_fill.h"
#include "runtime/civil_calendar.h"
#include "runtime/convert.h"
#include "runtime/numeric.h"
#include "runtime/runtime_error.h"

namespace qv {

std::optional<FormNight> NightOfForm(const Form& form, std::string* why) {
  // Between events (a menu): the conversions' checked stores see only flags
  // of their own.
  const FreshFaultFlags fresh;
  const std::optional<RunSpan> run = RunSpanOf(form, why);
  if (!run) return std::nullopt;
  FormNight night;
  CivilFromDays(run->begins / 86400, night.year, night.month, night.day);
  try {
    night.altitude_metres = Store(NumberFromText(form.Text("EDIT27")));
  } catch (const RuntimeError& error) {
    if (why)
      *why = "the altitude " + form.Text("EDIT27") + " cannot be read (run-time error " +
             std::to_string(error.number()) + ")";
    return std::nullopt;
  }
  // The zone rule and the title, where a chosen place wrote the comment and
  // the zone boxes still hold that zone's offset on the Date.
  const HomePlace home = HomePlaceOf(form);
  night.place.zone = home.zone;
  const std::optional<CommentZonePart> part = ZonePartOfComment(home.comment);
  night.place.name = part && !home.zone.empty() ? part->title : home.comment;
  night.place.longitude = std::strtod(DecimalField(home.longitude).c_str(), nullptr);
  night.place.latitude = std::strtod(DecimalField(home.latitude).c_str(), nullptr);
  return night;
}

}  // namespace qv
