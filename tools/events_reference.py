#!/usr/bin/python3
"""Writes tests/core/data/events_reference.txt: rise, transit and set times
from an independent ephemeris (PyEphem, Debian's python3-ephem) for the runs
that tests/core/events_test.cpp makes with quorvel-batch.  Run once by hand:

    /usr/bin/python3 tools/events_reference.py > tests/core/data/events_reference.txt

Horizon: no atmosphere in PyEphem (pressure 0), the horizon 35.37 arc
minutes below the true horizon, the program's own horizon refraction
(0.010287738 rad), so that a geometric elevation of -35.37' is the file's
refracted elevation 0.  "rise"/"set" are of the centre, "limb-rise"/
"limb-set" of the upper limb (Sun and Moon), "transit" the upper transit;
all topocentric, at the site's height.  Times are seconds after 0h UTC of the
run's Date; the run covers one day (tabular interval 1).  A day on which the
body neither rises nor sets is "always-up" or "never-up".
"""
import math
import sys

import ephem

HORIZON = "-0:35.367"  # 0.010287738 rad * 180 / 3.14159 degrees = 35.367'

# name, body, date (y, m, d), latitude and longitude as the form's degree and
# minute boxes take them (the minutes negated when the degrees begin with
# "-"), zone (hours ahead of UTC, minutes), height in metres
SCENARIOS = [
    ("sun-35n", "sun", (2009, 1, 10), ("+35", "00"), ("+135", "00"), ("+9", "00"), 0),
    ("moon-35n", "moon", (2009, 1, 10), ("+35", "00"), ("+135", "00"), ("+9", "00"), 0),
    ("sirius-35n", "star Sirius", (2009, 1, 10), ("+35", "00"), ("+135", "00"), ("+9", "00"), 0),
    ("jupiter-51n", "planet jupiter", (2009, 6, 15), ("+51", "28"), ("-0", "07"), ("+1", "00"), 45),
    ("sun-34s", "sun", (2009, 6, 21), ("-33", "52"), ("+151", "12"), ("+10", "00"), 58),
    ("moon-34s", "moon", (2009, 6, 21), ("-33", "52"), ("+151", "12"), ("+10", "00"), 58),
    ("sun-70n-midsummer", "sun", (2009, 6, 21), ("+69", "39"), ("+18", "57"), ("+2", "00"), 10),
    ("dubhe-35n", "star Dubhe", (2009, 1, 10), ("+35", "00"), ("+135", "00"), ("+9", "00"), 0),
]


def body_of(kind):
    if kind == "sun":
        return ephem.Sun()
    if kind == "moon":
        return ephem.Moon()
    if kind.startswith("planet "):
        return getattr(ephem, kind.split()[1].capitalize())()
    return ephem.star(kind.split()[1])


def degrees(pair):
    minutes = float(pair[1]) / 60.0
    return float(pair[0]) - minutes if pair[0].startswith("-") else float(pair[0]) + minutes


def main():
    out = sys.stdout
    out.write("# Rise, transit and set from PyEphem %s (Debian python3-ephem), "
              "written by tools/events_reference.py.\n" % ephem.__version__)
    out.write("# Horizon: no atmosphere, the true horizon less 35.37' (the program's "
              "horizon refraction); topocentric.\n")
    out.write("# scenario NAME BODY... YEAR MONTH DAY LATDEG LATMIN LONGDEG LONGMIN ZONEH ZONEM HEIGHT\n")
    out.write("# event NAME KIND SECONDS-AFTER-0h-UTC AZIMUTH-DEG ELEVATION-DEG\n")
    for name, kind, date, lat, lon, zone, height in SCENARIOS:
        out.write("scenario %s %s %d %d %d %s %s %s %s %s %s %d\n" %
                  (name, kind, date[0], date[1], date[2], lat[0], lat[1], lon[0], lon[1], zone[0], zone[1],
                   height))
        start = ephem.Date("%d/%d/%d 00:00:00" % date)
        end = ephem.Date(start + 1)
        site = ephem.Observer()
        site.lat = str(degrees(lat))
        site.lon = str(degrees(lon))
        site.elevation = height
        site.pressure = 0
        site.horizon = HORIZON
        body = body_of(kind)
        events = []
        for label, centre, method in (("rise", True, "next_rising"), ("set", True, "next_setting"),
                                      ("limb-rise", False, "next_rising"), ("limb-set", False, "next_setting")):
            if not centre and kind not in ("sun", "moon"):
                continue
            site.date = start
            try:
                while True:
                    when = getattr(site, method)(body, use_center=centre)
                    if when >= end:
                        break
                    events.append((label, when))
                    site.date = ephem.Date(when + ephem.second)
            except ephem.AlwaysUpError:
                if centre and label == "rise":
                    events.append(("always-up", start))
            except ephem.NeverUpError:
                if centre and label == "rise":
                    events.append(("never-up", start))
        site.date = start
        while True:
            when = site.next_transit(body)
            if when >= end:
                break
            events.append(("transit", when))
            site.date = ephem.Date(when + ephem.second)
        for label, when in sorted(events, key=lambda e: e[1]):
            site.date = when
            body.compute(site)
            seconds = (when - start) * 86400.0
            out.write("event %s %s %.1f %.2f %.2f\n" %
                      (name, label, seconds, math.degrees(body.az) % 360, math.degrees(body.alt)))


if __name__ == "__main__":
    main()
