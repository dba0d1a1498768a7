#!/usr/bin/env python3
"""Reference numbers of the standard balancer job's results.

Run by hand (numpy needed) to regenerate job_reference.json beside it:
    /usr/bin/python3 tests/data/balancing/job_reference.py
The C++ test builds the same one-plane job through BalancerJob and compares
the dynamic factor, the correction, its splits and the recommended trial mass.

Readings are vibration phasors in mm/s RMS (phases in degrees) at 1500 rpm;
masses in g. The dynamic factor of the trial run is the change of vibration
per kg of trial mass, (V1 - V0) / T; the correction X cancels the initial
vibration, V0 + a X = 0, with the trial mass taken off again. A split puts
real masses m1, m2 at two directions so that m1 e^(i d1) + m2 e^(i d2) = X,
solved here as a real 2 x 2 system. Fixed positions k (from 0) of n lie at
360 k / n degrees. The recommended trial mass is eight times the permissible
residual unbalance U = G / omega * M (G in mm/s, M in kg, U in kg mm) shared
by the planes, at the correction radius r in mm.
"""
import json
import math
import os

import numpy as np

RPM = 1500.0
V0 = (4.2, 30.0)
V1 = (7.9, 95.0)
TRIAL = (20.0, 0.0)
ENTERED_FACTOR = (50.0, -40.0)
FIXED_ANGLES = [(0.0, 90.0), (30.0, 150.0), (200.0, 350.0)]
POSITIONS = [(6, 1, 2), (8, 0, 3), (5, 4, 1)]
ROTOR = {"grade": 6.3, "rotor_kg": 120.0, "radius_mm": 150.0, "planes": 1}


def phasor(amplitude, degrees):
    return amplitude * np.exp(1j * np.deg2rad(degrees))


def polar(z):
    return [float(abs(z)), float(np.rad2deg(np.angle(z)))]


def correction(alpha_per_kg):
    x_kg = -phasor(*V0) / alpha_per_kg
    return x_kg * 1000.0


def split(x, d1, d2):
    a = np.array([[math.cos(math.radians(d1)), math.cos(math.radians(d2))],
                  [math.sin(math.radians(d1)), math.sin(math.radians(d2))]])
    m = np.linalg.solve(a, np.array([x.real, x.imag]))
    return [float(m[0]), float(m[1])]


def main():
    trial_kg = phasor(TRIAL[0] / 1000.0, TRIAL[1])
    alpha = (phasor(*V1) - phasor(*V0)) / trial_kg
    x = correction(alpha)
    entered = phasor(*ENTERED_FACTOR)
    x_entered = correction(entered)

    omega = 2.0 * math.pi * RPM / 60.0
    u_kg_mm = ROTOR["grade"] / omega * ROTOR["rotor_kg"]
    recommended_g = 8.0 * u_kg_mm / ROTOR["planes"] / ROTOR["radius_mm"] * 1000.0

    out = {
        "rpm": RPM,
        "v0": list(V0),
        "v1": list(V1),
        "trial": list(TRIAL),
        "dynamic_factor": polar(alpha),
        "correction": polar(x),
        "fixed_angle_splits": [
            {"angles": [d1, d2], "masses": split(x, d1, d2)} for d1, d2 in FIXED_ANGLES
        ],
        "position_splits": [
            {"n": n, "a": a, "b": b, "masses": split(x, 360.0 * a / n, 360.0 * b / n)}
            for n, a, b in POSITIONS
        ],
        "entered_factor": list(ENTERED_FACTOR),
        "entered_correction": polar(x_entered),
        "rotor": ROTOR,
        "recommended_trial_g": recommended_g,
    }
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "job_reference.json")
    with open(path, "w", encoding="utf-8") as f:
        json.dump(out, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
