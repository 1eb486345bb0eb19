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

#include <cmath>
#include <cstdlib>
#include <string>

#include "form/form.h"
#include "form/platform.h"
#include "procedures/procedures.h"
#include "runtime/convert.h"
#include "runtime/files.h"
#include "runtime/numeric.h"

namespace qv {
namespace {

constexpr int kLocationFile = 1;

// The wide number text of an arcminute value (0 <= value < 60) in the fixed
// layout.  TextFromWide switches to the exponent form for small values with
// many digits (" 6.00099563598633D-003" for -1.0001 degrees), whose first
// four characters would read back as 6 arcminutes instead of 0.006; such a
// text is rewritten as " .00600099563598633" so that the cut keeps the size.
std::string FixedMinutesText(Wide minutes,
                             std::source_location where = std::source_location::current()) {
  std::string text = TextFromWide(minutes, where);
  const std::size_t letter = text.find('D');
  if (letter == std::string::npos) return text;
  const int exponent = std::atoi(text.c_str() + letter + 1);
  if (exponent >= 0) return text;  // not reached: the value is below 60
  std::string digits;
  for (std::size_t i = 1; i < letter; ++i)
    if (text[i] != '.') digits += text[i];
  return text.substr(0, 1) + "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
}

}  // namespace

// Degrees and arcminutes boxes of a field in decimal degrees.
//
//   v = NumberFromText(field), a = |v|, g = floor(a), f = a - g  (singles)
//   degrees = "-" when v < 0, else "+", then the text of g without its sign
//   position; minutes = characters 2 to 5 of the wide text of f*60 (cut, not
//   rounded).  Because v, g and f are singles, 139.7 is held as 139.69999695
//   and gives 41.9.
DegreesMinutesText DegreesMinutesFromField(std::string_view field) {
  const float v = Store(NumberFromText(field));
  const float a = Store(std::fabs(W(v)));
  const float g = Store(FloorValue(W(a)));
  const float f = Store(W(a) - W(g));
  DegreesMinutesText out;
  out.degrees = (W(v) < 0 ? "-" : "+") + TextFromSingle(g).substr(1);
  out.minutes = FixedMinutesText(W(f) * 60).substr(1, 4);
  return out;
}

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
