#!/usr/bin/python3
"""Reference data of the VFD bearing processors (processing/processors):
FFT lines of a flat noise floor with a few strong discrete lines, their
running median over 2m + 1 lines, and the band RMS values of the plain and
the filtered lines. Run only to regenerate median.txt beside this script:

    /usr/bin/python3 tests/data/processing/make_median_reference.py

Lines: 401 values; the floor is 0.1 + 0.02 u with u from the generator
s = (1664525 s + 1013904223) mod 2^32 from s = 2024, u = s / 2^32 of the new
s; strong lines of 5.0 at lines 40, 80, 120, 160 and 3.0 at 300 and 301, and
4.0 at line 2 (close to the start, inside the first mask).
Median: m = 4 (a mask of 9 lines). "median_interior" holds lines m .. n-m-1
only, where the mask lies inside the record, and does not depend on how the
ends are treated. "median_edge" is the whole record with the end line
standing in for the lines beyond each end (numpy pad mode "edge"), the rule
of the filter in this tree.
Band RMS over all lines with the window's noise bandwidth E = 1.5:
sqrt(sum of squares / E) of the plain and of the filtered ("edge") lines;
"band_rms_interior" the same over lines m .. n-m-1.
Tolerance: relative 1e-12.

File format (tests/support/ReferenceData.h): '#' lines are comments; an
array is a line "<name> <count>" followed by <count> numbers.
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import reference_data  # noqa: E402
N, M, ENBW = 401, 4, 1.5


def floor_lines():
    return 0.1 + 0.02 * reference_data.lcg_unit(N, 2024)


def median(x, m, mode):
    padded = np.pad(x, m, mode=mode)
    return np.array([np.median(padded[i:i + 2 * m + 1]) for i in range(len(x))])


def main():
    w = reference_data.Writer(os.path.join(HERE, "median.txt"), __doc__, per_line=1)
    array = w.array
    x = floor_lines()
    x[[40, 80, 120, 160]] = 5.0
    x[[300, 301]] = 3.0
    x[2] = 4.0
    edge = median(x, M, "edge")
    array("setup", [N, M, ENBW])
    array("lines", x)
    array("median_interior", edge[M:N - M])
    array("median_edge", edge)
    rms = lambda v: np.sqrt(np.sum(v * v) / ENBW)
    array("band_rms", [rms(x), rms(edge)])
    array("band_rms_interior", [rms(x[M:N - M]), rms(edge[M:N - M])])
    w.close()


if __name__ == "__main__":
    main()
