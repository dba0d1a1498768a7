#!/usr/bin/python3
"""Reference data of the frequency response and the cepstrum
(processing/lines), computed with numpy and scipy.signal. Run only to
regenerate response.txt beside this script (Debian: python3-scipy):

    /usr/bin/python3 tests/data/lines/make_reference.py

The excitation is the test's own pseudo-random sequence, so the file holds no
samples: s = (1664525 s + 1013904223) mod 2^32 from s = 12345, each sample
s / 2^32 - 0.5 of the new s.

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


def Writer(name, comment):
    return reference_data.Writer(os.path.join(HERE, name), comment)


def hanning(n):
    return 1.0 - np.cos(2 * np.pi * np.arange(n) / (n - 1))


w = Writer("response.txt", """
Frequency response: the excitation (16 records of 256 samples) through the
filter b, a (scipy.signal.butter(2, 0.3), lfilter from rest) is the response;
both windowed with the hanning window 1 - cos(2 pi i / (n - 1)), transformed
(rfft / n, DC line 0) and summed over the 16 records: h1, h2, coherence,
phase (degrees) per line (129 lines); freqz_mag and freqz_phase (degrees) of
the filter at the lines (fs = 1, line k at k / 256).
Cepstrum: records 0 and 1 of the excitation, hanning-windowed, complex
transform / n, magnitudes averaged as the root mean square over the records,
log10, unscaled inverse, magnitude, value 0 replaced by value 1: cep_1 after
the first record, cep_2 after the second (256 values each).
""")

n, records = 256, 16
x = reference_data.lcg_noise(n * records)
b, a = scipy.signal.butter(2, 0.3)
w.array("b", b)
w.array("a", a)
y = scipy.signal.lfilter(b, a, x)
win = hanning(n)
lines = n // 2 + 1
gxx = np.zeros(lines)
gyy = np.zeros(lines)
gxy = np.zeros(lines, dtype=complex)
for r in range(records):
    X = np.fft.rfft(x[r * n:(r + 1) * n] * win) / n
    Y = np.fft.rfft(y[r * n:(r + 1) * n] * win) / n
    X[0] = 0
    Y[0] = 0
    gxx += np.abs(X) ** 2
    gyy += np.abs(Y) ** 2
    gxy += np.conj(X) * Y
with np.errstate(divide="ignore", invalid="ignore"):
    h1 = np.where(gxx > 0, np.abs(gxy) / gxx, 0)
    h2 = np.where(gxx > 0, gyy / np.abs(gxy), 0)
    coherence = np.where(gxx > 0, np.abs(gxy) ** 2 / (gxx * gyy), 0)
w.array("h1", h1)
w.array("h2", h2)
w.array("coherence", coherence)
w.array("phase", np.where(gxx > 0, np.degrees(np.angle(gxy)), 0))
_, h = scipy.signal.freqz(b, a, worN=np.arange(lines) / n, fs=1.0)
w.array("freqz_mag", np.abs(h))
w.array("freqz_phase", np.degrees(np.angle(h)))

hold = None
for r in range(2):
    mag = np.abs(np.fft.fft(x[r * n:(r + 1) * n] * win) / n)
    if hold is None:
        hold = mag ** 2
        avg = mag
    else:
        count = r + 1
        hold = hold * ((count - 1.0) / count) + mag * mag / count
        avg = np.sqrt(hold)
    cep = np.abs(np.fft.ifft(np.log10(avg)) * n)
    cep[0] = cep[1]
    w.array(f"cep_{r + 1}", cep)

w.close()
