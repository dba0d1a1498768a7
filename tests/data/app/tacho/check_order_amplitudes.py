#!/usr/bin/python3
"""Checks the order amplitudes that the analyser exported to CSV against the
RMS of the generator's harmonics, computed by numpy from the generator's
definition.

usage: check_order_amplitudes.py <speed Hz> <fs> <order 1 mV> <order 2 mV> <g | mm/s> <orders csv>

The generator plays AC 1 as the sum of a sine of the first peak at the speed
and one of the second peak at twice the speed, sampled at fs; the sensor
gives 100 mV/g. numpy fits the harmonics' sines and cosines to a second of the
sampled signal (least squares): the RMS of order k in g is its amplitude over
the square root of 2, in mm/s that times 9806.65 / (2 pi k speed).

The orders CSV (pandas) has one row per order: its first column the order,
its second the amplitude. Exit 0 when both orders lie within TOLERANCE of
numpy's.
"""
import sys

import numpy as np
import pandas as pd

SENSITIVITY_MV_PER_G = 100.0
G_MM_S2 = 9806.65
# Of the value. What the mend leaves (all low, the same at every run): the
# filters' pass band at the orders (-0.37 % at 6.25 Hz on the 25 Hz range,
# -0.16 % at 50 Hz on 200 Hz, none at 800 Hz on 3200 Hz), the linear
# interpolation between the stream's samples (-0.05 % at order 1, -0.2 % at
# order 2) and, in mm/s, the speed counted in whole samples (82 samples a
# revolution: -0.1 % to +0.2 %). A window that lost 1 / 64 of a line read
# 1.4 to 2 % low.
TOLERANCE = 0.006


def expected_rms(hz, fs, peaks_mv, unit):
    t = np.arange(int(fs)) / fs
    signal = sum(p * np.sin(2 * np.pi * (k + 1) * hz * t) for k, p in enumerate(peaks_mv)) / SENSITIVITY_MV_PER_G
    orders = range(1, len(peaks_mv) + 1)
    basis = np.stack([f(2 * np.pi * k * hz * t) for k in orders for f in (np.cos, np.sin)], axis=1)
    coef, *_ = np.linalg.lstsq(basis, signal, rcond=None)
    rms = []
    for k in orders:
        g = np.hypot(coef[2 * k - 2], coef[2 * k - 1]) / np.sqrt(2)
        rms.append(g * G_MM_S2 / (2 * np.pi * k * hz) if unit == "mm/s" else g)
    return rms


def exported_orders(path):
    table = pd.read_csv(path, sep=";", skiprows=1, encoding="utf-8-sig", index_col=False)
    orders = pd.to_numeric(table.iloc[:, 0], errors="coerce").to_numpy(dtype=float)
    values = pd.to_numeric(table.iloc[:, 1], errors="coerce").to_numpy(dtype=float)
    return {round(o, 6): v for o, v in zip(orders, values) if np.isfinite(o)}


def main():
    hz, fs = float(sys.argv[1]), float(sys.argv[2])
    peaks = [float(sys.argv[3]), float(sys.argv[4])]
    unit, path = sys.argv[5], sys.argv[6]
    got = exported_orders(path)
    worst = 0.0
    for k, want in enumerate(expected_rms(hz, fs, peaks, unit), start=1):
        value = got.get(float(k), float("nan"))
        error = (value - want) / want
        print("%g Hz, order %d: %.5f %s, expected %.5f, off by %+.3f %%" % (hz, k, value, unit, want, 100 * error))
        worst = max(worst, abs(error)) if np.isfinite(error) else float("inf")
    return 0 if worst <= TOLERANCE else 1


if __name__ == "__main__":
    sys.exit(main())
