// The home place: the place of view the user keeps (Place > Save as Home
// Place) and brings back (Place > Home Place), with the zone whose rule gives
// the offset on the Date of the form, and the choice to open the window with
// it and today's date.  Kept as the small file home-place in the per-user
// config folder, "name=value" lines, replaced atomically.
#pragma once

#include <optional>
#include <string>

#include "places/degrees_text.h"
#include "places/place_texts.h"
#include "procedures/place_fill.h"

namespace qv {

class Form;

struct HomePlace {
  DegreesMinutesText longitude;  // EDIT23, EDIT24
  DegreesMinutesText latitude;   // EDIT25, EDIT26
  std::string altitude;          // EDIT27
  std::string comment;           // EDIT28
  ZoneBoxTexts zone_boxes;       // EDIT30, EDIT31, as saved
  // The IANA zone the time zone follows, "" for the fixed offset of
  // zone_boxes: a comment that a chosen place wrote names it, and it is kept
  // while the zone boxes hold its offset on the Date.
  std::string zone;
  bool operator==(const HomePlace&) const = default;
};

// The place of view as it stands, as a home place.
HomePlace HomePlaceOf(const Form& form);

// The boxes a home place types: the coordinates, the altitude, the comment
// and the zone boxes; with a zone rule, the zone's offset at 0h UTC of the
// form's Date (and the comment's zone part to match, a note when the offset
// changes inside the run).  Refuses what PlanZoneFill refuses.
PlaceFillPlanResult PlanHomePlaceFill(const Form& form, const HomePlace& home);

// What is kept: the home place (if saved) and the choice to open with it.
struct HomeSettings {
  std::optional<HomePlace> home;
  bool open_with_home = false;
};

// The file's text and back; a line not understood is skipped.
std::string HomeSettingsText(const HomeSettings& settings);
HomeSettings ParseHomeSettings(const std::string& text);

// home-place in the config folder ("" when there is none).
std::string HomeSettingsPath();
// What the file holds (nothing saved: no home, the option off).
HomeSettings LoadHomeSettings();
// Writes the file (folder 0700, file 0600, a temporary file renamed over
// it); false, with `why` set, when it cannot.
bool SaveHomeSettings(const HomeSettings& settings, std::string* why = nullptr);

}  // namespace qv
