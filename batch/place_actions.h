// The place actions of quorvel-batch:
//
//   place Munich                      the place-of-view boxes from the gazetteer
//   place "San Francisco, Argentina"  (a region, country or country code after
//                                     a comma picks among namesakes; otherwise
//                                     the most populous), as "Place > Choose a
//                                     Place..." fills them
//   zone Europe/Berlin                the time-zone boxes from an IANA zone (and
//                                     the zone part of a comment "place" wrote)
//
// The zone's offset is the one in force at 0h UTC of the Date when the action
// is played; a change of it inside the run is told as a note.  An unknown
// place or zone makes the whole file bad; an offset the boxes cannot hold (a
// local mean time of the 19th century) is a refused action.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "batch/action_parser.h"

namespace qv {

class Form;

// For a line beginning with the word "place" or "zone": fills `action` and
// gives the reason it cannot be read, empty when it can.  Nothing for any
// other line.
std::optional<std::string> ParsePlaceAction(std::string_view line, Action& action);

// Plays a place or zone action on the form, typing the boxes; the reason it
// is refused, else nothing (with `note` set where the offset changes inside
// the run).
std::optional<std::string> ApplyPlaceAction(const Action& action, Form& form, std::string& note);

}  // namespace qv
