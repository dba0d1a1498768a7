#!/usr/bin/python3
"""Reads the calibration screen's CSV report back and checks its last line.

usage: read_calib_report.py REPORT MODE FREQUENCY LEVEL COUNT

Each line ends with ';'. Mode 1: COUNT frequencies. Other modes: the median
of the frequencies, then COUNT levels. Exit status 0 when the values lie
within 0.1 of the expected frequency and level.
"""
import sys

import numpy as np
import pandas as pd


def main():
    path, mode, frequency, level, count = sys.argv[1:6]
    mode, frequency, level, count = int(mode), float(frequency), float(level), int(count)
    table = pd.read_csv(path, sep=";", header=None, dtype=float)
    # The ';' after the last value leaves an empty last column.
    last = table.iloc[-1].dropna().to_numpy()
    if mode == 1:
        expected = np.full(count, frequency)
    else:
        expected = np.concatenate(([frequency], np.full(count, level)))
    if last.shape != expected.shape:
        print(f"values {last} differ in count from {expected}")
        return 1
    if not np.allclose(last, expected, atol=0.1):
        print(f"values {last} differ from {expected}")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
