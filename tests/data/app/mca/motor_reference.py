#!/usr/bin/env python3
"""The motor values of a supply current from their definitions, with numpy.

usage: motor_reference.py <out file> <phases> <pole pairs> <speed Hz> <f:amplitude>...

The current of each phase is the sum of the given sines, the supply (the
first) of phase i shifted by 120 degrees times i. Its spectrum (16 s, Hann window)
gives the supply frequency (the strongest line); from it and the motor data:
the synchronous speed, the slip, the pole-pass sidebands and their level
against the supply line, the rotor index of that level on the scale whose
-50 dB and -40 dB reference lines read 85 and 170, and the harmonic
distortion (harmonics 2-15 against the supply line, band power of the line
and its two neighbours) and, with three phases, the angle from each phase's
supply line to the next one's. Writes key=value lines.
"""
import sys

import numpy as np


def main():
    out, phases, pole_pairs, speed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4])
    parts = [tuple(float(x) for x in a.split(":")) for a in sys.argv[5:]]
    rate, seconds = 8192.0, 16.0
    t = np.arange(int(rate * seconds)) / rate
    signal = sum(a * np.sin(2 * np.pi * f * t) for f, a in parts)
    window = np.hanning(len(t))
    lines = np.abs(np.fft.rfft(signal * window)) ** 2
    step = rate / len(t)

    def power(f):
        k = int(round(f / step))
        return float(lines[k - 1:k + 2].sum())

    supply = float(np.argmax(lines[1:]) + 1) * step
    sync = supply / pole_pairs
    slip = sync - speed
    pole_pass = 2 * pole_pairs * slip
    level0 = np.sqrt(power(supply))
    sideband = max(np.sqrt(power(supply - pole_pass)), np.sqrt(power(supply + pole_pass)))
    ratio_db = 20 * np.log10(sideband / level0)
    k = -85.0 / (-50.0 - -40.0)
    index = k * ratio_db + 170.0 - k * -40.0
    harmonics = sum(power(n * supply) for n in range(2, 16))
    angles = []
    for i in range(phases):
        shifted = signal + parts[0][1] * (np.sin(2 * np.pi * parts[0][0] * t + np.radians(120.0 * i)) -
                                          np.sin(2 * np.pi * parts[0][0] * t))
        line = np.fft.rfft(shifted * window)[int(round(supply / step))]
        angles.append(np.degrees(np.angle(line)))
    with open(out, "w") as f:
        for i in range(phases if phases == 3 else 0):
            f.write(f"phase_angle_{i}={(angles[(i + 1) % 3] - angles[i]) % 360.0:.6f}\n")
        f.write(f"supply={supply:.6f}\n")
        f.write(f"sync={sync:.6f}\n")
        f.write(f"slip={slip:.6f}\n")
        f.write(f"slip_percent={100 * slip / sync:.6f}\n")
        f.write(f"sideband_db={ratio_db:.6f}\n")
        f.write(f"rotor_index={min(255.0, max(1.0, index)):.6f}\n")
        f.write(f"thd_percent={100 * np.sqrt(harmonics / power(supply)):.6f}\n")


if __name__ == "__main__":
    main()
