// quorvel-plan: what can be seen from one place in one night.
//
//   quorvel-plan [OPTION]... BODY...
//
// Exit codes: 0 done; 1 a failure of the system (a run that cannot be made)
// or a file that cannot be written; 2 bad usage or bad input (an unknown
// body, place or zone, a date outside the ephemeris, a limit out of range):
// one line on the error stream and nothing written.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace qv::plot {

inline constexpr int kPlanOk = 0;
inline constexpr int kPlanFailed = 1;
inline constexpr int kPlanUsage = 2;

// `start_toolkit` makes the QGuiApplication the chart and the page need; it
// is called after the runs (which fork) and only when a picture is asked.
int PlanCommandMain(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                    const std::function<void()>& start_toolkit);

}  // namespace qv::plot
