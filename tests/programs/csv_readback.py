#!/usr/bin/python3
"""Reads back the CSV that quorvel-plot wrote of an output file with Python's
csv module, as a spreadsheet program would, and checks that every line of
the output file gave one row of the same numbers, one column per field.

    csv_readback.py OUTPUT-FILE CSV-FILE

Exits 0 when they agree, 1 with the first difference on standard error."""
import csv
import re
import sys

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
    main(sys.argv[1], sys.argv[2])
