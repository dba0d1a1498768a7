#!/usr/bin/python3
"""Reads the order spectrum the analyser exported to CSV (pandas) and checks
its speed and its strongest order against the generator's definition.

usage: read_order_export.py <csv> <line Hz> <tacho Hz> <tacho|line>

The tacho is the generator's square wave at <tacho Hz>: numpy samples one
second of it from its definition and counts its rising crossings, the
revolutions a once-per-revolution tacho gives. With "tacho" the exported
speed ("s:" in the header line, Hz) must be that rate and the line at
<line Hz> must be the strongest order, at line / rate (the table's line k
at order k times the header's "d:"); with "line" (the
amplitude tacho on the line itself) the speed is the line's rate and the
strongest order 1.
Exit 0 when every check holds; the failures are printed.
"""
import sys

import numpy as np
import pandas as pd


def crossings_per_second(hz, fs=65536, seconds=4):
    """The rate of the rising crossings of the square wave, from the first
    to the last crossing of a few seconds of it."""
    t = np.arange(fs * seconds) / fs
    square = np.where(np.sin(2 * np.pi * hz * t) >= 0, 1.0, -1.0)
    rising = np.flatnonzero((square[1:] > 0) & (square[:-1] <= 0)) + 1
    return (len(rising) - 1) / ((rising[-1] - rising[0]) / fs)


def main():
    path, line_hz, tacho_hz, source = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
    failures = []
    raw = open(path, "rb").read()
    first = raw.decode("utf-8-sig").split("\r\n")[0]
    header = dict(f.split(":", 1) for f in first.split(";") if ":" in f)
    speed = float(header.get("s", "nan"))
    # The table: the line number, the amplitude "A[unit]", the phase; line k
    # lies at order k d.
    table = pd.read_csv(path, sep=";", skiprows=1, encoding="utf-8-sig", index_col=False)
    amplitude = [c for c in table.columns if str(c).startswith("A[")]
    if len(amplitude) != 1:
        print("no amplitude column in %r" % list(table.columns))
        return 1
    step = float(header["d"])
    lines = table.iloc[:, 0].to_numpy(dtype=float)
    orders = lines * step
    amplitudes = table[amplitude[0]].to_numpy(dtype=float)

    rate = crossings_per_second(tacho_hz) if source == "tacho" else line_hz
    if not abs(speed - rate) <= 0.01 * rate:
        failures.append("speed %r Hz, expected %r Hz" % (speed, rate))
    want = line_hz / rate
    # Order 0 carries the mean: the strongest line above it.
    above = orders > step / 2
    strongest = orders[above][int(np.argmax(amplitudes[above]))]
    if not abs(strongest - want) <= step:
        failures.append("strongest order %r, expected %r (line step %r)" % (strongest, want, step))
    for f in failures:
        print(f)
    print("speed %g Hz, strongest order %g, lines %d" % (speed, strongest, len(orders)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
