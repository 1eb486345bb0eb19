// The home place and its file.
#include "procedures/home_place.h"

#include <utility>

#include "form/control_table.h"
#include "form/form.h"
#include "runtime/error_report.h"
#include "runtime/user_file_read.h"
#include "runtime/user_file_write.h"

namespace qv {
namespace {

// A value is one line: a line break would split the file.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

}  // namespace

HomePlace HomePlaceOf(const Form& form) {
  const LocationBoxes boxes = LocationBoxesOf(form);
  HomePlace home{boxes.longitude, boxes.latitude, boxes.altitude, boxes.comment, boxes.zone, {}};
  // The zone rule is kept where the comment names a zone whose offset on the
  // Date the boxes hold; zone boxes typed otherwise are a fixed offset.
  if (const std::optional<CommentZonePart> part = ZonePartOfComment(boxes.comment)) {
    const PlaceFillPlanResult zone = PlanZoneFill(form, part->zone);
    if (zone.plan && zone.plan->boxes.size() >= 2 && zone.plan->boxes[0].second == boxes.zone.hours &&
        zone.plan->boxes[1].second == boxes.zone.minutes)
      home.zone = part->zone;
  }
  return home;
}

PlaceFillPlanResult PlanHomePlaceFill(const Form& form, const HomePlace& home) {
  PlaceFillPlan plan;
  plan.boxes = {{"EDIT23", home.longitude.degrees},  {"EDIT24", home.longitude.minutes},
                {"EDIT25", home.latitude.degrees},   {"EDIT26", home.latitude.minutes},
                {"EDIT27", home.altitude},           {"EDIT30", home.zone_boxes.hours},
                {"EDIT31", home.zone_boxes.minutes}, {"EDIT28", home.comment}};
  if (home.zone.empty()) return {std::move(plan), {}};
  std::string why;
  const std::optional<RunSpan> run = RunSpanOf(form, &why);
  if (!run) return {std::nullopt, why};
  const std::optional<ZoneFill> fill = ZoneFillFor(home.zone, *run, &why);
  if (!fill) return {std::nullopt, why};
  plan.boxes[5].second = fill->boxes.hours;
  plan.boxes[6].second = fill->boxes.minutes;
  const std::size_t comment_limit = static_cast<std::size_t>(FindControlEntry("EDIT28")->typing_limit);
  if (std::optional<std::string> comment =
          CommentWithZone(home.comment, home.zone, fill->state, comment_limit))
    plan.boxes[7].second = std::move(*comment);
  plan.note = fill->note;
  return {std::move(plan), {}};
}

std::string HomeSettingsText(const HomeSettings& settings) {
  std::string text = "# quorvel: the home place (Place > Save as Home Place)\n";
  text += std::string("open-with-home=") + (settings.open_with_home ? "yes" : "no") + "\n";
  if (const std::optional<HomePlace>& home = settings.home) {
    const std::pair<const char*, const std::string*> values[] = {
        {"longitude-degrees", &home->longitude.degrees},
        {"longitude-minutes", &home->longitude.minutes},
        {"latitude-degrees", &home->latitude.degrees},
        {"latitude-minutes", &home->latitude.minutes},
        {"altitude", &home->altitude},
        {"zone-hours", &home->zone_boxes.hours},
        {"zone-minutes", &home->zone_boxes.minutes},
        {"zone", &home->zone},
        {"comment", &home->comment}};
    for (const auto& [name, value] : values) text += std::string(name) + "=" + OneLine(*value) + "\n";
  }
  return text;
}

HomeSettings ParseHomeSettings(const std::string& text) {
  HomeSettings settings;
  HomePlace home;
  bool any = false;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const std::size_t eq = line.find('=');
    if (line.empty() || line[0] == '#' || eq == std::string::npos) continue;
    const std::string name = line.substr(0, eq), value = line.substr(eq + 1);
    std::string* field = name == "longitude-degrees"   ? &home.longitude.degrees
                         : name == "longitude-minutes" ? &home.longitude.minutes
                         : name == "latitude-degrees"  ? &home.latitude.degrees
                         : name == "latitude-minutes"  ? &home.latitude.minutes
                         : name == "altitude"          ? &home.altitude
                         : name == "zone-hours"        ? &home.zone_boxes.hours
                         : name == "zone-minutes"      ? &home.zone_boxes.minutes
                         : name == "zone"              ? &home.zone
                         : name == "comment"           ? &home.comment
                                                       : nullptr;
    if (field) {
      *field = value;
      any = true;
    } else if (name == "open-with-home") {
      settings.open_with_home = value == "yes";
    }
  }
  if (any) settings.home = std::move(home);
  return settings;
}

std::string HomeSettingsPath() {
  const std::string folder = UserConfigFolder();
  return folder.empty() ? std::string() : folder + "/home-place";
}

HomeSettings LoadHomeSettings() {
  const std::string path = HomeSettingsPath();
  if (path.empty()) return {};
  // Read as a form is: a regular file only, never waited for (a FIFO), of a
  // few MB at most; anything else is no home place.
  std::string bytes;
  UserFileError refused;
  if (!ReadUserFile(path, UserFileKind::kActions, bytes, refused)) return {};
  return ParseHomeSettings(bytes);
}

bool SaveHomeSettings(const HomeSettings& settings, std::string* why) {
  const std::string path = HomeSettingsPath();
  if (path.empty()) {
    if (why) *why = "no home folder is known for the config folder";
    return false;
  }
  // A private file of the program (the place of view is the user's own), in
  // a folder made 0700, replaced whole and never written through a link.
  const UserFileWritten written = WritePrivateFile(path, HomeSettingsText(settings));
  if (!written && why) *why = path + ": " + written.reason;
  return written.ok;
}

}  // namespace qv
