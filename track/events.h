// What an observer asks of an output file first: when the body rises, how
// high it culminates, when it sets and where on the horizon; for the Sun
// also the twilights.  Found from the file's lines alone, in time order
// across the file's days.
//
// Rise and set: the elevation of the centre crossing the horizon, at the
// time found by linear interpolation between the two lines around it.  A
// file written with refraction holds refracted elevations, and the horizon
// is elevation 0.  A file written without refraction holds true elevations;
// there the horizon is the true elevation whose refracted value is 0, that
// is -A[0] = -0.5894 degrees (the program's own horizon refraction, 35.37
// arc minutes), so that both kinds of file give the same events.
//
// Upper limb (Sun and Moon, as almanacs give rise and set): the elevation
// plus half the apparent diameter crossing the same horizon.
//
// Upper transit: the direction crossing the meridian (south or north) while
// the body moves from the eastern half of the sky to the western, linearly
// interpolated in the direction between the two lines around it; the
// elevation there is interpolated the same way.  The lower transit (west to
// east, below the pole) is not an event of the table.
//
// Twilight (the Sun only): the centre at -6, -12 and -18 degrees, civil,
// nautical and astronomical; rising through the level begins it (morning),
// falling ends it (evening).
//
// A local day of the file without a rise or set of the centre says "always
// up" or "never up" for the part of that day the file covers.
//
// Plain C++: no toolkit.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "astro/target_kind.h"
#include "track/file_kind.h"
#include "track/output_file.h"
#include "track/track.h"

namespace qv::track {

// The program's horizon refraction A[0] in degrees: 0.010287738 radians
// turned into degrees with the program's pi (3.14159), as start-up does.
inline constexpr double kHorizonRefraction = 0.58944446;

// "moon", "sun", "planet", "star": the target kinds by their command-line
// names; an unknown kind (the Sun or the Moon, not told apart) is "sun or moon".
std::optional<TargetKind> BodyFromName(std::string_view name);
std::string_view BodyName(std::optional<TargetKind> body);

enum class EventKind {
  kRise,
  kSet,
  kLimbRise,  // upper limb
  kLimbSet,
  kTransit,
  kTwilightBegins,  // `depth` 6, 12 or 18
  kTwilightEnds,
  kAlwaysUp,  // a local day without a rise or set of the centre
  kNeverUp,
};

struct Event {
  EventKind kind = EventKind::kRise;
  double minutes = 0;  // on the file's local time axis (for a day: its first line)
  int day_index = 0;   // local days after the first line's date
  int month = 0;       // the local date, as the file stamps it
  int day = 0;
  double last_minutes = 0;  // kAlwaysUp, kNeverUp: the day's last line
  double azimuth = 0;       // true azimuth, degrees (rise, set, transit)
  double elevation = 0;     // degrees (transit; the level for a twilight)
  bool north = false;       // kTransit: on the meridian north of the zenith
  int depth = 0;            // twilight: 6, 12 or 18
  std::size_t before = 0;   // index of the line before the event
};

struct EventTable {
  bool zenithal = true;  // false: an "Equatorial" file, no events
  CoordinateOption frame = CoordinateOption::kZenithSouth;
  bool frame_given = true;         // false: as the file shows it (KindOfFile)
  std::string frame_reason;        // then: FileKind::evidence
  std::optional<TargetKind> body;  // as given, else as the file shows it
  bool body_given = false;
  std::string body_reason;    // when not given: FileKind::body_reason
  bool refracted = false;     // the file's elevations carry refraction
  double horizon = 0;         // the centre's elevation at rise and set, degrees
  int first_month = 0;        // of the file's first line (a later, smaller month is the next year)
  std::vector<Event> events;  // in time order
};

// The events of a file of `frame`.  `body` as the run's target kind when it
// is known; without it the body the file shows (KindOfFile), or none (the
// Sun or the Moon, not told apart: the upper limb but no twilight).
EventTable FindEvents(const OutputFile& file, CoordinateOption frame,
                      std::optional<TargetKind> body = std::nullopt);
// The same with the frame, when it is not given, and the body, when it is
// not given, as `kind` (KindOfFile of the same file) found them; the notes
// say so.  Without `frame`, kind.option must be set.
EventTable FindEvents(const OutputFile& file, const FileKind& kind,
                      std::optional<CoordinateOption> frame, std::optional<TargetKind> body);

// An event's cells as the table shows them: "Jan/10", "17:02:31", "rise",
// "112.4" (azimuth, empty when none), "54.32" (elevation, empty when none).
struct EventCells {
  std::string date, time, event, azimuth, elevation;
};
EventCells CellsOf(const Event& event);

// The lines that say how the events were found: the frame when the file
// showed it, the body, the horizon, or why there are none.
std::vector<std::string> EventNotes(const EventTable& table);

// The whole table as text for a terminal (notes as "# " lines, then a
// heading and one aligned line per event), and as CSV (RFC 4180, CR LF,
// a header line; the date in ISO 8601, with the year when `year` is given,
// else "--MM-DD").
std::string EventsText(const EventTable& table);
std::string EventsCsv(const EventTable& table, std::optional<int> year);

// A CSV cell (RFC 4180): quoted, its quotes doubled, when it holds a comma, a
// quote or a line end; as it is otherwise.
std::string CsvCell(const std::string& text);

// Seconds since local midnight as "17:02:31" (rounded to the second).
std::string ClockSeconds(double minutes);

}  // namespace qv::track
