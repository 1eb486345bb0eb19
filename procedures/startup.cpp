#include "procedures/startup.h"

#include <new>
#include <optional>
#include <string>

#include "form/font_families.h"
#include "form/form.h"
#include "form/platform.h"
#include "astro/shared_constants.h"
#include "runtime/numeric.h"
#include "runtime/runtime_error.h"

namespace qv {

const std::array<const char*, kReferencedControlCount>& ReferencedControls() {
  static constexpr std::array<const char*, kReferencedControlCount> kNames{
      "EDIT32", "COMBO1", "EDIT33", "BUTTON1", "BUTTON2", "RADIO1", "RADIO2", "RADIO7", "RADIO3",
      "EDIT34", "TEXT28", "TEXT29", "TEXT52",  "TEXT53",  "TEXT1",  "TEXT2",  "TEXT3",  "TEXT4",
      "TEXT7",  "TEXT8",  "TEXT9",  "TEXT10",  "TEXT11",  "TEXT12", "TEXT17", "TEXT18", "TEXT19",
      "TEXT20", "TEXT21", "TEXT22", "TEXT23",  "TEXT24",  "TEXT25", "TEXT26", "TEXT27", "EDIT21",
      "EDIT1",  "EDIT2",  "EDIT3",  "EDIT4",   "EDIT5",   "EDIT6",  "EDIT7",  "EDIT8",  "EDIT9",
      "EDIT10", "EDIT11", "EDIT12", "EDIT13",  "EDIT14",  "EDIT15", "EDIT16", "EDIT17", "EDIT18",
      "EDIT19", "EDIT20", "EDIT23", "EDIT24",  "EDIT25",  "EDIT26", "EDIT27", "EDIT30", "EDIT31",
      "COMBO2", "EDIT28", "EDIT29", "RADIO4",  "RADIO5",  "RADIO6", "CHECK1", "CHECK2", "RADIO8",
      "RADIO9", "RADIO10"};
  return kNames;
}

void StartUp(Form& form) {
  // Creating and showing the window is the toolkit's arithmetic: a flag it
  // left set must not turn the first checked store into a run-time error.
  ClearFaults();
  SetSharedConstants();

  // Every referenced control must exist; the form throws for a missing name.
  for (const char* name : ReferencedControls()) form.IsEnabled(name);

  std::optional<FontFamilyList> families;
  try {
    families.emplace(form.platform().FontFamilies());
  } catch (const std::bad_alloc&) {
    Fail(7);
  }
  for (std::string family = families->Next(""); !family.empty(); family = families->Next(family)) {
    if (family == kCommentFontFace) {
      form.SetFontFace("EDIT28", family);
      form.SetFontFace("EDIT29", family);
      break;
    }
  }

  form.SetSelectedIndex("COMBO1", 11);
  form.SetSelectedIndex("COMBO2", 5);
}

}  // namespace qv
