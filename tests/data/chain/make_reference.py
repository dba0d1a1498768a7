#!/usr/bin/python3
"""Reference streams of the filter banks (processing/chain), computed with
numpy and scipy.signal from the FIR tables committed in
processing/filters/FirTables.cpp. Run only to regenerate bank.txt beside this
script (Debian: python3-scipy):

    /usr/bin/python3 tests/data/chain/make_reference.py

File format (tests/support/ReferenceData.h): '#' lines are comments; an array
is a line "<name> <count>" followed by <count> numbers.
"""
import os
import sys

import numpy as np
import scipy.signal

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import reference_data  # noqa: E402
rng = np.random.default_rng(20240702)


def Writer(name, comment):
    return reference_data.Writer(os.path.join(HERE, name), comment)


h2, h3 = reference_data.fir_taps("kLowPassFactor2Taps"), reference_data.fir_taps("kLowPassFactor3Taps")
taps = {2: h2, 3: h3}

w = Writer("bank.txt", """
Decimation: decim_in (3 blocks of 768 samples at 196608 Hz, one stream);
decim_<k> is the stream after the k-th decimator of the path 3, 2, 2, 2, 2
(lfilter with the table of the factor over the whole stream, then every
factor-th sample from the first).
Interpolation: interp_in (3 blocks of 128 samples at 8192 Hz); interp_<k>
after the k-th interpolator of the path 2, 3 (a zero-stuffed stream through
lfilter with the table, times the factor).
""")

x = rng.standard_normal(3 * 768)
w.array("decim_in", x)
s = x
for k, f in enumerate([3, 2, 2, 2, 2], start=1):
    s = scipy.signal.lfilter(taps[f], 1.0, s)[::f]
    w.array(f"decim_{k}", s)

x = rng.standard_normal(3 * 128)
w.array("interp_in", x)
s = x
for k, f in enumerate([2, 3], start=1):
    up = np.zeros(len(s) * f)
    up[::f] = s
    s = scipy.signal.lfilter(taps[f], 1.0, up) * f
    w.array(f"interp_{k}", s)

w.close()
