#!/usr/bin/python3
"""Checks a 1x phase that the program showed or exported against the phase of
the generator's tone at the generator's tacho pulses, computed by numpy from
the two generators' definitions.

usage: check_tacho_phase.py <speed Hz> <tone phase deg> <fs> <shown deg | order csv> [against]

The generator plays AC 1 as sin(2 pi f t + phase) and the tacho input as a
square wave of the same f, high over the first half of each period; the
tacho's level trigger fires on the first sample of each high half. numpy
samples both at fs: the expected phase is the vector mean, over the pulses of
a few seconds, of the tone's phase at the pulse samples (the tone's phase
plus what the sampling of the pulses adds, under 0.3 deg here). With
"against" the program counts angles against the rotation: the expected phase
is negated.

The measured phase is a number, or the phase of order 1 in the order
spectrum that the analyser exported to CSV (pandas; line k lies at order k d,
"d:" in the header line). Exit 0 when the two lie within 0.5 deg.
"""
import sys

import numpy as np
import pandas as pd

TOLERANCE_DEG = 0.5


def expected_phase(hz, phase_deg, fs, seconds=8):
    k = np.arange(int(fs * seconds))
    cycles = k * hz / fs
    high = (cycles - np.floor(cycles)) < 0.5
    pulses = np.flatnonzero(high[1:] & ~high[:-1]) + 1
    angle = np.deg2rad(phase_deg) + 2 * np.pi * hz * pulses / fs
    return np.rad2deg(np.angle(np.mean(np.exp(1j * angle))))


def exported_order_phase(path):
    raw = open(path, "rb").read()
    first = raw.decode("utf-8-sig").split("\r\n")[0]
    header = dict(f.split(":", 1) for f in first.split(";") if ":" in f)
    table = pd.read_csv(path, sep=";", skiprows=1, encoding="utf-8-sig", index_col=False)
    phase = [c for c in table.columns if str(c).startswith("P")]
    if len(phase) != 1:
        raise SystemExit("no phase column in %r" % list(table.columns))
    orders = table.iloc[:, 0].to_numpy(dtype=float) * float(header["d"])
    row = int(np.argmin(np.abs(orders - 1.0)))
    if abs(orders[row] - 1.0) > 1e-6:
        raise SystemExit("no line at order 1 (nearest %r)" % orders[row])
    return float(table[phase[0]].iloc[row])


def main():
    hz, phase_deg, fs, measured = float(sys.argv[1]), float(sys.argv[2]), float(sys.argv[3]), sys.argv[4]
    against = sys.argv[5:] == ["against"]
    got = exported_order_phase(measured) if measured.endswith(".csv") else float(measured)
    want = expected_phase(hz, phase_deg, fs)
    if against:
        want = -want
    error = (got - want + 180.0) % 360.0 - 180.0
    print("%g Hz: phase %.3f deg, expected %.3f deg, off by %+.3f" % (hz, got, want, error))
    return 0 if abs(error) <= TOLERANCE_DEG else 1


if __name__ == "__main__":
    sys.exit(main())
