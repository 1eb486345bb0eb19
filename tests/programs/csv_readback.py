#!/usr/bin/python3
"""Reads back the CSV that quorvel-plot wrote of an output file with Python's
csv module, as a spreadsheet program would, and checks that every line of
the output file gave one row of the same numbers, one column per field.

    csv_readback.py OUTPUT-FILE CSV-FILE

Or the CSV of quorvel-plan: its header, one row of 17 cells a window in time
order of the begin (then the bodies without a window, their window cells
empty), times as local ISO 8601 with their offset, numbers where numbers go;
the bodies, in the order given after the file, each in at least one row.

    csv_readback.py --plan CSV-FILE BODY...

Or the CSV of a season (--season): its header, one row of 20 cells a night
and body, the nights one day apart from FIRST-DATE on, for each night the Sun,
the Moon and then the bodies in the order given; local ISO 8601 times whose
offset is the zone's at that instant (ZONE, by Python's zoneinfo); numbers
where numbers go.  Or its best nights (--best): ranks 1, 2, ... for each
body, its hours with the Moon down never more than its hours nor rising
down the ranks.

    csv_readback.py --season CSV-FILE ZONE FIRST-DATE NIGHTS BODY...
    csv_readback.py --best CSV-FILE BODY...

Exits 0 when they agree, 1 with the first difference on standard error."""
import csv
import datetime
import re
import sys

PLAN_HEADER = ("body,rise,rise_azimuth_deg,transit,transit_altitude_deg,set,set_azimuth_deg,window_begin,"
               "window_end,window_hours,best,best_altitude_deg,best_airmass,magnitude,illuminated_percent,"
               "elongation_deg,moon_distance_deg").split(",")
PLAN_TIMES = (1, 3, 5, 7, 8, 10)
ISO = re.compile(r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d[+-]\d\d:\d\d$")


def plan_main(csv_name, bodies):
    with open(csv_name, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    if not rows or rows[0] != PLAN_HEADER:
        sys.exit("header %r" % (rows[0] if rows else None))
    begins, seen, without = [], [], False
    for row in rows[1:]:
        if len(row) != len(PLAN_HEADER):
            sys.exit("row of %d cells: %r" % (len(row), row))
        for i in PLAN_TIMES:
            if row[i] and not ISO.match(row[i]):
                sys.exit("not a local ISO 8601 time with its offset: %r" % row[i])
        for i in range(len(row)):
            if i not in PLAN_TIMES and i > 0 and row[i]:
                float(row[i])
        if row[7]:
            if without:
                sys.exit("a window after a body without one: %r" % row)
            begin, end = (datetime.datetime.fromisoformat(row[k]) for k in (7, 8))
            best = datetime.datetime.fromisoformat(row[10])
            if not begin <= best <= end:
                sys.exit("best outside its window: %r" % row)
            if abs((end - begin).total_seconds() / 3600 - float(row[9])) > 0.006:
                sys.exit("hours %r for %s to %s" % (row[9], row[7], row[8]))
            begins.append(begin)
        else:
            without = True
            if any(row[7:]):
                sys.exit("a row without a window has window cells: %r" % row)
        seen.append(row[0])
    if begins != sorted(begins):
        sys.exit("the windows are not in time order of their begin")
    if sorted(set(seen)) != sorted(set(bodies)):
        sys.exit("bodies %r, expected %r" % (sorted(set(seen)), sorted(set(bodies))))
    print("%d rows agree" % (len(rows) - 1))

SEASON_HEADER = ("night,body,sun_set,civil_end,nautical_end,astronomical_end,astronomical_begin,"
                 "nautical_begin,civil_begin,sun_rise,moon_rise,moon_set,moon_illuminated_percent,rise,"
                 "transit,transit_altitude_deg,set,observable_hours,dark_hours,dark_moonless_hours").split(",")
SEASON_TIMES = (2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14, 16)
BEST_HEADER = ("body,rank,night,moonless_observable_hours,observable_hours,dark_moonless_hours,dark_hours,"
               "moon_illuminated_percent,first_begin,last_end,transit,transit_altitude_deg").split(",")


def season_main(csv_name, zone, first, nights, bodies):
    import zoneinfo
    tz = zoneinfo.ZoneInfo(zone)
    with open(csv_name, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    if not rows or rows[0] != SEASON_HEADER:
        sys.exit("header %r" % (rows[0] if rows else None))
    names = ["sun", "moon"] + [b for b in bodies if b.lower() not in ("sun", "moon")]
    if len(rows) - 1 != nights * len(names):
        sys.exit("%d rows for %d nights of %d bodies" % (len(rows) - 1, nights, len(names)))
    offsets = set()
    day = datetime.date.fromisoformat(first)
    for k, row in enumerate(rows[1:]):
        if len(row) != len(SEASON_HEADER):
            sys.exit("row of %d cells: %r" % (len(row), row))
        night = day + datetime.timedelta(days=k // len(names))
        if row[0] != night.isoformat() or row[1] != names[k % len(names)]:
            sys.exit("row %d: %r, expected %s %s" % (k + 1, row[:2], night, names[k % len(names)]))
        begin = datetime.datetime(night.year, night.month, night.day, 12, tzinfo=tz)
        end = begin.replace(tzinfo=None) + datetime.timedelta(days=1)
        end = end.replace(tzinfo=tz)
        for i in SEASON_TIMES:
            if not row[i]:
                continue
            if not ISO.match(row[i]):
                sys.exit("not a local ISO 8601 time with its offset: %r" % row[i])
            t = datetime.datetime.fromisoformat(row[i])
            if t.utcoffset() != t.astimezone(tz).utcoffset():
                sys.exit("%r: the zone's offset then is %s" % (row[i], t.astimezone(tz).utcoffset()))
            if not begin <= t <= end:
                sys.exit("%r outside the night of %s" % (row[i], night))
            offsets.add(t.utcoffset())
        for i in range(len(row)):
            if i not in SEASON_TIMES and i > 1 and row[i]:
                float(row[i])
        if float(row[19]) > float(row[18]) + 1e-9:
            sys.exit("more moonless dark hours than dark hours: %r" % row)
    print("%d rows agree, %d offsets" % (len(rows) - 1, len(offsets)))


def best_main(csv_name, bodies):
    with open(csv_name, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    if not rows or rows[0] != BEST_HEADER:
        sys.exit("header %r" % (rows[0] if rows else None))
    ranks = {}
    for row in rows[1:]:
        if len(row) != len(BEST_HEADER):
            sys.exit("row of %d cells: %r" % (len(row), row))
        moonless, hours = float(row[3]), float(row[4])
        previous = ranks.setdefault(row[0], [])
        if int(row[1]) != len(previous) + 1:
            sys.exit("rank %s after %d: %r" % (row[1], len(previous), row))
        if moonless > hours + 1e-9 or (previous and moonless > previous[-1] + 1e-9):
            sys.exit("hours out of order: %r" % row)
        for i in (8, 9, 10):
            if row[i] and not ISO.match(row[i]):
                sys.exit("not a local ISO 8601 time with its offset: %r" % row[i])
        previous.append(moonless)
    if sorted(ranks) != sorted(bodies):
        sys.exit("bodies %r, expected %r" % (sorted(ranks), sorted(bodies)))
    print("%d rows agree" % (len(rows) - 1))


LINE = re.compile(
    r"^(?P<mon>[A-Z][a-z]{2})/(?P<day>[ \d]\d),(?P<hour>[ \d]\d)h(?P<min>[ \d]\d)m:"
    r"Drct(?P<drct>[^d]+)deg,Elev(?P<elev>[^d]+)deg,Cot(?P<cot>[^,]+)"
    r"(?:,Diam(?:(?P<diam>[^a-z]+)(?P<dunit>deg|arm|ars))?)?"
    r"(?:,Refr(?:--\.-----|(?P<refr>[^a]+)arm))?"
    r"(?:,Dist(?P<dist>[^kA]+)(?P<distunit>km|AU))?$")


def number(text):
    """A field's number: the picture's text, or "%" and the number in full."""
    if text is None:
        return None
    text = text.strip()
    if text in ("--.--", "++.++", "**.**"):
        return None
    if text.startswith("%"):
        text = text[1:].strip().replace("D", "E")
    return float(text)


def cell(text):
    return None if text == "" else float(text)


def main(output_name, csv_name):
    with open(output_name, "rb") as f:
        lines = f.read().decode("latin-1").rstrip("\x1a").split("\r\n")[2:-1]
    with open(csv_name, newline="", encoding="utf-8") as f:
        rows = list(csv.reader(f))
    header, rows = rows[0], rows[1:]
    if len(header) != 11 or any(len(r) != len(header) for r in rows):
        sys.exit("not one column per field: %d header cells" % len(header))
    if len(rows) != len(lines):
        sys.exit("%d rows for %d lines" % (len(rows), len(lines)))
    for line, row in zip(lines, rows):
        m = LINE.match(line)
        if not m:
            sys.exit("the test cannot read the line %r" % line)
        stamp = "%02d-%02dT%02d:%02d" % (["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct",
                                           "Nov", "Dec"].index(m["mon"]) + 1, int(m["day"]), int(m["hour"]),
                                          int(m["min"]))
        if stamp not in row[0]:
            sys.exit("line %r: local %r" % (line, row[0]))
        pairs = [(number(m["drct"]), cell(row[2])), (number(m["elev"]), cell(row[4])),
                 (number(m["cot"]), cell(row[5])), (number(m["diam"]), cell(row[6])),
                 (number(m["refr"]), cell(row[8])), (number(m["dist"]), cell(row[9]))]
        for want, got in pairs:
            if want != got:
                sys.exit("line %r: %r in the CSV for %r" % (line, got, want))
        if (m["dunit"] or "") != row[7] or (m["distunit"] or "") != row[10]:
            sys.exit("line %r: units %r %r" % (line, row[7], row[10]))
    print("%d rows agree" % len(rows))


if __name__ == "__main__":
    if sys.argv[1] == "--plan":
        plan_main(sys.argv[2], sys.argv[3:])
    elif sys.argv[1] == "--season":
        season_main(sys.argv[2], sys.argv[3], sys.argv[4], int(sys.argv[5]), sys.argv[6:])
    elif sys.argv[1] == "--best":
        best_main(sys.argv[2], sys.argv[3:])
    else:
        main(sys.argv[1], sys.argv[2])
