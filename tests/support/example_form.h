// The worked examples as data, and one way to build a form in their state.
//
// An example lists what differs from the window as it opens; ExampleForm()
// fills an in-memory form with all 106 controls of the control table
// (AddMainFormControls) and then sets the example's inputs directly, without
// raising events, the way a user would have left the form just before
// pressing "Output".  The same inputs are kept as action files in examples/
// (examples/<name>.actions writes examples/<name>.txt).
#pragma once

#include <initializer_list>
#include <string>

#include "form/control_table.h"
#include "form/memory_form.h"

namespace qv::testing {

// The radio groups of MAINFORM.
inline constexpr std::initializer_list<const char*> kTargetGroup = {"RADIO1", "RADIO2", "RADIO7",
                                                                    "RADIO3"};
inline constexpr std::initializer_list<const char*> kFrameGroup = {"RADIO4", "RADIO5", "RADIO6"};
inline constexpr std::initializer_list<const char*> kDiameterUnitGroup = {"RADIO8", "RADIO9", "RADIO10"};

struct ExampleInputs {
  const char* name;    // examples/<name>.actions and examples/<name>.txt
  const char* target;  // RADIO1 Moon, RADIO2 Sun, RADIO7 Planet, RADIO3 Fixed Star
  // The tabulated rows, the Previous Date to the Third Date: right ascension
  // hours and minutes, declination degrees and arcminutes, distance (km for
  // the Moon, AU for the Sun and a planet); "" where the target uses none.
  const char* rows[4][5];
  const char* radius = "1737";  // EDIT34, km
  const char* frame =
      "RADIO6";            // RADIO4 Equatorial, RADIO5 Zenithal(Normal), RADIO6 Zenithal(South=0deg)
  bool refraction = true;  // CHECK1
  bool parallax = true;    // CHECK2
  const char* diameter_unit = "RADIO8";  // RADIO8 degree, RADIO9 arcm, RADIO10 arcs
  // The rest as the window opens, but the output step, which the examples set.
  const char* year = "2008";   // EDIT32
  const char* month = "Dec";   // COMBO1
  const char* day = "31";      // EDIT33
  const char* interval = "1";  // EDIT21, days
  const char* step = "60";     // COMBO2, minutes
  const char* comment = "";    // EDIT28
};

// A fixed star at 6h 45m, -16 deg 43' on the Date, seen from the place of
// view the window opens with, "Zenithal(South=0deg)", refraction and parallax on.
inline constexpr ExampleInputs kFixedStarExample{
    .name = "fixed-star",
    .target = "RADIO3",
    .rows = {{"", "", "", "", ""},
             {"6", "45", "-16", "43", ""},
             {"", "", "", "", ""},
             {"", "", "", "", ""}},
};

// The Moon on 2008 Dec 30, 31, 2009 Jan 1 and 2, "Equatorial", no refraction,
// no parallax, diameter in degrees.
inline constexpr ExampleInputs kMoonExample{
    .name = "moon",
    .target = "RADIO1",
    .rows = {{"10", "0", "+10", "0", "380000"},
             {"10", "50", "+5", "0", "381000"},
             {"11", "40", "0", "0", "382000"},
             {"12", "30", "-5", "0", "383000"}},
    .radius = "1737",
    .frame = "RADIO4",
    .refraction = false,
    .parallax = false,
    .diameter_unit = "RADIO8",
};

// The Sun on the same dates, "Zenithal(Normal)", parallax but no refraction,
// diameter in arc minutes.
inline constexpr ExampleInputs kSunExample{
    .name = "sun",
    .target = "RADIO2",
    .rows = {{"18", "38.5", "-23", "8", "0.98331"},
             {"18", "42.9", "-23", "4", "0.98330"},
             {"18", "47.3", "-23", "0", "0.98330"},
             {"18", "51.7", "-22", "55", "0.98330"}},
    .radius = "696000",
    .frame = "RADIO5",
    .refraction = false,
    .parallax = true,
    .diameter_unit = "RADIO9",
};

inline constexpr const ExampleInputs* kWorkedExamples[] = {&kFixedStarExample, &kMoonExample,
                                                           &kSunExample};

// The largest run the form allows (not a worked example: no file in
// examples/): a planet over a tabular interval of 99 days every minute,
// 142,560 data lines, refraction and parallax on, diameter in arc minutes.
inline constexpr ExampleInputs kLargestRun{
    .name = "largest",
    .target = "RADIO7",
    .rows = {{"10", "0", "+10", "0", "1.52"},
             {"10", "50", "+5", "0", "1.50"},
             {"11", "40", "0", "0", "1.48"},
             {"12", "30", "-5", "0", "1.46"}},
    .radius = "3396",
    .frame = "RADIO6",
    .diameter_unit = "RADIO9",
    .interval = "99",
    .step = "1",
    .comment = "benchmark",
};

// The tests' name for TabulatedBox (form/control_table.h).
inline std::string RowBox(int row, int column) { return TabulatedBox(row, column); }

// Turns `on` on and the rest of its group off, as a click would (no event).
inline void SetRadio(MemoryForm& form, std::initializer_list<const char*> group, const char* on) {
  for (const char* radio : group) form.Control(radio).on = std::string(radio) == on;
}

// Selects the list item with this text; the selection is left as it was when
// there is none.
inline void SelectItem(MemoryForm& form, const char* list, const std::string& item) {
  ControlState& state = form.Control(list);
  for (std::size_t i = 0; i < state.items.size(); ++i)
    if (state.items[i] == item) state.selected = static_cast<int>(i);
}

// Puts the example's inputs into a form that holds the controls of MAINFORM.
inline void SetExampleInputs(MemoryForm& form, const ExampleInputs& example) {
  SetRadio(form, kTargetGroup, example.target);
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 5; ++column)
      form.Control(RowBox(row, column)).text = example.rows[row][column];
  form.Control("EDIT34").text = example.radius;
  SetRadio(form, kFrameGroup, example.frame);
  form.Control("CHECK1").on = example.refraction;
  form.Control("CHECK2").on = example.parallax;
  SetRadio(form, kDiameterUnitGroup, example.diameter_unit);
  form.Control("EDIT32").text = example.year;
  SelectItem(form, "COMBO1", example.month);
  form.Control("EDIT33").text = example.day;
  form.Control("EDIT21").text = example.interval;
  SelectItem(form, "COMBO2", example.step);
  form.Control("EDIT28").text = example.comment;
}

// All 106 controls as the window opens, then the example's inputs and the
// output file name.
inline void ExampleForm(MemoryForm& form, const ExampleInputs& example, const std::string& output_file) {
  AddMainFormControls(form);
  SetExampleInputs(form, example);
  form.Control("EDIT29").text = output_file;
}

// The example as a quorvel-batch action file that types it into the form as
// it opens and presses "Output" with `output_file`: the target kind first
// (it sets the interval and the radius), empty boxes and boxes the target
// kind disables left alone.
inline std::string ExampleActions(const ExampleInputs& example, const std::string& output_file) {
  std::string actions = "click " + std::string(example.target) + "\n";
  auto type = [&actions](const std::string& box, const char* text) {
    if (*text) actions += box + " = \"" + text + "\"\n";
  };
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 5; ++column) type(RowBox(row, column), example.rows[row][column]);
  const bool star = std::string(example.target) == "RADIO3";  // disables the radius and the interval
  if (!star) type("EDIT34", example.radius);
  actions += "click " + std::string(example.frame) + "\n";
  if (!example.refraction) actions += "click CHECK1\n";  // both are on as the window opens
  if (!example.parallax) actions += "click CHECK2\n";
  actions += "click " + std::string(example.diameter_unit) + "\n";
  type("EDIT32", example.year);
  actions += "COMBO1 = " + std::string(example.month) + "\n";
  type("EDIT33", example.day);
  if (!star) type("EDIT21", example.interval);
  actions += "COMBO2 = " + std::string(example.step) + "\n";
  type("EDIT28", example.comment);
  actions += "EDIT29 = " + output_file + "\nclick BUTTON3\n";
  return actions;
}

}  // namespace qv::testing
