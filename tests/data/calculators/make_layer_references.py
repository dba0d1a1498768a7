#!/usr/bin/env python3
"""Reference values for the belt, gearbox and vibration calculator pages,
computed with numpy from this script's own unit factors (not the program's
unit table). Run only to regenerate (Debian python3-numpy); layer_values.tsv
is committed beside it, in the array format of tests/data/reference_data.py.

Unit codes used in the arrays:
  speed   0 RPM, 1 Hz, 2 CPM, 3 CPS
  length  0 mm, 1 cm, 2 m, 3 in, 4 ft
Shown values carry 3 significant digits (the gearbox's output speeds as many
as the typed input speed has leading digits, at least 3), so `tolerance`
holds the relative rounding bound 0.5 * 10^(1 - digits) for 3 and 4 digits.
The rows' number format keeps `digits` decimals for 0.001 <= |x| < 0.1 (fewer
significant digits there), so `small_tolerance` holds the absolute bound
0.5 * 10^(-digits) that applies in that range.

belt_<i>: selector (0 driving speed given, 1 driven), speed, speed unit,
  output speed unit, driving diameter, unit, driven diameter, unit,
  length mode (0 belt length given, 1 centres distance), length value, unit,
  expected output speed (output unit), expected belt length (in the length
  value's unit, NaN when typed), expected belt frequency in Hz (NaN: empty).
gear_<i>: input speed, input unit, leading digits of the typed speed, then for
  four stages z1, z2, expected gear mesh frequency in Hz and output speed in
  the input unit (NaN: cleared).
vibration_<i>: frequency in Hz (NaN: none), source row, source value, then the
  fourteen rows (NaN: empty).
bearing_<i>: source (0 typed geometry, 1 database record), ball count,
  ball diameter, pitch diameter, contact angle in degrees, factors given
  (0/1), given FTF, BSF, BPFO, BPFI, rotating race (0 inner, 1 outer), speed,
  speed unit, then the expected BPFO, BPFI, BSF, BSF2 and FTF in Hz.
units_defaults: per offered quantity with a built-in group, the quantity and
  the value of 1 "From" unit in the first result unit; units_tolerance is the
  relative bound (8 significant digits shown, unit factors stored rounded).
"""
import math
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import reference_data  # noqa: E402

# Own factors: value in the unit times the factor gives Hz or metres.
SPEED_TO_HZ = np.array([1 / 60, 1.0, 1 / 60, 1.0])
LENGTH_TO_M = np.array([1e-3, 1e-2, 1.0, 0.0254, 0.3048])
NAN = float("nan")


def belt(selector, speed, speed_unit, out_unit, d1, d1u, d2, d2u, mode, length, length_unit):
    d_in, d_in_u, d_out, d_out_u = (d2, d2u, d1, d1u) if selector == 1 else (d1, d1u, d2, d2u)
    u = LENGTH_TO_M[d_in_u]
    d_in_w = d_in
    d_out_w = d_out * LENGTH_TO_M[d_out_u] / u
    length_w = length * LENGTH_TO_M[length_unit] / u
    expected_length = NAN
    if mode == 1:
        big, small = max(d_in_w, d_out_w), min(d_in_w, d_out_w)
        x = (big - small) / (2 * length_w)
        phi = np.arcsin(x)
        length_w = 2 * length_w * np.cos(phi) + np.pi / 2 * (big + small) + phi * (big - small)
        expected_length = length_w * u / LENGTH_TO_M[length_unit]
    out_speed = speed * d_in_w / d_out_w * SPEED_TO_HZ[speed_unit] / SPEED_TO_HZ[out_unit]
    freq_hz = np.pi * d_in_w * speed / length_w * SPEED_TO_HZ[speed_unit]
    return [selector, speed, speed_unit, out_unit, d1, d1u, d2, d2u, mode, length, length_unit,
            out_speed, expected_length, freq_hz]


BELT = [
    belt(0, 1450, 0, 0, 100, 0, 200, 0, 1, 500, 0),        # the worked example
    belt(0, 1450, 0, 1, 100, 0, 200, 0, 1, 500, 0),
    belt(1, 725, 0, 0, 100, 0, 200, 0, 0, 1476.24, 0),     # driven given, belt length typed
    belt(0, 24, 1, 0, 4, 3, 10, 1, 0, 2, 2),               # in, cm, m mixed
    belt(1, 3000, 2, 3, 0.5, 4, 120, 0, 1, 1.2, 2),        # ft, mm, centres in m
    belt(0, 50, 3, 1, 80, 0, 80, 0, 1, 300, 0),            # equal sheaves
]


def gear(speed, unit, typed_digits, stages):
    row = [speed, unit, typed_digits]
    s = speed
    ok = True
    for z1, z2 in stages:
        if ok and z1 > 0 and z2 > 0:
            mesh_hz = z1 * s * SPEED_TO_HZ[unit]
            s = z1 * s / z2
            row += [z1, z2, mesh_hz, s]
        else:
            ok = False
            row += [z1, z2, NAN, NAN]
    return row


GEAR = [
    gear(1500, 0, 4, [(20, 40), (15, 45), (30, 10), (11, 13)]),
    gear(25, 1, 2, [(17, 53), (23, 19), (41, 7), (13, 29)]),
    gear(987.6, 2, 4, [(31, 12), (0, 5), (9, 9), (9, 9)]),   # stage 2 empty clears 2-4
]

# The fourteen rows: quantity (0 acceleration, 1 velocity, 2 displacement) and
# the factor to m/s^2, m/s or m.
G = 9.80665
IN = 0.0254
ROWS = [
    (0, G), (0, 1.0), (0, 1e-3), (1, 1e-3), (1, 1.0), (2, 1e-6), (2, 1e-3),
    (0, G), (0, IN), (0, 0.3048), (1, IN), (1, 0.3048), (2, 1e-3 * IN), (2, IN),
]


def vibration(freq, source, value):
    q0, f0 = ROWS[source]
    base = value * f0
    out = []
    for q, f in ROWS:
        if math.isnan(freq) and q != q0:
            out.append(NAN)
            continue
        w = 2 * np.pi * (1.0 if math.isnan(freq) else freq)
        v = base * w ** (q0 - q)
        out.append(v / f)
    return [freq, source, value] + out


VIBRATION = [
    vibration(50, 3, 10),     # 10 mm/s at 50 Hz
    vibration(NAN, 3, 10),    # no frequency: velocity rows only
    vibration(12.5, 12, -2),  # -2 mil at 12.5 Hz
    vibration(NAN, 1, 9.80665),
]


# Quantity: (from in SI, to in SI) per unit.
LB = 0.45359237
LBF = LB * G
UNITS_DEFAULTS = [
    (2, 1e-6, 1e-3 * IN),        # um -> mil
    (3, 1e-3, IN),               # mm/s -> ips
    (4, 1.0, G),                 # m/s^2 -> g
    (7, 1.0, 1 / 60),            # Hz -> RPM
    (8, 1.0, LB / 16),           # kg -> oz
    (9, 1.0, 60.0),              # s -> min
    (10, 1.0, LBF / IN ** 2),    # Pa -> psi
    (11, 1.0, LBF),              # N -> lbf
    (12, 1.0, 550 * 0.3048 * LBF),  # W -> hp (mechanical)
    (14, np.pi / 180, 1.0),      # degree -> rad
    (16, 1.0, 0.3048 ** 2),      # m^2 -> ft^2
    (17, 1.0, 0.3048 ** 3),      # m^3 -> ft^3
    (19, 1.0, LBF * 0.3048),     # N m -> lbf ft
]


def bearing(source, nb, bd, pd, fi, given, g_ftf, g_bsf, g_bpfo, g_bpfi, race, speed, unit):
    hz = speed * SPEED_TO_HZ[unit]
    if given:
        factors = np.array([g_bpfo, g_bpfi, g_bsf, 2 * g_bsf, g_ftf])
    else:
        # Ball to pitch ratio seen along the contact line.
        r = bd / pd * np.cos(np.deg2rad(fi))
        cage = (1 + r) / 2 if race == 1 else (1 - r) / 2
        spin = pd / (2 * bd) * (1 - r ** 2)
        factors = np.array([nb / 2 * (1 - r), nb / 2 * (1 + r), spin, 2 * spin, cage])
    return [source, nb, bd, pd, fi, given, g_ftf, g_bsf, g_bpfo, g_bpfi, race, speed, unit] + list(factors * hz)


BEARING = [
    bearing(0, 9, 7.938, 38.5, 0, 0, 0, 0, 0, 0, 0, 1500, 0),
    bearing(0, 9, 7.938, 38.5, 0, 0, 0, 0, 0, 0, 1, 1500, 0),
    bearing(0, 12, 11.1, 60.0, 15, 0, 0, 0, 0, 0, 1, 24.5, 1),
    bearing(0, 16, 6.35, 44.2, 40, 0, 0, 0, 0, 0, 0, 3600, 2),
    bearing(1, 9, 7.938, 38.5, 0, 0, 0, 0, 0, 0, 0, 2950, 0),
    bearing(1, 9, 7.938, 38.5, 0, 0, 0, 0, 0, 0, 1, 17.5, 3),
    bearing(1, 0, 0, 0, 0, 1, 0.41, 2.37, 4.64, 7.36, 0, 1450, 0),
    bearing(1, 0, 0, 0, 0, 1, 0.41, 2.37, 4.64, 7.36, 1, 33, 1),
]


def main():
    w = reference_data.Writer(os.path.join(HERE, "layer_values.tsv"), __doc__)
    w.array("tolerance", [0.5 * 10 ** (1 - d) * 1.0001 for d in (3, 4)])
    w.array("small_tolerance", [0.5 * 10 ** (-d) * 1.0001 for d in (3, 4)])
    for i, row in enumerate(BELT):
        w.array(f"belt_{i}", row)
    for i, row in enumerate(GEAR):
        w.array(f"gear_{i}", row)
    for i, row in enumerate(VIBRATION):
        w.array(f"vibration_{i}", row)
    for i, row in enumerate(BEARING):
        w.array(f"bearing_{i}", row)
    rows = []
    for q, f, t in UNITS_DEFAULTS:
        rows += [q, f / t]
    w.array("units_defaults", rows)
    w.array("units_tolerance", [2e-6])
    w.close()


if __name__ == "__main__":
    main()
