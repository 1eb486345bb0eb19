// The location file loader.
//
// File layout, in reading order (N number, T text):
//    1-3  N,N        ignored
//    4    T,T,T      name (ignored), longitude, latitude in decimal degrees
//    5    T,T        ignored
//    6    T,T        time zone hours, minutes, copied as written
//    7    T,N,T      ignored
//    8    T,T        ignored
//    9    whole line comment, copied as written
//   10-13 whole lines ignored
//   14    N          ignored, optional
//   15    T          altitude in metres, copied as written, optional
// Fields end at a comma, a colon or a line end; the field reader does not
// check how many fields a line holds.
#include "procedures/location_loader.h"

#include <string>

#include "form/form.h"
#include "form/platform.h"
#include "procedures/procedures.h"
#include "runtime/files.h"

namespace qv {
namespace {

constexpr int kLocationFile = 1;

}  // namespace

// INILOAD -- fills the location boxes from the location file `path`.
void INILOAD(Form& form, std::string& path) {
  float number = 0;
  std::string text;
  OpenForInput(path, kLocationFile);

  // Lines 1 to 3: six numbers.
  for (int line = 1; line <= 3; ++line) ReadFields(kLocationFile, {&number, &number});

  // Line 4: name, longitude, latitude.
  std::string longitude, latitude;
  ReadFields(kLocationFile, {&text, &longitude, &latitude});
  const DegreesMinutesText lon = DegreesMinutesFromField(longitude);
  form.SetText("EDIT23", lon.degrees);
  form.SetText("EDIT24", lon.minutes);
  const DegreesMinutesText lat = DegreesMinutesFromField(latitude);
  form.SetText("EDIT25", lat.degrees);
  form.SetText("EDIT26", lat.minutes);

  // Lines 5 and 6: the time zone as written ("+9", "00").
  ReadFields(kLocationFile, {&text, &text});
  std::string zone_hours, zone_minutes;
  ReadFields(kLocationFile, {&zone_hours, &zone_minutes});
  form.SetText("EDIT30", zone_hours);
  form.SetText("EDIT31", zone_minutes);

  // Lines 7 and 8, then the comment line read whole.
  ReadFields(kLocationFile, {&text, &number, &text});
  ReadFields(kLocationFile, {&text, &text});
  std::string comment;
  ReadLine(kLocationFile, comment);
  form.SetText("EDIT28", comment);

  // Lines 10 to 13.
  for (int line = 10; line <= 13; ++line) ReadLine(kLocationFile, text);

  // Lines 14 and 15 are optional: a file ending after line 13 keeps the
  // altitude box, one ending after line 14 sets it to "0".
  if (AtEnd(kLocationFile) != 0) {
    CloseFiles({kLocationFile});
    return;
  }
  ReadFields(kLocationFile, {&number});
  if (AtEnd(kLocationFile) != 0) {
    form.SetText("EDIT27", "0");
  } else {
    std::string altitude;
    ReadFields(kLocationFile, {&altitude});
    form.SetText("EDIT27", altitude);
  }
  CloseFiles({kLocationFile});
}

// "Load Location File": the open-file dialog, then INILOAD; cancelling the
// dialog changes nothing.
void BUTTON5_ON(Form& form) {
  FileDialogOptions options;
  options.title = "Load Location Data";
  options.initial_name = "*.ini";
  options.filter_label = "Location Data(*.ini)";
  options.filter_pattern = "*.ini";
  options.must_exist = true;
  std::string path = form.platform().OpenFileDialog(options);
  if (path == kCancelMarker) return;
  INILOAD(form, path);
}

}  // namespace qv
