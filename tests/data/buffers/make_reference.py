#!/usr/bin/env python3
"""Reference values for the data buffers, computed independently of the C++
code (standard library only). Run only to regenerate the files beside it:

    python3 tests/data/buffers/make_reference.py

Signal and line buffers, reference.txt below; the typed buffers (probe frame,
Cartesian trend columns, decibel levels, motor-current analysis, density class
edges) go to buffers.txt in the form of tests/support/ReferenceData.h, and the
density statistics texts to density_<case>.txt, byte for byte.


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


# ---- the typed buffers -----------------------------------------------------

HERE = os.path.dirname(os.path.abspath(__file__))


def valid_angle(a):
    return -360.0 <= a <= 360.0


def probe_frame(a1, a2):
    """(cos a1, sin a1, cos a2, sin a2, s) of two probes at a1, a2 degrees."""
    if not (valid_angle(a1) and valid_angle(a2)):
        return (0.0, 0.0, 0.0, 0.0, 0.0)
    r1, r2 = a1 * RAD, a2 * RAD
    return (math.cos(r1), math.sin(r1), math.cos(r2), math.sin(r2), math.sin(r1 - r2))


def project(frame, v1, v2):
    c1, s1, c2, s2, s = frame
    if v1 == INVALID or v2 == INVALID or abs(s) < 0.5:
        return (INVALID, INVALID)
    return ((c1 * v2 - c2 * v1) / s, (s2 * v1 - s1 * v2) / s)


def cartesian(a, p):
    if a == INVALID or p == INVALID:
        return (INVALID, INVALID)
    return (a * math.cos(p * RAD), a * math.sin(p * RAD))


def level_from_db(db, ref):
    if db == INVALID:
        return INVALID
    return 10.0 ** (db / 20.0) * ref


def mcsa(fl, fr, poles, bars, limit=400.0, main_fmax=12800.0, main_lines=25600,
         channel_fmax=12800.0):
    p = 1.0 if poles == 0 else float(poles)
    fs = fl / p
    slip = fs - fr
    fp = 2.0 * p * slip
    bar = bars * fr if bars else 0.0
    sidebands = [bar - fl, bar - 3 * fl, bar + fl, bar + 3 * fl] if bars else [0.0] * 4
    supply_invalid = fl < 1.0 or fl > limit
    speed_missing = (not supply_invalid) and fr <= 0.0
    slip_invalid = (not supply_invalid) and fr > 0.0 and fr >= fs
    flagged = supply_invalid or speed_missing or slip_invalid
    m = 1.0 if flagged else fp / 16.0
    if fp / 16.0 < 1.0 / 128.0:
        slip_invalid = True
        m = 1.0
    slip_known = not speed_missing and not slip_invalid
    if supply_invalid:
        d = 100.0
    else:
        d = max(2.0 * fl, fl + fp + fp / 10.0 if slip_known else 0.0)
    fmax = next((f for f in [25, 50, 100, 200, 400, 800, 1600, 3200, 6400, 12800, 25600, 90000]
                 if f >= d), main_fmax)
    lines = next((25 * 2 ** i for i in range(18) if fmax / (25 * 2 ** i) <= m), main_lines)
    supply_view = [0.0, float(fmax)]
    harm_to = channel_fmax
    bar_view = [0.0, channel_fmax]
    bar_markers = []
    if not supply_invalid and fr > 0.0 and bars:
        bar_markers = [bar, sidebands[1], sidebands[3], sidebands[0], sidebands[2]]
        bar_view = [bar - 4 * fl, bar + 4 * fl]
    harmonics = []
    if not supply_invalid:
        harmonics = [j * fl for j in range(1, 16)]
        harm_to = 15 * fl
    # The marker weight; without a valid supply there are no markers to carry it.
    w = fp / 2.0 if slip_known and not supply_invalid else 1.0
    main_markers = []
    if not supply_invalid:
        main_markers = [fl]
        if slip_known:
            main_markers += [fl - fp, fl + fp]
            supply_view = [fl - 5 * fp, fl + 5 * fp]
    values = [fs, slip, fp, fl - fp, fl + fp, bar] + sidebands + [
        float(supply_invalid), float(speed_missing), float(slip_invalid), m, d, fmax, lines,
        supply_view[0], supply_view[1], harm_to, bar_view[0], bar_view[1], w]
    return values, main_markers, bar_markers, harmonics


def g(x):
    """The C++ stream's default format (%g, six significant digits)."""
    return format(x, "g")


def density_text(interval, bands, done, zero, positive, negative):
    base = 2 if interval == 0 else interval
    per = bands
    width = math.log10(base ** (1.0 / per))

    def edge(k):
        try:
            return 10.0 ** (k * width)
        except OverflowError:
            return math.inf

    total = zero + sum(positive.values()) + sum(negative.values())
    out = [f"interval: {interval};", f"bands per interval: {bands};", f"done [seconds]: {done};",
           f"total: {total};"]
    for k in sorted(negative):
        out.append(f"{k};{g(-edge(k + 1))};{g(-edge(k))};{negative[k]};")
    if zero:
        out.append(f"0;0;{zero};")
    for k in sorted(positive):
        out.append(f"{k};{g(edge(k))};{g(edge(k + 1))};{positive[k]};")
    return "".join(line + "\n" for line in out)


class Writer:
    def __init__(self):
        self.lines = ["# Generated by make_reference.py; do not edit."]

    def array(self, name, values, comment=None):
        if comment:
            self.lines.append("# " + comment)
        self.lines.append(f"{name} {len(values)}")
        for i in range(0, len(values), 4):
            self.lines.append(" ".join(repr(float(v)) for v in values[i:i + 4]))


def typed_main():
    w = Writer()

    angles = [(0, 90), (45, -45), (30, 120), (10, 200), (-300, 45), (0, 0), (0, 20), (400, 0), (90, 0)]
    points = [(1.0, 2.0), (-3.5, 0.25), (INVALID, 1.0), (0.0, 0.0)]
    w.array("probe_cases", [v for a in angles for v in a],
            "probe angle pairs (degrees); probe_xy_<case>: x, y of each point of probe_points")
    w.array("probe_points", [v for p in points for v in p])
    for i, (a1, a2) in enumerate(angles):
        f = probe_frame(a1, a2)
        w.array(f"probe_xy_{i}", [v for p in points for v in project(f, *p)])

    polar = [(2.0, 90.0), (1.0, 0.0), (3.0, 210.5), (0.5, -45.0), (INVALID, 10.0), (1.0, INVALID)]
    w.array("polar_cases", [v for p in polar for v in p],
            "amplitude, phase pairs; polar_xy: A cos P, A sin P of each")
    w.array("polar_xy", [v for p in polar for v in cartesian(*p)])

    db = [(94.0, 2e-5), (20.0, 2e-5), (0.0, 1.0), (-12.5, 1e-6), (120.0, 2e-5), (INVALID, 2e-5)]
    w.array("db_cases", [v for p in db for v in p], "level (dB), reference; db_levels: 10^(dB/20) x ref")
    w.array("db_levels", [level_from_db(*p) for p in db])

    cases = [(50.0, 24.5, 2, 28), (50.0, 25.0, 2, 0), (0.5, 10.0, 1, 0), (60.0, 29.3, 1, 0),
             (60.0, 0.0, 2, 40), (50.0, 24.95, 2, 30), (50.0, 12.0, 0, 44), (410.0, 100.0, 1, 8),
             (16.7, 7.9, 1, 22)]
    w.array("mcsa_cases", [v for c in cases for v in c],
            "fL, fr, pole pairs, rotor bars; mcsa_<i>: fs, slip, fp, fL-fp, fL+fp, bar pass, four bar "
            "sidebands, the three flags, resolution, demand, fmax, lines, supply view, harmonics view "
            "end, bar view, weight; then the marker frequencies")
    for i, c in enumerate(cases):
        values, main_m, bar_m, harm = mcsa(*c)
        w.array(f"mcsa_{i}", values)
        w.array(f"mcsa_{i}_main", main_m)
        w.array(f"mcsa_{i}_bars", bar_m)
        w.array(f"mcsa_{i}_harmonics", harm)

    hist = [(10, 5, 7, 2, {0: 3, 1: 1}, {}),
            (2, 5, 0, 0, {-3: 4, 12: 2}, {-1: 5, 2: 1}),
            (0, 3, 60, 1, {40: 1}, {}),
            (10, 1, 3, 0, {2147483647: 1}, {-2147483648: 2})]
    edges = []
    for i, (interval, bands, done, zero, pos, neg) in enumerate(hist):
        with open(os.path.join(HERE, f"density_{i}.txt"), "w", newline="") as f:
            f.write(density_text(interval, bands, done, zero, pos, neg))
        base = 2 if interval == 0 else interval
        width = math.log10(base ** (1.0 / bands))
        for k in (-2, 0, 1, 7):
            edges.append(10.0 ** (k * width))
    w.array("density_edges", edges, "edges of classes -2, 0, 1, 7 for each density case")

    with open(os.path.join(HERE, "buffers.txt"), "w", newline="") as f:
        f.write("\n".join(w.lines) + "\n")


if __name__ == "__main__":
    main()
    typed_main()
