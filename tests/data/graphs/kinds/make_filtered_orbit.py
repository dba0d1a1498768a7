#!/usr/bin/python3
"""Independent reference of the filtered orbit: from the RMS amplitude and
the phase (degrees) of the orders 1/2, 1, ..., 10 at two probes A and B it
synthesises two shaft revolutions of 512 points each and rounds the range.
Writes filtered_orbit_cases.txt beside this script (committed).

Each case: "case NAME", "speed HZ against 0|1 angles A B first F last L",
"flags" and the 11 order flags, four lines of 11 values (amplitude A, phase
A, amplitude B, phase B), "range MIN MAX", "points N" and N lines "x y"
("- -" for an invalid point)."""
import os
import numpy as np

DBL_MAX = np.finfo(np.float64).max
FLT_MAX = float(np.finfo(np.float32).max)
AXIS_STEPS = [1, 1.5, 2, 2.5, 3, 4, 5, 6, 8, 10]


def valid(v):
    return np.isfinite(v) and abs(v) < FLT_MAX


def decade(x):
    d = 10.0 ** np.floor(np.log10(x))
    if x / d < 1:
        d /= 10
    elif x / d >= 10:
        d *= 10
    return d


def round_up(x):
    if x == 0:
        return 0.0
    if x < 0:
        return -round_down(-x)
    d = decade(x)
    m = x / d
    for s in AXIS_STEPS:
        if s >= m:
            return d * s
    return 10 * d


def round_down(x):
    if x == 0:
        return 0.0
    if x < 0:
        return -round_up(-x)
    d = decade(x)
    m = x / d
    for s in reversed(AXIS_STEPS):
        if s <= m:
            return d * s
    return 10 * d


def orbit(case):
    n = 2 * 512
    alpha, beta = np.radians(case["angles"][0]), np.radians(case["angles"][1])
    d = np.sin(alpha - beta)
    usable = abs(d) >= 0.5
    speed = case["speed"]
    if not speed > 0:
        return [None] * n, (0.0, 0.0)
    amps = []
    for k in range(11):
        vals = [case["ampA"][k], case["phA"][k], case["ampB"][k], case["phB"][k]]
        if case["flags"][k] and all(valid(v) for v in vals):
            amps.append((vals[0] * np.sqrt(2), np.radians(vals[1]), vals[2] * np.sqrt(2), np.radians(vals[3])))
        else:
            amps.append((0.0, 0.0, 0.0, 0.0))
    sign = -1.0 if case["against"] else 1.0
    step = 1.0 / (512 * speed)
    t = np.arange(n) * step
    a = np.zeros(n)
    b = np.zeros(n)
    for k in range(case["first"], case["last"] + 1):
        w = 2 * np.pi * speed * (0.5 if k == 0 else k)
        ak, pa, bk, pb = amps[k]
        a += ak * np.cos(w * t + sign * pa)
        b += bk * np.cos(w * t + sign * pb)
    if not usable:
        return [None] * n, (0.0, 0.0)
    x = (b * np.cos(alpha) - a * np.cos(beta)) / d
    y = (a * np.sin(beta) - b * np.sin(alpha)) / d
    lo = min(x.min(), y.min())
    hi = max(x.max(), y.max())
    if lo == 0 and hi == 0:
        lo, hi = 0.0, 1.0
    else:
        lo = round_down(lo - abs(lo) * 0.1)
        hi = round_up(hi + abs(hi) * 0.1)
    return list(zip(x, y)), (lo, max(abs(lo), abs(hi)))


def base():
    k = np.arange(11)
    return {
        "speed": 25.0, "against": 0, "angles": (45.0, -45.0), "first": 0, "last": 10,
        "flags": [1] * 11,
        "ampA": list(1.0 / (k + 1)), "phA": list((37.0 * k) % 360),
        "ampB": list(0.8 / (k + 1)), "phB": list((53.0 * k + 90) % 360),
    }


def cases():
    out = []
    c = base()
    c["ampB"][7] = DBL_MAX  # order 7 has no value at B: it takes no part
    out.append(("all orders", c))
    c = base()
    c["flags"] = [1] + [0] * 10
    out.append(("half order alone", c))
    c = base()
    c["flags"][2] = 0
    c["first"] = 1
    out.append(("whole orders, order 2 off", c))
    c = base()
    c["against"] = 1
    out.append(("phase against the rotation", c))
    c = base()
    c["angles"] = (0.0, 90.0)
    c["last"] = 3
    out.append(("probes at 0 and 90", c))
    c = base()
    c["angles"] = (10.0, 30.0)
    out.append(("probes 20 apart", c))
    c = base()
    c["speed"] = 0.0
    out.append(("no speed", c))
    return out


def fmt(v):
    return "%.17g" % v


def main():
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "filtered_orbit_cases.txt")
    with open(path, "w") as f:
        for name, c in cases():
            points, (lo, hi) = orbit(c)
            f.write("case %s\n" % name)
            f.write("speed %s against %d angles %s %s first %d last %d\n"
                    % (fmt(c["speed"]), c["against"], fmt(c["angles"][0]), fmt(c["angles"][1]), c["first"], c["last"]))
            f.write("flags %s\n" % " ".join(str(v) for v in c["flags"]))
            for key in ("ampA", "phA", "ampB", "phB"):
                f.write(" ".join(fmt(v) for v in c[key]) + "\n")
            f.write("range %s %s\n" % (fmt(lo), fmt(hi)))
            f.write("points %d\n" % len(points))
            for p in points:
                f.write("- -\n" if p is None else "%.12g %.12g\n" % p)


if __name__ == "__main__":
    main()
