#!/usr/bin/env python3
"""Reference values for the signal and line buffers, computed independently of
the C++ code (standard library only).

Writes reference.txt beside this script, numbers with repr() so that they read
back exactly:
  orbit <a1> <a2> <x> <y> <orbit x> <orbit y>
      two probes at angles a1 and a2 (degrees); the point (x, y) of the probe
      readings in the probes' frame, "inv" when the frame is unusable (an angle
      outside [-360, 360] or |sin(a1 - a2)| < 0.5) or a reading is invalid
  db <stored level dB> <reference> <linear value>
      10^(v / 20) x reference, "inv" for an invalid level
  import <file of import/> <record time in 100-ns ticks since 1601 UTC>
      the time on the first line of each text fixture with a valid date
"""

import datetime
import math
import os
import re

INVALID = 1.7976931348623157e308  # the no-value mark of a measured double
RAD = 0.017453292519943295


def orbit(a1, a2, x, y):
    if not (-360 <= a1 <= 360 and -360 <= a2 <= 360):
        return None
    s = math.sin((a1 - a2) * RAD)
    if abs(s) < 0.5 or x == INVALID or y == INVALID:
        return None
    c1, s1 = math.cos(a1 * RAD), math.sin(a1 * RAD)
    c2, s2 = math.cos(a2 * RAD), math.sin(a2 * RAD)
    return ((c1 * y - c2 * x) / s, (s2 * x - s1 * y) / s)


def fmt(v):
    return "inv" if v is None else repr(v)


def main():
    rows = ["# made by make_reference.py; do not edit"]
    probes = [(0, 90), (45, 135), (-45, 45), (30, 120), (0, 60), (10, 40), (0, 0), (400, 90), (90, 0)]
    points = [(1.0, 2.0), (-3.5, 0.25), (0.0, 0.0), (INVALID, 1.0), (12.75, -8.5)]
    for a1, a2 in probes:
        for x, y in points:
            r = orbit(a1, a2, x, y)
            ox, oy = (None, None) if r is None else r
            rows.append("orbit %s %s %s %s %s %s" % (repr(float(a1)), repr(float(a2)), repr(x), repr(y),
                                                    fmt(ox), fmt(oy)))
    for v in [20.0, 0.0, -20.0, 94.0, 120.5, -3.0, INVALID]:
        for ref in [2e-5, 1e-6, 1.0]:
            out = None if v == INVALID else 10 ** (v / 20.0) * ref
            rows.append("db %s %s %s" % (repr(v), repr(ref), fmt(out)))
    here = os.path.dirname(os.path.abspath(__file__))
    date = re.compile(r"date:(\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2})\.(\d{3})")
    for name in sorted(os.listdir(os.path.join(here, "import"))):
        with open(os.path.join(here, "import", name), "rb") as f:
            first = f.readline().decode("latin-1")
        m = date.search(first)
        if not m:
            rows.append("import %s 0" % name)
            continue
        y, mo, d, h, mi, s, ms = (int(g) for g in m.groups())
        try:
            t = datetime.datetime(y, mo, d, h, mi, s, ms * 1000) - datetime.datetime(1601, 1, 1)
        except ValueError:
            continue  # no such time: the file is skipped
        rows.append("import %s %d" % (name, (t.days * 86400 + t.seconds) * 10**7 + t.microseconds * 10))
    with open(os.path.join(here, "reference.txt"), "w") as f:
        f.write("\n".join(rows) + "\n")


if __name__ == "__main__":
    main()
