#!/usr/bin/env python3
"""Reference values for the limit checkers, computed independently of the C++
code from the published tables (standard library only).

Writes reference_limits.txt beside this script:
  iso   <group> <foundation> <unit id> <prefix> <detect> <A/B> <B/C> <C/D>
  brolt <unit id> <prefix> <detect> <coef> <speed Hz> <table> <d>
Numbers are written with repr(), so they read back exactly.

ISO zone borders (mm/s RMS) by machine group and foundation (1 flexible, any
other value rigid); converted into the measurement's unit and from RMS into
its detection type (0 RMS, 6 true 0-peak, 7 true peak-to-peak).

The maker's limit d at a speed: the reference curve in mm/s RMS (velocity
table) or g RMS (acceleration table) at the speed in RPM, times the
coefficient, converted into the measurement's unit and detection type.
"""

import math
import os

ISO_RMS = {  # group -> (rigid, flexible) borders in mm/s RMS
    1: ((2.3, 4.5, 7.1), (3.5, 7.1, 11.0)),
    3: ((2.3, 4.5, 7.1), (3.5, 7.1, 11.0)),
    2: ((1.4, 2.8, 4.5), (2.3, 4.5, 7.1)),
    4: ((1.4, 2.8, 4.5), (2.3, 4.5, 7.1)),
}

# Units by (id, prefix): value in this unit of one SI base quantity
# (m/s for velocity, m/s^2 for acceleration).
INCH = 0.0254
STANDARD_GRAVITY = 9.80665
VELOCITY_UNITS = {
    (5, 4): 1.0,          # m/s
    (5, 5): 1e3,          # mm/s
    (5, 6): 1e6,          # micrometre/s
    (6, 4): 1.0 / INCH,   # in/s
}
ACCELERATION_UNITS = {
    (8, 4): 1.0 / STANDARD_GRAVITY,  # g
    (7, 4): 1.0,                     # m/s^2
    (9, 4): 1.0 / INCH,              # in/s^2
}

# RMS -> detection type.
DETECT = {0: 1.0, 6: math.sqrt(2.0), 7: 2.0 * math.sqrt(2.0)}

# Bands (slope, intercept, upper RPM): the first band whose upper speed is
# not exceeded; the last band beyond the third.
BANDS = {
    0: ((0.0, 0.15, 400.0), (0.001227, -0.34, 2300.0), (0.0, 2.5, 12000.0), (0.0, 2.5, 32760.0)),
    1: ((0.0, 0.15, 400.0), (0.000204, 0.068, 7000.0), (0.0, 1.5, 12000.0), (0.0, 1.5, 32760.0)),
}


def reference_curve(rpm, table, coef):
    bands = BANDS[table]
    band = bands[3]
    for b in bands[:3]:
        if rpm <= b[2]:
            band = b
            break
    return (band[0] * rpm + band[1]) * coef


def iso_rows():
    for group in (1, 2, 3, 4):
        for foundation in (0, 1, 2):
            rms = ISO_RMS[group][1 if foundation == 1 else 0]
            for (unit, prefix), per_si in sorted(VELOCITY_UNITS.items()):
                factor = per_si / 1e3  # from mm/s
                for detect, k in sorted(DETECT.items()):
                    borders = [b * factor * k for b in rms]
                    yield "iso %d %d %d %d %d %r %r %r" % (group, foundation, unit, prefix, detect, *borders)


SPEEDS_HZ = [0.0, 5.0, 400.0 / 60.0, 6.7, 25.0, 2300.0 / 60.0, 38.5, 100.0, 7000.0 / 60.0,
             117.0, 200.0, 250.0, 546.0, 600.0]


def brolt_rows():
    cases = [(0, VELOCITY_UNITS, 1e3), (1, ACCELERATION_UNITS, 1.0 / STANDARD_GRAVITY)]
    for table, units, reference_per_si in cases:
        for (unit, prefix), per_si in sorted(units.items()):
            factor = per_si / reference_per_si  # from mm/s or g
            for detect, k in sorted(DETECT.items()):
                for coef in (1.0, 0.5):
                    for hz in SPEEDS_HZ:
                        rpm = hz * 60.0
                        d = reference_curve(rpm, table, coef) * factor * k
                        yield "brolt %d %d %d %r %r %d %r" % (unit, prefix, detect, coef, hz, table, d)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    with open(os.path.join(here, "reference_limits.txt"), "w", encoding="ascii", newline="\n") as out:
        out.write("# Written by reference_limits.py; do not edit.\n")
        for row in iso_rows():
            out.write(row + "\n")
        for row in brolt_rows():
            out.write(row + "\n")


if __name__ == "__main__":
    main()
