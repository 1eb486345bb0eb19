// BUTTON3_ON: one output run.
//
// Refuses an existing output file, reads every input from the form, fits the
// cubic through the four tabulated places, prepares the observer, and writes
// one data line per moment from 0h UTC of the Date for h days, every output
// step minutes, stamped in local time.  All astronomy runs in UTC; the time
// zone only moves the stamp.  Every working value is a single that starts at
// zero in each run; loops test their limit after each pass.
//
// How the moments are run.  Each data line is a pure function of the run's
// inputs and the moment's counters, so the file is the same however the
// moments are spread.  The numeric model tests the sticky flags at every
// store; a moment instead reads them once, at its end, and a moment that
// raised one (or any error) is thrown away and computed again with a test at
// every store, which reports the fault at its statement exactly as the model
// does; from there on every store is tested.  A long run is cut into blocks
// of whole hours that worker threads compute (procedures/moment_blocks.h);
// this thread steps the hour loop and writes the blocks in order.
#include "procedures/output_run.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "form/control_table.h"
#include "form/form.h"
#include "form/platform.h"
#include "procedures/moment_blocks.h"
#include "procedures/procedures.h"
#include "procedures/run_record.h"
#include "procedures/target_kind.h"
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
#include "runtime/runtime_error.h"
#include "runtime/stop_signals.h"

namespace qv {
namespace {

constexpr int kSearchSlot = 1;
// Bounds of a long run's spread: worker threads, and blocks computed or
// waiting to be written at once (with the default block of 256 moments of
// about 80 bytes each, 64 blocks hold about 1.3 MB).
constexpr int kMostThreads = 64;
constexpr std::size_t kMostBlocksInFlight = 64;
// A block holds one hour at least: hours of more moments than this (output
// steps far below the form's smallest) stay on the calling thread.
constexpr std::size_t kMostMomentsPerHour = 4096;

OutputRunTuning g_tuning;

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

// Everything a moment reads.  Set before the first moment and only read
// afterwards, by every thread that computes lines.
struct RunInputs {
  float year = 0, month = 0, day = 0;  // the Date
  float interval = 0;                  // h, days
  float step = 0;                      // s, minutes
  SignedPair zone;
  float longitude = 0, latitude = 0;  // radians
  float theta0 = 0, omega = 0;        // radians; radians per tabular interval
  float radius = 0;                   // km
  float parallax = 0;
  bool fixed_star = false;
  bool refraction_step = false;
  CoordinateOption option = CoordinateOption::kZenithSouth;
  Coefficients table;
  Observer observer;
  RecordLayout layout;
  // The same for every moment (used when reusing).
  EclipticTurn ecliptic;
  LatitudeTurn latitude_turn;
};

// The time loop: hour k = 0 .. 24h - 1, and in each hour minute m = 0, s,
// .. 60 - s.  Both loops test their limit after a pass, so the first moment
// always runs.  The minute after m; false when the hour's loop has ended:
bool NextMinute(const RunInputs& in, float& m) {
  m = Store(W(m) + W(in.step));
  return W(m) <= 60 - W(in.step);
}
// The hour after k; false when the run's loop has ended.
bool NextHour(const RunInputs& in, float& k) {
  k = Store(W(k) + 1);
  return W(k) <= 24 * W(in.interval) - 1;
}

// The two loops as one sequence of moments.
class MomentClock {
 public:
  MomentClock(const RunInputs& in, MomentTime at) : in_(in), k_(at.hour), m_(at.minute) {}
  MomentTime Now() const { return MomentTime{k_, m_}; }
  // Steps to the next moment; false when the loop has ended.
  bool Advance() {
    if (NextMinute(in_, m_)) return true;
    if (!NextHour(in_, k_)) return false;
    m_ = 0;
    return true;
  }

 private:
  const RunInputs& in_;
  float k_;
  float m_;
};

// The dates of the stamps that leave the Date.  DATECUL is a pure function of
// the Date, which every stamp starts from, and the shift: the moments of one
// local day all shift by the same days, so each shift is computed once and
// its date taken again while the shift repeats.  One per thread.
class StampDates {
 public:
  void Shift(float& year, float& month, float& day, float& days) {
    Entry& entry = days < 0 ? back_ : forward_;
    if (entry.known && entry.days == days) {
      year = entry.year;
      month = entry.month;
      day = entry.day;
      return;
    }
    DATECUL(year, month, day, days);
    entry = Entry{true, days, year, month, day};
  }

 private:
  struct Entry {
    bool known = false;
    float days = 0;
    float year = 0, month = 0, day = 0;
  };
  Entry back_, forward_;
};

// The local time stamp of moment (k, m): minutes and hours carried once
// each, then the date moved across local midnight.
struct LocalStamp {
  float year = 0, month = 0, day = 0;
  float hour = 0, minute = 0;
};
LocalStamp StampOf(const RunInputs& in, StampDates* dates, float k, float m) {
  LocalStamp stamp{in.year, in.month, in.day, 0, 0};
  float hour = Store(W(k) + W(in.zone.degrees));
  float minute = Store(W(m) + W(in.zone.minutes));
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
    if (dates)
      dates->Shift(stamp.year, stamp.month, stamp.day, back);
    else
      DATECUL(stamp.year, stamp.month, stamp.day, back);
  } else if (hour >= 24) {
    float days = Store(FloorValue(W(hour) / 24));
    hour = Store(W(hour) - 24 * W(days));
    if (dates)
      dates->Shift(stamp.year, stamp.month, stamp.day, days);
    else
      DATECUL(stamp.year, stamp.month, stamp.day, days);
  }
  stamp.hour = hour;
  stamp.minute = minute;
  return stamp;
}

// One moment: its place, angles, size, refraction and local time stamp.
// `dates` null: nothing is reused (every value taken as the formulas stand).
RecordValues ComputeMoment(const RunInputs& in, StampDates* dates, MomentTime time) {
  const bool reuse = dates != nullptr;
  const float k = time.hour;
  const float m = time.minute;
  RecordValues values;
  const float t = Store((W(k) + W(m) / 60) / 24);  // elapsed days, UTC
  const Vector3 e =
      EvaluatePosition(in.table, t, in.interval, in.fixed_star, reuse ? &in.ecliptic : nullptr);
  const float theta = Store((W(in.omega) * W(t)) / W(in.interval) + W(in.theta0) + W(in.longitude));
  const Vector3 w = TransformToFrame(e, theta, in.latitude, in.observer, in.parallax, in.option,
                                     reuse ? &in.latitude_turn : nullptr);
  // The size step and the elevation square the same components of w.
  Squares squares;
  const bool share_squares = reuse && !in.fixed_star;
  if (share_squares) squares = SquaresOf(w);
  if (!in.fixed_star)
    SizeStep(w, in.radius, values.distance, values.semi_diameter, share_squares ? &squares : nullptr);
  const Direction direction = DirectionAndElevation(w, in.option, share_squares ? &squares : nullptr);
  values.direction = direction.angle;
  values.elevation = direction.elevation;
  if (in.refraction_step) RefractionStep(values.elevation, values.refraction);

  const LocalStamp stamp = StampOf(in, dates, k, m);
  values.month = stamp.month;
  values.day = stamp.day;
  values.hour = stamp.hour;
  values.minute = stamp.minute;
  return values;
}

// SIGINT, SIGTERM and SIGHUP end the run between two moments, with every
// line before in the file.
void EndIfStopAsked() {
  if (const int signal_number = PendingStopSignal()) EndOnStopSignal(signal_number);
}

// The moments from `from` to the end of the loop, each written to the file as
// it is computed, with the flags tested at every store: the numeric model as
// it stands, and the way that names the statement of a fault.
void WriteMomentsTestingEachStore(const RunInputs& in, StampDates* dates, MomentTime from) {
  MomentClock clock(in, from);
  do {
    WriteOutputLine(ComputeMoment(in, dates, clock.Now()), in.layout);
    EndIfStopAsked();
  } while (clock.Advance());
}

// The line of one moment with the flags read once, at its end.  False when
// the moment raised a fault flag or an error: its bytes are then dropped
// (`out` as before) and the flags cleared, and the moment is to be computed
// again with a test at every store.  The values are those of the tested
// way: a test changes no operand.
bool AppendMomentLine(const RunInputs& in, StampDates* dates, MomentTime time, std::string& out) {
  const std::size_t before = out.size();
  bool clean = false;
  {
    DeferredFaultTests deferred;
    try {
      AppendOutputLine(ComputeMoment(in, dates, time), in.layout, out);
      clean = !FaultPending();
    } catch (...) {
      // Whatever stopped it, the tested way finds the same stop or an
      // earlier fault.
    }
  }
  if (!clean) {
    out.resize(before);
    ClearFaults();
  }
  return clean;
}

// The moments on the calling thread, flags read once per moment, their lines
// handed to the file a few KiB at a time.  From the first moment that raised
// anything on, the tested way takes over, after every line before it: it
// reports the fault at its statement or, for a flag raised after the
// moment's last test, at the next store, as the model does.
void WriteMomentsReadingFlagsOnce(const RunInputs& in, StampDates* dates) {
  constexpr std::size_t kLinesAtOnce = 4096;  // bytes
  MomentClock clock(in, MomentTime{});
  std::string lines;
  do {
    if (!AppendMomentLine(in, dates, clock.Now(), lines)) {
      WriteOutputLines(lines);
      WriteMomentsTestingEachStore(in, dates, clock.Now());
      return;
    }
    if (lines.size() >= kLinesAtOnce || PendingStopSignal() != 0) {
      WriteOutputLines(lines);
      lines.clear();
      EndIfStopAsked();
    }
  } while (clock.Advance());
  WriteOutputLines(lines);
}

// The moments of one hour of a long run.  Moments per hour when the run is
// long enough for the worker threads: more than `limit` moments, at most
// `most_per_hour` in an hour; else 0.  Counted on copies of the counters; a
// fault of the loop's own stores counts as a short run (the run itself then
// meets it in its turn).
std::size_t MomentsPerHourOfALongRun(const RunInputs& in, std::size_t limit, std::size_t most_per_hour) {
  try {
    std::size_t per_hour = 1;
    for (float m = 0; NextMinute(in, m);)
      if (++per_hour > most_per_hour) return 0;
    std::size_t moments = per_hour;
    for (float k = 0; moments <= limit; moments += per_hour)
      if (!NextHour(in, k)) return 0;
    return per_hour;
  } catch (const RuntimeError&) {
    return 0;
  }
}

// The lines of the moments of hour k, flags read once per moment, the
// minute loop's own stores tested as the loop has them.  False at the first
// moment that raised anything, or whose following store failed: `out` holds
// the lines before it.
bool AppendHourLines(const RunInputs& in, StampDates* dates, float k, std::string& out,
                     MomentTime& failed) {
  for (float m = 0;;) {
    const std::size_t start = out.size();
    failed = MomentTime{k, m};
    if (!AppendMomentLine(in, dates, failed, out)) return false;
    try {
      if (!NextMinute(in, m)) return true;
    } catch (const RuntimeError&) {
      // The store after moment m: the tested way computes m again and meets it.
      out.resize(start);
      return false;
    }
  }
}

// The moments of a long run on worker threads, a block of whole hours at a
// time, flags read once per moment; from the first moment that raised
// anything on, the tested way takes over on this thread, after every line
// before it.
void WriteMomentsInBlocks(const RunInputs& in, int threads, std::size_t per_hour, StampDates* dates) {
  const OutputRunTuning& tuning = g_tuning;
  const bool reuse = dates != nullptr;
  float k = 0;
  bool first = true;
  MomentBlockWork work;
  work.next_hour = [&](float& hour) {
    if (!first && !NextHour(in, k)) return false;
    first = false;
    hour = k;
    return true;
  };
  // Each worker keeps its own dates; the floating-point unit of a new thread
  // is set up as the program's.
  std::vector<StampDates> worker_dates(static_cast<std::size_t>(threads) + 1);
  work.worker_start = [] { ResetFpu(); };
  work.hour_lines = [&](float hour, std::string& out, int worker, MomentTime& failed) {
    StampDates* own = reuse ? &worker_dates[static_cast<std::size_t>(worker)] : nullptr;
    return AppendHourLines(in, own, hour, out, failed);
  };
  // A stop asked for ends the run after the block being written, once the
  // workers have gone.
  work.write = [](const std::string& lines) {
    WriteOutputLines(lines);
    return PendingStopSignal() == 0;
  };
  MomentBlockPlan plan;
  plan.threads = threads;
  plan.block_hours = std::max<std::size_t>(1, tuning.block_moments / per_hour);
  plan.in_flight = std::min<std::size_t>(
      kMostBlocksInFlight,
      static_cast<std::size_t>(threads) * (tuning.blocks_per_thread < 1 ? 1 : tuning.blocks_per_thread));
  MomentTime failed;
  if (!RunMomentBlocks(plan, work, failed)) WriteMomentsTestingEachStore(in, dates, failed);
  EndIfStopAsked();
}

}  // namespace

void SetOutputRunTuning(const OutputRunTuning& tuning) { g_tuning = tuning; }
const OutputRunTuning& CurrentOutputRunTuning() { return g_tuning; }

SignedPair ReadSignedPair(const Form& form, std::string_view degrees_box, std::string_view minutes_box) {
  const std::string degrees_text = form.Text(degrees_box);
  SignedPair pair;
  pair.degrees = Store(NumberFromText(degrees_text));
  pair.minutes = ReadNumber(form, minutes_box);
  if (!degrees_text.empty() && degrees_text[0] == '-') pair.minutes = Store(-W(pair.minutes));
  return pair;
}

namespace {

// The count of lines and the span of a run that has ended: the loop of
// moments counted again on its own counters, which raised nothing in the
// run.  Every hour holds the same minutes.
void CountMoments(const RunInputs& in, OutputRunRecord& record) {
  std::size_t per_hour = 1;
  float last_minute = 0;
  for (float m = 0; NextMinute(in, m);) {
    ++per_hour;
    last_minute = m;
  }
  std::size_t hours = 1;
  for (float k = 0; NextHour(in, k);) ++hours;
  record.lines = per_hour * hours;
  record.span_minutes = static_cast<double>(hours - 1) * 60 + static_cast<double>(last_minute);
}

void RunOutput(Form& form, OutputRunRecord& record) {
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
  RunInputs in;
  in.year = ReadNumber(form, "EDIT32");
  in.month = static_cast<float>(form.SelectedIndex("COMBO1"));
  in.day = ReadNumber(form, "EDIT33");
  in.interval = ReadNumber(form, "EDIT21");
  float day_number = DayNumber(in.year, in.month, in.day);

  // 5-7. Output step (minutes), time zone, place of view.
  in.step = ReadNumber(form, "COMBO2");
  in.zone = ReadSignedPair(form, "EDIT30", "EDIT31");
  const SignedPair longitude_pair = ReadSignedPair(form, "EDIT23", "EDIT24");
  in.longitude = Store((PairValue(longitude_pair) / 180) * pi);  // east positive
  const SignedPair latitude_pair = ReadSignedPair(form, "EDIT25", "EDIT26");
  in.latitude = Store((PairValue(latitude_pair) / 180) * pi);  // north positive
  const float altitude = ReadNumber(form, "EDIT27");           // metres

  // 8. The four tabulated places: hours, minutes, degrees, minutes, distance.
  TabulatedPosition places[4];
  for (int j = 0; j < 4; ++j) {
    const SignedPair ra = ReadSignedPair(form, TabulatedBox(j, 0), TabulatedBox(j, 1));
    places[j].alpha = Store(PairValue(ra) * pi / 12);
    const SignedPair dec = ReadSignedPair(form, TabulatedBox(j, 2), TabulatedBox(j, 3));
    places[j].delta = Store(PairValue(dec) * pi / 180);
    places[j].distance = ReadNumber(form, TabulatedBox(j, 4));
  }

  // 9. Sidereal angle at 0h UTC of the Date and the turn of the Earth in one
  // tabular interval (1.00273791 sidereal turns per solar day).
  in.theta0 = Store(W(GSTH(day_number)) * pi / 12);
  in.omega = Store(pi * 2 * static_cast<Wide>(1.00273791) * W(in.interval));

  // 10-11. Radius (km), the states, the comment.
  in.radius = ReadNumber(form, "EDIT34");
  const TargetKind kind = TargetKindOf(form);
  const float equatorial = form.State("RADIO4");
  const float zenith_normal = form.State("RADIO5");
  form.State("RADIO6");  // "Zenithal(South=0deg)": the case of neither of the two above
  const float unit_degree = form.State("RADIO8");
  const float unit_arcmin = form.State("RADIO9");
  const float unit_arcsec = form.State("RADIO10");
  const float refraction_on = form.State("CHECK1");
  in.parallax = form.State("CHECK2");  // used as a factor: exactly 1 or 0
  const std::string comment = form.Text("EDIT28");

  in.fixed_star = kind == TargetKind::kFixedStar;
  in.option = equatorial == 1      ? CoordinateOption::kEquatorial
              : zenith_normal == 1 ? CoordinateOption::kZenithNormal
                                   : CoordinateOption::kZenithSouth;
  in.refraction_step = refraction_on == 1 && in.option != CoordinateOption::kEquatorial;

  // 12. Preparation; a fixed star keeps an observer at the centre (no parallax).
  in.table = PrepareCoefficients(places, kind);
  in.observer = in.fixed_star ? Observer{} : PrepareObserver(in.latitude, altitude);
  in.ecliptic = PrepareEclipticTurn();
  in.latitude_turn = PrepareLatitudeTurn(in.latitude);

  // 13. A new file and its header.  From here on SIGINT, SIGTERM and SIGHUP
  // end the run between two moments, the lines written so far kept.
  OpenForOutput(name, kOutputFileNumber);
  const ScopedStopSignals stop_signals;
  WriteOutputHeader(latitude_pair.degrees, latitude_pair.minutes, longitude_pair.degrees,
                    longitude_pair.minutes, comment);

  in.layout = RecordLayout{in.fixed_star,    kind == TargetKind::kMoon, unit_degree == 1,
                           unit_arcmin == 1, unit_arcsec == 1,          in.refraction_step};

  // 14. The moments.  Each line is a pure function of the inputs above and
  // of its counters, so however the moments are spread, the bytes and the
  // first fault are those of the loop run one moment after the other with a
  // test at every store.
  const OutputRunTuning& tuning = g_tuning;
  StampDates dates;
  StampDates* reused = tuning.reuse ? &dates : nullptr;
  if (tuning.test_each_store) {
    WriteMomentsTestingEachStore(in, reused, MomentTime{});
  } else {
    const int threads = std::min(kMostThreads, tuning.threads > 0 ? tuning.threads : UsableProcessors());
    const std::size_t per_hour =
        threads > 1 ? MomentsPerHourOfALongRun(in, tuning.parallel_from, kMostMomentsPerHour) : 0;
    if (per_hour > 0)
      WriteMomentsInBlocks(in, threads, per_hour, reused);
    else
      WriteMomentsReadingFlagsOnce(in, reused);
  }

  // 15. Closing adds the end-of-file mark.
  CloseFiles({kOutputFileNumber});
  if (const int signal_number = PendingStopSignal()) EndOnStopSignal(signal_number);

  // What the run used, from the values it read.
  record.path = FullPathName(name);
  record.option = in.option;
  record.kind = kind;
  record.refraction_chosen = refraction_on == 1;
  record.refraction_applied = in.refraction_step;
  record.parallax = in.parallax == 1;
  record.step_minutes = in.step;
  record.year = in.year;
  record.month = in.month;
  record.day = in.day;
  record.interval_days = in.interval;
  record.zone_minutes = static_cast<double>(in.zone.degrees) * 60 + static_cast<double>(in.zone.minutes);
  const LocalStamp first = StampOf(in, nullptr, 0, 0);
  record.first_year = static_cast<int>(first.year);
  record.first_month = static_cast<int>(first.month);
  record.first_day = static_cast<int>(first.day);
  record.comment = comment;
  CountMoments(in, record);
}

}  // namespace

void BUTTON3_ON(Form& form) {
  OutputRunRecord record;
  RunOutput(form, record);
}

OutputRunRecord RecordedOutputRun(Form& form) {
  OutputRunRecord record;
  RunOutput(form, record);
  return record;
}

std::optional<int> OutputRunRecord::WholeZoneMinutes() const {
  if (zone_minutes != std::floor(zone_minutes) || std::fabs(zone_minutes) >= 24 * 60)
    return std::nullopt;
  return static_cast<int>(zone_minutes);
}

}  // namespace qv
