#!/usr/bin/python3
"""Reference data of the colour-map drawings (graphs/plot), computed with
numpy. Run only to regenerate spectrogram.txt beside this script:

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

w = reference_data.Writer(os.path.join(HERE, "spectrogram.txt"), __doc__.split("\n\n", 2)[2])
w.array("levels", levels)
w.array("index", index)
w.close()
