// The windows of a night for a set of limits, from its minute samples.
#include <algorithm>
#include <array>
#include <cmath>

#include "plan/plan.h"

namespace qv::plan {
namespace {

constexpr double kDegree = 3.14159265358979323846 / 180;

// Where in [0, 1] the segment of a linear quantity from g0 to g1 is at least
// `level` (or, with `below`, under it): one interval, or none.
struct Span {
  double lo = 0, hi = -1;  // empty when hi < lo
  bool empty() const { return hi < lo; }
};

Span AtLeast(double g0, double g1, double level) {
  const bool a = g0 >= level, b = g1 >= level;
  if (a && b) return {0, 1};
  if (!a && !b) return {};
  const double f = std::clamp((level - g0) / (g1 - g0), 0.0, 1.0);
  return a ? Span{0, f} : Span{f, 1};
}

Span Below(double g0, double g1, double level) { return AtLeast(-g0, -g1, -level); }

Span Intersect(Span a, Span b) {
  if (a.empty() || b.empty()) return {};
  return {std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
}

// At most two pieces (the union of two intervals).
struct Pieces {
  std::array<Span, 2> span;
  int count = 0;
  void Add(Span s) {
    if (!s.empty()) span[static_cast<std::size_t>(count++)] = s;
  }
};

Pieces Union(Span a, Span b) {
  Pieces p;
  if (a.empty()) {
    p.Add(b);
  } else if (b.empty()) {
    p.Add(a);
  } else if (a.hi < b.lo || b.hi < a.lo) {
    p.Add(a.lo < b.lo ? a : b);
    p.Add(a.lo < b.lo ? b : a);
  } else {
    p.Add({std::min(a.lo, b.lo), std::max(a.hi, b.hi)});
  }
  return p;
}

double At(const std::vector<float>& v, double index) {
  if (v.empty()) return 0;
  const double last = static_cast<double>(v.size() - 1);
  index = std::clamp(index, 0.0, last);
  const std::size_t i = static_cast<std::size_t>(std::floor(index));
  if (i + 1 >= v.size()) return v.back();
  const double f = index - static_cast<double>(i);
  return v[i] + f * (v[i + 1] - v[i]);
}

// The highest refracted elevation inside [lo, hi] (sample indices): the two
// ends and the samples between; at a sample higher than both neighbours the
// vertex of the parabola through the three.  (A transit inside the window
// takes its place: MakeWindow.)
void Best(const BodyTrack& track, double lo, double hi, double& best_index, double& best_elevation) {
  best_index = lo;
  best_elevation = At(track.elevation, lo);
  const double end = At(track.elevation, hi);
  if (end > best_elevation) {
    best_index = hi;
    best_elevation = end;
  }
  const std::vector<float>& e = track.elevation;
  for (std::size_t j = static_cast<std::size_t>(std::ceil(lo)); static_cast<double>(j) <= hi; ++j) {
    double index = static_cast<double>(j), value = e[j];
    if (j > 0 && j + 1 < e.size() && e[j] >= e[j - 1] && e[j] >= e[j + 1]) {
      const double curve = e[j - 1] - 2.0 * e[j] + e[j + 1];
      if (curve < 0) {
        const double shift = std::clamp(0.5 * (e[j - 1] - e[j + 1]) / curve, -1.0, 1.0);
        const double at = std::clamp(index + shift, lo, hi);
        const double s = at - index;
        const double top = e[j] + 0.5 * s * (e[j + 1] - e[j - 1]) + 0.5 * s * s * curve;
        if (top > value) {
          index = at;
          value = top;
        }
      }
    }
    if (value > best_elevation) {
      best_index = index;
      best_elevation = value;
    }
  }
}

Window MakeWindow(const Night& night, const BodyTrack& track, double lo, double hi) {
  Window w;
  w.begins = night.SampleTime(lo);
  w.ends = night.SampleTime(hi);
  double best = lo;
  Best(track, lo, hi, best, w.best_altitude);
  // An upper transit inside the window is the highest moment of a star and,
  // within the elevation's two decimals, of any body: the events table's
  // time and elevation are those of the meridian crossing, finer than a
  // fit to the flat top of the curve.
  for (const NightEvent& e : track.events)
    if (e.kind == track::EventKind::kTransit && e.at >= w.begins && e.at <= w.ends) {
      best = (e.at - night.first_sample) / 60;
      w.best_altitude = e.elevation;
      break;
    }
  w.best = night.SampleTime(best);
  // The true elevation there: the refraction of the nearby lines taken off.
  const double refraction = At(track.elevation, best) - At(track.true_elevation, best);
  w.best_airmass = Airmass(w.best_altitude - refraction);
  const double phenomena = (w.best - night.first_sample) / kPhenomenaStep;
  if (!track.magnitude.empty()) {
    w.magnitude = At(track.magnitude, phenomena);
  } else if (track.asked.catalogue_magnitude) {
    w.magnitude = track.asked.catalogue_magnitude;
  }
  if (!track.illuminated.empty() && (track.asked.is_moon() || track.asked.is_planet()))
    w.illuminated_percent = 100 * At(track.illuminated, phenomena);
  if (!track.asked.is_sun()) w.elongation = At(track.sun_distance, best);
  if (!track.asked.is_moon()) w.moon_distance = At(track.moon_distance, best);
  return w;
}

std::vector<Window> Windows(const Night& night, const BodyTrack& track, const Limits& limits) {
  std::vector<Window> windows;
  const std::optional<double> depth = DarknessDepth(limits.dark);
  const bool moon_condition = limits.moon_distance > 0 && !track.asked.is_moon();
  const BodyTrack& sun = night.sun;
  const BodyTrack& moon = night.moon;
  bool open = false;
  double begin = 0;
  for (std::size_t i = 0; i + 1 < night.samples; ++i) {
    Span s = AtLeast(track.elevation[i], track.elevation[i + 1], limits.min_altitude);
    if (depth) s = Intersect(s, Below(sun.true_elevation[i], sun.true_elevation[i + 1], *depth));
    Pieces pieces;
    if (moon_condition && !s.empty()) {
      // The Moon's upper limb below the horizon of the events, or far enough.
      const double limb0 = moon.true_elevation[i] + moon.semi_diameter[i];
      const double limb1 = moon.true_elevation[i + 1] + moon.semi_diameter[i + 1];
      const Pieces away =
          Union(Below(limb0, limb1, -track::kHorizonRefraction),
                AtLeast(track.moon_distance[i], track.moon_distance[i + 1], limits.moon_distance));
      for (int k = 0; k < away.count; ++k)
        pieces.Add(Intersect(s, away.span[static_cast<std::size_t>(k)]));
    } else {
      pieces.Add(s);
    }
    const double base = static_cast<double>(i);
    // An open window goes on only through a piece from the segment's start.
    if (open && (pieces.count == 0 || pieces.span[0].lo > 0)) {
      open = false;
      if (base > begin) windows.push_back(MakeWindow(night, track, begin, base));
    }
    for (int k = 0; k < pieces.count; ++k) {
      const Span p = pieces.span[static_cast<std::size_t>(k)];
      if (!open) {
        open = true;
        begin = base + p.lo;
      }
      if (p.hi < 1) {
        open = false;
        if (base + p.hi > begin) windows.push_back(MakeWindow(night, track, begin, base + p.hi));
      }
    }
  }
  const double last = static_cast<double>(night.samples - 1);
  if (open && last > begin) windows.push_back(MakeWindow(night, track, begin, last));
  return windows;
}

// The stretches of the night where a condition holds, the condition given
// for each segment of two samples as the part of it where it holds.
template <typename SpanOfSegment>
std::vector<Interval> IntervalsWhere(const Night& night, SpanOfSegment span_of) {
  std::vector<Interval> intervals;
  bool open = false;
  double begin = 0;
  for (std::size_t i = 0; i + 1 < night.samples; ++i) {
    const Span s = span_of(i);
    const double base = static_cast<double>(i);
    if (open && (s.empty() || s.lo > 0)) {
      open = false;
      if (base > begin) intervals.push_back({night.SampleTime(begin), night.SampleTime(base)});
    }
    if (s.empty()) continue;
    if (!open) {
      open = true;
      begin = base + s.lo;
    }
    if (s.hi < 1) {
      open = false;
      if (base + s.hi > begin)
        intervals.push_back({night.SampleTime(begin), night.SampleTime(base + s.hi)});
    }
  }
  const double last = static_cast<double>(night.samples - 1);
  if (open && last > begin) intervals.push_back({night.SampleTime(begin), night.SampleTime(last)});
  return intervals;
}

std::optional<NightEvent> First(const BodyTrack& track, track::EventKind kind, int depth = 0) {
  for (const NightEvent& e : track.events)
    if (e.kind == kind && e.depth == depth) return e;
  return std::nullopt;
}

std::string PhaseName(double percent, bool waxing) {
  if (percent < 2) return "new moon";
  if (percent > 98) return "full moon";
  if (percent >= 45 && percent <= 55) return waxing ? "first quarter" : "last quarter";
  if (percent < 45) return waxing ? "waxing crescent" : "waning crescent";
  return waxing ? "waxing gibbous" : "waning gibbous";
}

}  // namespace

double Airmass(double h) {
  return 1 / (std::sin(h * kDegree) + 0.50572 * std::pow(h + 6.07995, -1.6364));
}

double AngularDistance(double azimuth1, double elevation1, double azimuth2, double elevation2) {
  // The haversine form keeps small distances exact.
  const double dh = (elevation2 - elevation1) * kDegree, da = (azimuth2 - azimuth1) * kDegree;
  const double a = std::sin(dh / 2) * std::sin(dh / 2) + std::cos(elevation1 * kDegree) *
                                                             std::cos(elevation2 * kDegree) *
                                                             std::sin(da / 2) * std::sin(da / 2);
  return 2 * std::asin(std::sqrt(std::clamp(a, 0.0, 1.0))) / kDegree;
}

std::optional<Darkness> DarknessFromName(std::string_view name) {
  if (name == "civil") return Darkness::kCivil;
  if (name == "nautical") return Darkness::kNautical;
  if (name == "astronomical") return Darkness::kAstronomical;
  if (name == "any") return Darkness::kAny;
  return std::nullopt;
}

std::string_view DarknessName(Darkness dark) {
  switch (dark) {
    case Darkness::kCivil: return "civil";
    case Darkness::kNautical: return "nautical";
    case Darkness::kAstronomical: return "astronomical";
    case Darkness::kAny: return "any";
  }
  return "any";
}

std::optional<double> DarknessDepth(Darkness dark) {
  switch (dark) {
    case Darkness::kCivil: return -6;
    case Darkness::kNautical: return -12;
    case Darkness::kAstronomical: return -18;
    case Darkness::kAny: return std::nullopt;
  }
  return std::nullopt;
}

NightPlan ApplyLimits(const Night& night, const Limits& limits) {
  NightPlan plan;
  plan.limits = limits;
  using track::EventKind;
  NightHead& head = plan.head;
  head.sunset = First(night.sun, EventKind::kLimbSet);
  head.sunrise = First(night.sun, EventKind::kLimbRise);
  head.moonrise = First(night.moon, EventKind::kLimbRise);
  head.moonset = First(night.moon, EventKind::kLimbSet);
  for (int k = 0; k < 3; ++k) {
    head.dusk[k] = First(night.sun, EventKind::kTwilightEnds, 6 * (k + 1));
    head.dawn[k] = First(night.sun, EventKind::kTwilightBegins, 6 * (k + 1));
  }
  const double middle = (night.begins + night.ends) / 2;
  const double at = (middle - night.first_sample) / kPhenomenaStep;
  head.moon_illuminated_percent = 100 * At(night.moon.illuminated, at);
  const bool waxing = At(night.moon.illuminated, at + 0.5) > At(night.moon.illuminated, at - 0.5);
  head.moon_phase = PhaseName(head.moon_illuminated_percent, waxing);

  for (const BodyTrack& track : night.bodies) plan.bodies.push_back(PlanBody(night, track, limits));
  return plan;
}

BodyPlan PlanBody(const Night& night, const BodyTrack& track, const Limits& limits) {
  using track::EventKind;
  BodyPlan body;
  body.track = &track;
  const bool limb = track.asked.is_sun() || track.asked.is_moon();
  body.rise = First(track, limb ? EventKind::kLimbRise : EventKind::kRise);
  body.transit = First(track, EventKind::kTransit);
  body.set = First(track, limb ? EventKind::kLimbSet : EventKind::kSet);
  body.windows = Windows(night, track, limits);
  return body;
}

std::vector<Interval> DarkIntervals(const Night& night, Darkness dark) {
  const std::optional<double> depth = DarknessDepth(dark);
  const BodyTrack& sun = night.sun;
  return IntervalsWhere(night, [&](std::size_t i) {
    if (depth) return Below(sun.true_elevation[i], sun.true_elevation[i + 1], *depth);
    return Below(sun.true_elevation[i] + sun.semi_diameter[i],
                 sun.true_elevation[i + 1] + sun.semi_diameter[i + 1], -track::kHorizonRefraction);
  });
}

std::vector<Interval> MoonDownIntervals(const Night& night) {
  const BodyTrack& moon = night.moon;
  return IntervalsWhere(night, [&](std::size_t i) {
    return Below(moon.true_elevation[i] + moon.semi_diameter[i],
                 moon.true_elevation[i + 1] + moon.semi_diameter[i + 1], -track::kHorizonRefraction);
  });
}

std::vector<Interval> IntersectIntervals(const std::vector<Interval>& a,
                                         const std::vector<Interval>& b) {
  std::vector<Interval> shared;
  std::size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    const Instant lo = std::max(a[i].begins, b[j].begins), hi = std::min(a[i].ends, b[j].ends);
    if (hi > lo) shared.push_back({lo, hi});
    if (a[i].ends < b[j].ends)
      ++i;
    else
      ++j;
  }
  return shared;
}

double TotalHours(const std::vector<Interval>& intervals) {
  double hours = 0;
  for (const Interval& interval : intervals) hours += interval.hours();
  return hours;
}

}  // namespace qv::plan
