#!/usr/bin/python3
"""Reference data of the octave filter sets (processing/octave), computed with
numpy and scipy.signal. Run only to regenerate octave.txt beside this script
(Debian: python3-scipy):

    /usr/bin/python3 tests/data/octave/make_reference.py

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
FS = 65536.0


def Writer(name, comment):
    return reference_data.Writer(os.path.join(HERE, name), comment)


def halving_taps():
    return reference_data.fir_taps("kLowPassFactor2Taps")


def band_sos(bands, p):
    fm = 16000.0 * 10 ** (0.3 * (p - (bands - 1) / 2) / bands)
    edge = 10 ** (0.15 / bands)
    return scipy.signal.butter(5, [fm / edge, fm * edge], btype="bandpass", fs=FS, output="sos")


w = Writer("octave.txt", """
grid: frequencies in Hz; resp_<bands>_<p>: |H| of the order-5 Butterworth band
pass of position p of the top octave (scipy.signal.butter, both edges
pre-warped, at 65536 Hz) on the grid.
levels: the signal sin(2 pi 16000 t) + 0.5 sin(2 pi 4000 t + 0.3) +
0.25 sin(2 pi 2519.8 t + 1.1) at 65536 Hz (t = i / 65536, two records of 8192
samples) analysed as the set does it with 3 bands per octave and 3 decimations
(band filters at each rate, the 87-tap FIR and every second sample between
octaves, states kept over records): levels_1 and levels_2 (12 levels each,
lowest band first).
""")

grid = np.geomspace(2000.0, 32000.0, 40)
w.array("grid", grid)
for bands in (1, 3, 12, 24):
    for p in range(bands):
        _, h = scipy.signal.sosfreqz(band_sos(bands, p), worN=grid, fs=FS)
        w.array(f"resp_{bands}_{p}", np.abs(h))

bands, decimations, n = 3, 3, 8192
t = np.arange(2 * n) / FS
x = (1.0 * np.sin(2 * np.pi * 16000.0 * t) + 0.5 * np.sin(2 * np.pi * 4000.0 * t + 0.3)
     + 0.25 * np.sin(2 * np.pi * 2519.8 * t + 1.1))
sos = [band_sos(bands, p) for p in range(bands)]
h2 = halving_taps()
count = bands * (decimations + 1)
band_state = [scipy.signal.sosfilt_zi(sos[b % bands]) * 0 for b in range(count)]
fir_state = [np.zeros(len(h2) - 1) for _ in range(decimations)]
for r in range(2):
    signal = x[r * n:(r + 1) * n]
    levels = np.zeros(count)
    b = count - 1
    for d in range(decimations + 1):
        if d > 0:
            filtered, fir_state[d - 1] = scipy.signal.lfilter(h2, 1.0, signal, zi=fir_state[d - 1])
            signal = filtered[::2]
        for _ in range(bands):
            out, band_state[b] = scipy.signal.sosfilt(sos[b % bands], signal, zi=band_state[b])
            levels[b] = np.sqrt(np.mean(out ** 2))
            b -= 1
    w.array(f"levels_{r + 1}", levels)

w.close()
