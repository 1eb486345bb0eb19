// The night: its runs, made and read back into minute samples and events.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <set>

#include "places/time_zone.h"
#include "plan/night_parts.h"
#include "plan/plan.h"
#include "plan/runs.h"
#include "runtime/civil_calendar.h"

namespace qv::plan {
namespace {

namespace fs = std::filesystem;

NightResult Refused(std::string why, bool bad_input) {
  NightResult result;
  result.error = std::move(why);
  result.bad_input = bad_input;
  return result;
}

}  // namespace

RunFolder::~RunFolder() {
  if (keep_ || path_.empty()) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

std::optional<std::string> RefusedPlace(const Place& place) {
  if (!(std::fabs(place.latitude) <= 90))
    return "latitude " + std::to_string(place.latitude) + " is beyond +-90 degrees";
  if (!(std::fabs(place.longitude) <= 180))
    return "longitude " + std::to_string(place.longitude) + " is beyond +-180 degrees";
  if (!IsKnownZone(place.zone)) return "no time zone named \"" + place.zone + "\"";
  return std::nullopt;
}

NightResult PlanNight(const NightRequest& request) {
  const Place& place = request.place;
  if (std::optional<std::string> why = RefusedPlace(place)) return Refused(*why, true);
  if (!MidnightUtc(request.year, request.month, request.day)) {
    char text[48];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", request.year, request.month, request.day);
    return Refused(std::string("no date ") + text, true);
  }

  Night night;
  night.request = request;
  FrameNight(night);
  // The UTC Dates whose runs (0h to 24h UTC) hold the night's minutes.
  const std::vector<RunDate> dates = RunDatesOf(night);
  // The tracks: the Sun and the Moon, then every body asked but those two.
  const TrackSpecs specs = TrackSpecsOf(request.bodies);

  std::string why;
  std::optional<std::shared_ptr<RunFolder>> folder = MakeRunFolder(request.keep_runs, why);
  if (!folder) return Refused(why, false);
  night.folder = *folder;

  std::vector<RunSetup> setups;
  for (std::size_t b = 0; b < specs.specs.size(); ++b)
    for (const RunDate& date : dates) {
      RunSetup setup =
          RunSetupOf(specs.specs[b], b, date, place, request.altitude_metres, night.folder->path());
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

  std::vector<std::vector<RunRead>> reads(specs.specs.size(), std::vector<RunRead>(dates.size()));
  std::vector<std::vector<const RunRead*>> runs(specs.specs.size());
  for (std::size_t b = 0; b < specs.specs.size(); ++b)
    for (std::size_t r = 0; r < dates.size(); ++r) {
      if (std::optional<std::string> error = ReadRun(outcomes[b * dates.size() + r].record, reads[b][r]))
        return Refused(*error, false);
      runs[b].push_back(&reads[b][r]);
    }
  bool bad_input = false;
  if (std::optional<std::string> error = AssembleNight(night, specs, runs, bad_input))
    return Refused(*error, bad_input);
  NightResult result;
  result.night = std::move(night);
  return result;
}

}  // namespace qv::plan
