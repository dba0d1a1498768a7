#!/usr/bin/python3
"""Reference vectors of the signal-processing layer (platform/dsp), computed
with numpy and scipy.signal. Run only to regenerate the committed files beside
this script (Debian: python3-scipy):

    /usr/bin/python3 tests/data/dsp/make_reference.py

File format, read by tests/platform/DspReference.h: lines starting with '#'
are comments; an array is a line "<name> <count>" followed by <count> numbers
separated by white space (printed with 17 significant digits).
"""
import os
import sys

import numpy as np
import scipy.ndimage
import scipy.signal

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import reference_data  # noqa: E402
rng = np.random.default_rng(20240611)


def Writer(name, comment):
    return reference_data.Writer(os.path.join(HERE, name), comment)


def interleave(z):
    out = np.empty(2 * len(z))
    out[0::2] = z.real
    out[1::2] = z.imag
    return out


# ---- transforms ----------------------------------------------------------------
w = Writer("transforms.txt", """
Real forward transforms: real_<n>_in (n values), real_<n>_out = rfft / n as
interleaved (re, im) pairs. Complex transforms of N points: complex_<N>_re/_im,
forward = fft / N, inverse = ifft * N (unscaled), each as _re and _im.
Goertzel: goertzel_in, and for each frequency goertzel_<i>_freq (cycles per
sample) and goertzel_<i>_out (re, im) = sum x[j] exp(-2 pi i f j).
""")
for n in (1, 2, 3, 5, 8, 17, 1000, 1024):
    x = rng.standard_normal(n)
    w.array(f"real_{n}_in", x)
    w.array(f"real_{n}_out", interleave(np.fft.rfft(x) / n))
for n in (1, 2, 8, 256):
    z = rng.standard_normal(n) + 1j * rng.standard_normal(n)
    w.array(f"complex_{n}_re", z.real)
    w.array(f"complex_{n}_im", z.imag)
    f = np.fft.fft(z) / n
    w.array(f"complex_{n}_forward_re", f.real)
    w.array(f"complex_{n}_forward_im", f.imag)
    b = np.fft.ifft(z) * n
    w.array(f"complex_{n}_inverse_re", b.real)
    w.array(f"complex_{n}_inverse_im", b.imag)
x = rng.standard_normal(300)
w.array("goertzel_in", x)
for i, freq in enumerate((0.0, 0.1, 0.37, 0.5, 0.91)):
    j = np.arange(len(x))
    X = np.sum(x * np.exp(-2j * np.pi * freq * j))
    w.array(f"goertzel_{i}_freq", [freq])
    w.array(f"goertzel_{i}_out", [X.real, X.imag])
w.close()

# ---- filters ---------------------------------------------------------------------
w = Writer("filters.txt", """
FIR: fir_taps, fir_in, fir_out = lfilter(taps, 1, in).
Biquad cascades: biquad_<k>_sos (b0 b1 b2 a0 a1 a2 per section, a0 not always
1), biquad_<k>_in, biquad_<k>_out = sosfilt of the a0-normalised sections.
Median: median_in, median_<h>_out = scipy.ndimage.median_filter(size 2h+1,
mode 'nearest': the end samples repeated).
""")
taps = rng.standard_normal(11)
x = rng.standard_normal(200)
w.array("fir_taps", taps)
w.array("fir_in", x)
w.array("fir_out", scipy.signal.lfilter(taps, [1.0], x))

designs = [
    scipy.signal.butter(4, 0.2, output="sos"),
    scipy.signal.cheby1(6, 1.0, [0.1, 0.3], btype="bandpass", output="sos"),
    scipy.signal.ellip(5, 0.5, 60, 0.05, btype="highpass", output="sos"),
]
for k, sos in enumerate(designs):
    scaled = sos.copy()
    # Sections with a0 other than 1 show that the cascade divides by it.
    scaled[0] *= 2.5
    if len(scaled) > 1:
        scaled[1] *= -0.75
    x = rng.standard_normal(400)
    w.array(f"biquad_{k}_sos", scaled)
    w.array(f"biquad_{k}_in", x)
    w.array(f"biquad_{k}_out", scipy.signal.sosfilt(sos, x))

x = rng.standard_normal(64)
x[10] = 50.0
x[40:44] = -30.0
w.array("median_in", x)
for h in (0, 1, 2, 5, 40):
    w.array(f"median_{h}_out", scipy.ndimage.median_filter(x, size=2 * h + 1, mode="nearest"))
w.close()

# ---- band-pass designer ------------------------------------------------------------
w = Writer("bandpass.txt", """
Order-5 Butterworth band-passes: bandpass_<k>_spec = (fs, f1, f2);
bandpass_<k>_sos = scipy.signal.butter(5, [f1, f2], 'bandpass', fs=fs,
output='sos'); bandpass_<k>_poles (re, im pairs, sorted by angle then
radius); bandpass_<k>_freq and bandpass_<k>_mag: |H| at those frequencies.
""")
specs = [
    (65536.0, 1000.0 / np.sqrt(2), 1000.0 * np.sqrt(2)),          # an octave at 1 kHz
    (65536.0, 16.0 * 2 ** (-1 / 6), 16.0 * 2 ** (1 / 6)),         # a third octave at 16 Hz
    (196608.0, 20000.0 / np.sqrt(2), 20000.0 * np.sqrt(2)),       # near the top
    (32768.0, 2.0 / np.sqrt(2), 2.0 * np.sqrt(2)),                # very low
]
for k, (fs, f1, f2) in enumerate(specs):
    sos = scipy.signal.butter(5, [f1, f2], btype="bandpass", fs=fs, output="sos")
    z, p, g = scipy.signal.butter(5, [f1, f2], btype="bandpass", fs=fs, output="zpk")
    order = np.lexsort((np.abs(p), np.angle(p)))
    p = p[order]
    freqs = np.concatenate([np.geomspace(f1 / 8, min(f2 * 8, fs * 0.49), 60), [f1, f2, np.sqrt(f1 * f2)]])
    _, h = scipy.signal.sosfreqz(sos, worN=freqs, fs=fs)
    w.array(f"bandpass_{k}_spec", [fs, f1, f2])
    w.array(f"bandpass_{k}_sos", sos)
    w.array(f"bandpass_{k}_poles", interleave(p))
    w.array(f"bandpass_{k}_freq", freqs)
    w.array(f"bandpass_{k}_mag", np.abs(h))
w.close()
