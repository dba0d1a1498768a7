#!/usr/bin/python3
"""Independent reference for the advanced balancer's calculation.

Builds the influence matrix A and target b of each case from its runs, trial
weights and trial procedure, and gives numpy's lstsq solution, its residuals,
a minimax optimum by iteratively reweighted least squares, bounds of the
tolerance sampling and the first outputs of a pure-Python MT19937 with the
53-bit canonical composition of libstdc++. Run it to regenerate
adv_reference.json beside it.
"""
import cmath
import json
import math
import os

import numpy as np

DEG = 0.017453292519943295


class MT19937:
    def __init__(self, seed=5489):
        self.mt = [0] * 624
        self.mt[0] = seed
        for i in range(1, 624):
            self.mt[i] = (1812433253 * (self.mt[i - 1] ^ (self.mt[i - 1] >> 30)) + i) & 0xFFFFFFFF
        self.index = 624

    def next(self):
        if self.index >= 624:
            for i in range(624):
                y = (self.mt[i] & 0x80000000) | (self.mt[(i + 1) % 624] & 0x7FFFFFFF)
                self.mt[i] = self.mt[(i + 397) % 624] ^ (y >> 1) ^ (0x9908B0DF if y & 1 else 0)
            self.index = 0
        y = self.mt[self.index]
        self.index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        y ^= y >> 18
        return y

    def canonical(self):
        # Two 32-bit outputs, the first the low word, divided by 2^64.
        lo = self.next()
        hi = self.next()
        u = (lo + hi * 4294967296.0) / 18446744073709551616.0
        return u if u < 1.0 else math.nextafter(1.0, 0.0)


def polar(m, a):
    return m * cmath.exp(1j * a * DEG)


def build(case):
    planes, points = case["planes"], case["points"]
    runs = [[polar(a, p) for a, p in run] for run in case["runs"]]
    remove = case["remove"]
    keep = case["keep"]
    A = np.zeros((points, planes), dtype=complex)
    baseline = list(runs[0])
    b = [-v for v in runs[0]]
    for k in range(planes):
        j = k + 1
        w = polar(*case["weights"][k])
        for i in range(points):
            A[i, k] = (runs[j][i] - baseline[i]) / w
        if (not remove[k]) or (keep[k] and k < planes - 1):
            baseline = list(runs[j])
        if not remove[k]:
            b = [-v for v in runs[j]]
    calc = max(case["run"], planes)
    if calc != planes:
        b = [-v for v in runs[calc]]
    return A, np.array(b), calc


def minimax(A, b, iterations=400):
    # Lawson's reweighting of least squares towards the Chebyshev solution.
    w = np.ones(A.shape[0]) / A.shape[0]
    x = np.linalg.lstsq(A, b, rcond=None)[0]
    for _ in range(iterations):
        s = np.sqrt(w)
        x = np.linalg.lstsq(A * s[:, None], b * s, rcond=None)[0]
        r = np.abs(A @ x - b)
        w = w * r
        if w.sum() == 0:
            break
        w /= w.sum()
    return x, float(np.max(np.abs(A @ x - b)))


def cplx(v):
    return [[float(c.real), float(c.imag)] for c in v]


def make_case(name, planes, points, remove, keep, run, seed):
    rng = np.random.default_rng(seed)
    nruns = max(run, planes) + 1
    runs = [[[float(rng.uniform(1, 10)), float(rng.uniform(-180, 180))] for _ in range(points)]
            for _ in range(nruns)]
    weights = [[float(rng.uniform(5, 20)), float(rng.uniform(0, 360))] for _ in range(planes)]
    return {"name": name, "planes": planes, "points": points, "remove": remove, "keep": keep,
            "run": run, "runs": runs, "weights": weights}


def main():
    cases = [
        make_case("one_by_one", 1, 1, [1], [0], 0, 1),
        make_case("three_by_two_removed", 2, 3, [1, 1], [0, 0], 1, 2),
        make_case("three_by_two_first_stays", 2, 3, [0, 1], [0, 0], 1, 3),
        make_case("three_by_two_kept", 2, 3, [1, 1], [1, 0], 1, 4),
        make_case("eight_by_seven", 7, 8, [1] * 7, [0] * 7, 0, 5),
        make_case("eight_by_eight", 8, 8, [1] * 8, [0] * 8, 0, 6),
        make_case("correction_run", 2, 3, [1, 1], [0, 0], 4, 7),
    ]
    # Rank-deficient: the second trial run repeats the first one's effect.
    deficient = make_case("rank_deficient", 2, 3, [1, 1], [0, 0], 0, 8)
    deficient["runs"][2] = list(deficient["runs"][1])
    deficient["weights"][1] = list(deficient["weights"][0])
    cases.append(deficient)
    out = []
    for case in cases:
        A, b, calc = build(case)
        x0 = np.linalg.lstsq(A, b, rcond=None)[0]
        r0 = A @ x0 - b
        entry = dict(case)
        entry.update({"calc_run": calc, "A": [cplx(col) for col in A.T], "b": cplx(b), "x0": cplx(x0),
                      "residuals": [float(abs(v)) for v in r0], "rank": int(np.linalg.matrix_rank(A))})
        if case["points"] > case["planes"]:
            x, f = minimax(A, b)
            entry["minimax"] = f
            entry["lstsq_worst"] = float(np.max(np.abs(r0)))
        # Bounds of the tolerance sampling: no sampled residual can exceed
        # |r_i(x)| + sum_k |A_ik| |x_k| p / 100, and none lies below |r_i(x)|
        # minus the same spread.
        bounds = {}
        for p in (5, 10, 20):
            spread = np.abs(A) @ (np.abs(x0) * p / 100.0)
            bounds[str(p)] = {"upper": [float(v) for v in np.abs(r0) + spread],
                              "lower": [float(max(v, 0.0)) for v in np.abs(r0) - spread]}
        entry["tolerance_bounds"] = bounds
        out.append(entry)
    mt = MT19937()
    outputs = [mt.next() for _ in range(8)]
    mt = MT19937()
    angles = [mt.canonical() * 360.0 for _ in range(8)]
    data = {"cases": out, "mt19937_first": outputs, "first_angles": angles}
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "adv_reference.json")
    with open(path, "w") as f:
        json.dump(data, f, indent=1)


if __name__ == "__main__":
    main()
