// The season: its runs, one a body and UTC Date, made once and laid out into
// every night they touch; its numbers for a set of limits.
#include "plan/season.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>

#include "places/time_zone.h"
#include "plan/night_parts.h"
#include "plan/runs.h"
#include "procedures/moment_blocks.h"
#include "runtime/civil_calendar.h"

namespace qv::plan {
namespace {

namespace fs = std::filesystem;

constexpr double kDay = 86400;

SeasonResult Refused(std::string why, bool bad_input) {
  SeasonResult result;
  result.error = std::move(why);
  result.bad_input = bad_input;
  return result;
}

long long DayNumber(const RunDate& date) { return DaysFromCivil(date.year, date.month) + date.day - 1; }

std::vector<ClockChange> ClockChanges(const Season& season) {
  std::vector<ClockChange> changes;
  const std::string& zone = season.request.place.zone;
  UnixSeconds from = static_cast<UnixSeconds>(std::floor(season.begins()));
  std::size_t night = 0;
  while (true) {
    const std::optional<ZoneState> before = ZoneAt(zone, from);
    const std::optional<ZoneChange> change = NextOffsetChange(zone, from);
    if (!before || !change || static_cast<Instant>(change->at) > season.ends()) break;
    ClockChange c;
    c.at = static_cast<Instant>(change->at);
    while (night + 1 < season.nights.size() && season.nights[night].ends <= c.at) ++night;
    c.night = night;
    c.offset_before = before->offset_seconds;
    c.offset_after = change->after.offset_seconds;
    c.abbreviation_before = before->abbreviation;
    c.abbreviation_after = change->after.abbreviation;
    changes.push_back(std::move(c));
    from = change->at;
  }
  return changes;
}

}  // namespace

int NightsOfYear(int year) { return GregorianLeapYear(year) ? 366 : 365; }

SeasonResult PlanSeason(const SeasonRequest& request) {
  const Place& place = request.place;
  if (request.nights < 1 || request.nights > kMostSeasonNights)
    return Refused("a season has 1 to " + std::to_string(kMostSeasonNights) + " nights, not " +
                       std::to_string(request.nights),
                   true);
  if (std::optional<std::string> why = RefusedPlace(place)) return Refused(*why, true);
  if (!MidnightUtc(request.year, request.month, request.day)) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", request.year, request.month, request.day);
    return Refused(std::string("no date ") + text, true);
  }

  // The nights' frames, and the UTC Dates of all their runs.
  Season season;
  season.request = request;
  season.nights.resize(static_cast<std::size_t>(request.nights));
  const long long first_day = DaysFromCivil(request.year, request.month) + request.day - 1;
  std::vector<std::vector<RunDate>> night_dates(season.nights.size());
  std::set<long long> days;
  for (std::size_t i = 0; i < season.nights.size(); ++i) {
    Night& night = season.nights[i];
    NightRequest& r = night.request;
    r.place = place;
    r.altitude_metres = request.altitude_metres;
    CivilFromDays(first_day + static_cast<long long>(i), r.year, r.month, r.day);
    if (!MidnightUtc(r.year, r.month, r.day)) return Refused("no date past the calendar's years", true);
    r.bodies = request.bodies;
    r.workers = request.workers;
    r.keep_runs = request.keep_runs;
    FrameNight(night);
    night_dates[i] = RunDatesOf(night);
    for (const RunDate& date : night_dates[i]) days.insert(DayNumber(date));
  }
  std::vector<RunDate> dates;
  std::map<long long, std::size_t> date_index;
  for (long long d : days) {
    RunDate date;
    CivilFromDays(d, date.year, date.month, date.day);
    date_index[d] = dates.size();
    dates.push_back(date);
  }

  const TrackSpecs specs = TrackSpecsOf(request.bodies);
  std::string why;
  std::optional<std::shared_ptr<RunFolder>> folder = MakeRunFolder(request.keep_runs, why);
  if (!folder) return Refused(why, false);
  season.folder = *folder;

  std::vector<RunSetup> setups;
  for (std::size_t b = 0; b < specs.specs.size(); ++b)
    for (const RunDate& date : dates) {
      RunSetup setup =
          RunSetupOf(specs.specs[b], b, date, place, request.altitude_metres, season.folder->path());
      std::error_code ec;
      if (fs::exists(fs::symlink_status(setup.output_file, ec)))
        return Refused(setup.output_file + " exists: the runs never write over a file", true);
      setups.push_back(std::move(setup));
    }
  const std::vector<RunOutcome> outcomes = RunAll(setups, request.workers);

  std::set<std::string> notes;
  for (const RunOutcome& outcome : outcomes) {
    if (!outcome.ok) return Refused(outcome.error, outcome.bad_input);
    for (const std::string& note : outcome.notes)
      if (notes.insert(note).second) season.notes.push_back(note);
  }

  // The nights, laid out from their runs as PlanNight lays out its own, in
  // worker processes too: a job is a stretch of nights, and reads each run
  // it needs once.
  const std::size_t nights = season.nights.size();
  const std::size_t processors = request.workers > 0 ? static_cast<std::size_t>(request.workers)
                                                     : static_cast<std::size_t>(UsableProcessors());
  const std::size_t stretch = std::max<std::size_t>(1, (nights + 3 * processors - 1) / (3 * processors));
  const std::size_t jobs = (nights + stretch - 1) / stretch;
  auto job = [&](std::size_t j) {
    std::string bytes;
    std::map<std::size_t, std::vector<RunRead>> read;  // by date index, a run each body
    for (std::size_t i = j * stretch; i < std::min(nights, (j + 1) * stretch); ++i) {
      Night& night = season.nights[i];
      std::vector<std::vector<const RunRead*>> runs(specs.specs.size());
      std::optional<std::string> error;
      const std::size_t first = date_index[DayNumber(night_dates[i].front())];
      std::erase_if(read, [&](const auto& entry) { return entry.first < first; });
      for (const RunDate& date : night_dates[i]) {
        const std::size_t d = date_index[DayNumber(date)];
        std::vector<RunRead>& reads = read[d];
        if (reads.empty()) {
          reads.resize(specs.specs.size());
          for (std::size_t b = 0; b < specs.specs.size() && !error; ++b)
            error = ReadRun(outcomes[b * dates.size() + d].record, reads[b]);
        }
        for (std::size_t b = 0; b < specs.specs.size(); ++b) runs[b].push_back(&reads[b]);
      }
      std::vector<BodyTrack> tracks;
      bool bad_input = false;
      if (!error) error = BuildTracks(night, specs, runs, tracks, bad_input);
      if (error) {
        bytes += bad_input ? '2' : '1';
        return bytes + *error;
      }
      const std::string encoded = EncodeTracks(tracks);
      bytes += '0' + std::to_string(encoded.size()) + '\n' + encoded;
    }
    return bytes;
  };
  const std::vector<WorkerResult> laid = InWorkers(jobs, request.workers, job);
  for (std::size_t j = 0; j < jobs; ++j) {
    if (!laid[j].done) return Refused(laid[j].error, false);
    const std::string& bytes = laid[j].bytes;
    std::size_t at = 0;
    for (std::size_t i = j * stretch; i < std::min(nights, (j + 1) * stretch); ++i) {
      Night& night = season.nights[i];
      if (at < bytes.size() && bytes[at] != '0') return Refused(bytes.substr(at + 1), bytes[at] == '2');
      const std::size_t end = bytes.find('\n', at);
      if (at >= bytes.size() || end == std::string::npos)
        return Refused("the worker process ended before it laid out all its nights", false);
      const std::size_t size = std::stoul(bytes.substr(at + 1, end - at - 1));
      std::vector<BodyTrack> tracks(specs.specs.size());
      for (std::size_t b = 0; b < tracks.size(); ++b) tracks[b].asked = specs.specs[b];
      if (end + 1 + size > bytes.size() ||
          !DecodeTracks(std::string_view(bytes).substr(end + 1, size), tracks))
        return Refused("the worker process ended before it laid out all its nights", false);
      at = end + 1 + size;
      for (std::size_t b = 0; b < tracks.size(); ++b)
        for (std::size_t r = 0; r < tracks[b].runs.size(); ++r)
          tracks[b].runs[r].record =
              outcomes[b * dates.size() + date_index[DayNumber(night_dates[i][r])]].record;
      night.folder = season.folder;
      std::set<std::string> night_notes;
      for (std::size_t b = 0; b < specs.specs.size(); ++b)
        for (const RunDate& date : night_dates[i])
          for (const std::string& note : outcomes[b * dates.size() + date_index[DayNumber(date)]].notes)
            if (night_notes.insert(note).second) night.notes.push_back(note);
      PlaceTracks(night, specs, tracks);
    }
  }
  season.clock_changes = ClockChanges(season);
  SeasonResult result;
  result.season = std::move(season);
  return result;
}

SeasonPlan ApplySeasonLimits(const Season& season, const Limits& limits) {
  SeasonPlan plan;
  plan.limits = limits;
  plan.nights.reserve(season.nights.size());
  for (const Night& night : season.nights) {
    SeasonNight n;
    n.plan = ApplyLimits(night, limits);
    const std::vector<Interval> moon_down = MoonDownIntervals(night);
    n.dark = DarkIntervals(night, limits.dark);
    n.dark_moonless = IntersectIntervals(n.dark, moon_down);
    n.dark_hours = TotalHours(n.dark);
    n.dark_moonless_hours = TotalHours(n.dark_moonless);
    auto row = [&](const BodyPlan& body, std::string name) {
      SeasonBody r;
      r.plan = body;
      r.name = std::move(name);
      std::vector<Interval> windows;
      for (const Window& w : body.windows) windows.push_back({w.begins, w.ends});
      r.observable_hours = TotalHours(windows);
      r.moonless = IntersectIntervals(windows, moon_down);
      r.moonless_hours = TotalHours(r.moonless);
      return r;
    };
    // The Sun and the Moon as asked (their names), else their own tracks.
    const BodyPlan* sun = nullptr;
    const BodyPlan* moon = nullptr;
    for (const BodyPlan& body : n.plan.bodies) {
      if (!sun && body.track->asked.is_sun()) sun = &body;
      if (!moon && body.track->asked.is_moon()) moon = &body;
    }
    n.rows.push_back(sun ? row(*sun, sun->track->asked.name)
                         : row(PlanBody(night, night.sun, limits), "sun"));
    n.rows.push_back(moon ? row(*moon, moon->track->asked.name)
                          : row(PlanBody(night, night.moon, limits), "moon"));
    for (const BodyPlan& body : n.plan.bodies)
      if (!body.track->asked.is_sun() && !body.track->asked.is_moon())
        n.rows.push_back(row(body, body.track->asked.name));
    plan.nights.push_back(std::move(n));
  }
  return plan;
}

std::string_view MoonPhaseName(MoonPhase phase) {
  switch (phase) {
    case MoonPhase::kNew: return "new moon";
    case MoonPhase::kFirstQuarter: return "first quarter";
    case MoonPhase::kFull: return "full moon";
    case MoonPhase::kLastQuarter: return "last quarter";
  }
  return "new moon";
}

std::vector<MoonPhaseAt> MoonPhases(const Season& season) {
  // The illuminated fraction through the season: each night's points up to
  // the next night's first (the nights follow one another without a gap).
  std::vector<Instant> t;
  std::vector<double> f;
  for (std::size_t i = 0; i < season.nights.size(); ++i) {
    const Night& night = season.nights[i];
    const Instant next =
        i + 1 < season.nights.size() ? season.nights[i + 1].first_sample : night.ends + kPhenomenaStep;
    for (std::size_t k = 0; k < night.moon.illuminated.size(); ++k) {
      const Instant at = night.first_sample + kPhenomenaStep * static_cast<double>(k);
      if (at >= next || (!t.empty() && at <= t.back())) continue;
      t.push_back(at);
      f.push_back(night.moon.illuminated[k]);
    }
  }
  std::vector<MoonPhaseAt> phases;
  auto add = [&](MoonPhase phase, Instant at) {
    if (at < season.begins() || at > season.ends()) return;
    std::size_t night = 0;
    while (night + 1 < season.nights.size() && season.nights[night].ends <= at) ++night;
    phases.push_back({phase, at, night});
  };
  for (std::size_t k = 1; k + 1 < t.size(); ++k) {
    const double a = f[k - 1], b = f[k], c = f[k + 1];
    const bool least = b < a && b <= c, most = b > a && b >= c;
    if (least || most) {
      // The vertex of the parabola through the three points.
      const double curve = a - 2 * b + c;
      const double shift = curve != 0 ? std::clamp(0.5 * (a - c) / curve, -1.0, 1.0) : 0;
      add(least ? MoonPhase::kNew : MoonPhase::kFull, t[k] + shift * (t[k + 1] - t[k]));
    }
  }
  for (std::size_t k = 0; k + 1 < t.size(); ++k) {
    const double a = f[k] - 0.5, b = f[k + 1] - 0.5;
    if ((a < 0) == (b < 0)) continue;
    const double at = t[k] + (t[k + 1] - t[k]) * a / (a - b);
    add(b > a ? MoonPhase::kFirstQuarter : MoonPhase::kLastQuarter, at);
  }
  std::stable_sort(phases.begin(), phases.end(),
                   [](const MoonPhaseAt& x, const MoonPhaseAt& y) { return x.at < y.at; });
  return phases;
}

std::vector<std::size_t> RankedRows(const SeasonPlan& plan) {
  std::vector<std::size_t> rows;
  if (plan.nights.empty()) return rows;
  for (std::size_t r = 2; r < plan.nights.front().rows.size(); ++r) rows.push_back(r);
  return rows;
}

std::vector<BestNight> BestNights(const SeasonPlan& plan, std::size_t row, std::size_t count) {
  std::vector<BestNight> best;
  for (std::size_t i = 0; i < plan.nights.size(); ++i)
    if (row < plan.nights[i].rows.size() && plan.nights[i].rows[row].moonless_hours > 0)
      best.push_back({i, row});
  auto hundredths = [](double hours) { return std::llround(hours * 100); };
  std::stable_sort(best.begin(), best.end(), [&](const BestNight& a, const BestNight& b) {
    const SeasonNight& x = plan.nights[a.night];
    const SeasonNight& y = plan.nights[b.night];
    const long long hx = hundredths(x.rows[row].moonless_hours),
                    hy = hundredths(y.rows[row].moonless_hours);
    if (hx != hy) return hx > hy;
    const long long dx = hundredths(x.dark_moonless_hours), dy = hundredths(y.dark_moonless_hours);
    if (dx != dy) return dx > dy;
    return x.plan.head.moon_illuminated_percent < y.plan.head.moon_illuminated_percent;
  });
  if (best.size() > count) best.resize(count);
  return best;
}

std::string_view SkyName(Sky sky) {
  switch (sky) {
    case Sky::kDay: return "day";
    case Sky::kCivil: return "civil twilight";
    case Sky::kNautical: return "nautical twilight";
    case Sky::kAstronomical: return "astronomical twilight";
    case Sky::kNight: return "night";
  }
  return "day";
}

Sky SkyOf(double sun, double semi_diameter) {
  if (sun + semi_diameter > -track::kHorizonRefraction) return Sky::kDay;
  if (sun > -6) return Sky::kCivil;
  if (sun > -12) return Sky::kNautical;
  if (sun > -18) return Sky::kAstronomical;
  return Sky::kNight;
}

std::optional<UpAt> WhatIsUp(const Night& night, const SeasonNight& plan, Instant at) {
  if (at < night.begins || at > night.ends || night.samples < 2) return std::nullopt;
  const double index =
      std::clamp((at - night.first_sample) / 60, 0.0, static_cast<double>(night.samples - 1));
  auto value = [&](const std::vector<float>& v) {
    const std::size_t i = std::min(static_cast<std::size_t>(index), v.size() - 2);
    const double f = index - static_cast<double>(i);
    return v[i] + f * (v[i + 1] - v[i]);
  };
  UpAt up;
  up.at = at;
  // The Sun's centre; day while its upper limb is above the horizon of the events.
  up.sky = SkyOf(value(night.sun.true_elevation), value(night.sun.semi_diameter));
  up.moon_up =
      value(night.moon.true_elevation) + value(night.moon.semi_diameter) > -track::kHorizonRefraction;
  if (!night.moon.illuminated.empty()) {
    const double k = std::clamp((at - night.first_sample) / kPhenomenaStep, 0.0,
                                static_cast<double>(night.moon.illuminated.size() - 1));
    const std::size_t i = std::min(static_cast<std::size_t>(k), night.moon.illuminated.size() - 1);
    const double next = i + 1 < night.moon.illuminated.size() ? night.moon.illuminated[i + 1]
                                                              : night.moon.illuminated[i];
    up.moon_illuminated_percent =
        100 *
        (night.moon.illuminated[i] + (k - static_cast<double>(i)) * (next - night.moon.illuminated[i]));
  }
  for (const SeasonBody& row : plan.rows) {
    const double elevation = value(row.plan.track->elevation);
    if (elevation <= 0) continue;
    BodyUp body;
    body.name = row.name;
    body.elevation = elevation;
    for (const Window& w : row.plan.windows)
      body.observable = body.observable || (at >= w.begins && at <= w.ends);
    up.bodies.push_back(std::move(body));
  }
  return up;
}

}  // namespace qv::plan
