#include "plan/ical.h"

#include <libical/ical.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "plan/night_parts.h"
#include "plan/season.h"
#include "runtime/program_info.h"
#include "runtime/fixed_text.h"

namespace qv::plan {
namespace {

// A date-time property in `zone` (with its TZID), or in UTC without one.
icalproperty* TimeProperty(icalproperty* (*make)(struct icaltimetype), Instant when,
                           icaltimezone* zone) {
  const std::time_t t = static_cast<std::time_t>(std::llround(when));
  icaltimezone* utc = icaltimezone_get_utc_timezone();
  struct icaltimetype time = icaltime_from_timet_with_zone(t, 0, zone ? zone : utc);
  if (!zone) return make(time);
  // The wall-clock time in the zone, named by its TZID.  (libical 3.0 marks
  // the converted time as UTC, which would write it with a "Z" that
  // contradicts the TZID: it goes out as a local time.)
  time.zone = nullptr;
  icalproperty* property = make(time);
  icalproperty_add_parameter(property, icalparameter_new_tzid(icaltimezone_get_tzid(zone)));
  return property;
}

std::string Description(const Night& night, const NightPlan& plan, const BodyPlan& body,
                        const Window& w) {
  const std::vector<std::string> head = HeadLines(night, plan);
  const std::string& zone = night.request.place.zone;
  std::string text = body.track->asked.name + " from " + LocalIsoText(w.begins, zone) + " to " +
                     LocalIsoText(w.ends, zone) + " (" + FixedText(w.hours(), 2) + " h); best " +
                     LocalIsoText(w.best, zone) + " at " + FixedText(w.best_altitude, 1) +
                     " deg, airmass " + FixedText(w.best_airmass, 2);
  if (w.magnitude) text += ", magnitude " + FixedText(*w.magnitude, 1);
  if (w.illuminated_percent) text += ", " + FixedText(*w.illuminated_percent, 0) + "% illuminated";
  text += ".\n" + head[0] + ".\n";
  // The limits line (the head's last).
  text += head.back() + ".";
  return text;
}

// A calendar with its version, product and scale, and the zone's VTIMEZONE
// (`zone` nothing when libical does not know it: the times go out in UTC).
icalcomponent* NewCalendar(const std::string& zone_name, icaltimezone*& zone) {
  icalcomponent* calendar = icalcomponent_new_vcalendar();
  icalcomponent_add_property(calendar, icalproperty_new_version("2.0"));
  const std::string product = "-//quorvel//quorvel-plan " + std::string(ProgramVersion()) + "//EN";
  icalcomponent_add_property(calendar, icalproperty_new_prodid(product.c_str()));
  icalcomponent_add_property(calendar, icalproperty_new_calscale("GREGORIAN"));
  zone = icaltimezone_get_builtin_timezone(zone_name.c_str());
  if (zone)
    icalcomponent_add_component(calendar, icalcomponent_new_clone(icaltimezone_get_component(zone)));
  return calendar;
}

// The calendar's text; the calendar is freed.
std::string CalendarText(icalcomponent* calendar) {
  char* text = icalcomponent_as_ical_string_r(calendar);
  std::string result = text ? text : "";
  std::free(text);
  icalcomponent_free(calendar);
  return result;
}

}  // namespace

std::string WindowSummary(const Night& night, const BodyPlan& body, const Window& window) {
  return body.track->asked.name + ": best " +
         LocalClockText(window.best, night.request.place.zone, false) + ", " +
         FixedText(window.best_altitude, 1) + " deg";
}

std::string PlanIcs(const Night& night, const NightPlan& plan, std::time_t stamp) {
  icaltimezone* zone = nullptr;
  icalcomponent* calendar = NewCalendar(night.request.place.zone, zone);
  const std::string place =
      night.request.place.name.empty() ? night.request.place.zone : PlaceTitle(night.request.place);
  char date[32];
  std::snprintf(date, sizeof date, "%04d%02d%02d", night.request.year, night.request.month,
                night.request.day);
  int number = 0;
  for (const PlanRow& row : Rows(plan, SortBy::kBegin)) {
    if (!row.window) continue;
    const Window& w = *row.window;
    icalcomponent* event = icalcomponent_new_vevent();
    const std::string uid = std::string(date) + "-" + std::to_string(++number) + "-" +
                            std::to_string(static_cast<long long>(std::llround(w.begins))) +
                            "@quorvel-plan";
    icalcomponent_add_property(event, icalproperty_new_uid(uid.c_str()));
    icalcomponent_add_property(event, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(
                                          stamp, 0, icaltimezone_get_utc_timezone())));
    icalcomponent_add_property(event, TimeProperty(icalproperty_new_dtstart, w.begins, zone));
    icalcomponent_add_property(event, TimeProperty(icalproperty_new_dtend, w.ends, zone));
    icalcomponent_add_property(event,
                               icalproperty_new_summary(WindowSummary(night, *row.body, w).c_str()));
    icalcomponent_add_property(
        event, icalproperty_new_description(Description(night, plan, *row.body, w).c_str()));
    icalcomponent_add_property(event, icalproperty_new_location(place.c_str()));
    icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
    icalcomponent_add_component(calendar, event);
  }
  return CalendarText(calendar);
}

std::string BestNightsIcs(const Season& season, const SeasonPlan& plan, std::size_t count,
                          std::time_t stamp) {
  const Place& where = season.request.place;
  icaltimezone* zone = nullptr;
  icalcomponent* calendar = NewCalendar(where.zone, zone);
  const std::string place = where.name.empty() ? where.zone : PlaceTitle(where);
  const std::vector<std::string> head = SeasonHeadLines(season, plan);
  int number = 0;
  for (std::size_t row : RankedRows(plan)) {
    std::size_t rank = 0;
    for (const BestNight& best : BestNights(plan, row, count)) {
      ++rank;
      const Night& night = season.nights[best.night];
      const SeasonNight& n = plan.nights[best.night];
      const SeasonBody& body = n.rows[row];
      std::string date = NightDate(night);
      std::erase(date, '-');
      for (const Interval& stretch : body.moonless) {
        icalcomponent* event = icalcomponent_new_vevent();
        const std::string uid = date + "-" + std::to_string(++number) + "-" +
                                std::to_string(static_cast<long long>(std::llround(stretch.begins))) +
                                "@quorvel-plan";
        icalcomponent_add_property(event, icalproperty_new_uid(uid.c_str()));
        icalcomponent_add_property(event, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(
                                              stamp, 0, icaltimezone_get_utc_timezone())));
        icalcomponent_add_property(event, TimeProperty(icalproperty_new_dtstart, stretch.begins, zone));
        icalcomponent_add_property(event, TimeProperty(icalproperty_new_dtend, stretch.ends, zone));
        const std::string summary = body.name + ": best night " + std::to_string(rank) + ", " +
                                    FixedText(body.moonless_hours, 2) + " h with the Moon down";
        icalcomponent_add_property(event, icalproperty_new_summary(summary.c_str()));
        const std::string& tz = where.zone;
        const std::string description =
            body.name + " observable with the Moon down from " + LocalIsoText(stretch.begins, tz) +
            " to " + LocalIsoText(stretch.ends, tz) + " (" + FixedText(stretch.hours(), 2) +
            " h); in the night of " + NightDate(night) + " " + FixedText(body.moonless_hours, 2) +
            " h of " + FixedText(body.observable_hours, 2) + " h observable, " +
            FixedText(n.dark_moonless_hours, 2) + " h dark without the Moon, the Moon " +
            FixedText(n.plan.head.moon_illuminated_percent, 0) + "% illuminated.\n" + head[0] + ".\n" +
            LimitsLine(plan.limits) + ".";
        icalcomponent_add_property(event, icalproperty_new_description(description.c_str()));
        icalcomponent_add_property(event, icalproperty_new_location(place.c_str()));
        icalcomponent_add_property(event, icalproperty_new_transp(ICAL_TRANSP_TRANSPARENT));
        icalcomponent_add_component(calendar, event);
      }
    }
  }
  return CalendarText(calendar);
}

}  // namespace qv::plan
