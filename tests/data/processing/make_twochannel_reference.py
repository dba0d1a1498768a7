#!/usr/bin/python3
"""Reference data of the two-channel and band-level processors
(processing/processors), computed with numpy from the physics of the test
signals, not from the processors' code. Run only to regenerate
twochannel.txt beside this script:

    /usr/bin/python3 tests/data/processing/make_twochannel_reference.py

The tests make the signals again from these formulas; the file holds no
samples.

Full spectrum ("whirl_*"): N = 1024 pairs, 801 lines (400 per side, the zero
line at index 400), rectangular windows, one average. The shaft moves as
    z[i] = 3 e^{j(2 pi 10 i / N + 0.4)} + 1.25 e^{-j(2 pi 25 i / N - 0.7)}
           + 0.5 e^{j(2 pi 25 i / N + 1.1)},   x = Re z, y = Im z
(forward whirl of 3 on line 10 and 0.5 on line 25, reverse whirl of 1.25 on
line 25). A probe mounted at angle a (degrees, counted from +y towards +x)
reads v = -(x sin a + y cos a). The probe pair is solved back to x, y with
numpy's linear solver, Z = fft(x + jy) / N; line 400 + k holds bin k and line
400 - k bin N - k (k = 1 ... 400); amplitude = |Z| / sqrt 2, phase = the
angle of Z in degrees. When the second probe leads (its angle minus the
first, brought into (-180, 180], is positive) both arrays are reversed end
to end. Cases: probes 0/90 ("whirl_0_90"), 30/120 and 90/0.
Tolerance: amplitudes 1e-9 absolute; phases 1e-6 degrees on the lines that
carry a component.

Frequency response ("fresp_*"): N = 1024, 401 lines (line 0 cleared), four
blocks without overlap. Input x: s = (1664525 s + 1013904223) mod 2^32 from
s = 12345, each sample s / 2^32 - 0.5 of the new s; noise e: the same
generator from s = 777. Output y[i] = 0.5 x[i] + 0.3 x[i-1] - 0.2 x[i-2]
+ 0.05 e[i] (x before the start is 0). Input window Hanning
1 - cos(2 pi i / (N - 1)), output window flat top 1 - 1.93 cos t + 1.29 cos 2t
- 0.388 cos 3t + 0.0322 cos 4t, t = 2 pi i / (N - 1). X, Y = rfft / N of
the windowed blocks; Gxx = sum |X|^2, Gyy = sum |Y|^2, Gxy = sum conj(X) Y
over the blocks. coherence = |Gxy|^2 / (Gxx Gyy); H1 = |Gxy| / Gxx;
H2 = Gyy / |Gxy|; H3 = sqrt(H1 H2); PAS = sqrt(Gyy / 4) sqrt 2; phase = angle
of Gxy in degrees; real and imaginary part = magnitude x (cos, sin) phase;
input and output spectra sqrt(G / 4) sqrt 2; every output 0 on line 0.
Tolerance: relative 1e-9 (absolute 1e-12 near 0); phases 1e-7 degrees.

Band levels ("bands_*", "weight_*"): nominal band centres of one-octave
bands at 65536 Hz, 15.625 ... 16000 Hz (11 bands); A and C weighting as
linear factors from the IEC 61672-1 formulas with their exact pole
frequencies (20.598997, 107.65265, 737.86223, 12194.217 Hz) and
normalisations (A at 1000 Hz and C at 1000 Hz taken to 0 dB). The tone
signal 2 sin(2 pi 1000 t) + sin(2 pi 125 t + 0.3) at 65536 Hz has the band
levels a / sqrt 2 in its two bands and 0 elsewhere; its total, its A- and
C-weighted totals. Tolerance: weighting factors relative 3e-3 (the
program's rounded constants differ by up to 0.02 dB); band levels of the
filter bank 2 % of the tone, totals 1 %; the bank's skirts leak up to 5 % of
the largest tone level into the neighbouring bands.

File format (tests/support/ReferenceData.h): '#' lines are comments; an
array is a line "<name> <count>" followed by <count> numbers.
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import reference_data  # noqa: E402


def lcg(seed, count):
    return reference_data.lcg_noise(count, seed)


def whirl(a1, a2, n=1024, per_side=400):
    i = np.arange(n)
    z = (3 * np.exp(1j * (2 * np.pi * 10 * i / n + 0.4))
         + 1.25 * np.exp(-1j * (2 * np.pi * 25 * i / n - 0.7))
         + 0.5 * np.exp(1j * (2 * np.pi * 25 * i / n + 1.1)))
    x, y = z.real, z.imag
    r1, r2 = np.radians(a1), np.radians(a2)
    projection = -np.array([[np.sin(r1), np.cos(r1)], [np.sin(r2), np.cos(r2)]])
    probes = projection @ np.vstack([x, y])
    xs, ys = np.linalg.solve(projection, probes)
    spectrum = np.fft.fft(xs + 1j * ys) / n
    lines = 2 * per_side + 1
    amp = np.zeros(lines)
    ph = np.zeros(lines)
    for k in range(1, per_side + 1):
        amp[per_side + k] = abs(spectrum[k]) / np.sqrt(2)
        ph[per_side + k] = np.degrees(np.angle(spectrum[k]))
        amp[per_side - k] = abs(spectrum[n - k]) / np.sqrt(2)
        ph[per_side - k] = np.degrees(np.angle(spectrum[n - k]))
    lead = (a2 - a1) % 360.0
    if lead > 180.0:
        lead -= 360.0
    if lead > 0:
        amp = amp[::-1]
        ph = ph[::-1]
    return amp, ph


def hanning(n):
    return 1 - np.cos(2 * np.pi * np.arange(n) / (n - 1))


def flat_top(n):
    t = 2 * np.pi * np.arange(n) / (n - 1)
    return 1 - 1.93 * np.cos(t) + 1.29 * np.cos(2 * t) - 0.388 * np.cos(3 * t) + 0.0322 * np.cos(4 * t)


def fresp(n=1024, lines=401, blocks=4):
    x = lcg(12345, n * blocks)
    e = lcg(777, n * blocks)
    xp = np.concatenate([[0.0, 0.0], x])
    y = 0.5 * xp[2:] + 0.3 * xp[1:-1] - 0.2 * xp[:-2] + 0.05 * e
    gxx = np.zeros(lines)
    gyy = np.zeros(lines)
    gxy = np.zeros(lines, dtype=complex)
    for b in range(blocks):
        xb = x[b * n:(b + 1) * n] * hanning(n)
        yb = y[b * n:(b + 1) * n] * flat_top(n)
        X = np.fft.rfft(xb)[:lines] / n
        Y = np.fft.rfft(yb)[:lines] / n
        X[0] = 0
        Y[0] = 0
        gxx += abs(X) ** 2
        gyy += abs(Y) ** 2
        gxy += np.conj(X) * Y
    out = {}
    valid = (gxx > 0) & (gyy > 0) & (abs(gxy) > 0)
    safe = np.where(valid, 1.0, 0.0)
    gxx_s = np.where(valid, gxx, 1.0)
    gyy_s = np.where(valid, gyy, 1.0)
    b_s = np.where(valid, abs(gxy), 1.0)
    out["coherence"] = safe * b_s ** 2 / (gxx_s * gyy_s)
    phase = np.where(valid, np.angle(gxy), 0.0)
    h1 = safe * b_s / gxx_s
    h2 = safe * gyy_s / b_s
    forms = {"h1": h1, "h2": h2, "h3": np.sqrt(h1 * h2), "pas": safe * np.sqrt(gyy / blocks) * np.sqrt(2)}
    for name, mag in forms.items():
        out[name + "_magnitude"] = mag
        out[name + "_real"] = mag * np.cos(phase)
        out[name + "_imag"] = mag * np.sin(phase)
    out["phase"] = np.degrees(phase)
    out["input_spectrum"] = np.sqrt(gxx / blocks) * np.sqrt(2)
    out["output_spectrum"] = np.sqrt(gyy / blocks) * np.sqrt(2)
    return out


def weighting_a_raw(f):
    f2 = f * f
    return (12194.217 ** 2 * f2 * f2) / ((f2 + 20.598997 ** 2) * np.sqrt((f2 + 107.65265 ** 2) * (f2 + 737.86223 ** 2))
                                          * (f2 + 12194.217 ** 2))


def weighting_c_raw(f):
    f2 = f * f
    return (12194.217 ** 2 * f2) / ((f2 + 20.598997 ** 2) * (f2 + 12194.217 ** 2))


def main():
    w = reference_data.Writer(os.path.join(HERE, "twochannel.txt"), __doc__)
    array = w.array

    for a1, a2 in ((0, 90), (30, 120), (90, 0)):
        amp, ph = whirl(a1, a2)
        array(f"whirl_{a1}_{a2}_amplitude", amp)
        array(f"whirl_{a1}_{a2}_phase", ph)
    for name, values in fresp().items():
        array("fresp_" + name, values)
    centres = 16000.0 / 2.0 ** np.arange(10, -1, -1)
    array("bands_centres", centres)
    wa = weighting_a_raw(centres) / weighting_a_raw(1000.0)
    wc = weighting_c_raw(centres) / weighting_c_raw(1000.0)
    array("weight_a", wa)
    array("weight_c", wc)
    levels = np.zeros(len(centres))
    levels[list(centres).index(1000.0)] = 2 / np.sqrt(2)
    levels[list(centres).index(125.0)] = 1 / np.sqrt(2)
    array("bands_tones", levels)
    array("bands_tones_totals", [np.sqrt(np.sum(levels ** 2)), np.sqrt(np.sum((wa * levels) ** 2)),
                                 np.sqrt(np.sum((wc * levels) ** 2))])
    w.close()


if __name__ == "__main__":
    main()
