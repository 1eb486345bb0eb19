#include "plot/qt_plan_command.h"

#include <QFileInfo>
#include <QString>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <optional>

#include "places/gazetteer.h"
#include "places/time_zone.h"
#include "plan/bodies.h"
#include "plan/ical.h"
#include "plan/plan.h"
#include "plan/season.h"
#include "plot/qt_plan_chart.h"
#include "plot/qt_season_chart.h"
#include "runtime/program_info.h"
#include "runtime/user_file_write.h"

namespace qv::plot {
namespace {

constexpr const char* kUsage =
    "Usage: quorvel-plan [OPTION]... BODY...\n"
    "  or:  quorvel-plan --season=YYYY [OPTION]... [BODY]...\n"
    "  or:  quorvel-plan --from=YYYY-MM-DD --nights=N [OPTION]... [BODY]...\n";

constexpr const char* kHelp =
    "Usage: quorvel-plan [OPTION]... BODY...\n"
    "  or:  quorvel-plan --season=YYYY [OPTION]... [BODY]...\n"
    "  or:  quorvel-plan --from=YYYY-MM-DD --nights=N [OPTION]... [BODY]...\n"
    "Plan one night from one place: for each BODY its rise, transit and set and\n"
    "the windows in which it stands at least --min-altitude high while the Sun\n"
    "is below the darkness limit and the Moon far enough, from local noon of\n"
    "the date to local noon of the next day.  Each body's numbers are those of\n"
    "its own quorvel output runs (1-minute steps, Zenithal(South=0deg),\n"
    "refraction and parallax on), made side by side on every processor.\n"
    "\n"
    "BODY is sun, moon, mercury, venus, mars, jupiter, saturn, uranus, neptune,\n"
    "pluto, a star of the catalogue by name or designation (Sirius, alCMa), or a\n"
    "star by ICRS/J2000 coordinates RA,DEC (05:35:17.3,-05:23:28), with a name\n"
    "as NAME=RA,DEC.\n"
    "\n"
    "The place:\n"
    "  --place=NAME[, REGION]  a place of the gazetteer (its zone with it)\n"
    "  --longitude=DEG         east positive, with --latitude and --zone\n"
    "  --latitude=DEG          north positive\n"
    "  --zone=IANA             the time zone, for example Europe/Berlin\n"
    "  --altitude=M            metres above sea level (default 0)\n"
    "  --date=YYYY-MM-DD       the date whose noon begins the night (default:\n"
    "                            today in the place's zone)\n"
    "A season, many nights in a row (each a night as above):\n"
    "  --season=YYYY           every night of the year YYYY\n"
    "  --from=YYYY-MM-DD       the first night's date, with\n"
    "  --nights=N              the number of nights, 1 to 366\n"
    "  --best=N                the N best nights of each body (the most hours\n"
    "                            observable with the Moon down; ties: the darker\n"
    "                            night) instead of the table of the nights\n"
    "The limits:\n"
    "  --min-altitude=DEG      refracted elevation at least DEG (default 30)\n"
    "  --dark=civil|nautical|astronomical|any\n"
    "                          the Sun's centre below -6, -12 or -18 degrees, or\n"
    "                            anywhere (default nautical)\n"
    "  --moon-distance=DEG     the Moon at least DEG away or below the horizon\n"
    "                            (default 0: no condition)\n"
    "The bodies and the output:\n"
    "  --targets=FILE          more stars: CSV lines name,ra,dec[,pm_ra,pm_dec]\n"
    "  --sort=best|begin|hours|magnitude\n"
    "                          the table's order (default begin)\n"
    "  --csv                   the plan as CSV on standard output, one row per\n"
    "                            window in time order (a season: one row per\n"
    "                            night and body; with --best, the best nights),\n"
    "                            instead of the table\n"
    "  --ics=FILE              the windows as an iCalendar file (a season: the\n"
    "                            best nights' hours with the Moon down)\n"
    "  --chart=OUT             the night chart (a season: the season chart),\n"
    "                            OUT.png, OUT.svg or OUT.pdf\n"
    "  --page=OUT.pdf          the chart and the table (a season: the best\n"
    "                            nights) on one paper page\n"
    "  --paper=a4|letter       the page's paper (default: by the locale)\n"
    "  --keep-runs=DIR         keep the runs' output files in DIR\n"
    "      --help              display this help and exit\n"
    "      --version           output version information and exit\n"
    "\n"
    "Times are local, with the offset in force at each instant (a night in which\n"
    "the clock changes shows both); the CSV writes them as 2027-03-14T21:05:12+01:00.\n"
    "A season's chart has a row per night and the local clock of each night across,\n"
    "so that a change of the clock shows as a step.\n"
    "\n"
    "Exit status:\n"
    " 0  if the plan was made and written,\n"
    " 1  if a run could not be made or a file cannot be written,\n"
    " 2  for bad usage or bad input (an unknown body, place or zone, a date\n"
    "    outside the ephemeris, a limit out of range); nothing is written.\n";

std::optional<double> Number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

bool ParseDate(const std::string& text, int& year, int& month, int& day) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return false;
  auto part = [&](std::size_t at, std::size_t size, int& value) {
    const char* b = text.data() + at;
    const auto [end, ec] = std::from_chars(b, b + size, value);
    return ec == std::errc() && end == b + size;
  };
  return part(0, 4, year) && part(5, 2, month) && part(8, 2, day) &&
         MidnightUtc(year, month, day).has_value();
}

bool EndsWith(const std::string& text, const char* suffix) {
  return QString::fromStdString(text).endsWith(suffix, Qt::CaseInsensitive);
}

bool WriteFile(const std::string& path, const std::string& bytes, std::string& reason) {
  const UserFileWritten written = WriteUserFile(path, bytes);
  if (!written) reason = written.reason;
  return written.ok;
}

// The season: its nights from --season or --from and --nights, then the
// outputs as for one night.
int SeasonMain(const plan::NightRequest& night, std::optional<int> season_year,
               const std::optional<std::string>& from_text, std::optional<int> nights,
               std::optional<int> best, const plan::Limits& limits, bool csv,
               const std::optional<std::string>& ics, const std::optional<std::string>& chart,
               const std::optional<std::string>& page, std::optional<QPageSize::PageSizeId> paper,
               std::ostream& out, std::ostream& err, const std::function<void()>& start_toolkit) {
  plan::SeasonRequest request;
  request.place = night.place;
  request.altitude_metres = night.altitude_metres;
  request.bodies = night.bodies;
  request.keep_runs = night.keep_runs;
  if (season_year) {
    request.year = *season_year;
    request.month = 1;
    request.day = 1;
    request.nights = plan::NightsOfYear(*season_year);
  } else {
    if (from_text) {
      if (!ParseDate(*from_text, request.year, request.month, request.day)) {
        err << "quorvel-plan: invalid date '" << *from_text << "' (YYYY-MM-DD, a day of the calendar)\n";
        return kPlanUsage;
      }
    } else {
      plan::LocalDateOf(static_cast<plan::Instant>(std::time(nullptr)), request.place.zone, request.year,
                        request.month, request.day);
    }
    request.nights = *nights;
  }
  const plan::SeasonResult result = plan::PlanSeason(request);
  if (!result.season) {
    err << "quorvel-plan: " << result.error << '\n';
    return result.bad_input ? kPlanUsage : kPlanFailed;
  }
  const plan::Season& season = *result.season;
  const plan::SeasonPlan season_plan = plan::ApplySeasonLimits(season, limits);
  int code = kPlanOk;
  std::string reason;
  if (ics &&
      !WriteFile(*ics, plan::BestNightsIcs(season, season_plan, best.value_or(10), std::time(nullptr)),
                 reason)) {
    err << *ics << ": " << reason << '\n';
    code = kPlanFailed;
  }
  if (chart || page) start_toolkit();
  if (chart && !SaveSeasonChart(season, season_plan, kDefaultSeasonChartSize,
                                QString::fromStdString(*chart), reason)) {
    err << *chart << ": " << reason << '\n';
    code = kPlanFailed;
  }
  if (page && !SaveSeasonPage(season, season_plan, best.value_or(5), paper.value_or(LocalePaper()),
                              QString::fromStdString(*page), reason)) {
    err << *page << ": " << reason << '\n';
    code = kPlanFailed;
  }
  if (best) {
    if (csv) {
      out << plan::BestNightsCsv(season, season_plan, static_cast<std::size_t>(*best));
    } else {
      for (const std::string& line : plan::SeasonHeadLines(season, season_plan)) out << line << '\n';
      for (const std::string& note : season.notes) out << "Note: " << note << '\n';
      out << '\n' << plan::BestNightsText(season, season_plan, static_cast<std::size_t>(*best));
    }
  } else {
    out << (csv ? plan::SeasonCsv(season, season_plan) : plan::SeasonText(season, season_plan));
  }
  out.flush();
  if (!out) {
    err << "quorvel-plan: cannot write standard output\n";
    code = kPlanFailed;
  }
  return code;
}

}  // namespace

int PlanCommandMain(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err,
                    const std::function<void()>& start_toolkit) {
  auto usage = [&](const std::string& problem) {
    err << "quorvel-plan: " << problem << '\n'
        << kUsage << "Try 'quorvel-plan --help' for more information.\n";
    return kPlanUsage;
  };
  auto bad = [&](const std::string& problem) {
    err << "quorvel-plan: " << problem << '\n';
    return kPlanUsage;
  };
  std::optional<std::string> place_name, zone, targets, ics, chart, page, keep_runs, from_text;
  std::optional<int> season_year, nights, best;
  bool sorted = false;
  std::optional<double> longitude, latitude;
  double altitude = 0;
  std::optional<std::string> date_text;
  plan::Limits limits;
  plan::SortBy sort = plan::SortBy::kBegin;
  bool csv = false;
  std::optional<QPageSize::PageSizeId> paper;
  std::vector<std::string> body_texts;
  bool options_end = false;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    if (options_end || a.size() < 2 || a[0] != '-' || (a[1] >= '0' && a[1] <= '9')) {
      body_texts.push_back(a);
      continue;
    }
    if (a == "--") {
      options_end = true;
      continue;
    }
    if (a == "--help" || a == "--version") {
      out << (a == "--help" ? std::string(kHelp) : VersionText("quorvel-plan"));
      out.flush();
      if (out) return kPlanOk;
      err << "quorvel-plan: cannot write standard output\n";
      return kPlanFailed;
    }
    if (a == "--csv") {
      csv = true;
      continue;
    }
    const std::size_t eq = a.find('=');
    const std::string name = a.substr(0, eq);
    static const char* const kValued[] = {
        "--place", "--longitude",     "--latitude", "--zone", "--altitude", "--date",  "--min-altitude",
        "--dark",  "--moon-distance", "--targets",  "--sort", "--ics",      "--chart", "--page",
        "--paper", "--keep-runs",     "--season",   "--from", "--nights",   "--best"};
    if (std::find(std::begin(kValued), std::end(kValued), name) == std::end(kValued))
      return usage("unrecognized option '" + a + "'");
    std::string value;
    if (eq != std::string::npos) {
      value = a.substr(eq + 1);
    } else if (i + 1 < arguments.size()) {
      value = arguments[++i];
    } else {
      return usage("option '" + a + "' requires an argument");
    }
    auto number = [&](double low, double high, double& into) {
      const std::optional<double> v = Number(value);
      if (!v || *v < low || *v > high) return false;
      into = *v;
      return true;
    };
    double x = 0;
    if (name == "--place") {
      place_name = value;
    } else if (name == "--longitude") {
      if (!number(-180, 180, x))
        return bad("invalid longitude '" + value + "' (degrees, -180 to 180, east positive)");
      longitude = x;
    } else if (name == "--latitude") {
      if (!number(-90, 90, x))
        return bad("invalid latitude '" + value + "' (degrees, -90 to 90, north positive)");
      latitude = x;
    } else if (name == "--zone") {
      zone = value;
    } else if (name == "--altitude") {
      if (!number(-1000, 20000, altitude))
        return bad("invalid altitude '" + value + "' (metres, -1000 to 20000)");
    } else if (name == "--date") {
      date_text = value;
    } else if (name == "--min-altitude") {
      if (!number(-90, 90, limits.min_altitude))
        return bad("invalid minimum altitude '" + value + "' (degrees, -90 to 90)");
    } else if (name == "--dark") {
      const std::optional<plan::Darkness> dark = plan::DarknessFromName(value);
      if (!dark) return bad("invalid darkness '" + value + "' (civil, nautical, astronomical or any)");
      limits.dark = *dark;
    } else if (name == "--moon-distance") {
      if (!number(0, 180, limits.moon_distance))
        return bad("invalid Moon distance '" + value + "' (degrees, 0 to 180)");
    } else if (name == "--targets") {
      targets = value;
    } else if (name == "--sort") {
      const std::optional<plan::SortBy> by = plan::SortFromName(value);
      if (!by) return bad("invalid sort '" + value + "' (best, begin, hours or magnitude)");
      sort = *by;
      sorted = true;
    } else if (name == "--season") {
      if (!number(1, 9999, x) || x != std::floor(x))
        return bad("invalid season '" + value + "' (a year, YYYY)");
      season_year = static_cast<int>(x);
    } else if (name == "--from") {
      from_text = value;
    } else if (name == "--nights") {
      if (!number(1, plan::kMostSeasonNights, x) || x != std::floor(x))
        return bad("invalid number of nights '" + value + "' (1 to 366)");
      nights = static_cast<int>(x);
    } else if (name == "--best") {
      if (!number(1, 10000, x) || x != std::floor(x))
        return bad("invalid number of best nights '" + value + "' (1 or more)");
      best = static_cast<int>(x);
    } else if (name == "--ics") {
      ics = value;
    } else if (name == "--chart") {
      if (!EndsWith(value, ".png") && !EndsWith(value, ".svg") && !EndsWith(value, ".pdf"))
        return bad("the chart's name must end in .png, .svg or .pdf: '" + value + "'");
      chart = value;
    } else if (name == "--page") {
      if (!EndsWith(value, ".pdf")) return bad("the page's name must end in .pdf: '" + value + "'");
      page = value;
    } else if (name == "--paper") {
      if (value == "a4")
        paper = QPageSize::A4;
      else if (value == "letter")
        paper = QPageSize::Letter;
      else
        return bad("invalid paper '" + value + "' (a4 or letter)");
    } else {
      keep_runs = value;
    }
  }

  // The place: the gazetteer's, or the coordinates and the zone.
  plan::NightRequest request;
  if (place_name) {
    if (longitude || latitude || zone)
      return usage("--place goes alone, or --longitude, --latitude and --zone together");
    std::string why;
    const std::optional<Place> found = FindPlace(*place_name, &why);
    if (!found) return bad(why);
    request.place = *found;
  } else {
    if (!longitude || !latitude || !zone)
      return usage("the place: --place=NAME, or --longitude, --latitude and --zone");
    if (!IsKnownZone(*zone)) return bad("no time zone named \"" + *zone + "\"");
    request.place.latitude = *latitude;
    request.place.longitude = *longitude;
    request.place.zone = *zone;
  }
  request.altitude_metres = altitude;
  const bool season_mode = season_year || from_text || nights;
  if (season_mode) {
    if (season_year && (from_text || nights))
      return usage("--season goes alone, or --from with --nights");
    if (from_text && !nights) return usage("--from needs --nights");
    if (date_text)
      return usage("--date is for one night: a season takes --season, or --from and --nights");
    if (sorted) return usage("--sort is for one night's windows");
  } else if (best) {
    return usage("--best is for a season: --season, or --from and --nights");
  }
  if (date_text) {
    if (!ParseDate(*date_text, request.year, request.month, request.day))
      return bad("invalid date '" + *date_text + "' (YYYY-MM-DD, a day of the calendar)");
  } else {
    plan::LocalDateOf(static_cast<plan::Instant>(std::time(nullptr)), request.place.zone, request.year,
                      request.month, request.day);
  }
  for (const std::string& text : body_texts) {
    std::string why;
    const std::optional<plan::BodySpec> body = plan::ParseBody(text, &why);
    if (!body) return bad(why);
    request.bodies.push_back(*body);
  }
  if (targets) {
    std::string why;
    const std::optional<std::vector<plan::BodySpec>> list = plan::ReadTargetList(*targets, &why);
    if (!list) return bad(why);
    request.bodies.insert(request.bodies.end(), list->begin(), list->end());
  }
  if (keep_runs) request.keep_runs = *keep_runs;
  if (season_mode)
    return SeasonMain(request, season_year, from_text, nights, best, limits, csv, ics, chart, page,
                      paper, out, err, start_toolkit);
  if (request.bodies.empty()) return usage("no BODY (and no --targets)");

  const plan::NightResult result = plan::PlanNight(request);
  if (!result.night) {
    err << "quorvel-plan: " << result.error << '\n';
    return result.bad_input ? kPlanUsage : kPlanFailed;
  }
  const plan::Night& night = *result.night;
  const plan::NightPlan night_plan = plan::ApplyLimits(night, limits);

  int code = kPlanOk;
  std::string reason;
  if (ics && !WriteFile(*ics, plan::PlanIcs(night, night_plan, std::time(nullptr)), reason)) {
    err << *ics << ": " << reason << '\n';
    code = kPlanFailed;
  }
  if (chart || page) start_toolkit();
  if (chart && !SaveNightChart(night, night_plan, kDefaultNightChartSize, QString::fromStdString(*chart),
                               reason)) {
    err << *chart << ": " << reason << '\n';
    code = kPlanFailed;
  }
  if (page && !SaveNightPage(night, night_plan, sort, paper.value_or(LocalePaper()),
                             QString::fromStdString(*page), reason)) {
    err << *page << ": " << reason << '\n';
    code = kPlanFailed;
  }
  out << (csv ? plan::PlanCsv(night, night_plan) : plan::PlanText(night, night_plan, sort));
  out.flush();
  if (!out) {
    err << "quorvel-plan: cannot write standard output\n";
    code = kPlanFailed;
  }
  return code;
}

}  // namespace qv::plot
