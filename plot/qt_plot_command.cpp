#include "plot/qt_plot_command.h"

#include <QString>

#include <charconv>
#include <cmath>
#include <optional>

#include "plot/qt_sky_track_chart.h"
#include "runtime/program_info.h"
#include "runtime/utf8.h"
#include "track/events.h"
#include "track/file_kind.h"
#include "track/line_table.h"
#include "track/output_file.h"
#include "track/track.h"

namespace qv::plot {

// The drawing and the command read and name what track/ finds in a file.
using namespace qv::track;
namespace {

constexpr const char* kUsage =
    "Usage: quorvel-plot [OPTION]... FILE OUT.png|OUT.svg|OUT.pdf|OUT.csv\n"
    "  or:  quorvel-plot --events [--csv] [OPTION]... FILE\n";

constexpr const char* kHelp =
    "Usage: quorvel-plot [OPTION]... FILE OUT.png|OUT.svg|OUT.pdf|OUT.csv\n"
    "  or:  quorvel-plot --events [--csv] [OPTION]... FILE\n"
    "Draw the sky track of a quorvel output FILE into the picture OUT (.png, .svg,\n"
    "or vector .pdf), write every line of FILE as CSV (.csv), or print FILE's\n"
    "rise, transit and set events.\n"
    "\n"
    "  --frame=FRAME   the coordinate option the file was written with (without\n"
    "                    it, as the file shows it):\n"
    "                    south       Zenithal(South=0deg)\n"
    "                    normal      Zenithal(Normal)\n"
    "                    equatorial  Equatorial\n"
    "  --size=WxH      picture size in pixels (default 1400x700)\n"
    "  --events        print the events as a table on standard output\n"
    "  --csv           with --events: as CSV with a header line\n"
    "  --body=BODY     the run's target kind: sun, moon, planet or star (without\n"
    "                    it, as the file shows it)\n"
    "  --year=YEAR     the year of the first line's local date\n"
    "  --zone=+H:MM    the time zone of the stamps, hours ahead of UTC\n"
    "      --help      display this help and exit\n"
    "      --version   output version information and exit\n"
    "\n"
    "Without --frame and --body the file's lines tell them: read in the option\n"
    "that wrote it, the hour angle of the body turns at about 15 deg/h (the Moon\n"
    "14.5) with a steady declination, and an Equatorial file's right ascension\n"
    "moves by less than 1 deg/h; the distance unit, the diameter and that rate\n"
    "tell the body.  The events' first lines say what was found.  A --frame or\n"
    "--body the file contradicts is refused with the rate measured; a file too\n"
    "short to tell (fewer than three lines, or less than an hour), or whose\n"
    "lines fit no option, needs --frame.\n"
    "\n"
    "Zenithal files give a sky chart (north up, east on the left) and the\n"
    "elevation against local time with rise and set times; Equatorial files\n"
    "give declination against right ascension and against local time.\n"
    "\n"
    "The file holds neither the year nor the time zone; nothing is assumed for\n"
    "them.  Without --year the CSV's local dates have no year (--MM-DD) and\n"
    "without --zone no offset; the UTC column needs both and is empty without.\n"
    "The events are in the file's local time; an Equatorial file has none.\n"
    "\n"
    "Exit status:\n"
    " 0  if OUT was written or the events printed,\n"
    " 1  if FILE cannot be read (reported as FILE:LINE: reason) or OUT cannot\n"
    "    be written,\n"
    " 2  for bad usage,\n"
    " 3  if FILE cannot be of the --frame or --body given, or does not show\n"
    "    them and the option is not given.\n";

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

std::optional<int> ParseYear(const std::string& text) {
  int year = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), year);
  if (status != std::errc() || end != text.data() + text.size() || year < 1 || year > 9999)
    return std::nullopt;
  return year;
}

bool EndsWith(const QString& path, const char* suffix) {
  return path.endsWith(suffix, Qt::CaseInsensitive);
}

}  // namespace

int PlotMain(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  std::optional<CoordinateOption> frame;  // without --frame: as the file shows it
  QSize size = kDefaultChartSize;
  bool events = false, csv = false;
  std::optional<TargetKind> body;
  Calendar calendar;
  std::vector<std::string> names;
  // A piece of the command line in a message, as quorvel-batch quotes.
  auto quoted = [](const std::string& text) { return "'" + PrintableText(text, kQuoteLimit) + "'"; };
  auto usage = [&](const std::string& problem) {
    err << "quorvel-plot: " << problem << '\n'
        << kUsage << "Try 'quorvel-plot --help' for more information.\n";
    return kPlotUsage;
  };
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (options_end || a.size() < 2 || a[0] != '-') {
      names.push_back(a);
      continue;
    }
    const std::size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    if (a == "--") {
      options_end = true;
    } else if (a == "--help") {
      out << kHelp;
      return kPlotOk;
    } else if (a == "--version") {
      out << VersionText("quorvel-plot");
      return kPlotOk;
    } else if (a == "--events") {
      events = true;
    } else if (a == "--csv") {
      csv = true;
    } else if (name == "--frame" || name == "--size" || name == "--body" || name == "--year" ||
               name == "--zone") {
      std::string value;
      if (eq != std::string::npos) {
        value = a.substr(eq + 1);
      } else if (i + 1 < arguments.size()) {
        value = arguments[++i];
      } else {
        return usage("option " + quoted(a) + " requires an argument");
      }
      if (name == "--frame") {
        frame = FrameFromName(value);
        if (!frame) return usage("invalid frame " + quoted(value) + " (south, normal or equatorial)");
      } else if (name == "--size") {
        const std::optional<QSize> chosen = ParseSize(value);
        if (!chosen) return usage("invalid size " + quoted(value) + " (WxH, 200x150 to 10000x10000)");
        size = *chosen;
      } else if (name == "--body") {
        body = BodyFromName(value);
        if (!body) return usage("invalid body " + quoted(value) + " (sun, moon, planet or star)");
      } else if (name == "--year") {
        calendar.year = ParseYear(value);
        if (!calendar.year) return usage("invalid year " + quoted(value) + " (1 to 9999)");
      } else {
        calendar.zone_minutes = ParseZone(value);
        if (!calendar.zone_minutes)
          return usage("invalid zone " + quoted(value) +
                       " (+H:MM or -H:MM, hours 0 to 14, for example +9:00 or -5:30)");
      }
    } else {
      return usage("unrecognized option " + quoted(a));
    }
  }
  if (csv && !events)
    return usage("--csv goes with --events (a CSV of the lines is written as OUT.csv)");
  const std::size_t wanted = events ? 1 : 2;
  if (names.size() != wanted)
    return usage(names.size() < wanted ? "missing file operand" : "too many operands");
  QString output;
  if (!events) {
    output = QString::fromStdString(names[1]);
    if (!IsChartFileName(output) && !EndsWith(output, ".pdf") && !EndsWith(output, ".csv"))
      return usage("the output's name must end in .png, .svg, .pdf or .csv: " + quoted(names[1]));
  }

  OutputFile file;
  ReadError error;
  if (!ReadOutputFile(std::filesystem::path(names[0]), file, error)) {
    err << PrintableText(names[0]) << ':';
    if (error.line > 0) err << error.line << ':';
    err << ' ' << error.reason << '\n';
    return kPlotUnreadable;
  }
  // What the file shows, against what was given.
  const FileKind kind = KindOfFile(file);
  if (frame) {
    if (const std::optional<std::string> mismatch = OptionMismatch(kind, *frame)) {
      err << PrintableText(names[0]) << ": not a file of --frame " << FrameName(*frame) << ": "
          << *mismatch;
      if (kind.option) err << " (--frame " << FrameName(*kind.option) << ", or no --frame)";
      err << '\n';
      return kPlotWrongFrame;
    }
  } else if (!kind.option) {
    err << PrintableText(names[0]) << ": " << kind.reason
        << ": give --frame south, normal or equatorial\n";
    return kPlotWrongFrame;
  }
  const CoordinateOption chosen = frame ? *frame : *kind.option;
  if (body) {
    if (const std::optional<std::string> mismatch = BodyMismatch(kind, *body)) {
      err << PrintableText(names[0]) << ": not a file of --body " << BodyName(*body) << ": " << *mismatch
          << '\n';
      return kPlotWrongFrame;
    }
  } else if (!kind.body && chosen != CoordinateOption::kEquatorial && !EndsWith(output, ".csv")) {
    // The events of a zenithal file (listed or drawn) need the body.
    err << PrintableText(names[0]) << ": " << kind.body_reason << ": give --body";
    for (std::size_t i = 0; i < kind.bodies.size(); ++i)
      err << (i == 0 ? " " : " or ") << BodyName(kind.bodies[i]);
    err << '\n';
    return kPlotWrongFrame;
  }
  if (events) {
    const EventTable table = FindEvents(file, kind, frame, body);
    out << (csv ? EventsCsv(table, calendar.year) : EventsText(table));
    return kPlotOk;
  }
  std::string reason;
  const bool written =
      EndsWith(output, ".csv")
          ? SaveLinesCsv(file, chosen, calendar, std::filesystem::path(names[1]), reason)
          : SaveChart(file, chosen, size, output, reason, body ? body : kind.body);
  if (!written) {
    err << PrintableText(names[1]) << ": " << reason << '\n';
    return kPlotUnreadable;
  }
  return kPlotOk;
}

}  // namespace qv::plot
