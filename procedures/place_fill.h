// The fill of the place of view: a place of the gazetteer, or a time zone by
// its IANA name, typed into the place-of-view boxes as loading a location file
// of the place's coordinates would write them (EDIT23 to EDIT26, EDIT30,
// EDIT31, EDIT28; the altitude EDIT27 is left as it is), and the boxes as they
// stand for writing a location file.
//
// Planning reads the Date (EDIT32, COMBO1, EDIT33) and the tabular interval
// (EDIT21) to find the zone's offset at 0h UTC of the Date and whether it
// changes inside the run; applying types the texts, each box set as typing
// sets it.  Nothing else of the form changes.  A zone alone types the two
// zone boxes, and the comment when it is one a chosen place wrote.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "places/gazetteer.h"
#include "places/place_texts.h"

namespace qv {

class Form;

struct PlaceFillPlan {
  // The boxes to type, in the loader's order, with their texts.
  std::vector<std::pair<std::string, std::string>> boxes;
  // Told to the user: the offset changes inside the run.
  std::string note;
};

struct PlaceFillPlanResult {
  std::optional<PlaceFillPlan> plan;
  std::string error;  // why the boxes cannot be filled
};

// The run of the form's Date and interval: from 0h UTC of the Date for h days
// (at least one).  Nothing, with `why` set, for a Date that is no calendar day.
std::optional<RunSpan> RunSpanOf(const Form& form, std::string* why);

// The longitude, latitude, zone and comment of `place`.  Refuses (error set)
// a Date that is no calendar day and an offset the zone boxes cannot hold.
// Changes nothing.
PlaceFillPlanResult PlanPlaceFill(const Form& form, const Place& place);

// The zone boxes, for the IANA zone `zone`, and the comment where a chosen
// place wrote it (its zone part then names `zone`; any other comment is left
// as it is); refuses an unknown zone too.
PlaceFillPlanResult PlanZoneFill(const Form& form, std::string_view zone);

// Types the plan's texts into their boxes, in order.
void ApplyPlaceFill(Form& form, const PlaceFillPlan& plan);

// The place-of-view boxes as they stand.
LocationBoxes LocationBoxesOf(const Form& form);

}  // namespace qv
