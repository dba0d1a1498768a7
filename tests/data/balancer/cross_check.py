#!/usr/bin/env python3
"""Reference values of the balancer's influence coefficients and corrections.

Run by hand (numpy needed) to regenerate cross_check.json beside it:
    /usr/bin/python3 tests/data/balancer/cross_check.py
The C++ test feeds the same readings and trial masses into a balancing job
and compares its influence coefficients and corrections with these values.

Readings are vibration phasors in mm/s RMS with phases in degrees at 1500 rpm;
trial masses are in g. The influence coefficient of trial run t at sensor s is
(V(t, s) - B(t, s)) / T(t) with T in kg, B the reading before the trial mass
went on (the initial run, or trial run 1 while plane 1's trial mass stays).
A correction X solves A X = -C with A[s][t] the influence of trial t at sensor
s and C the vibration the correction is to cancel.
"""
import json
import os

import numpy as np

SPEED_RPM = 1500.0


def phasor(amplitude, degrees):
    return amplitude * np.exp(1j * np.deg2rad(degrees))


def polar(z):
    return [float(abs(z)), float(np.rad2deg(np.angle(z)))]


def job(name, readings, trial_masses, keep_bits=0, plane1_switch=False):
    planes = len(trial_masses)
    V = [[phasor(a, p) for a, p in run] for run in readings]
    T = [phasor(g / 1000.0, angle) for g, angle in trial_masses]
    keeps0 = bool(keep_bits & 1) or plane1_switch

    alpha = np.zeros((planes, planes), dtype=complex)  # [sensor][trial]
    for s in range(planes):
        alpha[s][0] = (V[1][s] - V[0][s]) / T[0]
        if planes == 2:
            base = V[1][s] if keeps0 else V[0][s]
            alpha[s][1] = (V[2][s] - base) / T[1]

    def cancelling(run):
        if run > planes:
            return np.array(V[run])
        if planes == 1:
            return np.array(V[1] if keep_bits & 1 else V[0])
        if keep_bits & 2:
            return np.array(V[2])
        if keep_bits & 1:
            return np.array(V[1])
        return np.array(V[0])

    corrections = []
    for run in range(planes, len(readings)):
        x = np.linalg.solve(alpha, -cancelling(run))
        corrections.append([[abs(k) * 1000.0, float(np.rad2deg(np.angle(k)))] for k in x])

    return {
        "name": name,
        "keep_bits": keep_bits,
        "plane1_switch": plane1_switch,
        "speed_rpm": SPEED_RPM,
        "readings": [[[a, p] for a, p in run] for run in readings],
        "trial_masses": [[g, angle] for g, angle in trial_masses],
        # influence[t][s]: trial t at sensor s, mm/s RMS per kg
        "influence": [[polar(alpha[s][t]) for s in range(planes)] for t in range(planes)],
        # corrections[i][p]: run planes + i, plane p, g and degrees
        "corrections": [[[float(a), float(b)] for a, b in run] for run in corrections],
    }


def main():
    one_plane = [[(4.2, 30.0)], [(7.9, 95.0)], [(1.1, -140.0)], [(0.35, 60.0)]]
    two_planes = [
        [(5.0, 40.0), (3.2, -75.0)],
        [(8.1, 110.0), (4.4, -20.0)],
        [(6.7, -10.0), (9.3, 160.0)],
        [(0.9, 75.0), (1.4, -30.0)],
        [(0.21, -120.0), (0.33, 15.0)],
    ]
    jobs = [
        job("one_plane", one_plane, [(25.0, 0.0)]),
        job("one_plane_kept", one_plane, [(25.0, 0.0)], keep_bits=1),
        job("two_planes", two_planes, [(20.0, 0.0), (15.0, 90.0)]),
        job("two_planes_kept_1", two_planes, [(20.0, 0.0), (15.0, 90.0)], keep_bits=1),
        job("two_planes_kept_2", two_planes, [(20.0, 0.0), (15.0, 90.0)], keep_bits=2),
        job("two_planes_kept_both", two_planes, [(20.0, 0.0), (15.0, 90.0)], keep_bits=3),
        job("two_planes_switch", two_planes, [(20.0, 0.0), (15.0, 90.0)], plane1_switch=True),
    ]
    out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "cross_check.json")
    with open(out, "w") as f:
        json.dump({"jobs": jobs}, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
