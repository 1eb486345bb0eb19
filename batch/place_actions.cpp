// The place and zone actions of the batch player.
#include "batch/place_actions.h"

#include "places/gazetteer.h"
#include "places/time_zone.h"
#include "procedures/place_fill.h"
#include "runtime/utf8.h"
#include "runtime/words.h"

namespace qv {
namespace {

// The word `word` alone or followed by a blank.
bool StartsWithWord(std::string_view line, std::string_view word) {
  // "placebo" does not match "place", since a "b" follows the word. The size test comes first so
  // that the index stays inside the line when the word stands alone.
  return line.substr(0, word.size()) == word &&
         (line.size() == word.size() || IsBlank(line[word.size()]));
}

}  // namespace

std::optional<std::string> ParsePlaceAction(std::string_view line, Action& action) {
  if (StartsWithWord(line, "place")) {
    action.kind = ActionKind::kPlace;
    action.value = ValueOfAction(line.substr(5));
    if (action.value.empty())
      return std::string("\"place\" names no place (place NAME, place \"NAME, REGION\")");
    std::string why;
    if (!FindPlace(action.value, &why)) return why;
    return std::string();
  }
  if (StartsWithWord(line, "zone")) {
    action.kind = ActionKind::kZone;
    action.value = ValueOfAction(line.substr(4));
    if (action.value.empty()) return std::string("\"zone\" names no time zone (zone Europe/Berlin)");
    std::string why;
    if (!IsKnownZone(action.value)) return "no time zone named " + QuotedText(action.value);
    return std::string();
  }
  return std::nullopt;
}

std::optional<std::string> ApplyPlaceAction(const Action& action, Form& form, std::string& note) {
  PlaceFillPlanResult result;
  if (action.kind == ActionKind::kPlace) {
    std::string why;
    const std::optional<Place> place = FindPlace(action.value, &why);
    if (!place) return why;
    result = PlanPlaceFill(form, *place);
  } else {
    // Any kind other than kPlace lands here, so callers must pass only place and zone actions.
    result = PlanZoneFill(form, action.value);
  }
  // Without a plan the function leaves before ApplyPlaceFill and before `note` is touched.
  if (!result.plan) return result.error;
  note = result.plan->note;
  ApplyPlaceFill(form, *result.plan);  // each box raises its change event as typing does
  return std::nullopt;
}

}  // namespace qv
