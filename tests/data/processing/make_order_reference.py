#!/usr/bin/python3
"""Reference data of the order, cepstrum and Smax processors
(processing/processors), computed with numpy from the signals' own formulas.
Run only to regenerate orders.txt beside this script:

    /usr/bin/python3 tests/data/processing/make_order_reference.py

The tests make the signals again from these formulas:
  shaft: 32 Hz sampled at 65536 Hz (2048 samples a revolution), a revolution
         mark on every sample index that is a multiple of 2048; records of
         R = 4 revolutions start at the second mark (sample 2048), as the
         order resampler keeps one revolution before its record
  orders: 0.8 cos(0.5 t + 0.4) + 2 cos(t + 0.3) + 1.2 cos(2 t - 1.1)
         + 0.6 cos(3 t + 2.0) + 0.3 cos(4 t - 0.5), t the shaft angle
         (2 pi 32 i / 65536); per order (0.5, 1, 2, 3, 4) the RMS amplitude
         and the phase in degrees of the record's line at order x R cycles;
         single order lines are taken over the record weighted by the
         default (hanning) window in its periodic form, the record being
         whole revolutions: w[i] = 1 - cos(2 pi i / N), N = 1024 points
         (256 a revolution); "_late": the same of the record that
         starts one revolution later (sample 4096), when the analyser's
         records start on every second mark
  tones: channel 1 = 2 cos(t + 30 deg), channel 2 = 0.5 cos(t - 45 deg);
         their order-1 amplitudes and phases (windowed as the orders), and
         the shift of channel 2
         against channel 1: amplitude ratio, phase difference, coherence 1
  echo:  s = the noise of make_reference.py (LCG from 12345, 4096 samples),
         x[i] = s[i] + 0.5 s[i - 37] (0 before the start); the cepstrum of
         x over n = 4096 points, no window: |X| with X the transform divided
         by n, raised to 1e-6, log10, the unscaled inverse transform, its
         magnitude, value 0 replaced by value 1; the first 2048 values
  ellipse: u = 3 cos(2 pi i / 64 + 0.2), v = 1.5 sin(2 pi i / 64 + 0.2),
         i = 0..255, turned by 25 deg: x = u cos 25 - v sin 25,
         y = u sin 25 + v cos 25; probes at 30 and 120 deg read
         p = -(x sin a + y cos a); Smax = the largest sqrt(x^2 + y^2), the
         first index with it, and atan2(y, x) there in degrees
Tolerances (in the tests): orders and tones relative 1e-9 (phases 1e-7
degrees); cepstrum relative 1e-9; Smax relative 1e-12.

File format (tests/support/ReferenceData.h): '#' lines are comments; an
array is a line "<name> <count>" followed by <count> numbers.
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import reference_data  # noqa: E402
FS = 65536
SPEED = 32
PER_REV = FS // SPEED
R = 4


def angle(count):
    return 2 * np.pi * SPEED * np.arange(count) / FS


def noise(count):
    return reference_data.lcg_noise(count)


def order_line(x, order, start=PER_REV):
    """RMS amplitude and phase (degrees) of an order over the windowed
    record of 256 points a revolution."""
    record = x[start:start + R * PER_REV:PER_REV // 256]
    n = len(record)
    window = 1 - np.cos(2 * np.pi * np.arange(n) / n)
    z = np.fft.rfft(record * window)[int(round(order * R))] * 2 / n
    return abs(z) / np.sqrt(2), np.degrees(np.angle(z))


def main():
    w = reference_data.Writer(os.path.join(HERE, "orders.txt"), __doc__)
    array = w.array

    count = 8 * PER_REV
    t = angle(count)
    x = (0.8 * np.cos(0.5 * t + 0.4) + 2 * np.cos(t + 0.3) + 1.2 * np.cos(2 * t - 1.1)
         + 0.6 * np.cos(3 * t + 2.0) + 0.3 * np.cos(4 * t - 0.5))
    amp, ph = zip(*(order_line(x, o) for o in (0.5, 1, 2, 3, 4)))
    array("orders_amplitude", amp)
    array("orders_phase", ph)
    amp, ph = zip(*(order_line(x, o, 2 * PER_REV) for o in (0.5, 1, 2, 3, 4)))
    array("orders_amplitude_late", amp)
    array("orders_phase_late", ph)

    c1 = 2 * np.cos(t + np.radians(30))
    c2 = 0.5 * np.cos(t - np.radians(45))
    a1, p1 = order_line(c1, 1)
    a2, p2 = order_line(c2, 1)
    array("tones_channels", [a1, p1, a2, p2])
    diff = (p2 - p1 + 180) % 360 - 180
    array("tones_shift", [a2 / a1, diff, 1.0])

    n = 4096
    s = noise(n)
    echo = s.copy()
    echo[37:] += 0.5 * s[:-37]
    spectrum = np.abs(np.fft.fft(echo) / n)
    logs = np.log10(np.maximum(spectrum, 1e-6))
    ceps = np.abs(np.fft.ifft(logs) * n)
    ceps[0] = ceps[1]
    array("echo_cepstrum", ceps[:2048])

    i = np.arange(256)
    u = 3 * np.cos(2 * np.pi * i / 64 + 0.2)
    v = 1.5 * np.sin(2 * np.pi * i / 64 + 0.2)
    turn = np.radians(25)
    ex = u * np.cos(turn) - v * np.sin(turn)
    ey = u * np.sin(turn) + v * np.cos(turn)
    radius = np.sqrt(ex ** 2 + ey ** 2)
    k = int(np.argmax(radius))
    array("ellipse_smax", [radius[k], k, np.degrees(np.arctan2(ey[k], ex[k]))])

    w.close()


if __name__ == "__main__":
    main()
