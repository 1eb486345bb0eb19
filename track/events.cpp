#include "track/events.h"
#include "runtime/fixed_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace qv::track {
namespace {

struct BodyNames {
  TargetKind body;
  std::string_view name;
};
constexpr BodyNames kBodies[] = {{TargetKind::kMoon, "moon"},
                                 {TargetKind::kSun, "sun"},
                                 {TargetKind::kPlanet, "planet"},
                                 {TargetKind::kFixedStar, "star"}};

// Half the apparent diameter in degrees; 0 when the line has none.
double SemiDiameter(const Sample& s) {
  if (s.diameter.kind != FieldKind::kNumber) return 0;
  const double per_degree = s.diameter_unit == "deg" ? 1 : s.diameter_unit == "arm" ? 60 : 3600;
  return s.diameter.value / per_degree / 2;
}

// The line's true elevation: the written one less the refraction the line
// says was added.
double TrueElevation(const Sample& s) {
  return s.refraction.kind == FieldKind::kNumber ? s.elevation - s.refraction.value / 60 : s.elevation;
}

// The local date of a time between lines a and b: a's unless the time has
// reached the midnight that b's date begins (the time as rounded to the
// second for the table, so that 23:59:59.7 shown as 0:00:00 is b's day).
void DateAt(const Sample& a, const Sample& b, double minutes, Event& event) {
  const bool later = b.day_index != a.day_index && minutes >= b.day_index * 1440.0;
  const Sample& s = later ? b : a;
  event.day_index = s.day_index;
  event.month = s.month;
  event.day = static_cast<int>(std::lround(s.day));
}

// Every crossing of `level` by value(sample), rising ones as `up`, falling
// ones as `down`; the time, azimuth and date at the crossing.
template <class Value>
void AddCrossings(const OutputFile& file, CoordinateOption frame, double level, Value value,
                  EventKind up, EventKind down, int depth, std::vector<Event>& events) {
  const std::vector<Sample>& samples = file.samples;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const Sample& a = samples[i - 1];
    const Sample& b = samples[i];
    const double va = value(a), vb = value(b);
    const bool above_a = va >= level, above_b = vb >= level;
    if (above_a == above_b) continue;
    const double f = (level - va) / (vb - va);
    Event event;
    event.kind = above_b ? up : down;
    event.minutes = a.minutes + f * (b.minutes - a.minutes);
    const double azimuth_a = TrueAzimuth(frame, a.direction);
    event.azimuth = FullCircle(azimuth_a + f * TurnBetween(azimuth_a, TrueAzimuth(frame, b.direction)));
    event.elevation = level;
    event.depth = depth;
    event.before = i - 1;
    DateAt(a, b, std::round(event.minutes * 60) / 60, event);  // the date of the time as shown
    events.push_back(event);
  }
}

// Upper transits: from the eastern half (true azimuth in (0, 180)) to the
// western ([180, 360) or 0), through the meridian that the shorter turn
// between the two lines crosses.
void AddTransits(const OutputFile& file, CoordinateOption frame, std::vector<Event>& events) {
  const std::vector<Sample>& samples = file.samples;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const Sample& a = samples[i - 1];
    const Sample& b = samples[i];
    const double azimuth_a = TrueAzimuth(frame, a.direction),
                 azimuth_b = TrueAzimuth(frame, b.direction);
    const bool east_a = azimuth_a > 0 && azimuth_a < 180;
    const bool east_b = azimuth_b > 0 && azimuth_b < 180;
    if (!east_a || east_b) continue;
    const double turn = TurnBetween(azimuth_a, azimuth_b);
    if (turn == 0) continue;
    // Moving westward the azimuth grows through south (180) or falls through
    // north (0).
    const bool north = turn < 0;
    const double to_meridian = north ? -azimuth_a : 180 - azimuth_a;
    const double f = std::clamp(to_meridian / turn, 0.0, 1.0);
    Event event;
    event.kind = EventKind::kTransit;
    event.minutes = a.minutes + f * (b.minutes - a.minutes);
    event.azimuth = north ? 0 : 180;
    event.elevation = a.elevation + f * (b.elevation - a.elevation);
    event.north = north;
    event.before = i - 1;
    DateAt(a, b, std::round(event.minutes * 60) / 60, event);  // the date of the time as shown
    events.push_back(event);
  }
}

// "always up" or "never up" for each local day without a rise or set.
void AddWholeDays(const OutputFile& file, double horizon, std::vector<Event>& events) {
  const std::vector<Sample>& samples = file.samples;
  std::size_t first = 0;
  while (first < samples.size()) {
    std::size_t last = first;
    while (last + 1 < samples.size() && samples[last + 1].day_index == samples[first].day_index) ++last;
    const int day = samples[first].day_index;
    const bool crossed = std::any_of(events.begin(), events.end(), [day](const Event& e) {
      return e.day_index == day && (e.kind == EventKind::kRise || e.kind == EventKind::kSet);
    });
    if (!crossed) {
      Event event;
      event.kind = TrueElevation(samples[first]) >= horizon ? EventKind::kAlwaysUp : EventKind::kNeverUp;
      event.minutes = samples[first].minutes;
      event.last_minutes = samples[last].minutes;
      event.day_index = day;
      event.month = samples[first].month;
      event.day = static_cast<int>(std::lround(samples[first].day));
      event.before = first;
      events.push_back(event);
    }
    first = last + 1;
  }
}

std::string EventName(const Event& e) {
  auto twilight = [](int depth) -> std::string {
    return depth == 6 ? "civil" : depth == 12 ? "nautical" : "astronomical";
  };
  switch (e.kind) {
    case EventKind::kRise: return "rise";
    case EventKind::kSet: return "set";
    case EventKind::kLimbRise: return "rise (upper limb)";
    case EventKind::kLimbSet: return "set (upper limb)";
    case EventKind::kTransit: return e.north ? "transit (north)" : "transit (south)";
    case EventKind::kTwilightBegins: return twilight(e.depth) + " twilight begins";
    case EventKind::kTwilightEnds: return twilight(e.depth) + " twilight ends";
    case EventKind::kAlwaysUp: return "always up";
    case EventKind::kNeverUp: return "never up";
  }
  return "";
}

}  // namespace

std::string CsvCell(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

std::optional<TargetKind> BodyFromName(std::string_view name) {
  for (const BodyNames& b : kBodies)
    if (b.name == name) return b.body;
  return std::nullopt;
}

std::string_view BodyName(std::optional<TargetKind> body) {
  for (const BodyNames& b : kBodies)
    if (b.body == body) return b.name;
  return "sun or moon";
}

EventTable FindEvents(const OutputFile& file, CoordinateOption frame, std::optional<TargetKind> body) {
  return FindEvents(file, body ? FileKind{} : KindOfFile(file), frame, body);
}

EventTable FindEvents(const OutputFile& file, const FileKind& kind,
                      std::optional<CoordinateOption> given, std::optional<TargetKind> body) {
  EventTable table;
  table.frame_given = given.has_value();
  const CoordinateOption frame = given ? *given : kind.option.value_or(CoordinateOption::kZenithSouth);
  table.frame = frame;
  if (!given) table.frame_reason = kind.evidence;
  table.body_given = body.has_value();
  table.body = body ? body : kind.body;
  if (!body) table.body_reason = kind.body_reason;
  table.zenithal = frame != CoordinateOption::kEquatorial;
  if (!table.zenithal || file.samples.empty()) return table;
  table.first_month = file.samples.front().month;
  table.refracted = std::any_of(file.samples.begin(), file.samples.end(),
                                [](const Sample& s) { return s.refraction.kind != FieldKind::kAbsent; });
  table.horizon = table.refracted ? 0 : -kHorizonRefraction;
  std::vector<Event>& events = table.events;
  // The written elevation of a refracted file has a step where the
  // refraction starts (true elevation -1.589 degrees) and a bend at the
  // horizon; the true elevation is smooth, and it is -A[0] exactly where the
  // refracted one is 0.  So the crossings are found in the true elevation.
  auto centre = [](const Sample& s) { return TrueElevation(s); };
  AddCrossings(file, frame, -kHorizonRefraction, centre, EventKind::kRise, EventKind::kSet, 0, events);
  const bool has_diameter = file.samples.front().diameter.kind == FieldKind::kNumber;
  if (has_diameter && (table.body == TargetKind::kSun || table.body == TargetKind::kMoon ||
                       table.body == std::nullopt)) {
    auto limb = [](const Sample& s) { return TrueElevation(s) + SemiDiameter(s); };
    AddCrossings(file, frame, -kHorizonRefraction, limb, EventKind::kLimbRise, EventKind::kLimbSet, 0,
                 events);
  }
  AddTransits(file, frame, events);
  if (table.body == TargetKind::kSun)
    for (int depth : {6, 12, 18})
      AddCrossings(file, frame, -depth, centre, EventKind::kTwilightBegins, EventKind::kTwilightEnds,
                   depth, events);
  AddWholeDays(file, -kHorizonRefraction, events);
  std::stable_sort(events.begin(), events.end(),
                   [](const Event& a, const Event& b) { return a.minutes < b.minutes; });
  return table;
}

std::string ClockSeconds(double minutes) {
  long s = std::lround(minutes * 60);
  s = ((s % 86400) + 86400) % 86400;
  char text[16];
  std::snprintf(text, sizeof text, "%2ld:%02ld:%02ld", s / 3600, s / 60 % 60, s % 60);
  return text;
}

EventCells CellsOf(const Event& e) {
  EventCells cells;
  cells.date = std::string(MonthName(e.month)) + "/" + std::to_string(e.day);
  cells.event = EventName(e);
  switch (e.kind) {
    case EventKind::kAlwaysUp:
    case EventKind::kNeverUp: {
      cells.time =
          ClockSeconds(e.minutes).substr(0, 5) + "-" + ClockSeconds(e.last_minutes).substr(0, 5);
      return cells;
    }
    case EventKind::kTransit:
      cells.time = ClockSeconds(e.minutes);
      cells.elevation = FixedText(e.elevation, 2);
      return cells;
    case EventKind::kTwilightBegins:
    case EventKind::kTwilightEnds:
      cells.time = ClockSeconds(e.minutes);
      cells.azimuth = FixedText(e.azimuth, 1);
      cells.elevation = FixedText(e.elevation, 0);
      return cells;
    default:
      cells.time = ClockSeconds(e.minutes);
      cells.azimuth = FixedText(e.azimuth, 1);
      return cells;
  }
}

std::vector<std::string> EventNotes(const EventTable& table) {
  std::vector<std::string> notes;
  if (!table.frame_given)
    notes.push_back("frame: " + std::string(FrameCaption(table.frame)) +
                    " (as the file shows it: " + table.frame_reason + "; --frame to set)");
  if (!table.zenithal) {
    notes.push_back("events need a zenithal file: an Equatorial file holds no elevations");
    return notes;
  }
  std::string body = "body: " + std::string(BodyName(table.body));
  if (!table.body_given)
    body += " (as the file shows it" + (table.body_reason.empty() ? "" : ": " + table.body_reason) +
            "; --body to set)";
  notes.push_back(body);
  notes.push_back(table.refracted
                      ? "rise and set: the file's refracted elevation of the centre through 0 deg"
                      : "rise and set: the file's true elevation of the centre through -0.589 deg "
                        "(the horizon refraction of 35.37', the file has none)");
  notes.push_back("local time of the file; azimuth true (north 0, east 90), degrees");
  return notes;
}

std::string EventsText(const EventTable& table) {
  std::string text;
  for (const std::string& note : EventNotes(table)) text += "# " + note + "\n";
  if (!table.zenithal) return text;
  char line[160];
  std::snprintf(line, sizeof line, "%-7s %-11s %-28s %7s %9s\n", "date", "time", "event", "azimuth",
                "elevation");
  text += line;
  for (const Event& e : table.events) {
    const EventCells c = CellsOf(e);
    std::snprintf(line, sizeof line, "%-7s %-11s %-28s %7s %9s\n", c.date.c_str(), c.time.c_str(),
                  c.event.c_str(), c.azimuth.c_str(), c.elevation.c_str());
    text += line;
  }
  return text;
}

std::string EventsCsv(const EventTable& table, std::optional<int> year) {
  std::string text = "date,time,event,azimuth_deg,elevation_deg\r\n";
  if (!table.zenithal || table.events.empty()) return text;
  const int first_month = table.first_month;
  for (const Event& e : table.events) {
    const EventCells c = CellsOf(e);
    char date[24];
    if (year)
      std::snprintf(date, sizeof date, "%04d-%02d-%02d", *year + (e.month < first_month ? 1 : 0),
                    e.month + 1, e.day);
    else
      std::snprintf(date, sizeof date, "--%02d-%02d", e.month + 1, e.day);
    std::string time = c.time;
    std::replace(time.begin(), time.end(), ' ', '0');
    text += std::string(date) + "," + CsvCell(time) + "," + CsvCell(c.event) + "," + c.azimuth + "," +
            c.elevation + "\r\n";
  }
  return text;
}

}  // namespace qv::track
