#!/usr/bin/python3
"""Writes tests/core/data/season_reference.txt: the Sun's set and rise in
every night of 2027 at three places, and the Moon's principal phases of the
year, worked out with an independent ephemeris, PyEphem (Debian's
python3-ephem; XEphem's astronomy library, VSOP87 and ELP 2000 theories),
for tests/core/season_test.cpp.  Run once by hand:

    apt-get install python3-ephem
    /usr/bin/python3 tools/season_reference.py > tests/core/data/season_reference.txt

The definitions, made like the season's (as tools/plan_reference.py makes
them like the night plan's):
- A night: local noon of its date to local noon of the next day, by the
  zone's rule (Python's zoneinfo over the system's tzdata).
- The Sun's set and rise: the first of each inside the night, of the upper
  limb, topocentric at the site's height, no atmosphere in PyEphem
  (pressure 0) and the horizon 35.37' below the true one (the program's own
  horizon refraction, 0.010287738 rad).  None when PyEphem finds none inside
  the night (the midnight sun, the polar night).
- Each time also as local ISO 8601 with the offset zoneinfo gives for that
  instant, so that the test holds the season's offsets to the zone's rule
  through both changes of the clock.
- The Moon's phases: PyEphem's next_new_moon, next_first_quarter_moon,
  next_full_moon and next_last_quarter_moon (geocentric, by the Moon's and
  the Sun's ecliptic longitudes).
Lines:
  place NAME LATITUDE LONGITUDE ZONE ALTITUDE-M
  sun NAME YYYY-MM-DD set|rise UNIX-SECONDS LOCAL-ISO     (or "- -": none)
  phase new|first|full|last UNIX-SECONDS
"""
import datetime
import sys
import zoneinfo

import ephem

HORIZON = "-0:35.367"  # the program's horizon refraction, 0.58944 degrees
YEAR = 2027

PLACES = [
    # name, latitude, longitude, zone, altitude (m)
    ("sydney", -33.8688, 151.2093, "Australia/Sydney", 58),
    ("munich", 48.1374, 11.5755, "Europe/Berlin", 520),
    ("tromso", 69.6492, 18.9553, "Europe/Oslo", 10),
]


def unix(d):
    return ephem.Date(d).datetime().replace(tzinfo=datetime.timezone.utc).timestamp()


def edate(t):
    return ephem.Date(datetime.datetime.fromtimestamp(t, datetime.timezone.utc).replace(tzinfo=None))


def iso(t, tz):
    return datetime.datetime.fromtimestamp(round(t), tz).isoformat()


def main():
    out = sys.stdout
    out.write("# The Sun's set and rise (upper limb) in every night of %d and the Moon's phases, from\n"
              "# PyEphem %s (Debian python3-ephem), written by tools/season_reference.py;\n"
              "# definitions in its header.\n" % (YEAR, ephem.__version__))
    for (name, lat, lon, zone, height) in PLACES:
        out.write("place %s %.4f %.4f %s %d\n" % (name, lat, lon, zone, height))
        tz = zoneinfo.ZoneInfo(zone)
        site = ephem.Observer()
        site.lat, site.lon = str(lat), str(lon)
        site.elevation = height
        site.pressure = 0
        site.horizon = HORIZON
        sun = ephem.Sun()
        day = datetime.date(YEAR, 1, 1)
        while day.year == YEAR:
            nxt = day + datetime.timedelta(days=1)
            begin = datetime.datetime(day.year, day.month, day.day, 12, tzinfo=tz).timestamp()
            end = datetime.datetime(nxt.year, nxt.month, nxt.day, 12, tzinfo=tz).timestamp()
            for label, method in (("set", "next_setting"), ("rise", "next_rising")):
                site.date = edate(begin)
                try:
                    t = unix(getattr(site, method)(sun))
                except (ephem.AlwaysUpError, ephem.NeverUpError):
                    t = None
                if t is not None and t <= end:
                    out.write("sun %s %s %s %.1f %s\n" % (name, day.isoformat(), label, t, iso(t, tz)))
                else:
                    out.write("sun %s %s %s - -\n" % (name, day.isoformat(), label))
            day = nxt
    start = ephem.Date("%d/1/1" % YEAR)
    stop = ephem.Date("%d/1/1" % (YEAR + 1))
    for label, method in (("new", ephem.next_new_moon), ("first", ephem.next_first_quarter_moon),
                          ("full", ephem.next_full_moon), ("last", ephem.next_last_quarter_moon)):
        d = method(start)
        while d < stop:
            out.write("phase %s %.0f\n" % (label, unix(d)))
            d = method(ephem.Date(d + 1))


if __name__ == "__main__":
    main()
