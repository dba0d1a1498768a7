#!/usr/bin/python3
"""Reference orbits of the orbit processor (processing/processors), solved
with numpy's linear solver from the probes' geometry, not from the
processor's closed form. Run only to regenerate orbit.txt beside this
script:

    /usr/bin/python3 tests/data/processing/make_orbit_reference.py

Two probes read N = 128 samples, probe A vA[i] = sin(2 pi i / 32) and probe
B vB[i] = cos(2 pi i / 32), both scaled by one gain in the test. A probe
mounted at angle a (degrees, counted from +y towards +x) reads the shaft's
displacement along its own direction with the sign reversed:
    v = -(x sin a + y cos a).
For each sample the two equations are solved for x and y. Cases: probes
30/120 ("orbit_30_120_x", "orbit_30_120_y"), 90/0 and 135/45.
Tolerance: 1e-12 times the gain.
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import reference_data  # noqa: E402

N = 128


def main():
    i = np.arange(N)
    va = np.sin(2 * np.pi * i / 32)
    vb = np.cos(2 * np.pi * i / 32)
    w = reference_data.Writer(os.path.join(HERE, "orbit.txt"), __doc__)
    for a, b in [(30, 120), (90, 0), (135, 45)]:
        ra, rb = np.radians(a), np.radians(b)
        m = -np.array([[np.sin(ra), np.cos(ra)], [np.sin(rb), np.cos(rb)]])
        xy = np.linalg.solve(m, np.vstack([va, vb]))
        w.array(f"orbit_{a}_{b}_x", xy[0])
        w.array(f"orbit_{a}_{b}_y", xy[1])
    w.close()


if __name__ == "__main__":
    main()
