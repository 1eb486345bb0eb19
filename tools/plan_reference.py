#!/usr/bin/python3
"""Writes tests/core/data/plan_reference.txt: the nights that
tests/core/plan_reference_test.cpp plans, worked out with an independent
ephemeris, PyEphem (Debian's python3-ephem; XEphem's astronomy library,
VSOP87 and ELP 2000 theories, its own star catalogue).  Run once by hand:

    apt-get install python3-ephem
    /usr/bin/python3 tools/plan_reference.py > tests/core/data/plan_reference.txt

What is compared, and how the definitions are made alike:
- The night: local noon of the date to local noon of the next day, by the
  zone's rule (Python's zoneinfo over the system's tzdata).
- Rise and set: the first of each inside the night; of the upper limb for
  the Sun and the Moon, of the centre otherwise; no atmosphere in PyEphem
  (pressure 0) and the horizon 35.37' below the true one (the program's own
  horizon refraction, 0.010287738 rad), as tools/events_reference.py does.
  Transit: the first upper transit.  All topocentric, at the site's height.
- Windows: the body's refracted altitude (PyEphem's own refraction at 1010
  mbar and 15 C: at 30 degrees it differs from the program's table by well
  under an arc second of time) at least the minimum, the Sun's centre (true
  altitude) below the darkness limit, the Moon's upper limb (true altitude
  plus its apparent radius) below the horizon of the events or the Moon at
  least the distance away (topocentric, true altitudes).  Edges found on a
  30-second scan and bisected to 0.1 s.
- Best: the highest refracted altitude in the window (the upper transit when
  it falls inside, else the higher end); there: the elongation from the Sun
  and the distance from the Moon (topocentric, between true altitudes and
  azimuths), the magnitude (PyEphem's; a star's is its catalogue's) and the
  illuminated percentage (PyEphem's phase: geocentric, as the ephemeris
  library's).
Lines:
  scenario NAME LAT LON ZONE ALTITUDE-M YYYY-MM-DD MIN-ALT DARK MOON-DIST BODY...
  night NAME BEGIN END                      (UTC seconds since 1970)
  event NAME BODY rise|transit|set SECONDS
  window NAME BODY BEGIN END BEST ELONGATION MOON-DISTANCE MAGNITUDE ILLUMINATED
  nowindow NAME BODY
  moon NAME ILLUMINATED-PERCENT-AT-THE-MIDDLE-OF-THE-NIGHT
A value PyEphem has none of is "-".
"""
import datetime
import math
import sys
import zoneinfo

import ephem

HORIZON = "-0:35.367"  # the program's horizon refraction in degrees: 0.58944
HORIZON_DEG = -0.58944446
DEPTH = {"civil": -6, "nautical": -12, "astronomical": -18, "any": None}

# Each body as the plan is asked for it (its name on the command line).
STARS = {"M42": ("5:35:17.3", "-5:23:28")}

SCENARIOS = [
    # name, latitude, longitude, zone, altitude (m), date, min altitude, dark, moon distance, bodies
    ("sydney", -33.8688, 151.2093, "Australia/Sydney", 58, "2027-06-15", 30, "nautical", 0,
     ["sun", "moon", "venus", "mars", "jupiter", "saturn", "Sirius", "Canopus", "Antares"]),
    ("tokyo", 35.6895, 139.6917, "Asia/Tokyo", 40, "2027-01-10", 25, "astronomical", 30,
     ["moon", "mercury", "jupiter", "saturn", "uranus", "Sirius", "Betelgeuse", "M42"]),
    ("munich-dst", 48.1374, 11.5755, "Europe/Berlin", 520, "2027-03-27", 20, "nautical", 0,
     ["sun", "moon", "mars", "jupiter", "neptune", "Vega", "Arcturus", "Regulus"]),
    ("nairobi", -1.2833, 36.8167, "Africa/Nairobi", 1795, "2027-09-05", 30, "civil", 20,
     ["moon", "venus", "saturn", "Altair", "Fomalhaut", "Antares"]),
    ("helsinki-june", 60.1699, 24.9384, "Europe/Helsinki", 10, "2027-06-20", 10, "nautical", 0,
     ["sun", "moon", "jupiter", "Vega", "Capella"]),
    ("helsinki-june-any", 60.1699, 24.9384, "Europe/Helsinki", 10, "2027-06-20", 10, "any", 0,
     ["moon", "Vega", "Capella"]),
    ("new-york-dst", 40.7128, -74.0060, "America/New_York", 10, "2027-11-06", 30, "nautical", 15,
     ["moon", "venus", "mars", "saturn", "Sirius", "Aldebaran"]),
]


def body_of(name):
    low = name.lower()
    if low in ("sun", "moon", "mercury", "venus", "mars", "jupiter", "saturn", "uranus", "neptune", "pluto"):
        return getattr(ephem, low.capitalize())()
    if name in STARS:
        b = ephem.FixedBody()
        b._ra, b._dec = STARS[name]
        b._epoch = ephem.J2000
        b.name = name
        return b
    return ephem.star(name)


def unix(d):
    return (ephem.Date(d).datetime().replace(tzinfo=datetime.timezone.utc)).timestamp()


def edate(t):
    return ephem.Date(datetime.datetime.fromtimestamp(t, datetime.timezone.utc).replace(tzinfo=None))


class Site:
    def __init__(self, lat, lon, height):
        self.true = ephem.Observer()
        self.true.lat, self.true.lon = str(lat), str(lon)
        self.true.elevation = height
        self.true.pressure = 0
        self.true.horizon = HORIZON
        self.refr = ephem.Observer()
        self.refr.lat, self.refr.lon = str(lat), str(lon)
        self.refr.elevation = height
        self.refr.pressure = 1010
        self.refr.temp = 15

    def place(self, body, t, refracted=False):
        o = self.refr if refracted else self.true
        o.date = edate(t)
        body.compute(o)
        return body


def degrees(x):
    return math.degrees(x)


def main():
    out = sys.stdout
    out.write("# Night plans from PyEphem %s (Debian python3-ephem), written by tools/plan_reference.py;\n"
              "# definitions in its header.\n" % ephem.__version__)
    for (name, lat, lon, zone, height, date, min_alt, dark, moon_dist, bodies) in SCENARIOS:
        out.write("scenario %s %.4f %.4f %s %d %s %g %s %g %s\n" %
                  (name, lat, lon, zone, height, date, min_alt, dark, moon_dist, " ".join(bodies)))
        tz = zoneinfo.ZoneInfo(zone)
        y, m, d = map(int, date.split("-"))
        begin = datetime.datetime(y, m, d, 12, tzinfo=tz).timestamp()
        nxt = datetime.date(y, m, d) + datetime.timedelta(days=1)
        end = datetime.datetime(nxt.year, nxt.month, nxt.day, 12, tzinfo=tz).timestamp()
        out.write("night %s %.0f %.0f\n" % (name, begin, end))
        site = Site(lat, lon, height)
        sun, moon = ephem.Sun(), ephem.Moon()

        def sun_alt(t):
            return degrees(site.place(sun, t).alt)

        def moon_true(t):
            site.place(moon, t)
            return degrees(moon.az), degrees(moon.alt), degrees(moon.radius)

        depth = DEPTH[dark]
        mid = (begin + end) / 2
        site.true.date = edate(mid)
        moon.compute(site.true)
        out.write("moon %s %.3f\n" % (name, moon.phase))

        for body_name in bodies:
            body = body_of(body_name)
            limb = body_name in ("sun", "moon")
            # Events: the first of each inside the night.
            for label, method in (("rise", "next_rising"), ("set", "next_setting"), ("transit", "next_transit")):
                site.true.date = edate(begin)
                try:
                    if label == "transit":
                        when = site.true.next_transit(body)
                    else:
                        when = getattr(site.true, method)(body, use_center=not limb)
                except (ephem.AlwaysUpError, ephem.NeverUpError):
                    continue
                t = unix(when)
                if t <= end:
                    out.write("event %s %s %s %.1f\n" % (name, body_name, label, t))

            def sky(t):
                site.place(body, t)
                return degrees(body.az), degrees(body.alt)

            def refracted(t):
                return degrees(site.place(body, t, refracted=True).alt)

            def good(t):
                if refracted(t) < min_alt:
                    return False
                if depth is not None and not sun_alt(t) < depth:
                    return False
                if moon_dist > 0 and body_name != "moon":
                    maz, malt, mrad = moon_true(t)
                    if not malt + mrad < HORIZON_DEG:
                        baz, balt = sky(t)
                        sep = degrees(ephem.separation((math.radians(baz), math.radians(balt)),
                                                       (math.radians(maz), math.radians(malt))))
                        if sep < moon_dist:
                            return False
                return True

            def edge(a, b):  # good(a) != good(b)
                ga = good(a)
                while b - a > 0.1:
                    c = (a + b) / 2
                    if good(c) == ga:
                        a = c
                    else:
                        b = c
                return (a + b) / 2

            step = 30.0
            windows = []
            t = begin
            state = good(t)
            start = begin if state else None
            while t < end:
                u = min(t + step, end)
                s = good(u)
                if s != state:
                    e = edge(t, u)
                    if s:
                        start = e
                    else:
                        windows.append((start, e))
                    state = s
                t = u
            if state:
                windows.append((start, end))
            windows = [w for w in windows if w[1] - w[0] > 1]
            if not windows:
                out.write("nowindow %s %s\n" % (name, body_name))
            for (wb, we) in windows:
                # The best moment: the upper transit inside, else the higher end.
                site.true.date = edate(wb)
                best = None
                try:
                    tr = unix(site.true.next_transit(body))
                    if tr <= we:
                        best = tr
                except (ephem.AlwaysUpError, ephem.NeverUpError):
                    pass
                if best is None:
                    best = wb if refracted(wb) >= refracted(we) else we
                baz, balt = sky(best)
                mag = body.mag
                phase = body.phase if body_name not in ("sun",) and not isinstance(body, ephem.FixedBody) else None
                saz, salt = degrees(site.place(sun, best).az), degrees(sun.alt)
                elong = degrees(ephem.separation((math.radians(baz), math.radians(balt)),
                                                 (math.radians(saz), math.radians(salt))))
                maz, malt, _ = moon_true(best)
                mdist = degrees(ephem.separation((math.radians(baz), math.radians(balt)),
                                                 (math.radians(maz), math.radians(malt))))
                out.write("window %s %s %.1f %.1f %.1f %s %s %.2f %s\n" % (
                    name, body_name, wb, we, best, "-" if body_name == "sun" else "%.3f" % elong,
                    "-" if body_name == "moon" else "%.3f" % mdist, mag,
                    "-" if phase is None or body_name == "sun" else "%.3f" % phase))


if __name__ == "__main__":
    main()
