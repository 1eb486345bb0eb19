#include "procedures/run_setup.h"

#include <cmath>
#include <cstdio>

#include "form/control_table.h"
#include "form/events.h"
#include "form/memory_form.h"
#include "form/typing_rule.h"
#include "procedures/place_fill.h"

namespace qv {
namespace {

const char* TargetRadio(FillBody::Kind kind) {
  switch (kind) {
    case FillBody::Kind::kMoon: return "RADIO1";
    case FillBody::Kind::kSun: return "RADIO2";
    case FillBody::Kind::kPlanet: return "RADIO7";
    case FillBody::Kind::kNamedStar:
    case FillBody::Kind::kCatalogueStar: return "RADIO3";
  }
  return "RADIO1";
}

const char* OptionRadio(CoordinateOption option) {
  switch (option) {
    case CoordinateOption::kEquatorial: return "RADIO4";
    case CoordinateOption::kZenithNormal: return "RADIO5";
    case CoordinateOption::kZenithSouth: return "RADIO6";
  }
  return "RADIO6";
}

// One user action after another, each followed by the events it raised.
class Player {
 public:
  Player(MemoryForm& form, EventQueue& queue, Dispatcher& dispatcher)
      : form_(form), queue_(queue), dispatcher_(dispatcher) {}

  bool Click(const char* control) {
    ControlState& c = form_.Control(control);
    if (!Usable(control, "click")) return false;
    if (c.kind == ControlKind::kRadioButton) {
      for (const ControlEntry* member : RadioGroupOf(control)) form_.Control(member->name).on = false;
      c.on = true;
    } else if (c.kind == ControlKind::kCheckBox) {
      c.on = !c.on;
    }
    queue_.Post(control, EventKind::kOn);
    return Run();
  }

  bool Type(const char* control, const std::string& text) {
    if (!Usable(control, "type into")) return false;
    const ControlEntry* entry = FindControlEntry(control);
    if (TypingRefusal(*entry, text) != TypingProblem::kNone) {
      error_ = "\"" + text + "\" cannot be typed into " + control;
      return false;
    }
    form_.SetText(control, text);  // queues the change event when the text changes
    return Run();
  }

  bool Choose(const char* control, const std::string& item) {
    if (!Usable(control, "choose in")) return false;
    const ControlState& c = form_.Control(control);
    for (std::size_t i = 0; i < c.items.size(); ++i)
      if (c.items[i] == item) {
        form_.SetSelectedIndex(control, static_cast<int>(i));
        queue_.Post(control, EventKind::kChange);
        return Run();
      }
    error_ = std::string(control) + " has no item \"" + item + "\"";
    return false;
  }

  // The events typing raised, run to their end.
  bool Run() {
    dispatcher_.RunPending(form_);
    if (dispatcher_.ended()) error_ = "a run-time error ended the set-up";
    return !dispatcher_.ended();
  }

  void Refuse(std::string why) { error_ = std::move(why); }
  const std::string& error() const { return error_; }
  MemoryForm& form() { return form_; }

 private:
  bool Usable(const char* control, const char* verb) {
    if (form_.Control(control).enabled) return true;
    error_ = std::string("a user cannot ") + verb + " " + control + ": it is disabled";
    return false;
  }

  MemoryForm& form_;
  EventQueue& queue_;
  Dispatcher& dispatcher_;
  std::string error_;
};

bool SetUp(Player& play, const RunSetup& setup, std::vector<std::string>& notes) {
  MemoryForm& form = play.form();
  // The target kind first: its procedure sets the interval and the radius.
  if (!play.Click(TargetRadio(setup.body.kind))) return false;
  if (form.IsEnabled("EDIT21") && !play.Type("EDIT21", std::to_string(setup.interval_days)))
    return false;
  if (setup.month < 1 || setup.month > 12) {
    play.Refuse("no month " + std::to_string(setup.month));
    return false;
  }
  if (!play.Type("EDIT32", std::to_string(setup.year)) ||
      !play.Choose("COMBO1", form.ItemText("COMBO1", setup.month - 1)) ||
      !play.Type("EDIT33", std::to_string(setup.day)))
    return false;
  // The rows for the Date and h just typed.
  const FillPlanResult fill = PlanFill(form, setup.body);
  if (!fill.plan) {
    play.Refuse(fill.error);
    return false;
  }
  if (!fill.plan->note.empty()) notes.push_back(fill.plan->note);
  ApplyFill(form, *fill.plan);  // each box raises its change event as typing does
  if (!play.Run()) return false;
  // The place of view, its zone as at 0h UTC of the Date.
  const PlaceFillPlanResult place = PlanPlaceFill(form, setup.place);
  if (!place.plan) {
    play.Refuse(place.error);
    return false;
  }
  if (!place.plan->note.empty()) notes.push_back(place.plan->note);
  ApplyPlaceFill(form, *place.plan);
  if (!play.Run()) return false;
  if (!play.Type("EDIT27", AltitudeText(setup.altitude_metres))) return false;
  // The options: output step, coordinate option, refraction and parallax.
  if (!play.Choose("COMBO2", std::to_string(setup.step_minutes))) return false;
  if (!play.Click(OptionRadio(setup.option))) return false;
  if ((form.State("CHECK1") == 1) != setup.refraction && !play.Click("CHECK1")) return false;
  if ((form.State("CHECK2") == 1) != setup.parallax && !play.Click("CHECK2")) return false;
  return play.Type("EDIT29", setup.output_file);
}

}  // namespace

std::string AltitudeText(double metres) {
  char text[32];
  if (metres == std::round(metres))
    std::snprintf(text, sizeof text, "%.0f", metres);
  else
    std::snprintf(text, sizeof text, "%.1f", metres);
  return text;
}

RunSetupResult SetUpRun(MemoryForm& form, EventQueue& queue, Dispatcher& dispatcher,
                        const RunSetup& setup) {
  Player play(form, queue, dispatcher);
  RunSetupResult result;
  result.ok = SetUp(play, setup, result.notes);
  if (!result.ok) result.error = play.error();
  return result;
}

}  // namespace qv
