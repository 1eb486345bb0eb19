// The pieces of a night that the night plan and the season share.
#include "plan/night_parts.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <filesystem>

#include "almanac/almanac.h"
#include "places/time_zone.h"
#include "runtime/civil_calendar.h"
#include "track/events.h"
#include "track/track.h"

namespace qv::plan {
namespace {

namespace fs = std::filesystem;

constexpr double kDay = 86400;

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

NightEvent FromEvent(const track::Event& e, Instant origin) {
  NightEvent n;
  n.kind = e.kind;
  n.at = origin + e.minutes * 60;
  n.azimuth = e.azimuth;
  n.elevation = e.elevation;
  n.north = e.north;
  n.depth = e.depth;
  return n;
}

std::optional<almanac::Body> EphemerisBody(const BodySpec& asked) {
  switch (asked.body.kind) {
    case FillBody::Kind::kSun: return almanac::Body::kSun;
    case FillBody::Kind::kMoon: return almanac::Body::kMoon;
    case FillBody::Kind::kPlanet: return asked.body.planet;
    default: return std::nullopt;
  }
}

}  // namespace

bool IsCrossingOrTransit(track::EventKind kind) {
  return kind != track::EventKind::kAlwaysUp && kind != track::EventKind::kNeverUp;
}

Instant LocalToUtc(int year, int month, int day, int seconds_of_day, const std::string& zone) {
  const Instant wall = static_cast<Instant>(*MidnightUtc(year, month, day)) + seconds_of_day;
  Instant t = wall;
  for (int i = 0; i < 3; ++i) {
    const std::optional<ZoneState> state = ZoneAt(zone, static_cast<UnixSeconds>(std::floor(t)));
    t = wall - (state ? state->offset_seconds : 0);
  }
  return t;
}

std::string FilePart(const std::string& name) {
  std::string part;
  for (char c : name) {
    const unsigned char u = static_cast<unsigned char>(c);
    part += std::isalnum(u) ? static_cast<char>(std::tolower(u)) : '_';
  }
  if (part.size() > 40) part.resize(40);
  return part;
}

std::optional<std::shared_ptr<RunFolder>> MakeRunFolder(const std::string& keep, std::string& why) {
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

TrackSpecs TrackSpecsOf(const std::vector<BodySpec>& bodies) {
  TrackSpecs t;
  BodySpec sun, moon;
  sun.name = "sun";
  sun.body.kind = FillBody::Kind::kSun;
  moon.name = "moon";
  moon.body.kind = FillBody::Kind::kMoon;
  t.specs = {sun, moon};
  for (const BodySpec& body : bodies) {
    if (body.is_sun()) {
      t.asked.push_back(0);
    } else if (body.is_moon()) {
      t.asked.push_back(1);
    } else {
      t.asked.push_back(t.specs.size());
      t.specs.push_back(body);
    }
  }
  return t;
}

RunSetup RunSetupOf(const BodySpec& asked, std::size_t b, const RunDate& date, const Place& place,
                    double altitude_metres, const std::string& folder) {
  RunSetup setup;
  setup.body = asked.body;
  setup.year = date.year;
  setup.month = date.month;
  setup.day = date.day;
  setup.place = place;
  setup.altitude_metres = altitude_metres;
  char name[96];
  std::snprintf(name, sizeof name, "%02zu-%s-%04d-%02d-%02d.txt", b, FilePart(asked.name).c_str(),
                date.year, date.month, date.day);
  setup.output_file = (fs::path(folder) / name).string();
  return setup;
}

std::optional<std::string> ReadRun(const OutputRunRecord& record, RunRead& run) {
  run.record = record;
  track::OutputFile file;
  track::ReadError error;
  if (!track::ReadOutputFile(record.path, file, error))
    return record.path + ":" + std::to_string(error.line) + ": " + error.reason;
  if (file.samples.empty()) return record.path + ": no lines";
  run.origin = AxisOrigin(record);
  const std::size_t n = file.samples.size();
  run.at.resize(n);
  run.line.resize(n);
  run.elevation.resize(n);
  run.true_elevation.resize(n);
  run.azimuth.resize(n);
  run.semi_diameter.resize(n);
  for (std::size_t i = 0; i < n; ++i) {
    const track::Sample& s = file.samples[i];
    run.at[i] = run.origin + s.minutes * 60;
    run.line[i] = s.line;
    run.elevation[i] = static_cast<float>(s.elevation);
    run.true_elevation[i] = static_cast<float>(TrueElevationOf(s));
    run.azimuth[i] = static_cast<float>(track::TrueAzimuth(record.option, s.direction));
    run.semi_diameter[i] = static_cast<float>(SemiDiameterOf(s));
  }
  for (const track::Event& e : track::FindEvents(file, record.option, record.kind).events)
    if (IsCrossingOrTransit(e.kind)) run.events.push_back(FromEvent(e, run.origin));
  run.first = file.samples.front();
  run.last = file.samples.back();
  run.latitude = file.latitude;
  run.longitude = file.longitude;
  return std::nullopt;
}

std::vector<NightEvent> SeamEvents(const RunRead& a, const RunRead& b) {
  track::OutputFile seam;
  seam.latitude = a.latitude;
  seam.longitude = a.longitude;
  seam.samples = {a.last, b.first};
  seam.samples[1].minutes = (b.origin + b.first.minutes * 60 - a.origin) / 60;
  seam.samples[1].day_index = seam.samples[0].day_index;
  std::vector<NightEvent> events;
  for (const track::Event& e : track::FindEvents(seam, a.record.option, a.record.kind).events)
    if (IsCrossingOrTransit(e.kind)) events.push_back(FromEvent(e, a.origin));
  return events;
}

void FrameNight(Night& night) {
  const NightRequest& request = night.request;
  const std::string& zone = request.place.zone;
  night.begins = LocalToUtc(request.year, request.month, request.day, 12 * 3600, zone);
  int y = 0, m = 0, d = 0;
  CivilFromDays(DaysFromCivil(request.year, request.month) + request.day, y, m, d);
  night.ends = LocalToUtc(y, m, d, 12 * 3600, zone);
  night.first_sample = std::ceil(night.begins / 60) * 60;
  night.samples = static_cast<std::size_t>(std::floor((night.ends - night.first_sample) / 60)) + 1;
}

std::vector<RunDate> RunDatesOf(const Night& night) {
  const Instant last_sample = night.SampleTime(static_cast<double>(night.samples - 1));
  std::vector<RunDate> dates;
  for (long long d = static_cast<long long>(std::floor(night.first_sample / kDay));
       d <= static_cast<long long>(std::floor(last_sample / kDay)); ++d) {
    RunDate date;
    CivilFromDays(d, date.year, date.month, date.day);
    dates.push_back(date);
  }
  return dates;
}

std::optional<std::string> LayTrack(const Night& night, BodyTrack& track,
                                    const std::vector<const RunRead*>& runs) {
  const std::size_t n = night.samples;
  track.elevation.assign(n, NAN);
  track.true_elevation.assign(n, NAN);
  track.azimuth.assign(n, NAN);
  track.semi_diameter.assign(n, 0);
  track.runs.clear();
  track.events.clear();
  for (std::size_t r = 0; r < runs.size(); ++r) {
    const RunRead& run = *runs[r];
    BodyRun body_run;
    body_run.record = run.record;
    body_run.first_line = run.at.front();
    track.kind = run.record.kind;
    track.runs.push_back(std::move(body_run));
    for (std::size_t j = 0; j < run.at.size(); ++j) {
      const double index = (run.at[j] - night.first_sample) / 60;
      const double whole = std::round(index);
      if (whole < 0 || whole >= static_cast<double>(n)) continue;
      if (std::fabs(index - whole) > 1e-6)
        return run.record.path + ":" + std::to_string(run.line[j]) +
               ": the line is not on a whole minute of UTC";
      const std::size_t i = static_cast<std::size_t>(whole);
      track.elevation[i] = run.elevation[j];
      track.true_elevation[i] = run.true_elevation[j];
      track.azimuth[i] = run.azimuth[j];
      track.semi_diameter[i] = run.semi_diameter[j];
    }
    for (NightEvent e : run.events) {
      e.run = r;
      track.events.push_back(e);
    }
  }
  for (std::size_t i = 0; i < n; ++i)
    if (std::isnan(track.elevation[i]))
      return "the runs of " + track.asked.name + " do not cover the night";
  // Between two runs: the last line of one and the first of the next give
  // the events of the step between the files.
  for (std::size_t r = 0; r + 1 < runs.size(); ++r)
    for (NightEvent e : SeamEvents(*runs[r], *runs[r + 1])) {
      e.run = r;
      track.events.push_back(e);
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

std::optional<std::string> Phenomena(const Night& night, BodyTrack& track) {
  const std::optional<almanac::Body> body = EphemerisBody(track.asked);
  if (!body) return std::nullopt;
  const double span = 60.0 * static_cast<double>(night.samples - 1);
  const std::size_t points = static_cast<std::size_t>(std::ceil(span / kPhenomenaStep)) + 1;
  for (std::size_t k = 0; k < points; ++k) {
    const Instant t = night.first_sample + kPhenomenaStep * static_cast<double>(k);
    const almanac::PhenomenaResult p = almanac::BodyPhenomena(*body, t / kDay + 2440587.5);
    if (!p.phenomena) return track.asked.name + ": " + p.error;
    track.magnitude.push_back(static_cast<float>(p.phenomena->magnitude));
    track.illuminated.push_back(static_cast<float>(p.phenomena->illuminated_fraction));
  }
  return std::nullopt;
}

std::optional<std::string> BuildTracks(Night& night, const TrackSpecs& specs,
                                       const std::vector<std::vector<const RunRead*>>& runs,
                                       std::vector<BodyTrack>& tracks, bool& bad_input) {
  bad_input = false;
  tracks.assign(specs.specs.size(), BodyTrack());
  for (std::size_t b = 0; b < tracks.size(); ++b) {
    tracks[b].asked = specs.specs[b];
    if (std::optional<std::string> error = LayTrack(night, tracks[b], runs[b])) return error;
  }
  night.sun = tracks[0];
  night.moon = tracks[1];
  for (BodyTrack& track : tracks) {
    Distances(night, track);
    if (std::optional<std::string> error = Phenomena(night, track)) {
      bad_input = true;
      return error;
    }
  }
  return std::nullopt;
}

void PlaceTracks(Night& night, const TrackSpecs& specs, const std::vector<BodyTrack>& tracks) {
  night.sun = tracks[0];
  night.moon = tracks[1];
  night.bodies.clear();
  const std::vector<BodySpec>& asked_bodies = night.request.bodies;
  for (std::size_t index : specs.asked) {
    night.bodies.push_back(tracks[index]);
    night.bodies.back().asked = index < 2 ? asked_bodies[night.bodies.size() - 1] : tracks[index].asked;
  }
}

std::optional<std::string> AssembleNight(Night& night, const TrackSpecs& specs,
                                         const std::vector<std::vector<const RunRead*>>& runs,
                                         bool& bad_input) {
  std::vector<BodyTrack> tracks;
  if (std::optional<std::string> error = BuildTracks(night, specs, runs, tracks, bad_input))
    return error;
  PlaceTracks(night, specs, tracks);
  return std::nullopt;
}

namespace {

// Bytes of the same program at both ends of a pipe: values as they lie in
// memory.
template <typename T>
void Put(std::string& out, const T& value) {
  static_assert(std::is_trivially_copyable_v<T>);
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T>
void PutVector(std::string& out, const std::vector<T>& values) {
  static_assert(std::is_trivially_copyable_v<T>);
  Put(out, static_cast<std::uint64_t>(values.size()));
  if (!values.empty())
    out.append(reinterpret_cast<const char*>(values.data()), values.size() * sizeof(T));
}

class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  bool failed() const { return failed_; }
  template <typename T>
  T Get() {
    T value{};
    if (failed_ || bytes_.size() - at_ < sizeof value) {
      failed_ = true;
      return value;
    }
    std::memcpy(&value, bytes_.data() + at_, sizeof value);
    at_ += sizeof value;
    return value;
  }
  template <typename T>
  std::vector<T> GetVector() {
    const std::uint64_t size = Get<std::uint64_t>();
    if (failed_ || (bytes_.size() - at_) / sizeof(T) < size) {
      failed_ = true;
      return {};
    }
    std::vector<T> values(static_cast<std::size_t>(size));
    if (!values.empty()) std::memcpy(values.data(), bytes_.data() + at_, values.size() * sizeof(T));
    at_ += values.size() * sizeof(T);
    return values;
  }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

}  // namespace

std::string EncodeTracks(const std::vector<BodyTrack>& tracks) {
  std::string out;
  Put(out, static_cast<std::uint64_t>(tracks.size()));
  for (const BodyTrack& t : tracks) {
    Put(out, t.kind);
    std::vector<Instant> first_lines;
    for (const BodyRun& run : t.runs) first_lines.push_back(run.first_line);
    PutVector(out, first_lines);
    PutVector(out, t.events);
    for (const std::vector<float>* v : {&t.elevation, &t.true_elevation, &t.azimuth, &t.semi_diameter,
                                        &t.sun_distance, &t.moon_distance, &t.magnitude, &t.illuminated})
      PutVector(out, *v);
  }
  return out;
}

bool DecodeTracks(std::string_view bytes, std::vector<BodyTrack>& tracks) {
  Reader in(bytes);
  const std::uint64_t count = in.Get<std::uint64_t>();
  if (in.failed() || count != tracks.size()) return false;
  for (BodyTrack& t : tracks) {
    t.kind = in.Get<TargetKind>();
    const std::vector<Instant> first_lines = in.GetVector<Instant>();
    t.runs.resize(first_lines.size());
    for (std::size_t r = 0; r < first_lines.size(); ++r) t.runs[r].first_line = first_lines[r];
    t.events = in.GetVector<NightEvent>();
    for (std::vector<float>* v : {&t.elevation, &t.true_elevation, &t.azimuth, &t.semi_diameter,
                                  &t.sun_distance, &t.moon_distance, &t.magnitude, &t.illuminated})
      *v = in.GetVector<float>();
  }
  return !in.failed();
}

}  // namespace qv::plan
