#!/usr/bin/python3
"""Reference data of the plot drawings (graphs/plot), computed with numpy.
Run only to regenerate level_map.txt and reduced_curve.txt beside this
script:

    /usr/bin/python3 tests/data/graphs/make_reference.py

levels: 6 traces of 40 lines each (trace after trace), drawn with the
reference 2 and a range of 60 dB. Most levels lie from 10 dB above to 70 dB
below the reference; a few are 0, negative, or the records' no-value mark
(FLT_MAX).
index: the palette index of each cell, -1 for a missing value (no cell).
The index of a level v > 0 is trunc(20 log10(v / reference) * 256 / range
+ 256) limited to 0..255; a level at or below 0 has index 0.
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import reference_data  # noqa: E402

TRACES, LINES = 6, 40
REFERENCE, RANGE_DB = 2.0, 60.0
FLT_MAX = float(np.finfo(np.float32).max)

u = reference_data.lcg_unit(TRACES * LINES, seed=4242)
db = 10.0 - 80.0 * u
levels = REFERENCE * 10.0 ** (db / 20.0)
levels[7] = 0.0
levels[50] = -1.0
levels[[13, 95, 161]] = FLT_MAX

index = np.empty(levels.size)
for k, v in enumerate(levels):
    if v == FLT_MAX:
        index[k] = -1
    elif v <= 0:
        index[k] = 0
    else:
        index[k] = min(255, max(0, int(np.trunc(20 * np.log10(v / REFERENCE) * 256 / RANGE_DB + 256))))

w = reference_data.Writer(os.path.join(HERE, "level_map.txt"), __doc__.split("\n\n", 2)[2].split("\n\n")[0])
w.array("levels", levels)
w.array("index", index)
w.close()

# The reduced curve: SAMPLES values drawn as an index curve into a plot whose
# x axis runs over pixels 0..WIDTH (index 0..SAMPLES-1) and whose y axis
# maps -1.5..1.5 onto pixels HEIGHT..0; pixels round halves away from zero.
SAMPLES, WIDTH, HEIGHT = 4000, 400, 300
t = np.arange(SAMPLES)
signal = np.sin(2 * np.pi * 7 * t / SAMPLES) + 0.4 * reference_data.lcg_noise(SAMPLES, seed=99)
def round_away(x):
    return np.sign(x) * np.floor(np.abs(x) + 0.5)
px = round_away(t * WIDTH / (SAMPLES - 1))
py = round_away(HEIGHT - (signal + 1.5) * HEIGHT / 3.0)
columns = np.unique(px)
top = np.array([py[px == c].min() for c in columns])
low = np.array([py[px == c].max() for c in columns])
w = reference_data.Writer(os.path.join(HERE, "reduced_curve.txt"), """The reduced curve (make_reference.py): signal, the samples; column, top and
bottom, each pixel column with the smallest and the largest y pixel of its
samples, which the reduced line must reach.""")
w.array("signal", signal)
w.array("column", columns)
w.array("top", top)
w.array("bottom", low)
w.close()
