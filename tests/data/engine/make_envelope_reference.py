#!/usr/bin/python3
"""Reference values of the envelope (demodulation) and TOLM cells measured by
the engine (tests/engine/meas/EnvelopeCellsTest.cpp), computed with numpy and
scipy.signal from the signals' definitions. Run only to regenerate
envelope.txt beside this script (Debian: python3-scipy):

    /usr/bin/python3 tests/data/engine/make_envelope_reference.py

Definitions used (t = i / fs):
  band: a 10-pole Butterworth high-pass at the band's lower edge
        (scipy.signal.butter, sosfilt from rest); the signals hold nothing
        above the band's upper edge.
  envelope: the peak follower y = x when x is above the previous y, else the
        previous y times exp(-212.7659574468085 / fs).
  line at f: the RMS of the component at f, |2/n sum(e exp(-2 pi j f t))| /
        sqrt 2 over whole seconds; line 0 is the mean.
  min/max: of every 2 n samples the smallest and the largest, the earlier
        first (a TOLM rate r from fs: n = fs / r).
The first two seconds are left to settle; the values come from the next four.

Arrays:
  am_<f>: 2 (1 + 0.5 sin(2 pi f t)) sin(2 pi 3000 t) at 65536 Hz, band
        500 Hz up: [line 0, line at f] of its envelope, f = 5, 37, 150, 600.
  am_37_at_8192: the same for f = 37 sampled at 8192 Hz (a band up to
        3200 Hz is measured at that rate).
  bearing: sin(2 pi 25 t) + 0.03 (1 + 0.4 sin(2 pi 80 t)) sin(2 pi 5000 t)
        at 65536 Hz, band 500 Hz up: [mean, RMS, line at 80 Hz, line at
        50 Hz] of its envelope; the RMS is the mean of the RMS of blocks of
        4096 samples.
  bearing_tolm: the same signal, band 500 Hz up, min/max at 1024 points per
        second, its envelope at 1024 Hz: [RMS over 4096 points].
  drift: sin(2 pi 2 t) + 0.1 sin(2 pi 50 t) at 65536 Hz, band 10 Hz up,
        min/max at 1024 points per second: [RMS over 4096 points, line at
        50 Hz of those points taken at 1024 Hz].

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

SETTLE, SPAN = 2, 4


def band(x, fs, f1):
    sos = scipy.signal.butter(10, f1, "highpass", fs=fs, output="sos")
    return scipy.signal.sosfilt(sos, x)


def envelope(x, fs):
    return reference_data.envelope_follower(x, fs)


def minmax(x, n):
    w = x[: len(x) // (2 * n) * 2 * n].reshape(-1, 2 * n)
    lo, hi = w.argmin(axis=1), w.argmax(axis=1)
    rows = np.arange(len(w))
    first = np.where(lo < hi, w[rows, lo], w[rows, hi])
    second = np.where(lo < hi, w[rows, hi], w[rows, lo])
    return np.column_stack([first, second]).ravel()


def steady(e, fs):
    return e[SETTLE * fs:(SETTLE + SPAN) * fs]


def line(e, fs, f):
    t = np.arange(len(e)) / fs
    return abs(2.0 / len(e) * np.sum(e * np.exp(-2j * np.pi * f * t))) / np.sqrt(2.0)


def times(fs):
    return np.arange((SETTLE + SPAN) * fs) / fs


def am(f, fs):
    t = times(fs)
    return 2.0 * (1.0 + 0.5 * np.sin(2 * np.pi * f * t)) * np.sin(2 * np.pi * 3000.0 * t)


w = reference_data.Writer(os.path.join(HERE, "envelope.txt"), __doc__.split("Run only")[0] + """
Signals, bands and values: see make_envelope_reference.py.""")

FS = 65536
for f in (5, 37, 150, 600):
    e = steady(envelope(band(am(f, FS), FS, 500.0), FS), FS)
    w.array(f"am_{f}", [e.mean(), line(e, FS, f)])

e = steady(envelope(band(am(37, 8192), 8192, 500.0), 8192), 8192)
w.array("am_37_at_8192", [e.mean(), line(e, 8192, 37)])

t = times(FS)
bearing = np.sin(2 * np.pi * 25 * t) + 0.03 * (1 + 0.4 * np.sin(2 * np.pi * 80 * t)) * np.sin(2 * np.pi * 5000 * t)
e = steady(envelope(band(bearing, FS, 500.0), FS), FS)
blocks = e[: len(e) // 4096 * 4096].reshape(-1, 4096)
w.array("bearing", [e.mean(), np.sqrt((blocks ** 2).mean(axis=1)).mean(), line(e, FS, 80), line(e, FS, 50)])

points = envelope(minmax(band(bearing, FS, 500.0), 64), 1024)
p = steady(points, 1024)[:4096]
w.array("bearing_tolm", [np.sqrt((p ** 2).mean())])

drift = np.sin(2 * np.pi * 2 * t) + 0.1 * np.sin(2 * np.pi * 50 * t)
p = steady(minmax(band(drift, FS, 10.0), 64), 1024)[:4096]
w.array("drift", [np.sqrt((p ** 2).mean()), line(p, 1024, 50)])

w.close()
