#!/usr/bin/python3
"""Reference speed of the spectrum speed source measured by the engine
(tests/engine/meas/SpeedFromSpectraTest.cpp), computed with numpy from
the signal's definition. Run only to regenerate speed_source.txt beside this
script (Debian: python3-numpy):

    /usr/bin/python3 tests/data/engine/make_speed_source_reference.py

Signal (g): 0.5 sin(2 pi 4.3 t) + 0.5 sin(2 pi 15.3 t). The source reads
the Korim cell's velocity spectrum (2-800 Hz, 800 lines: 2048 samples at
2048 Hz, Hann window). In velocity (mm/s) each tone is divided by 2 pi f and
multiplied by 9806.65, so the 4.3 Hz tone is the stronger one; the band's
high-pass leaves both in full.

Peak: the frequency of the largest value between 3 and 50 Hz of the
magnitude of the Hann-windowed record's transform, taken on a grid 1/256 of
the line spacing (zero-padded FFT) and refined by a parabola through the
three grid points round it; the record starts 2 s in. The array is the
velocity spectrum's peak.

File format (tests/support/ReferenceData.h): '#' lines are comments; an array
is a line "<name> <count>" followed by <count> numbers.
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import reference_data  # noqa: E402

FS, N, START, PAD = 2048, 2048, 2.0, 256
G_TO_MM_PER_S = 9806.65
TONES = [(4.3, 0.5), (15.3, 0.5)]


def velocity():
    t = START + np.arange(N) / FS
    x = np.zeros(N)
    for f, a in TONES:
        x -= a * G_TO_MM_PER_S / (2 * np.pi * f) * np.cos(2 * np.pi * f * t)
    return x


def peak(x, low=3.0, high=50.0):
    m = np.abs(np.fft.rfft(x * np.hanning(N + 1)[:N], N * PAD))
    f = np.arange(len(m)) * FS / (N * PAD)
    band = np.where((f >= low) & (f <= high))[0]
    k = band[np.argmax(m[band])]
    a, b, c = m[k - 1], m[k], m[k + 1]
    return f[k] + 0.5 * (a - c) / (a - 2 * b + c) * FS / (N * PAD)


def main():
    w = reference_data.Writer(
        os.path.join(HERE, "speed_source.txt"),
        "Reference speed of the spectrum speed source (tests/engine/meas/SpeedFromSpectraTest.cpp),\n"
        "computed with numpy from the signal's definition. Signal and peak: see make_speed_source_reference.py.")
    w.array("velocity_peak", [peak(velocity())])
    w.close()


if __name__ == "__main__":
    main()
