#!/usr/bin/python3
"""Writes tests/core/data/almanac_reference.txt: apparent geocentric places of
the Moon, the Sun, the planets and some catalogue stars from PyEphem (Debian's
python3-ephem), an ephemeris independent of Swiss Ephemeris and ERFA.

Each row is computed at a Terrestrial Time instant.  PyEphem takes its dates in
UT and adds its own Delta T, so the UT handed to it is TT minus PyEphem's Delta
T at that UT (iterated): both sides then see the same TT.

Stars are taken from the Swiss Ephemeris catalogue (sefstars.txt): ICRS place
at J2000 and proper motions (mas/yr, the one in right ascension times cos dec,
as PyEphem's _pmra also takes it).  PyEphem ignores parallax and radial
velocity, worth up to 0.75" (alpha Centauri).

Run from the top folder:  /usr/bin/python3 tools/almanac_reference.py
"""
import math
import sys

import ephem

CATALOGUE = "/usr/share/libswe/ephe/sefstars.txt"
OUT = "tests/core/data/almanac_reference.txt"
DUBLIN_JD = 2415020.0  # ephem.Date 0 = 1899 Dec 31 12h

BODIES = ["Moon", "Sun", "Mercury", "Venus", "Mars", "Jupiter", "Saturn", "Uranus", "Neptune", "Pluto"]
STARS = ["Sirius", "Polaris", "Rigil Kentaurus", "Vega", "Canopus", "Betelgeuse"]
# 0h TT of these Gregorian dates.
DATES = [(1901, 3, 1), (1950, 7, 15), (1987, 4, 10), (2000, 1, 1), (2008, 12, 31),
         (2024, 3, 20), (2050, 11, 5), (2099, 8, 24)]


def star_record(name):
    with open(CATALOGUE) as f:
        for line in f:
            if line.startswith("#"):
                continue
            fields = line.split(",")
            if len(fields) > 13 and fields[0].strip() == name:
                return fields
    sys.exit("no star " + name)


def fixed_body(name):
    f = star_record(name)
    ra = (float(f[3]) + float(f[4]) / 60 + float(f[5]) / 3600) * 15
    dec_mag = abs(float(f[6])) + float(f[7]) / 60 + float(f[8]) / 3600
    dec = -dec_mag if f[6].strip().startswith("-") else dec_mag
    body = ephem.FixedBody()
    body._ra = math.radians(ra)
    body._dec = math.radians(dec)
    body._pmra = float(f[9])
    body._pmdec = float(f[10])
    body._epoch = ephem.J2000
    body.name = name
    return body


def pyephem_date_at_tt(jd_tt):
    ut = jd_tt - DUBLIN_JD
    for _ in range(4):
        ut = jd_tt - DUBLIN_JD - ephem.delta_t(ephem.Date(ut)) / 86400.0
    return ephem.Date(ut)


def main():
    rows = []
    for (y, m, d) in DATES:
        jd_tt = ephem.julian_date(ephem.Date((y, m, d))) 
        date = pyephem_date_at_tt(jd_tt)
        for name in BODIES:
            body = getattr(ephem, name)()
            body.compute(date, epoch=date)
            rows.append(("body", name, jd_tt, body.g_ra, body.g_dec, body.earth_distance))
        for name in STARS:
            body = fixed_body(name)
            body.compute(date, epoch=date)
            rows.append(("star", name, jd_tt, body.g_ra, body.g_dec, 0.0))
    with open(OUT, "w") as out:
        out.write("# Apparent geocentric places (true equator and equinox of date) from PyEphem %s\n"
                  % ephem.__version__)
        out.write("# (Debian python3-ephem), written by tools/almanac_reference.py at equal TT.\n")
        out.write("# Stars: the Swiss Ephemeris catalogue's ICRS places and proper motions.\n")
        out.write("# kind|name|JD TT|RA hours|Dec degrees|distance AU (0: star)\n")
        for kind, name, jd, ra, dec, dist in rows:
            out.write("%s|%s|%.6f|%.10f|%.9f|%.10f\n"
                      % (kind, name, jd, math.degrees(ra) / 15, math.degrees(dec), dist))


if __name__ == "__main__":
    main()
