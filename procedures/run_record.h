// What one output run used, as the run itself read it: the one account of a
// run for everything that comes after it (the status line, the Sky Track
// window, the night plan).  Nothing outside procedures/ reads a control to
// learn what a run did; it takes this record.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "astro/coordinate_option.h"
#include "astro/target_kind.h"
#include "form/events.h"

namespace qv {

class Form;

struct OutputRunRecord {
  // Full path of the file this run made; empty when it made none (the name
  // was taken: the "ALERT", and nothing else of the record is read).
  std::string path;
  CoordinateOption option = CoordinateOption::kZenithSouth;
  TargetKind kind = TargetKind::kMoon;
  bool refraction_chosen = false;   // "Refraction" (CHECK1) on
  bool refraction_applied = false;  // chosen and a zenithal option: the lines carry "Refr"
  bool parallax = false;            // "Parallex" (CHECK2) on
  float step_minutes = 0;           // the output step s
  // The Date as the run read it: the year, the month index 0 .. 11 and the
  // day, and the tabular interval h in days.
  float year = 0, month = 0, day = 0;
  float interval_days = 0;
  // The zone as the stamps use it: the hours box plus the minutes box with
  // the sign rule, in minutes ahead of UTC (" -5" with "30" is -4:30; "-5"
  // with "30" is -5:30).
  double zone_minutes = 0;
  // The local date of the first line: the Date, or the day before or after
  // it when the zone moves 0h UTC across local midnight.
  int first_year = 0, first_month = 0, first_day = 0;  // month index 0 .. 11
  std::size_t lines = 0;                               // data lines written
  double span_minutes = 0;                             // from the first line's moment to the last one's
  std::string comment;                                 // EDIT28 as the header writes it

  bool made_file() const { return !path.empty(); }
  // The zone in whole minutes when it is one (the file's stamps then move by
  // whole minutes), within a day either side of UTC; else nothing.
  std::optional<int> WholeZoneMinutes() const;
};

// BUTTON3_ON, one output run, and the record of what it used.  A run that
// meets an existing file returns a record without a path; a run-time error
// propagates as from BUTTON3_ON and records nothing.
OutputRunRecord RecordedOutputRun(Form& form);

// The "Output" button, for those that play clicks on the form.
inline constexpr std::string_view kOutputButton = "BUTTON3";

// MAINFORM's procedures with the Output button's ("BUTTON3" clicked) replaced
// by `output`, which calls RecordedOutputRun and keeps what it returns.
std::vector<ProcedureEntry> MainFormProceduresWithOutput(EventProcedure output);

}  // namespace qv
