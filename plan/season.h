// A season: many nights in a row from one place, each night as the night
// plan (plan/plan.h) defines it, from local noon of its date to local noon of
// the next day by the place's zone rule, for the Sun and the Moon always and
// for each body asked.
//
// How it is found.  As for one night, and with the same runs: for each body
// and each UTC Date the season touches, one output run of a 1-day interval
// at 1-minute steps (procedures/run_setup.h, RecordedOutputRun), made side by
// side in the worker processes of plan/runs.h.  A run covers 0h to 24h UTC of
// its Date, so most runs serve two nights: the evening of one and the
// morning of the next; each run is made once and read back once.  Every
// night is then laid out from its runs exactly as PlanNight lays out its
// own (plan/night_parts.h): a season's night is the Night PlanNight makes for
// that date, sample for sample, event for event, and ApplyLimits gives it
// Tonight's numbers.
//
// The step.  A coarser output step would make fewer lines, but the events of
// a run are found by linear interpolation between its lines, and near a
// grazing crossing (the Sun's last set before the midnight sun, the first
// rise after the polar night, a twilight level the Sun barely reaches) that
// moves an event by far more than 30 s.  Measured over 2027 against the
// 1-minute runs, for the Sun, the Moon, Jupiter, Vega and Sirius (every
// rise, set, upper-limb rise and set, transit and twilight; the test
// SeasonStep.* in tests/core/season_test.cpp, QUORVEL_SEASON_STEP_DAYS=365
// for the whole year), the worst difference:
//
//   step (min)        2       3       5       6      10      15      30
//   33.9 S Sydney   2.9 s   3.1 s   4.0 s   4.0 s   5.3 s   8.0 s  44.2 s
//   48.1 N Munich  12.0 s  15.0 s  14.3 s  18.0 s  33.3 s  53.1 s 203.9 s
//   69.6 N Tromso  54.3 s  60.0 s  97.3 s  84.8 s 358.5 s 700.0 s 660.0 s
//
// (at Tromso the 2-minute step moves 4 of the year's 2706 events of the Sun
// by more than 30 s: 15 January, 24 July, 26 November).  No step but the
// 1-minute one keeps every event within 30 s at every latitude, so the
// season's runs are 1-minute runs, the night plan's own.
//
// Not thread-safe: PlanSeason forks, as PlanNight does.  No toolkit here.
#pragma once

#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plan/plan.h"

namespace qv::plan {

inline constexpr int kSeasonStepMinutes = 1;
inline constexpr int kMostSeasonNights = 366;

struct SeasonRequest {
  Place place;
  double altitude_metres = 0;
  int year = 2000, month = 1, day = 1;  // the local date the first night begins on
  int nights = 1;                       // 1 .. kMostSeasonNights
  std::vector<BodySpec> bodies;
  int workers = 0;        // as NightRequest's
  std::string keep_runs;  // as NightRequest's
};

// The nights of a calendar year: 365, or 366 in a Gregorian leap year.
int NightsOfYear(int year);

// A change of the zone's offset inside the season.
struct ClockChange {
  Instant at = 0;
  std::size_t night = 0;                    // the night it falls in
  int offset_before = 0, offset_after = 0;  // seconds east of UTC
  std::string abbreviation_before, abbreviation_after;
};

struct Season {
  SeasonRequest request;
  // One a night, in order: each the Night PlanNight makes for its date with
  // the season's bodies (its folder the season's).
  std::vector<Night> nights;
  std::shared_ptr<RunFolder> folder;
  std::vector<std::string> notes;
  std::vector<ClockChange> clock_changes;
  Instant begins() const { return nights.front().begins; }
  Instant ends() const { return nights.back().ends; }
};

struct SeasonResult {
  std::optional<Season> season;
  std::string error;
  bool bad_input = false;  // as NightResult's
};

// Makes every run of the season and lays out its nights.  Refuses what
// PlanNight refuses for any of its nights, and a number of nights outside
// 1 .. kMostSeasonNights.
SeasonResult PlanSeason(const SeasonRequest& request);

// One body in one night: Tonight's rise, transit, set and windows, and the
// hours.
struct SeasonBody {
  BodyPlan plan;                   // plan.track points into the season's night
  std::string name;                // as asked; "sun" and "moon" when not asked
  double observable_hours = 0;     // all its windows
  std::vector<Interval> moonless;  // the parts of its windows with the Moon down
  double moonless_hours = 0;
};

struct SeasonNight {
  NightPlan plan;  // Tonight's plan of the night: the head, the bodies as asked
  // The rows: the Sun, the Moon, then every other body asked, in order.
  std::vector<SeasonBody> rows;
  std::vector<Interval> dark, dark_moonless;  // the Sun below the darkness limit; and the Moon down
  double dark_hours = 0, dark_moonless_hours = 0;
};

struct SeasonPlan {
  Limits limits;
  std::vector<SeasonNight> nights;
};

// Every night's numbers for these limits, from the kept samples alone.
SeasonPlan ApplySeasonLimits(const Season& season, const Limits& limits);

// The Moon's principal phases inside the season, from the illuminated
// fraction of its phenomena (sampled every kPhenomenaStep): new and full at
// its least and greatest, the quarters where it passes one half.
enum class MoonPhase { kNew, kFirstQuarter, kFull, kLastQuarter };
struct MoonPhaseAt {
  MoonPhase phase = MoonPhase::kNew;
  Instant at = 0;
  std::size_t night = 0;
};
std::vector<MoonPhaseAt> MoonPhases(const Season& season);
std::string_view MoonPhaseName(MoonPhase phase);  // "new moon", "first quarter", ...

// The best nights of one row (SeasonNight::rows index): the nights with some
// observable hours with the Moon down, the most first; ties (to the hundredth
// of an hour, as the table shows them) go to the darker night: more hours of
// darkness without the Moon, then a less illuminated Moon, then the earlier.
// At most `count`.
struct BestNight {
  std::size_t night = 0;
  std::size_t row = 0;
};
std::vector<BestNight> BestNights(const SeasonPlan& plan, std::size_t row, std::size_t count);

// "2027-03-14": the local date a night begins on.
std::string NightDate(const Night& night);

// The season as CSV (RFC 4180, CR LF): this header, one row a night and body
// (the rows of each night in order), local ISO 8601 times with the offset in
// force at each instant, empty where there is none.
inline constexpr const char* kSeasonCsvHeader =
    "night,body,sun_set,civil_end,nautical_end,astronomical_end,astronomical_begin,nautical_begin,"
    "civil_begin,sun_rise,moon_rise,moon_set,moon_illuminated_percent,rise,transit,"
    "transit_altitude_deg,set,observable_hours,dark_hours,dark_moonless_hours";
std::string SeasonCsv(const Season& season, const SeasonPlan& plan);

// The best nights as CSV: this header, one row a best night of each body
// asked but the Sun and the Moon (ranked per body), `count` at most each.
inline constexpr const char* kBestNightsCsvHeader =
    "body,rank,night,moonless_observable_hours,observable_hours,dark_moonless_hours,dark_hours,"
    "moon_illuminated_percent,first_begin,last_end,transit,transit_altitude_deg";
std::string BestNightsCsv(const Season& season, const SeasonPlan& plan, std::size_t count);

// The rows ranked by BestNightsCsv and the text: the bodies asked but the Sun
// and the Moon (whose hours with the Moon down say nothing).
std::vector<std::size_t> RankedRows(const SeasonPlan& plan);

// For a terminal: the head lines, the nights' Sun, twilights, Moon and
// darkness, then a table for each body.
std::string SeasonText(const Season& season, const SeasonPlan& plan);
// The best nights of each ranked body as tables.
std::string BestNightsText(const Season& season, const SeasonPlan& plan, std::size_t count);
// The head lines alone (place, the nights, the clock changes, the limits).
std::vector<std::string> SeasonHeadLines(const Season& season, const SeasonPlan& plan);

// The best nights as an iCalendar file: one VEVENT for each stretch of a best
// night's windows with the Moon down (as PlanIcs writes a window).
std::string BestNightsIcs(const Season& season, const SeasonPlan& plan, std::size_t count,
                          std::time_t stamp);

// What is up at an instant of a night: the sky (by the Sun's centre), the
// Moon, and every body asked above the horizon, observable or not.
enum class Sky { kDay, kCivil, kNautical, kAstronomical, kNight };
std::string_view SkyName(Sky sky);  // "day", "civil twilight", ..., "night"
// Day while the Sun's upper limb is above the horizon of the events, then by
// its centre: above -6, -12, -18 degrees, below.
Sky SkyOf(double sun_true_elevation, double sun_semi_diameter);
struct BodyUp {
  std::string name;
  double elevation = 0;  // degrees, refracted
  bool observable = false;
};
struct UpAt {
  Instant at = 0;
  Sky sky = Sky::kDay;
  bool moon_up = false;  // its upper limb above the horizon of the events
  double moon_illuminated_percent = 0;
  std::vector<BodyUp> bodies;  // the rows above the horizon (the Sun and the Moon too)
};
// Nothing outside the night.
std::optional<UpAt> WhatIsUp(const Night& night, const SeasonNight& plan, Instant at);

}  // namespace qv::plan
