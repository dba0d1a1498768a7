#!/usr/bin/python3
"""The peak list of the spectrum graph's fixture spectrum, computed with numpy.
Run only to regenerate fft_peaks.txt beside this script:

    /usr/bin/python3 tests/data/graphs/make_fft_peaks.py

spectrum: 64 lines of noise (0.2 .. 1.2) with raised first and last lines, so
that both ends are among the largest local maxima.
index, value: the five largest local maxima, largest first. A line is a
local maximum when it is not below either neighbour; the first and the last
line have one neighbour each. Rows without a peak hold 0.
short, short_index, short_value: a spectrum of 6 lines with fewer than five
maxima, its list padded with zero rows.
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import reference_data  # noqa: E402


def peak_list(v, k=5):
    left = np.r_[-np.inf, v[:-1]]
    right = np.r_[v[1:], -np.inf]
    idx = np.nonzero((v >= left) & (v >= right))[0]
    order = idx[np.argsort(-v[idx], kind="stable")][:k]
    index = np.zeros(k)
    value = np.zeros(k)
    index[: order.size] = order
    value[: order.size] = v[order]
    return index, value


spectrum = 0.2 + reference_data.lcg_unit(64, seed=2024)
spectrum[0] = 3.0
spectrum[1] = 0.1
spectrum[62] = 0.15
spectrum[63] = 2.5
index, value = peak_list(spectrum)

short = np.array([1.0, 2.0, 3.0, 2.5, 2.6, 0.5])
short_index, short_value = peak_list(short)

w = reference_data.Writer(os.path.join(HERE, "fft_peaks.txt"), __doc__.split("\n\n", 2)[2].strip())
w.array("spectrum", spectrum)
w.array("index", index)
w.array("value", value)
w.array("short", short)
w.array("short_index", short_index)
w.array("short_value", short_value)
w.close()
