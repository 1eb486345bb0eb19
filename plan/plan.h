// A night's plan: every body asked for, seen from one place from local noon
// of a date to local noon of the next day: its rise, transit and set, and the
// windows in which it stands high enough while the sky is dark enough and the
// Moon far enough.
//
// How it is found.  Nothing here computes a position or an event of its own:
// each body's numbers are those its own Sky Track shows.  For each body and
// each UTC Date the night touches, the form is set as a user sets it
// (procedures/run_setup.h: the target kind, the Date, the rows filled from the
// ephemeris, the place of view, 1-minute steps, Zenithal(South=0deg),
// refraction and parallax on, h = 1) and "Output" is pressed
// (RecordedOutputRun); the file is read back (track/output_file.h) and its
// events are FindEvents' (track/events.h).  The Sun's and the Moon's runs are
// always made: they give the darkness and the Moon's distance minute by
// minute.  The runs are independent and are made side by side in child
// processes, one for each processor the process may use; each file is byte
// for byte what a run in this process writes.
//
// Time.  Instants are seconds since 1970-01-01 0h UTC (double: an event falls
// between two lines).  A run's file keeps one offset, the zone as its stamps
// use it (the run record's zone_minutes): a line's stamp less that offset is
// its UTC; what is shown is local time by the place's zone rule at that
// instant (ZoneAt), so a night in which the clock changes shows each time
// with the offset then in force.
//
// Limits.  A window is where, under linear interpolation between two
// minutes, the body's refracted elevation (as its file writes it) is at
// least the minimum altitude, the Sun's centre (true elevation) is below the
// darkness limit, and the Moon's upper limb is below the horizon or the Moon
// is at least the given distance away (topocentric, from the two bodies'
// azimuths and true elevations at the same minute).  Changing a limit needs
// no new run: ApplyLimits works on the minute samples a Night keeps.
//
// Not thread-safe: PlanNight forks; call it where no other thread of the
// process holds a lock the runs take (the command calls it before it starts
// its toolkit).  No toolkit here.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "astro/target_kind.h"
#include "places/gazetteer.h"
#include "plan/bodies.h"
#include "procedures/run_record.h"
#include "track/events.h"

namespace qv::plan {

// Seconds since 1970-01-01 0h UTC.
using Instant = double;

struct NightRequest {
  // The place of view: longitude (east +), latitude (north +), its IANA zone,
  // and its title (the runs' comment).
  Place place;
  double altitude_metres = 0;
  int year = 2000, month = 1, day = 1;  // the local date whose noon begins the night
  std::vector<BodySpec> bodies;
  // Processes for the runs: 0, as many as the processors the process may
  // use; 1, every run in this process (no child).
  int workers = 0;
  // A folder to keep the runs' files in (created when missing; a file of the
  // same name there is never written over: the plan is refused).  Empty: a
  // private folder (mode 0700) that goes with the Night.
  std::string keep_runs;
};

// One output run of a body, as its record tells it.
struct BodyRun {
  OutputRunRecord record;
  Instant first_line = 0;  // the UTC instant of its first line
};

// An event of a body's runs, at its UTC instant.
struct NightEvent {
  track::EventKind kind = track::EventKind::kRise;
  Instant at = 0;
  double azimuth = 0;    // true, degrees (rise, set, transit, twilight)
  double elevation = 0;  // degrees (transit; the level of a twilight)
  bool north = false;    // a transit north of the zenith
  int depth = 0;         // twilight: 6, 12 or 18
  std::size_t run = 0;   // the run (index into BodyTrack::runs) whose lines it lies between
};

// A body through the night, minute by minute: sample i is the instant
// Night::first_sample + 60 i.
struct BodyTrack {
  BodySpec asked;
  TargetKind kind = TargetKind::kMoon;
  std::vector<BodyRun> runs;          // one a UTC Date, in order
  std::vector<NightEvent> events;     // inside the night, in time order
  std::vector<float> elevation;       // degrees, refracted (as the file writes it)
  std::vector<float> true_elevation;  // degrees, the refraction taken off
  std::vector<float> azimuth;         // true, degrees (north 0, east 90)
  std::vector<float> semi_diameter;   // degrees; 0 for a star
  std::vector<float> sun_distance;    // degrees, topocentric, from the Sun's centre
  std::vector<float> moon_distance;   // degrees, topocentric, from the Moon's centre
  // The phenomena every kPhenomenaStep seconds from the first sample
  // (Sun, Moon, planets; empty for a star): for the best moment of a window.
  std::vector<float> magnitude;
  std::vector<float> illuminated;  // fraction 0 .. 1
};

inline constexpr double kPhenomenaStep = 1200;  // seconds

// The folder of the runs' files; a private one is removed with its last owner.
class RunFolder {
 public:
  RunFolder(std::string path, bool keep) : path_(std::move(path)), keep_(keep) {}
  ~RunFolder();
  RunFolder(const RunFolder&) = delete;
  RunFolder& operator=(const RunFolder&) = delete;
  const std::string& path() const { return path_; }
  bool kept() const { return keep_; }

 private:
  std::string path_;
  bool keep_;
};

struct Night {
  NightRequest request;
  Instant begins = 0, ends = 0;   // local noon of the date and of the next day
  Instant first_sample = 0;       // the first whole UTC minute at or after `begins`
  std::size_t samples = 0;        // minutes from first_sample up to `ends` (inclusive)
  std::vector<BodyTrack> bodies;  // as asked, in order
  BodyTrack sun, moon;            // always (also when asked: then also in `bodies`)
  std::shared_ptr<RunFolder> folder;
  std::vector<std::string> notes;  // told by the fills (the analytic ephemeris, ...)

  Instant SampleTime(double index) const { return first_sample + 60 * index; }
};

struct NightResult {
  std::optional<Night> night;
  std::string error;
  // The error is the input's (an unknown zone, a date the ephemeris or the
  // calendar refuses, a run file that exists), not the system's.
  bool bad_input = false;
};

// Makes every run of the night and reads them.  Refuses a place whose zone is
// unknown, a latitude beyond +-90, a date outside the ephemeris, a date the
// program's calendar and the Gregorian one disagree on.
NightResult PlanNight(const NightRequest& request);

// The three limits of a window.
enum class Darkness { kCivil, kNautical, kAstronomical, kAny };  // Sun below -6, -12, -18 deg; none
struct Limits {
  double min_altitude = 30;  // degrees, refracted
  Darkness dark = Darkness::kNautical;
  double moon_distance = 0;  // degrees; 0: no condition
};
std::optional<Darkness> DarknessFromName(std::string_view name);  // civil, nautical, astronomical, any
std::string_view DarknessName(Darkness dark);
// -6, -12, -18; nothing for kAny.
std::optional<double> DarknessDepth(Darkness dark);

// One observable window.
struct Window {
  Instant begins = 0, ends = 0;
  Instant best = 0;          // the highest elevation inside the window
  double best_altitude = 0;  // degrees, refracted
  double best_airmass = 0;   // Kasten and Young (1989) on the true elevation
  std::optional<double> magnitude;
  std::optional<double> illuminated_percent;  // the Moon and the planets
  std::optional<double> elongation;           // from the Sun, degrees; none for the Sun
  std::optional<double> moon_distance;        // degrees; none for the Moon
  double hours() const { return (ends - begins) / 3600; }
};

struct BodyPlan {
  const BodyTrack* track = nullptr;
  // The first of each inside the night: of the upper limb for the Sun and
  // the Moon, of the centre otherwise, as the events table finds them.
  std::optional<NightEvent> rise, transit, set;
  std::vector<Window> windows;
};

// The head of the night: the Sun's and the Moon's events of the upper limb,
// the twilights, and the Moon's phase at the middle of the night.
struct NightHead {
  std::optional<NightEvent> sunset, sunrise, moonrise, moonset;
  // Evening ends and morning begins of civil, nautical, astronomical twilight
  // (index 0, 1, 2): the Sun's centre at -6, -12, -18 degrees.
  std::optional<NightEvent> dusk[3], dawn[3];
  double moon_illuminated_percent = 0;
  std::string moon_phase;  // "waxing crescent", "full moon", ...
};

struct NightPlan {
  Limits limits;
  NightHead head;
  std::vector<BodyPlan> bodies;  // as asked, in order
};

// The windows and the rest for these limits, from the kept samples alone.
NightPlan ApplyLimits(const Night& night, const Limits& limits);

// One body's rise, transit, set and windows, as ApplyLimits finds them for
// each body asked; also for the night's own Sun and Moon tracks.
BodyPlan PlanBody(const Night& night, const BodyTrack& track, const Limits& limits);

// A stretch of the night, found between the samples by linear interpolation
// as the windows are.
struct Interval {
  Instant begins = 0, ends = 0;
  double hours() const { return (ends - begins) / 3600; }
};
// Where the Sun's centre (true elevation) is below the darkness limit; for
// kAny, where the Sun's upper limb is below the horizon of the events.
std::vector<Interval> DarkIntervals(const Night& night, Darkness dark);
// Where the Moon's upper limb is below the horizon of the events.
std::vector<Interval> MoonDownIntervals(const Night& night);
// The parts two sets of intervals (each in time order, disjoint) share.
std::vector<Interval> IntersectIntervals(const std::vector<Interval>& a, const std::vector<Interval>& b);
double TotalHours(const std::vector<Interval>& intervals);

// Airmass after Kasten, F. and Young, A. T. (1989), "Revised optical air mass
// tables and approximation formula", Applied Optics 28, 4735:
// X = 1 / (sin h + 0.50572 (h + 6.07995)^-1.6364), h the true elevation in
// degrees.
double Airmass(double true_elevation_degrees);

// The angle between two directions given by true azimuth and elevation, degrees.
double AngularDistance(double azimuth1, double elevation1, double azimuth2, double elevation2);

// An instant as local ISO 8601 time with the offset then in force, rounded to
// the second: "2027-03-14T21:05:12+01:00".
std::string LocalIsoText(Instant when, const std::string& zone);
// The same of an event, empty when there is none.
std::string LocalIsoText(const std::optional<NightEvent>& event, const std::string& zone);
// The clock alone: "21:05"; with the offset when `with_offset` ("21:05+01:00").
std::string LocalClockText(Instant when, const std::string& zone, bool with_offset);
// The local date of an instant by the zone's rule (month 1 .. 12).
void LocalDateOf(Instant when, const std::string& zone, int& year, int& month, int& day);
// Whether the zone's offset changes inside the night.
bool OffsetChangesInside(const Night& night);

// Rows of the table: one a window, and a body without a window in one row of
// its own.  In time order of the begin (bodies without a window last, as
// asked), or by `sort`.
enum class SortBy { kBegin, kBest, kHours, kMagnitude };
std::optional<SortBy> SortFromName(std::string_view name);  // begin, best, hours, magnitude
struct PlanRow {
  const BodyPlan* body = nullptr;
  const Window* window = nullptr;  // nullptr: no window
};
std::vector<PlanRow> Rows(const NightPlan& plan, SortBy sort);

// The CSV (RFC 4180, CR LF) with this header, rows in time order of begin:
// body,rise,rise_azimuth_deg,transit,transit_altitude_deg,set,set_azimuth_deg,
// window_begin,window_end,window_hours,best,best_altitude_deg,best_airmass,
// magnitude,illuminated_percent,elongation_deg,moon_distance_deg
std::string PlanCsv(const Night& night, const NightPlan& plan);
inline constexpr const char* kCsvHeader =
    "body,rise,rise_azimuth_deg,transit,transit_altitude_deg,set,set_azimuth_deg,window_begin,"
    "window_end,window_hours,best,best_altitude_deg,best_airmass,magnitude,illuminated_percent,"
    "elongation_deg,moon_distance_deg";

// The plan for a terminal: the head lines, then the table in `sort` order.
std::string PlanText(const Night& night, const NightPlan& plan, SortBy sort);
// The head lines alone (place, night, Sun, twilights, Moon, limits).
std::vector<std::string> HeadLines(const Night& night, const NightPlan& plan);

}  // namespace qv::plan
