// quorvel-plot: the picture of an output file (PNG, SVG or PDF), its lines as
// CSV, or its rise, transit and set events as a table.
//
//   quorvel-plot [OPTION]... FILE OUT.png|OUT.svg|OUT.pdf|OUT.csv
//   quorvel-plot --events [--csv] [OPTION]... FILE
//
// Exit codes: 0 done; 1 FILE cannot be read (FILE:LINE: reason on the error
// stream) or OUT cannot be written; 2 bad usage; 3 FILE cannot be of the
// --frame or --body given (track/file_kind.h), or, without them, does not
// show them (too short to tell).  Needs a QGuiApplication (any platform,
// offscreen too).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace qv::plot {

inline constexpr int kPlotOk = 0;
inline constexpr int kPlotUnreadable = 1;
inline constexpr int kPlotUsage = 2;
inline constexpr int kPlotWrongFrame = 3;

int PlotMain(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qv::plot
