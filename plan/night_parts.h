// The pieces the night plan (plan/night.cpp) and the season
// (plan/season.cpp) share: one output run's file read back onto the UTC time
// line (its lines' elevations and directions, and its events, FindEvents' on
// the file), a night's frame, a body's track laid out on the night's minutes
// from the runs that cover it, the distances and the phenomena.
//
// A run's stamps are local by the one offset of its record (zone_minutes):
// a line's UTC is local midnight of its first line's date less that offset,
// plus its minutes.  A run of a 1-day interval holds the lines from 0h UTC of
// its Date to one step before 24h; the step from its last line to the next
// Date's first line is a seam, whose events SeamEvents finds from those two
// lines alone, on the first run's axis.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "plan/plan.h"
#include "procedures/run_record.h"
#include "procedures/run_setup.h"
#include "track/output_file.h"

namespace qv::plan {

struct RunRead {
  OutputRunRecord record;
  Instant origin = 0;             // UTC of the file's time axis (minute 0)
  std::vector<Instant> at;        // the UTC of each line
  std::vector<std::size_t> line;  // its line number in the file
  std::vector<float> elevation;   // degrees, refracted (as the file writes it)
  std::vector<float> true_elevation;
  std::vector<float> azimuth;        // true, degrees
  std::vector<float> semi_diameter;  // degrees; 0 for a star
  // Rises, sets (centre and upper limb), transits and twilights of the file,
  // in its order (`run` is 0: the caller numbers its runs).
  std::vector<NightEvent> events;
  // The first and the last line as the reader gave them, and the file's place:
  // what a seam needs.
  track::Sample first, last;
  double latitude = 0, longitude = 0;
};

// Nothing, or why the file cannot be read ("PATH:LINE: reason").
std::optional<std::string> ReadRun(const OutputRunRecord& record, RunRead& run);

// The events between the last line of `a` and the first line of `b`, the run
// of the next Date (on a's axis; `run` is 0).
std::vector<NightEvent> SeamEvents(const RunRead& a, const RunRead& b);

// A night's frame from its request's date and place: `begins` and `ends`
// (local noon of the date and of the next day), the first sample (the first
// whole UTC minute at or after `begins`) and the number of samples.
void FrameNight(Night& night);

// The UTC Dates (year, month 1 .. 12, day) whose runs, 0h to 24h UTC, hold
// the night's samples, in order.
struct RunDate {
  int year = 0, month = 0, day = 0;
};
std::vector<RunDate> RunDatesOf(const Night& night);

// A body's samples and events inside the night from its runs, one a Date of
// RunDatesOf in order (track.runs gets their records).  Nothing, or why not.
std::optional<std::string> LayTrack(const Night& night, BodyTrack& track,
                                    const std::vector<const RunRead*>& runs);

// The topocentric distances of a track from the night's Sun and Moon, a
// sample each (the night's sun and moon tracks laid out first).
void Distances(const Night& night, BodyTrack& track);

// The phenomena every kPhenomenaStep seconds from the night's first sample
// (Sun, Moon, planets; nothing for a star).  Nothing, or why not.
std::optional<std::string> Phenomena(const Night& night, BodyTrack& track);

// Whether the events table lists it as a moment (not a day "always up" or
// "never up").
bool IsCrossingOrTransit(track::EventKind kind);

// The UTC of a local wall-clock time by the zone's rule (for noon, never in a
// gap).
Instant LocalToUtc(int year, int month, int day, int seconds_of_day, const std::string& zone);

// "sirius", "m42", "05_35_17_3__05_23_28": a body's name as part of a file name.
std::string FilePart(const std::string& name);

// The folder of the runs: the user's (made when missing) or a private one
// (mode 0700, removed with its last owner).  Nothing, with `why`, when it
// cannot be made.
std::optional<std::shared_ptr<RunFolder>> MakeRunFolder(const std::string& keep, std::string& why);

// Why a place cannot be planned for (a latitude beyond +-90, a longitude
// beyond +-180, an unknown zone), or nothing.
std::optional<std::string> RefusedPlace(const Place& place);

// The tracks a plan makes for the bodies asked: the Sun and the Moon first
// (always), then every body asked but those two; `asked` gives the index
// into `specs` of each body asked, in order.
struct TrackSpecs {
  std::vector<BodySpec> specs;
  std::vector<std::size_t> asked;
};
TrackSpecs TrackSpecsOf(const std::vector<BodySpec>& bodies);

// The run of specs[b] for one UTC Date, its file in `folder`:
// "02-jupiter-2027-03-14.txt".
RunSetup RunSetupOf(const BodySpec& asked, std::size_t b, const RunDate& date, const Place& place,
                    double altitude_metres, const std::string& folder);

// The night's tracks from their runs read back (runs[b]: the runs of
// specs.specs[b], one a Date of RunDatesOf(night) in order): night.sun,
// night.moon and night.bodies as asked (the Sun and the Moon under the
// names they were asked by).  Nothing, or why not; `bad_input` when the
// reason is the input's (a date outside the ephemeris' phenomena).
std::optional<std::string> AssembleNight(Night& night, const TrackSpecs& specs,
                                         const std::vector<std::vector<const RunRead*>>& runs,
                                         bool& bad_input);
// AssembleNight in its two halves: the tracks, one a asked, laid out with
// their distances and phenomena (night.sun and night.moon are set on the
// way); then the night's sun, moon and bodies from them.
std::optional<std::string> BuildTracks(Night& night, const TrackSpecs& specs,
                                       const std::vector<std::vector<const RunRead*>>& runs,
                                       std::vector<BodyTrack>& tracks, bool& bad_input);
void PlaceTracks(Night& night, const TrackSpecs& specs, const std::vector<BodyTrack>& tracks);

// Tracks as bytes from a worker process (the same program at both ends of
// the pipe) and back: the kind, the runs' first lines, the events, the
// samples and the phenomena.  The reader's tracks come with their specs;
// their runs' records are the reader's to set.  False when the bytes are cut.
std::string EncodeTracks(const std::vector<BodyTrack>& tracks);
bool DecodeTracks(std::string_view bytes, std::vector<BodyTrack>& tracks);

// Texts the plan's outputs share.
// "Munich, Bavaria, Germany (48.14 N, 11.58 E, 520 m)".
std::string PlaceText(const Place& place, double altitude_metres);
// "Limits: altitude at least 30.0 deg; Sun below -12 deg (nautical); Moon anywhere".
std::string LimitsLine(const Limits& limits);

}  // namespace qv::plan
