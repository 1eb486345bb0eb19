// The form of one body's output run, set up as a user (or quorvel-batch
// playing their action file) sets it: the target kind clicked, the Date typed,
// the rows filled, the place of view filled, the altitude typed, the output
// step chosen, the coordinate option clicked, refraction and parallax on, the
// file name typed.  Each action raises its events as the user's does and the
// dispatcher runs them before the next action, so the form ends as the window
// would hold it just before "Output" is pressed.  The night plan (plan/) sets
// every body's run so; the run itself is RecordedOutputRun.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "astro/coordinate_option.h"
#include "places/gazetteer.h"
#include "procedures/almanac_fill.h"

namespace qv {

class Dispatcher;
class EventQueue;
class MemoryForm;

struct RunSetup {
  FillBody body;                        // its target kind follows from it
  int year = 2000, month = 1, day = 1;  // the Date (Gregorian, month 1 .. 12)
  int interval_days = 1;                // h (a fixed star's is 1 whatever this says)
  int step_minutes = 1;                 // one of the items of the output-step list
  CoordinateOption option = CoordinateOption::kZenithSouth;
  bool refraction = true;
  bool parallax = true;
  // The place of view: its longitude, latitude and zone (IANA) as the place
  // fill types them for the Date (the zone's offset at 0h UTC of the Date),
  // and its title in the comment.
  Place place;
  double altitude_metres = 0;  // EDIT27, as typed ("35", "1234.5")
  std::string output_file;     // EDIT29: a full path
};

struct RunSetupResult {
  bool ok = false;
  std::string error;  // why the form cannot be set so (a refusal of the fill, ...)
  std::vector<std::string>
      notes;  // what the fill and the place fill told (analytic ephemeris, a zone change)
};

// Plays the set-up on `form`, which holds MAINFORM's controls and has been
// started up (StartUp); `queue` is the form's event queue and `dispatcher`
// runs it with MAINFORM's procedures.  Changes nothing more once a step is
// refused.  A run-time error of a procedure goes the dispatcher's way (its
// report, then the end of the program, as in the window).
RunSetupResult SetUpRun(MemoryForm& form, EventQueue& queue, Dispatcher& dispatcher,
                        const RunSetup& setup);

// The altitude as it is typed into EDIT27: whole metres without decimals,
// else one decimal ("35", "-12", "1234.5").
std::string AltitudeText(double metres);

}  // namespace qv
