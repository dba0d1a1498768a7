"""What the reference writers beside this file share: the file format read by
tests/support/ReferenceData.h ('#' lines are comments; an array is a line
"<name> <count>" followed by <count> numbers with 17 significant digits,
four to a line), the tests' pseudo-random sequence and the FIR tables
committed in processing/filters/FirTables.cpp. A writer one folder down
imports it with

    sys.path.insert(0, os.path.dirname(HERE))
    import reference_data
"""
import os
import re

import numpy as np

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


class Writer:
    """Collects the comment and the arrays of one file; close() writes it."""

    def __init__(self, path, comment, per_line=4):
        self.path = path
        self.per_line = per_line
        self.lines = ["# " + line for line in comment.strip().splitlines()]

    def array(self, name, values):
        values = np.asarray(values, dtype=float).ravel()
        self.lines.append(f"{name} {len(values)}")
        for i in range(0, len(values), self.per_line):
            self.lines.append(" ".join(f"{v:.17g}" for v in values[i:i + self.per_line]))

    def close(self):
        with open(self.path, "w", encoding="ascii") as f:
            f.write("\n".join(self.lines) + "\n")


def lcg_unit(count, seed=12345):
    """s = (1664525 s + 1013904223) mod 2^32 from the seed; s / 2^32 of each
    new s."""
    s = seed
    out = np.empty(count)
    for i in range(count):
        s = (1664525 * s + 1013904223) % 2**32
        out[i] = s / 2**32
    return out


def lcg_noise(count, seed=12345):
    """The tests' noise: lcg_unit - 0.5."""
    return lcg_unit(count, seed) - 0.5


def fir_taps(name):
    """The coefficients of the table `name` of FirTables.cpp."""
    text = open(os.path.join(ROOT, "processing", "filters", "FirTables.cpp"), encoding="ascii").read()
    body = re.search(r"const double %s\[\d+\] = \{(.*?)\};" % re.escape(name), text, re.S).group(1)
    return np.array([float(v) for v in body.replace("\n", " ").split(",") if v.strip()])


def envelope_follower(x, fs):
    """The demodulation's peak follower: y = x above the held value, else the
    held value times exp(-212.7659574468085 / fs) (a 4.7 ms release)."""
    decay = np.exp(-212.7659574468085 / fs)
    out = np.empty_like(x)
    held = 0.0
    for i, v in enumerate(x):
        held = v if v > held else held * decay
        out[i] = held
    return out
