// The fill of the place-of-view boxes from a place or a time zone.
#include "procedures/place_fill.h"

#include <cmath>

#include "form/control_table.h"
#include "form/form.h"
#include "places/time_zone.h"
#include "runtime/convert.h"
#include "runtime/numeric.h"
#include "runtime/runtime_error.h"

namespace qv {
namespace {

PlaceFillPlanResult Refused(std::string why) { return {std::nullopt, std::move(why)}; }

}  // namespace

std::optional<RunSpan> RunSpanOf(const Form& form, std::string* why) {
  // Called between events (a menu, an action of the batch player): the
  // conversions' checked stores see only flags of their own.
  const FreshFaultFlags fresh;
  float year = 0, day = 0, interval = 0;
  try {
    year = Store(NumberFromText(form.Text("EDIT32")));
    day = Store(NumberFromText(form.Text("EDIT33")));
    interval = Store(NumberFromText(form.Text("EDIT21")));
  } catch (const RuntimeError& error) {
    if (why) *why = "the Date cannot be read (run-time error " + std::to_string(error.number()) + ")";
    return std::nullopt;
  }
  const int month = form.SelectedIndex("COMBO1") + 1;
  std::optional<UnixSeconds> midnight;
  if (year == std::floor(year) && day == std::floor(day) && std::fabs(year) < 1e6f)
    midnight = MidnightUtc(static_cast<int>(year), month, static_cast<int>(day));
  if (!midnight && year == std::floor(year) && (year < kFirstZoneYear || year > kLastZoneYear)) {
    if (why)
      *why = "the zone's offset is known for the years " + std::to_string(kFirstZoneYear) + " to " +
             std::to_string(kLastZoneYear) + " only, not for the Date's year " + form.Text("EDIT32");
    return std::nullopt;
  }
  if (!midnight) {
    if (why)
      *why = "the Date " + form.Text("EDIT32") + "/" +
             (month >= 1 && month <= 12 ? form.ItemText("COMBO1", month - 1) : "?") + "/" +
             form.Text("EDIT33") + " is no calendar day, so the zone's offset on it is not known";
    return std::nullopt;
  }
  RunSpan run;
  run.begins = *midnight;
  run.days = interval >= 1 && interval < 100 ? static_cast<int>(interval) : 1;
  return run;
}

PlaceFillPlanResult PlanPlaceFill(const Form& form, const Place& place) {
  // From a dialog's answer or an action, between events: the degrees
  // conversion's checked stores see no flag the toolkit left.
  const FreshFaultFlags fresh;
  std::string why;
  const std::optional<RunSpan> run = RunSpanOf(form, &why);
  if (!run) return Refused(why);
  const std::size_t comment_limit = static_cast<std::size_t>(FindControlEntry("EDIT28")->typing_limit);
  const std::optional<PlaceFill> fill = PlaceFillFor(place, *run, comment_limit, &why);
  if (!fill) return Refused(PlaceTitle(place) + ": " + why);
  PlaceFillPlan plan;
  plan.boxes = {{"EDIT23", fill->longitude.degrees},
                {"EDIT24", fill->longitude.minutes},
                {"EDIT25", fill->latitude.degrees},
                {"EDIT26", fill->latitude.minutes},
                {"EDIT30", fill->zone.boxes.hours},
                {"EDIT31", fill->zone.boxes.minutes},
                {"EDIT28", fill->comment}};
  plan.note = fill->zone.note;
  return {std::move(plan), {}};
}

PlaceFillPlanResult PlanZoneFill(const Form& form, std::string_view zone) {
  const FreshFaultFlags fresh;
  std::string why;
  const std::optional<RunSpan> run = RunSpanOf(form, &why);
  if (!run) return Refused(why);
  const std::optional<ZoneFill> fill = ZoneFillFor(zone, *run, &why);
  if (!fill) return Refused(why);
  PlaceFillPlan plan;
  plan.boxes = {{"EDIT30", fill->boxes.hours}, {"EDIT31", fill->boxes.minutes}};
  // A comment that a chosen place wrote names its zone: it names the new one.
  const std::size_t comment_limit = static_cast<std::size_t>(FindControlEntry("EDIT28")->typing_limit);
  if (std::optional<std::string> comment =
          CommentWithZone(form.Text("EDIT28"), zone, fill->state, comment_limit))
    if (*comment != form.Text("EDIT28")) plan.boxes.emplace_back("EDIT28", std::move(*comment));
  plan.note = fill->note;
  return {std::move(plan), {}};
}

// Refusals happen while planning, so a refused fill never reaches the form half typed.
void ApplyPlaceFill(Form& form, const PlaceFillPlan& plan) {
  for (const auto& [control, text] : plan.boxes) form.SetText(control, text);
}

// The texts are taken as typed, with no conversion to numbers, so no fault flags need guarding
// here.
LocationBoxes LocationBoxesOf(const Form& form) {
  LocationBoxes boxes;
  boxes.longitude = {form.Text("EDIT23"), form.Text("EDIT24")};
  boxes.latitude = {form.Text("EDIT25"), form.Text("EDIT26")};
  boxes.zone = {form.Text("EDIT30"), form.Text("EDIT31")};
  boxes.comment = form.Text("EDIT28");
  boxes.altitude = form.Text("EDIT27");
  return boxes;
}

}  // namespace qv
