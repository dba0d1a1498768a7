#!/usr/bin/python3
"""Reference blocks of the audio player's rate stages (engine/recordings),
computed with numpy and scipy.signal from the 87-tap table committed in
processing/filters/FirTables.cpp. Run only to regenerate player.txt beside
this script (Debian: python3-scipy):

    /usr/bin/python3 tests/data/audio/make_reference.py

File format (tests/support/ReferenceData.h): '#' lines are comments; an array
is a line "<name> <count>" followed by <count> numbers.
"""
import os
import sys

import numpy as np
import scipy.signal

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import reference_data  # noqa: E402

rng = np.random.default_rng(20261217)
h2 = reference_data.fir_taps("kLowPassFactor2Taps")

w = reference_data.Writer(os.path.join(HERE, "player.txt"), """
A file source through the player's stages, as one stream of three blocks.
halve_in: 3 x 512 samples at 196608 Hz played at speed 4 (786432 Hz, two
halvings); halve_out: the peak follower (a new value above the held one is
taken, else the held one times exp(-212.7659574468085 / 196608)), then twice
lfilter with the table and every second sample from the first.
double_in: 3 x 64 samples at 256 Hz (two doublings to 1024 Hz); double_out:
twice a zero-stuffed stream (the sample, then 0) through lfilter, times 2.
""")

x = rng.standard_normal(3 * 512) * 3.0
w.array("halve_in", x)
decay = np.exp(-212.7659574468085 / 196608.0)
env = np.empty_like(x)
held = 0.0
for i, v in enumerate(x):
    held = v if v > held else held * decay
    env[i] = held
s = env
for _ in range(2):
    s = scipy.signal.lfilter(h2, 1.0, s)[::2]
w.array("halve_out", s)

x = rng.standard_normal(3 * 64) * 3.0
w.array("double_in", x)
s = x
for _ in range(2):
    up = np.zeros(len(s) * 2)
    up[::2] = s
    s = scipy.signal.lfilter(h2, 1.0, up) * 2
w.array("double_out", s)
w.close()
