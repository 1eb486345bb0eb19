/*
 * Runs the plot command from its arguments to its exit code. PlotMain first sorts the arguments
 * into options and two operands, then reads the output file, then has SaveChart draw the picture.
 * Each stage stops the run with its own message on the error stream, so no file is opened before
 * the command line has been accepted.
 */
#include "plot/qt_plot_command.h"

#include <QString>

#include <charconv>
#include <optional>

#include "plot/output_file.h"
#include "plot/qt_sky_track_chart.h"
#include "plot/track.h"

#ifndef QUORVEL_VERSION
// Used only when the build does not define the macro; --version then prints "unknown".
#define QUORVEL_VERSION "unknown"
#endif

namespace qv::plot {
namespace {

constexpr const char* kUsage =
    "usage: quorvel-plot [--frame south|normal|equatorial] FILE OUT.png|OUT.svg [--size WxH]\n";

constexpr const char* kHelp =
    "Usage: quorvel-plot [OPTION]... FILE OUT\n"
    "Draw the sky track of a quorvel output FILE into the picture OUT (.png or .svg).\n"
    "\n"
    "  --frame=FRAME   the coordinate option the file was written with:\n"
    "                    south       Zenithal(South=0deg) (the default)\n"
    "                    normal      Zenithal(Normal)\n"
    "                    equatorial  Equatorial\n"
    "  --size=WxH      picture size in pixels (default 1400x700)\n"
    "      --help      display this help and exit\n"
    "      --version   output version information and exit\n"
    "\n"
    "Zenithal files give a sky chart (north up, east on the left) and the\n"
    "elevation against local time with rise and set times; Equatorial files\n"
    "give declination against right ascension and against local time.\n"
    "\n"
    "Exit status: 0 if the picture was written, 1 if FILE cannot be read\n"
    "(reported as FILE:LINE: reason) or OUT cannot be written, 2 for bad usage.\n";

std::optional<QSize> ParseSize(const std::string& text) {
  const std::size_t x = text.find('x');
  if (x == std::string::npos) return std::nullopt;
  int w = 0, h = 0;
  const char* begin = text.data();
  const char* end = begin + text.size();
  // Both numbers must use up their side of the "x", which the pointer tests below check:
  // "1400x700" passes, while "1400x700px" and "1400x" do not.
  auto [wp, we] = std::from_chars(begin, begin + x, w);
  auto [hp, he] = std::from_chars(begin + x + 1, end, h);
  if (we != std::errc() || he != std::errc() || wp != begin + x || hp != end) return std::nullopt;
  // The upper limit also bounds memory: 10000 by 10000 pixels at 4 bytes each take 400 MB for a
  // PNG. Negative numbers, which from_chars accepts, fall out at the lower limit.
  if (w < 200 || h < 150 || w > 10000 || h > 10000) return std::nullopt;
  return QSize(w, h);
}

}  // namespace

int PlotMain(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  Frame frame = Frame::kSouth;
  QSize size = kDefaultChartSize;
  std::vector<std::string> names;
  auto usage = [&](const std::string& problem) {
    err << "quorvel-plot: " << problem << '\n'
        << kUsage << "Try 'quorvel-plot --help' for more information.\n";
    return kPlotUsage;
  };
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // A lone "-" is an operand, as is everything after "--". Operands and options may come in any
    // order.
    if (options_end || a.size() < 2 || a[0] != '-') {
      names.push_back(a);
      continue;
    }
    if (a == "--") {
      options_end = true;
    } else if (a == "--help") {
      out << kHelp;
      // Returns at once, so arguments after --help are not checked.
      return kPlotOk;
    } else if (a == "--version") {
      out << "quorvel-plot (quorvel) " << QUORVEL_VERSION << '\n';
      return kPlotOk;
    } else if (a == "--frame" || a.rfind("--frame=", 0) == 0 || a == "--size" ||
               a.rfind("--size=", 0) == 0) {
      const bool is_frame = a.rfind("--frame", 0) == 0;
      const std::size_t eq = a.find('=');
      std::string value;
      if (eq != std::string::npos) {
        value = a.substr(eq + 1);
      } else if (i + 1 < arguments.size()) {
        // Takes the next argument whatever it looks like, even one that begins with "-", and steps
        // past it so that the loop does not see it again.
        value = arguments[++i];
      } else {
        return usage("option '" + a + "' requires an argument");
      }
      if (is_frame) {
        const std::optional<Frame> chosen = FrameFromName(value);
        if (!chosen) return usage("invalid frame '" + value + "' (south, normal or equatorial)");
        // When an option is repeated, the last one wins.
        frame = *chosen;
      } else {
        const std::optional<QSize> chosen = ParseSize(value);
        if (!chosen) return usage("invalid size '" + value + "' (WxH, 200x150 to 10000x10000)");
        size = *chosen;
      }
    } else {
      return usage("unrecognized option '" + a + "'");
    }
  }
  if (names.size() != 2) return usage(names.size() < 2 ? "missing file operand" : "too many operands");
  const QString picture = QString::fromStdString(names[1]);
  // Tested before the input is read, so a wrong ending is reported as bad usage and not as a
  // failed write.
  if (!IsChartFileName(picture))
    return usage("the picture's name must end in .png or .svg: '" + names[1] + "'");

  OutputFile file;
  ReadError error;
  if (!ReadOutputFile(std::filesystem::path(names[0]), file, error)) {
    err << names[0] << ':';
    if (error.line > 0) err << error.line << ':';
    err << ' ' << error.reason << '\n';
    return kPlotUnreadable;
  }
  std::string reason;
  if (!SaveChart(file, frame, size, picture, reason)) {
    err << names[1] << ": " << reason << '\n';
    return kPlotUnreadable;
  }
  return kPlotOk;
}

}  // namespace qv::plot
