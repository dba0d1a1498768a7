#!/usr/bin/python3
# Reference for the online regulator's spectrum reduction: lines up to 10 Hz,
# constant bands (at least 4 Hz wide) up to 1600 Hz, octaves above, each with
# a peak flag (over the minimum and a local maximum). Writes
# reduced_lines.csv beside this script: one row per case and entry.
import os
import numpy as np


def spectrum(n, df, seed):
    rng = np.random.default_rng(seed)
    f = np.arange(n) * df
    s = 0.02 + 0.01 * rng.random(n)
    for centre, height in ((3.0, 1.2), (25.0, 2.0), (50.0, 0.8), (120.0, 3.5), (900.0, 1.0), (2500.0, 4.0),
                           (7000.0, 0.9)):
        s += height * np.exp(-0.5 * ((f - centre) / (2.0 * df)) ** 2)
    return s


def round_half_up(x):
    # C's round(): halves away from zero (numpy rounds them to even).
    return int(np.floor(x + 0.5))


def local_maxima(values, count, first, last, flags):
    for i in range(first, last + 1):
        right = i + 1 < count
        if i == first:
            below = right and values[i] < values[i + 1]
        else:
            below = values[i] < values[i - 1] or (right and values[i] < values[i + 1])
        if below:
            flags[i] = False


def reduce(lines, df, m, demod, ignore10, enbw):
    n = len(lines)
    bw = max(df, 4.0)
    if lines.max() / m > 5.0:
        m *= 2.0
    vals, flags = [], []
    i = 0
    while i < n and i * df <= 10.0:
        v = 0.0 if ignore10 else lines[i]
        flag = v >= m
        if i < 3 and ignore10 and not demod:
            flag = False
        vals.append(v)
        flags.append(flag)
        i += 1
    line_end = len(vals)
    if line_end:
        local_maxima(lines, n, 0, line_end - 1, flags)
    w = 0
    b = 0
    while b * bw <= 1600.0:
        upper = round_half_up((b * bw + bw / 2.0) / df)
        upper = max(min(upper, n), w)
        last = upper - 1 if upper > w else w
        seg = lines[w:last + 1]
        v = np.sqrt(np.sum(seg ** 2))
        if len(seg) > 1:
            v /= np.sqrt(enbw)
        flag = bool(np.any(seg >= m)) and (b >= 3 or demod)
        vals.append(v)
        flags.append(flag)
        w = upper
        b += 1
        if w >= n:
            break
    octave_start = len(vals)
    if octave_start > line_end:
        local_maxima(np.array(vals), octave_start, line_end, octave_start - 1, flags)
    c = 3200.0
    while w < n:
        upper = round_half_up(c / df)
        upper = max(min(upper, n - 1), w)
        seg = lines[w:upper + 1]
        v = np.sqrt(np.sum(seg ** 2))
        if len(seg) > 1:
            v /= np.sqrt(enbw)
        vals.append(v)
        flags.append(bool(np.any(seg >= m)))
        w = upper + 1
        c *= 2.0
    return vals, flags, line_end, octave_start


# name, lines, spacing, minimum, demod, ignore below 10 Hz, window ENBW
CASES = [
    ("hz1", 3201, 1.0, 0.5, False, False, 1.5),
    ("hz2_5_demod", 4001, 2.5, 0.5, True, False, 1.5),
    ("hz12_5", 801, 12.5, 0.3, False, False, 3.7694),
    ("hz0_5_ignore10", 1601, 0.5, 0.4, False, True, 1.0),
    ("hz1_small_min", 3201, 1.0, 0.1, False, False, 1.5),
]

here = os.path.dirname(os.path.abspath(__file__))
with open(os.path.join(here, "reduced_lines.csv"), "w") as out:
    out.write("case;lines;spacing;minimum;demod;ignore10;enbw;lineEnd;octaveStart;index;value;peak\n")
    for seed, (name, n, df, m, demod, ignore10, enbw) in enumerate(CASES):
        lines = spectrum(n, df, seed)
        np.savetxt(os.path.join(here, "lines_%s.txt" % name), lines, fmt="%.17g")
        vals, flags, line_end, octave_start = reduce(lines, df, m, demod, ignore10, enbw)
        for i, (v, f) in enumerate(zip(vals, flags)):
            out.write("%s;%d;%.17g;%.17g;%d;%d;%.17g;%d;%d;%d;%.17g;%d\n" %
                      (name, n, df, m, demod, ignore10, enbw, line_end, octave_start, i, v, f))
