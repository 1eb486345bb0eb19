// BUTTON3_ON: one output run.
//
// Refuses an existing output file, reads every input from the form, fits the
// cubic through the four tabulated places, prepares the observer, and writes
// one data line per moment from 0h UTC of the Date for h days, every output
// step minutes, stamped in local time.  All astronomy runs in UTC; the time
// zone only moves the stamp.  Every working value is a single that starts at
// zero in each run; loops test their limit after each pass.
#include "procedures/output_run.h"

#include <string>

#include "form/form.h"
#include "form/platform.h"
#include "procedures/procedures.h"
#include "astro/shared_constants.h"
#include "astro/calendar.h"
#include "astro/horizon.h"
#include "astro/interpolation.h"
#include "astro/output_record.h"
#include "astro/refraction.h"
#include "astro/sidereal.h"
#include "runtime/convert.h"
#include "runtime/files.h"
#include "runtime/numeric.h"
#include "runtime/stop_signals.h"

namespace qv {
namespace {

constexpr int kSearchSlot = 1;

float ReadNumber(const Form& form, std::string_view box,
                 std::source_location where = std::source_location::current()) {
  return Store(NumberFromText(form.Text(box), where), where);
}

// degrees + minutes / 60
Wide PairValue(const SignedPair& pair) { return W(pair.degrees) + W(pair.minutes) / 60; }

// Whether anything matches the name as a directory-search pattern: an
// existing file, a directory, or any entry a wildcard name matches.
bool NameIsTaken(const std::string& name, std::source_location where = std::source_location::current()) {
  FileSearchOpen(name, kSearchSlot, where);
  FileSearchNext(kSearchSlot, where);
  const int failed = FileSearchFailed(kSearchSlot, where);
  FileSearchClose(kSearchSlot, where);
  return failed == 0;
}

}  // namespace

SignedPair ReadSignedPair(const Form& form, std::string_view degrees_box,
                          std::string_view minutes_box) {
  const std::string degrees_text = form.Text(degrees_box);
  SignedPair pair;
  pair.degrees = Store(NumberFromText(degrees_text));
  pair.minutes = ReadNumber(form, minutes_box);
  if (!degrees_text.empty() && degrees_text[0] == '-') pair.minutes = Store(-W(pair.minutes));
  return pair;
}

void BUTTON3_ON(Form& form) {
  const SharedConstants& c = Shared();
  const Wide pi = W(c.pi);

  // 1. Never overwrite: anything of that name ends the run with the alert.
  const std::string name = form.Text("EDIT29");
  if (NameIsTaken(name)) {
    form.platform().ShowMessage("ALERT", "The file with same name exists.", MessageIcon::kExclamation,
                                false);
    return;
  }

  // 2-4. The Date, the tabular interval h (days) and the Date's day number.
  float year = ReadNumber(form, "EDIT32");
  float month = static_cast<float>(form.SelectedIndex("COMBO1"));
  float day = ReadNumber(form, "EDIT33");
  const float interval = ReadNumber(form, "EDIT21");
  float day_number = DayNumber(year, month, day);

  // 5-7. Output step (minutes), time zone, place of view.
  const float step = ReadNumber(form, "COMBO2");
  const SignedPair zone = ReadSignedPair(form, "EDIT30", "EDIT31");
  const SignedPair longitude_pair = ReadSignedPair(form, "EDIT23", "EDIT24");
  const float longitude = Store((PairValue(longitude_pair) / 180) * pi);  // east positive
  const SignedPair latitude_pair = ReadSignedPair(form, "EDIT25", "EDIT26");
  const float latitude = Store((PairValue(latitude_pair) / 180) * pi);    // north positive
  const float altitude = ReadNumber(form, "EDIT27");                      // metres

  // 8. The four tabulated places: hours, minutes, degrees, minutes, distance.
  TabulatedPosition places[4];
  for (int j = 0; j < 4; ++j) {
    const std::string base = "EDIT";
    const int first = 1 + 5 * j;
    const SignedPair ra =
        ReadSignedPair(form, base + std::to_string(first), base + std::to_string(first + 1));
    places[j].alpha = Store(PairValue(ra) * pi / 12);
    const SignedPair dec =
        ReadSignedPair(form, base + std::to_string(first + 2), base + std::to_string(first + 3));
    places[j].delta = Store(PairValue(dec) * pi / 180);
    places[j].distance = ReadNumber(form, base + std::to_string(first + 4));
  }

  // 9. Sidereal angle at 0h UTC of the Date and the turn of the Earth in one
  // tabular interval (1.00273791 sidereal turns per solar day).
  const float theta0 = Store(W(GSTH(day_number)) * pi / 12);
  const float omega = Store(pi * 2 * static_cast<Wide>(1.00273791) * W(interval));

  // 10-11. Radius (km), the states, the comment.
  const float radius = ReadNumber(form, "EDIT34");
  const float moon = form.State("RADIO1");
  const float sun = form.State("RADIO2");
  const float planet = form.State("RADIO7");
  const float star = form.State("RADIO3");
  const float equatorial = form.State("RADIO4");
  const float zenith_normal = form.State("RADIO5");
  form.State("RADIO6");  // "Zenithal(South=0deg)": the case of neither of the two above
  const float unit_degree = form.State("RADIO8");
  const float unit_arcmin = form.State("RADIO9");
  const float unit_arcsec = form.State("RADIO10");
  const float refraction_on = form.State("CHECK1");
  const float parallax = form.State("CHECK2");  // used as a factor: exactly 1 or 0
  const std::string comment = form.Text("EDIT28");

  const bool fixed_star = star == 1;
  const CoordinateOption option = equatorial == 1      ? CoordinateOption::kEquatorial
                                  : zenith_normal == 1 ? CoordinateOption::kZenithNormal
                                                       : CoordinateOption::kZenithSouth;
  const bool refraction_step = refraction_on == 1 && option != CoordinateOption::kEquatorial;

  // 12. Preparation; a fixed star keeps an observer at the centre (no parallax).
  TargetKind kind = TargetKind::kMoon;
  if (fixed_star) {
    kind = TargetKind::kFixedStar;
  } else if (sun == 1) {
    kind = TargetKind::kSun;
  } else if (planet == 1) {
    kind = TargetKind::kPlanet;
  }
  const Coefficients table = PrepareCoefficients(places, kind);
  const Observer observer = fixed_star ? Observer{} : PrepareObserver(latitude, altitude);

  // 13. A new file and its header.  From here on SIGINT, SIGTERM and SIGHUP
  // end the run between two moments, the lines written so far kept.
  OpenForOutput(name, kOutputFileNumber);
  const ScopedStopSignals stop_signals;
  WriteOutputHeader(latitude_pair.degrees, latitude_pair.minutes, longitude_pair.degrees,
                    longitude_pair.minutes, comment);

  const RecordLayout layout{fixed_star,       moon == 1,        unit_degree == 1,
                            unit_arcmin == 1, unit_arcsec == 1, refraction_step};
  RecordValues values;

  // 14. The moments: hour k = 0 .. 24h - 1, minute m = 0, s, .. 60 - s.
  float k = 0;
  do {
    float m = 0;
    do {
      const float t = Store((W(k) + W(m) / 60) / 24);  // elapsed days, UTC
      const Vector3 e = EvaluatePosition(table, t, interval, fixed_star);
      const float theta = Store((W(omega) * W(t)) / W(interval) + W(theta0) + W(longitude));
      const Vector3 w = TransformToFrame(e, theta, latitude, observer, parallax, option);
      if (!fixed_star) SizeStep(w, radius, values.distance, values.semi_diameter);
      const Direction direction = DirectionAndElevation(w, option);
      values.direction = direction.angle;
      values.elevation = direction.elevation;
      if (refraction_step) RefractionStep(values.elevation, values.refraction);

      // Local time stamp: minutes and hours carried once each, then the date
      // moved across local midnight.
      float stamp_year = year, stamp_month = month, stamp_day = day;
      float hour = Store(W(k) + W(zone.degrees));
      float minute = Store(W(m) + W(zone.minutes));
      if (minute < 0) {
        minute = Store(W(minute) + 60);
        hour = Store(W(hour) - 1);
      }
      if (minute >= 60) {
        minute = Store(W(minute) - 60);
        hour = Store(W(hour) + 1);
      }
      if (hour < 0) {
        hour = Store(W(hour) + 24);
        float back = -1;
        DATECUL(stamp_year, stamp_month, stamp_day, back);
      } else if (hour >= 24) {
        float days = Store(FloorValue(W(hour) / 24));
        hour = Store(W(hour) - 24 * W(days));
        DATECUL(stamp_year, stamp_month, stamp_day, days);
      }
      values.month = stamp_month;
      values.day = stamp_day;
      values.hour = hour;
      values.minute = minute;
      WriteOutputLine(values, layout);
      if (const int signal_number = PendingStopSignal()) EndOnStopSignal(signal_number);

      m = Store(W(m) + W(step));
    } while (W(m) <= 60 - W(step));
    k = Store(W(k) + 1);
  } while (W(k) <= 24 * W(interval) - 1);

  // 15. Closing adds the end-of-file mark.
  CloseFiles({kOutputFileNumber});
  if (const int signal_number = PendingStopSignal()) EndOnStopSignal(signal_number);
}

}  // namespace qv
