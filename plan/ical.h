// A night's windows as an iCalendar file (RFC 5545), made with libical: one
// VEVENT a window, from its begin to its end, in the place's zone (its TZID
// and the VTIMEZONE libical builds from the system's time-zone database);
// the summary names the body, the best moment and its altitude; the
// description gives the place and the limits.  Folding and escaping are the
// library's.
#pragma once

#include <ctime>
#include <string>

#include "plan/plan.h"

namespace qv::plan {

// The calendar's text.  `stamp` is its DTSTAMP (the moment it is made).
std::string PlanIcs(const Night& night, const NightPlan& plan, std::time_t stamp);

// "jupiter: best 23:41, 52.3 deg".
std::string WindowSummary(const Night& night, const BodyPlan& body, const Window& window);

}  // namespace qv::plan
