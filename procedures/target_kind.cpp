// The target-kind procedures: "Moon", "Sun", "Planet", "Fixed Star".  Each
// prepares the form for its kind: it enables the data block (disables most of
// it for a fixed star, which only uses the right ascension and declination of
// the Date), writes the distance unit beside the four tabulated rows and puts
// the kind's tabular interval and radius into their fields.  The output run
// reads the group's state itself.
#include <optional>
#include <string>

#include "form/form.h"
#include "procedures/procedures.h"
#include "astro/shared_constants.h"
#include "runtime/convert.h"

namespace qv {
namespace {

struct TargetKind {
  bool enabled;                       // false: a fixed star
  const char* distance_unit;          // nullptr: the unit labels keep their text
  const char* interval;               // EDIT21, days
  std::optional<std::string> radius;  // EDIT34, km; nullopt: kept
};

void SetEnabled(Form& form, std::initializer_list<const char*> controls, bool enabled) {
  for (const char* control : controls) form.SetEnabled(control, enabled);
}

// The same controls in the same order for every kind.  Setting EDIT21 queues
// its change event, which rewrites the date labels after this procedure.
void PrepareForm(Form& form, const TargetKind& kind) {
  const bool on = kind.enabled;
  SetEnabled(form, {"BUTTON1", "BUTTON2"}, on);
  SetEnabled(form, {"TEXT28", "TEXT29", "TEXT52", "TEXT53"}, on);
  SetEnabled(form, {"TEXT1", "TEXT3", "TEXT4"}, on);
  SetEnabled(form,
             {"TEXT7", "TEXT8", "TEXT9", "TEXT10", "TEXT11", "TEXT12", "TEXT17", "TEXT18", "TEXT19",
              "TEXT20", "TEXT21", "TEXT22", "TEXT23", "TEXT24", "TEXT25", "TEXT26", "TEXT27"},
             on);
  if (kind.distance_unit)
    for (const char* label : {"TEXT12", "TEXT17", "TEXT22", "TEXT27"})
      form.SetText(label, kind.distance_unit);
  form.SetEnabled("EDIT21", on);
  form.SetText("EDIT21", kind.interval);
  form.SetEnabled("EDIT34", on);
  if (kind.radius) form.SetText("EDIT34", *kind.radius);
  SetEnabled(form,
             {"EDIT1", "EDIT2", "EDIT3", "EDIT4", "EDIT5", "EDIT10", "EDIT11", "EDIT12", "EDIT13",
              "EDIT14", "EDIT15", "EDIT16", "EDIT17", "EDIT18", "EDIT19", "EDIT20"},
             on);
}

}  // namespace

void RADIO1_ON(Form& form) {
  PrepareForm(form, {true, "km", "1", TextFromSingle(Shared().moon_radius)});
}

void RADIO2_ON(Form& form) { PrepareForm(form, {true, "AU", "1", TextFromSingle(Shared().sun_radius)}); }

void RADIO7_ON(Form& form) { PrepareForm(form, {true, "AU", "10", std::string("3397")}); }

void RADIO3_ON(Form& form) { PrepareForm(form, {false, nullptr, "1", std::nullopt}); }

}  // namespace qv
