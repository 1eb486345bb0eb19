// quorvel-plot: the picture of an output file, written as PNG or SVG.
//
//   quorvel-plot [--frame south|normal|equatorial] FILE OUT.png|OUT.svg [--size WxH]
//
// Exit codes: 0 written; 1 FILE cannot be read (FILE:LINE: reason on the
// error stream) or OUT cannot be written; 2 bad usage.  Needs a
// QGuiApplication (any platform, offscreen too).
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace qv::plot {

inline constexpr int kPlotOk = 0;
inline constexpr int kPlotUnreadable = 1;
inline constexpr int kPlotUsage = 2;

int PlotMain(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

}  // namespace qv::plot
