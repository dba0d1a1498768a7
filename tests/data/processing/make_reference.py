#!/usr/bin/python3
"""Reference data of the overall values of the processors
(processing/processors), computed with numpy by the formulas the processors
document (RMS, peak, peak to peak, crest factor, kurtosis as the plain fourth
moment over the squared second moment - not the excess kurtosis -, mean of
absolute values, RMS-derived peak and peak to peak, the DC modes). Run only
to regenerate overall.txt beside this script:

    /usr/bin/python3 tests/data/processing/make_reference.py

The signals are made again by the test from these formulas, so the file
holds no samples:
  tone:  2 sin(2 pi 1000 i / 25600) + 0.5, i = 0..4095
  noise: s = (1664525 s + 1013904223) mod 2^32 from s = 12345, each sample
         s / 2^32 - 0.5 of the new s, 4096 samples
  waveform: the tone's frames of 256 samples starting at 0, 300 and 600
         (a revolution mark at each start), averaged linearly; factor 1
  tolm:  the tone at 25600 Hz into a TOLM trace of 100 points per second
         (512 samples per point, two entries per point, 16 entries): per
         point the RMS of its positive samples and the negated RMS of the
         others in the time order of its maximum and minimum, then the
         trace scaled so that its RMS equals the tone's; "tolm_min" and
         "tolm_max": the smallest and largest sample of each of the same
         points (factor 1)
  lines: frames of N = 1024 samples, 400 lines, rectangular window, the
         transform scaled by 1/N; amplitude = sqrt(re^2 + im^2) x sqrt 2
         (line 0 without sqrt 2), phase = atan2(im, re) in degrees:
         "lines_tone": 2 sin(2 pi 10 i / N + 0.3) + 1.5 cos(2 pi 20.5 i / N)
         + 0.5 (a tone on line 10, one between lines 20 and 21, DC);
         "lines_linear", "lines_peak", "phase_average": three frames of the
         noise above (samples 0-1023, 1024-2047, 2048-3071), the power
         averaged linearly or held at its maximum, the phase of the summed
         complex lines
  zoom:  one frame of N = 512 complex samples z = i + j q,
         z[k] = 1.5 exp(j (2 pi 7 k / N + 0.3)) + 0.8 exp(-j 2 pi 20 k / N) + 0.1
         (a tone 7 lines above the centre, one 20 lines below, a constant on
         the centre), rectangular window, the transform scaled by 1/N; 401
         lines with the centre on line 200: line 200 + m is bin m, line
         200 - m is bin N - m; "zoom_amplitude" = |bin| x sqrt 2, "zoom_phase"
         = its angle in degrees
The channel factor of the overall values is c = -2.5 (detections use |c|; DC mode 2 keeps the
sign). Tolerance: relative 1e-12.

File format (tests/support/ReferenceData.h): '#' lines are comments; an
array is a line "<name> <count>" followed by <count> numbers.
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import reference_data  # noqa: E402
C = -2.5


def tone():
    i = np.arange(4096)
    return 2.0 * np.sin(2 * np.pi * 1000.0 * i / 25600.0) + 0.5


def noise():
    return reference_data.lcg_noise(4096)


def detections(x):
    n = len(x)
    ac = abs(C)
    rms = np.sqrt(np.sum(x * x) / n)
    peak = max(abs(x.min()), abs(x.max()))
    ms = np.sum(x * x) / n
    return [
        rms * ac,
        peak * ac,
        (x.max() - x.min()) * ac,
        peak / rms,
        (np.sum(x ** 4) / n) / ms ** 2,
        np.sum(np.abs(x)) / n * ac,
        rms * ac * 1.4142135623730951,
        rms * ac * 1.4142135623730951 * 2,
    ]


def dc_modes(x):
    v = detections(x)[0]
    m = np.mean(x) * C
    return [m, np.sqrt(max(v * v - m * m, 0.0))]


def tolm_trace(x, per_point):
    entries = []
    for k in range(len(x) // per_point):
        p = x[k * per_point:(k + 1) * per_point]
        pos = p[p > 0]
        neg = p[p <= 0]
        if len(neg) == 0:
            hi = lo = np.sqrt(np.mean(p * p) / 2)
        elif len(pos) == 0:
            hi = lo = -np.sqrt(np.mean(p * p) / 2)
        else:
            hi = np.sqrt(np.mean(pos * pos))
            lo = -np.sqrt(np.mean(neg * neg))
        # first occurrences of the extremes
        if np.argmax(p) <= np.argmin(p):
            entries += [hi, lo]
        else:
            entries += [lo, hi]
    entries = np.array(entries)
    per_entry = per_point / 2
    b = np.sqrt(np.sum(x * x) / (len(entries) * per_entry)) / np.sqrt(np.mean(entries ** 2))
    return entries * b


def main():
    w = reference_data.Writer(os.path.join(HERE, "overall.txt"), __doc__)
    array = w.array

    for name, x in (("tone", tone()), ("noise", noise())):
        array(name + "_detections", detections(x))
        array(name + "_dc_modes", dc_modes(x))
    t = tone()
    frames = [t[k * 300:k * 300 + 256] for k in range(3)]
    array("waveform_frame1", frames[0])
    array("waveform_average3", np.mean(frames, axis=0))
    array("tolm_trace", tolm_trace(t[:8 * 512], 512))
    points = t[:8 * 512].reshape(8, 512)
    array("tolm_min", points.min(axis=1))
    array("tolm_max", points.max(axis=1))
    n, nlines = 1024, 400
    i = np.arange(n)
    tone_frame = 2 * np.sin(2 * np.pi * 10 * i / n + 0.3) + 1.5 * np.cos(2 * np.pi * 20.5 * i / n) + 0.5
    x = np.fft.rfft(tone_frame)[:nlines] / n
    scale = np.full(nlines, np.sqrt(2.0))
    scale[0] = 1.0
    array("lines_tone", np.abs(x) * scale)
    array("lines_tone_phase", np.degrees(np.arctan2(x.imag, x.real)))
    noise_frames = noise()[:3 * n].reshape(3, n)
    spectra = np.fft.rfft(noise_frames, axis=1)[:, :nlines] / n
    powers = np.abs(spectra) ** 2
    array("lines_linear", np.sqrt(np.mean(powers, axis=0)) * scale)
    array("lines_peak", np.sqrt(np.max(powers, axis=0)) * scale)
    sync = np.mean([noise()[k:k + n] for k in (0, 1500, 3000)], axis=0)
    array("lines_synchronous", np.abs(np.fft.rfft(sync)[:nlines] / n) * scale)
    summed = np.sum(spectra, axis=0)
    array("phase_average", np.degrees(np.arctan2(summed.imag, summed.real)))
    zn, zlines, zhalf = 512, 401, 200
    k = np.arange(zn)
    z = 1.5 * np.exp(1j * (2 * np.pi * 7 * k / zn + 0.3)) + 0.8 * np.exp(-2j * np.pi * 20 * k / zn) + 0.1
    bins = np.fft.fft(z) / zn
    order = np.concatenate([np.arange(zn - zhalf, zn), np.arange(0, zlines - zhalf)])
    array("zoom_amplitude", np.abs(bins[order]) * np.sqrt(2.0))
    array("zoom_phase", np.degrees(np.angle(bins[order])))
    w.close()


if __name__ == "__main__":
    main()
