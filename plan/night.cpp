// The night: its runs, made and read back into minute samples and events.
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>

#include "almanac/almanac.h"
#include "runtime/civil_calendar.h"
#include "places/time_zone.h"
#include "plan/plan.h"
#include "plan/runs.h"
#include "track/output_file.h"
#include "track/track.h"

namespace qv::plan {
namespace {

namespace fs = std::filesystem;

constexpr double kDay = 86400;

// UTC of a local wall-clock time by the zone's rule (for noon, never in a gap).
Instant LocalToUtc(int year, int month, int day, int seconds_of_day, const std::string& zone) {
  const Instant wall = static_cast<Instant>(*MidnightUtc(year, month, day)) + seconds_of_day;
  Instant t = wall;
  for (int i = 0; i < 3; ++i) {
    const std::optional<ZoneState> state = ZoneAt(zone, static_cast<UnixSeconds>(std::floor(t)));
    t = wall - (state ? state->offset_seconds : 0);
  }
  return t;
}

// "sirius", "m42", "05_35_17_3__05_23_28": a file name's part.
std::string FilePart(const std::string& name) {
  std::string part;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    part += std::isalnum(u) ? static_cast<char>(std::tolower(u)) : '_';
  }
  if (part.size() > 40) part.resize(40);
  return part;
}

double TrueElevationOf(const track::Sample& s) {
  return s.refraction.kind == track::FieldKind::kNumber ? s.elevation - s.refraction.value / 60
                                                        : s.elevation;
}

double SemiDiameterOf(const track::Sample& s) {
  if (s.diameter.kind != track::FieldKind::kNumber) return 0;
  const double per_degree = s.diameter_unit == "deg" ? 1 : s.diameter_unit == "arm" ? 60 : 3600;
  return s.diameter.value / per_degree / 2;
}

// The UTC of the start of a run file's time axis: local midnight of its
// first line's date, less the zone its stamps use.
Instant AxisOrigin(const OutputRunRecord& record) {
  const std::optional<UnixSeconds> midnight =
      MidnightUtc(record.first_year, record.first_month + 1, record.first_day);
  return static_cast<Instant>(midnight.value_or(0)) - record.zone_minutes * 60;
}

NightEvent FromEvent(const track::Event& e, Instant origin, std::size_t run) {
  NightEvent n;
  n.kind = e.kind;
  n.at = origin + e.minutes * 60;
  n.azimuth = e.azimuth;
  n.elevation = e.elevation;
  n.north = e.north;
  n.depth = e.depth;
  n.run = run;
  return n;
}

bool IsCrossingOrTransit(track::EventKind kind) {
  return kind != track::EventKind::kAlwaysUp && kind != track::EventKind::kNeverUp;
}

NightResult Refused(std::string why, bool bad_input) {
  NightResult result;
  result.error = std::move(why);
  result.bad_input = bad_input;
  return result;
}

// The folder of the runs: the user's (made when missing) or a private one.
std::optional<std::shared_ptr<RunFolder>> MakeFolder(const std::string& keep, std::string& why) {
  if (!keep.empty()) {
    std::error_code ec;
    fs::create_directories(keep, ec);
    if (ec || !fs::is_directory(keep, ec)) {
      why =
          "cannot make the folder " + keep + (ec ? ": " + ec.message() : std::string(": not a folder"));
      return std::nullopt;
    }
    return std::make_shared<RunFolder>(fs::absolute(keep).lexically_normal().string(), true);
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/quorvel-plan-XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (!mkdtemp(buffer.data())) {  // mode 0700
    why = "cannot make a private folder in " + std::string(tmp && *tmp ? tmp : "/tmp") + ": " +
          std::strerror(errno);
    return std::nullopt;
  }
  return std::make_shared<RunFolder>(std::string(buffer.data()), false);
}

// The tracks' minute samples and events from their runs' files.
std::optional<std::string> ReadTrack(Night& night, BodyTrack& track) {
  const std::size_t n = night.samples;
  track.elevation.assign(n, NAN);
  track.true_elevation.assign(n, NAN);
  track.azimuth.assign(n, NAN);
  track.semi_diameter.assign(n, 0);
  std::vector<track::OutputFile> files(track.runs.size());
  for (std::size_t r = 0; r < track.runs.size(); ++r) {
    BodyRun& run = track.runs[r];
    track::OutputFile& file = files[r];
    track::ReadError error;
    if (!track::ReadOutputFile(run.record.path, file, error))
      return run.record.path + ":" + std::to_string(error.line) + ": " + error.reason;
    if (file.samples.empty()) return run.record.path + ": no lines";
    const Instant origin = AxisOrigin(run.record);
    run.first_line = origin + file.samples.front().minutes * 60;
    for (const track::Sample& s : file.samples) {
      const double index = (origin + s.minutes * 60 - night.first_sample) / 60;
      const double whole = std::round(index);
      if (whole < 0 || whole >= static_cast<double>(n)) continue;
      if (std::fabs(index - whole) > 1e-6)
        return run.record.path + ":" + std::to_string(s.line) +
               ": the line is not on a whole minute of UTC";
      const std::size_t i = static_cast<std::size_t>(whole);
      track.elevation[i] = static_cast<float>(s.elevation);
      track.true_elevation[i] = static_cast<float>(TrueElevationOf(s));
      track.azimuth[i] = static_cast<float>(track::TrueAzimuth(run.record.option, s.direction));
      track.semi_diameter[i] = static_cast<float>(SemiDiameterOf(s));
    }
    for (const track::Event& e : track::FindEvents(file, run.record.option, run.record.kind).events)
      if (IsCrossingOrTransit(e.kind)) track.events.push_back(FromEvent(e, origin, r));
  }
  for (std::size_t i = 0; i < n; ++i)
    if (std::isnan(track.elevation[i]))
      return "the runs of " + track.spec.name + " do not cover the night";
  // Between two runs: the last line of one and the first of the next, on the
  // first one's axis, give the events of the minute between the files.
  for (std::size_t r = 0; r + 1 < track.runs.size(); ++r) {
    track::OutputFile seam;
    seam.latitude = files[r].latitude;
    seam.longitude = files[r].longitude;
    seam.samples = {files[r].samples.back(), files[r + 1].samples.front()};
    const Instant origin = AxisOrigin(track.runs[r].record);
    const Instant second = AxisOrigin(track.runs[r + 1].record) + seam.samples[1].minutes * 60;
    seam.samples[1].minutes = (second - origin) / 60;
    seam.samples[1].day_index = seam.samples[0].day_index;
    for (const track::Event& e :
         track::FindEvents(seam, track.runs[r].record.option, track.runs[r].record.kind).events)
      if (IsCrossingOrTransit(e.kind)) track.events.push_back(FromEvent(e, origin, r));
  }
  std::erase_if(track.events,
                [&](const NightEvent& e) { return e.at < night.begins || e.at > night.ends; });
  std::stable_sort(track.events.begin(), track.events.end(),
                   [](const NightEvent& a, const NightEvent& b) { return a.at < b.at; });
  return std::nullopt;
}

void Distances(const Night& night, BodyTrack& track) {
  const std::size_t n = night.samples;
  track.sun_distance.resize(n);
  track.moon_distance.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    track.sun_distance[i] = static_cast<float>(AngularDistance(
        track.azimuth[i], track.true_elevation[i], night.sun.azimuth[i], night.sun.true_elevation[i]));
    track.moon_distance[i] = static_cast<float>(AngularDistance(
        track.azimuth[i], track.true_elevation[i], night.moon.azimuth[i], night.moon.true_elevation[i]));
  }
}

std::optional<almanac::Body> EphemerisBody(const BodySpec& spec) {
  switch (spec.body.kind) {
    case FillBody::Kind::kSun: return almanac::Body::kSun;
    case FillBody::Kind::kMoon: return almanac::Body::kMoon;
    case FillBody::Kind::kPlanet: return spec.body.planet;
    default: return std::nullopt;
  }
}

std::optional<std::string> Phenomena(const Night& night, BodyTrack& track) {
  const std::optional<almanac::Body> body = EphemerisBody(track.spec);
  if (!body) return std::nullopt;
  const double span = 60.0 * static_cast<double>(night.samples - 1);
  const std::size_t points = static_cast<std::size_t>(std::ceil(span / kPhenomenaStep)) + 1;
  for (std::size_t k = 0; k < points; ++k) {
    const Instant t = night.first_sample + kPhenomenaStep * static_cast<double>(k);
    const almanac::PhenomenaResult p = almanac::BodyPhenomena(*body, t / kDay + 2440587.5);
    if (!p.phenomena) return track.spec.name + ": " + p.error;
    track.magnitude.push_back(static_cast<float>(p.phenomena->magnitude));
    track.illuminated.push_back(static_cast<float>(p.phenomena->illuminated_fraction));
  }
  return std::nullopt;
}

}  // namespace

RunFolder::~RunFolder() {
  if (keep_ || path_.empty()) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

NightResult PlanNight(const NightRequest& request) {
  const Place& place = request.place;
  if (!(std::fabs(place.latitude) <= 90))
    return Refused("latitude " + std::to_string(place.latitude) + " is beyond +-90 degrees", true);
  if (!(std::fabs(place.longitude) <= 180))
    return Refused("longitude " + std::to_string(place.longitude) + " is beyond +-180 degrees", true);
  if (!IsKnownZone(place.zone)) return Refused("no time zone named \"" + place.zone + "\"", true);
  if (!MidnightUtc(request.year, request.month, request.day)) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", request.year, request.month, request.day);
    return Refused(std::string("no date ") + text, true);
  }

  Night night;
  night.request = request;
  night.begins = LocalToUtc(request.year, request.month, request.day, 12 * 3600, place.zone);
  {
    int y = 0, m = 0, d = 0;
    CivilFromDays(DaysFromCivil(request.year, request.month) + request.day, y, m, d);
    night.ends = LocalToUtc(y, m, d, 12 * 3600, place.zone);
  }
  night.first_sample = std::ceil(night.begins / 60) * 60;
  night.samples = static_cast<std::size_t>(std::floor((night.ends - night.first_sample) / 60)) + 1;
  const Instant last_sample = night.SampleTime(static_cast<double>(night.samples - 1));

  // The UTC Dates whose runs (0h to 24h UTC) hold the night's minutes.
  struct RunDate {
    int year, month, day;
  };
  std::vector<RunDate> dates;
  for (long long d = static_cast<long long>(std::floor(night.first_sample / kDay));
       d <= static_cast<long long>(std::floor(last_sample / kDay)); ++d) {
    RunDate date{};
    CivilFromDays(d, date.year, date.month, date.day);
    dates.push_back(date);
  }

  // The tracks: the Sun and the Moon, then every body asked but those two.
  std::vector<BodySpec> specs;
  BodySpec sun, moon;
  sun.name = "sun";
  sun.body.kind = FillBody::Kind::kSun;
  moon.name = "moon";
  moon.body.kind = FillBody::Kind::kMoon;
  specs = {sun, moon};
  std::vector<std::size_t> asked;  // index into specs for each body asked
  for (const BodySpec& body : request.bodies) {
    if (body.is_sun()) {
      asked.push_back(0);
    } else if (body.is_moon()) {
      asked.push_back(1);
    } else {
      asked.push_back(specs.size());
      specs.push_back(body);
    }
  }

  std::string why;
  std::optional<std::shared_ptr<RunFolder>> folder = MakeFolder(request.keep_runs, why);
  if (!folder) return Refused(why, false);
  night.folder = *folder;

  std::vector<RunSetup> setups;
  for (std::size_t b = 0; b < specs.size(); ++b)
    for (const RunDate& date : dates) {
      RunSetup setup;
      setup.body = specs[b].body;
      setup.year = date.year;
      setup.month = date.month;
      setup.day = date.day;
      setup.place = place;
      setup.altitude_metres = request.altitude_metres;
      char name[96];
      std::snprintf(name, sizeof name, "%02zu-%s-%04d-%02d-%02d.txt", b, FilePart(specs[b].name).c_str(),
                    date.year, date.month, date.day);
      setup.output_file = (fs::path(night.folder->path()) / name).string();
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
      if (notes.insert(note).second) night.notes.push_back(note);
  }

  std::vector<BodyTrack> tracks(specs.size());
  for (std::size_t b = 0; b < specs.size(); ++b) {
    BodyTrack& track = tracks[b];
    track.spec = specs[b];
    for (std::size_t r = 0; r < dates.size(); ++r) {
      BodyRun run;
      run.record = outcomes[b * dates.size() + r].record;
      track.kind = run.record.kind;
      track.runs.push_back(std::move(run));
    }
    if (std::optional<std::string> error = ReadTrack(night, track)) return Refused(*error, false);
  }
  night.sun = tracks[0];
  night.moon = tracks[1];
  for (BodyTrack& track : tracks) {
    Distances(night, track);
    if (std::optional<std::string> error = Phenomena(night, track)) return Refused(*error, true);
  }
  night.sun = tracks[0];
  night.moon = tracks[1];
  for (std::size_t index : asked) {
    night.bodies.push_back(tracks[index]);
    night.bodies.back().spec = index < 2 ? request.bodies[night.bodies.size() - 1] : tracks[index].spec;
  }
  NightResult result;
  result.night = std::move(night);
  return result;
}

}  // namespace qv::plan
