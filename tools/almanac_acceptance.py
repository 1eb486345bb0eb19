#!/usr/bin/python3
"""Acceptance check of the almanac fill (not run by the test command).

For a few dates and places of view: quorvel-batch fills the rows ("fill"),
makes an output run (refraction off, parallax on, time zone 0, every 60
minutes, "Zenithal(South=0deg)") and the direction and elevation of every
line are compared with PyEphem's topocentric altitude and azimuth at the same
UTC, with refraction off (pressure 0).  Reports the largest angular
separation per body; fails when the Moon is off by more than 0.02 deg or the
Sun, a planet or a star by more than 0.012 deg.

    /usr/bin/python3 tools/almanac_acceptance.py [build/quorvel-batch]
"""
import math
import os
import subprocess
import sys
import tempfile

import ephem

BATCH = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "build", "quorvel-batch")
MONTHS = "Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec".split()
# name, longitude (deg, arcmin, east +), latitude (deg, arcmin, north +)
SITES = [("Tokyo", "+139", "46.00", "+35", "41.00"),
         ("Greenwich", "+0", "0.00", "+51", "29.00"),
         ("Santiago", "-70", "40.00", "-33", "27.00"),
         ("Quito", "-78", "30.00", "-0", "13.00"),
         ("Reykjavik", "-21", "57.00", "+64", "09.00")]
DATES = [(2008, 12, 31), (1995, 9, 1), (2026, 6, 21), (2045, 3, 15), (2080, 11, 20)]
# body, radio button, tabular interval (None: the kind's own), fill action,
# tolerance in degrees.  The planets run twice: with the Planet kind's 10
# days, and with 1 day.  Over 10 days the output run's own sidereal rotation
# drifts by about 0.0096 deg (it turns by pi = 3.14159 times 2 x 1.00273791
# per day, and 3.14159 is short of pi by 2.65e-6 of it): that figure belongs
# to the output run, not to the rows, and is reported without a limit.
BODIES = [("Moon", "RADIO1", None, "fill", 0.02), ("Sun", "RADIO2", None, "fill", 0.012),
          ("Mars", "RADIO7", "1", "fill mars", 0.012), ("Jupiter", "RADIO7", "1", "fill jupiter", 0.012),
          ("Saturn", "RADIO7", "1", "fill saturn", 0.012), ("Sirius", "RADIO3", None, "fill star Sirius", 0.012),
          ("Mars", "RADIO7", None, "fill mars", None), ("Jupiter", "RADIO7", None, "fill jupiter", None),
          ("Saturn", "RADIO7", None, "fill saturn", None)]


def pair(deg, minutes):
    value = float(deg) + (-1 if deg.startswith("-") else 1) * float(minutes) / 60
    return value


def run(folder, site, date, body):
    name, lon_d, lon_m, lat_d, lat_m = site
    y, m, d = date
    out = os.path.join(folder, "%s-%s-%s-%d%02d%02d.txt" % (body[0], body[2], name, y, m, d))
    actions = [f"EDIT32 = {y}", f"COMBO1 = {MONTHS[m - 1]}", f"EDIT33 = {d}", f"click {body[1]}"]
    if body[2]:
        actions.append(f"EDIT21 = {body[2]}")
    actions += [body[3],
               "EDIT30 = +0", "EDIT31 = 00", f"EDIT23 = {lon_d}", f"EDIT24 = {lon_m}", f"EDIT25 = {lat_d}",
               f"EDIT26 = {lat_m}", "EDIT27 = 0", "click RADIO6", "click CHECK1", "COMBO2 = 60",
               f"EDIT29 = {out}", "click BUTTON3"]
    path = out + ".actions"
    with open(path, "w") as f:
        f.write("\n".join(actions) + "\n")
    done = subprocess.run([BATCH, path], capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit("quorvel-batch failed on %s: %s" % (path, done.stderr))
    with open(out, "rb") as f:
        text = f.read().decode("latin-1")
    lines = [l for l in text.split("\r\n") if l and not l.startswith("#") and l != "\x1a"]
    if not lines:
        sys.exit("no data lines in " + out)
    observer = ephem.Observer()
    observer.lon = math.radians(pair(lon_d, lon_m))
    observer.lat = math.radians(pair(lat_d, lat_m))
    observer.elevation = 0
    observer.pressure = 0  # no refraction
    target = ephem.star(body[0]) if body[1] == "RADIO3" else getattr(ephem, body[0])()
    worst = 0.0
    for i, line in enumerate(lines):
        drct = float(line.split("Drct")[1].split("deg")[0])
        elev = float(line.split("Elev")[1].split("deg")[0])
        observer.date = ephem.Date((y, m, d)) + i / 24.0
        target.compute(observer)
        az = math.radians(180.0 - drct)  # south 0, east +90 -> north 0, east 90
        alt = math.radians(elev)
        a2, z2 = float(target.alt), float(target.az)
        cosine = math.sin(alt) * math.sin(a2) + math.cos(alt) * math.cos(a2) * math.cos(az - z2)
        worst = max(worst, math.degrees(math.acos(max(-1.0, min(1.0, cosine)))))
    return worst, len(lines)


def main():
    failed = False
    with tempfile.TemporaryDirectory() as folder:
        print("%-8s %-8s %-10s %-10s %8s %6s" % ("body", "interval", "site", "date", "max deg", "lines"))
        for body in BODIES:
            body_worst = 0.0
            for site, date in zip(SITES, DATES):
                worst, count = run(folder, site, date, body)
                body_worst = max(body_worst, worst)
                interval = body[2] or ("10" if body[1] == "RADIO7" else "1")
                print("%-8s %-8s %-10s %04d-%02d-%02d %8.4f %6d" % (body[0], interval, site[0], *date, worst, count))
            if body[4] is None:
                print("%-8s worst %.4f deg (interval 10 days: no limit)" % (body[0], body_worst))
                continue
            ok = body_worst <= body[4]
            failed = failed or not ok
            print("%-8s worst %.4f deg (limit %.3f): %s" % (body[0], body_worst, body[4], "ok" if ok else "TOO FAR"))
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
