#!/usr/bin/python3
"""Reads the balancer screen's CSV protocols with pandas and checks them.

Run by ctest with the path of the test program: it runs the test
BalancerReports.CsvProtocolsOfTheReferenceJobs with K2200_PROTOCOL_OUT naming
a temporary folder, where the test leaves the protocols of the jobs in
jobs.json beside this script. Each protocol is read as code page 1252 (its
degree sign is one byte there; the project name on the first line is UTF-8)
and compared with the values computed here with numpy from the job's inputs:

  dynamic factor of trial run t at point k: (V_t,k - V_0,k) / T_t, T in kg;
  correction of a run: X = -A^-1 V with A[k][t] the dynamic factors, in kg;
  unbalance U = sum over planes |X_p| kg * r_p mm (g m), quality
  G = U / M * 2 pi f (mm/s), permissible unbalance grade / (2 pi f) * M.
"""
import json
import math
import os
import subprocess
import sys
import tempfile

import numpy as np
import pandas as pd

HERE = os.path.dirname(os.path.abspath(__file__))
FILTER = "BalancerReports.CsvProtocolsOfTheReferenceJobs"
failures = []


def fail(job, text):
    failures.append(f"{job}: {text}")


def phasor(amplitude, degrees):
    return amplitude * np.exp(1j * np.deg2rad(degrees))


def close(a, b, rel=6e-4, absolute=1e-9):
    return abs(a - b) <= max(absolute, rel * abs(b))


def same_angle(a, b, tol=0.06):
    return abs((a - b + 180.0) % 360.0 - 180.0) <= tol


def read_protocol(path):
    frame = pd.read_csv(path, sep=";", header=None, names=range(12), encoding="cp1252", dtype=str,
                        keep_default_na=False, lineterminator="\n")
    rows = []
    for values in frame.itertuples(index=False):
        fields = list(values)
        while fields and fields[-1] == "":
            fields.pop()
        rows.append(fields)
    return rows


class Lines:
    """The protocol's rows in order, taken one by one by their first field."""

    def __init__(self, job, rows):
        self.job, self.rows, self.at = job, rows, 0

    def take(self, key):
        if self.at >= len(self.rows):
            fail(self.job, f"missing line {key!r}")
            return []
        row = self.rows[self.at]
        self.at += 1
        if row[0] != key:
            fail(self.job, f"line {self.at}: {row[0]!r} where {key!r} was expected")
        return row[1:]

    def number(self, key, fields, index, expected):
        try:
            value = float(fields[index])
        except (IndexError, ValueError):
            fail(self.job, f"{key}: no number in {fields}")
            return
        if not close(value, expected):
            fail(self.job, f"{key}: {value} where {expected:.6g} was expected")

    def phasor(self, key, fields, expected, unit, offset=0):
        if fields[offset + 1:offset + 2] != [unit] or fields[offset + 3:offset + 4] != ["\u00b0wr"]:
            fail(self.job, f"{key}: unit or angle mark wrong in {fields}")
        self.number(key, fields, offset, abs(expected))
        try:
            angle = float(fields[offset + 2])
        except (IndexError, ValueError):
            fail(self.job, f"{key}: no angle in {fields}")
            return
        if not same_angle(angle, float(np.rad2deg(np.angle(expected)))):
            fail(self.job, f"{key}: angle {angle} where {np.rad2deg(np.angle(expected)):.4f} was expected")

    def value(self, key, expected, unit):
        fields = self.take(key)
        if fields[1:] != [unit]:
            fail(self.job, f"{key}: unit {fields[1:]} where {unit} was expected")
        self.number(key, fields, 0, expected)


def check_job(job, path):
    name = job["name"]
    raw = open(path, "rb").read()
    if b"\r" in raw:
        fail(name, "a carriage return in the file")
    if b"\xc2\xb0" in raw or b"\xb0wr" not in raw:
        fail(name, "the degree sign is not the single byte 0xB0")
    rows = read_protocol(path)
    lines = Lines(name, rows)

    planes = len(job["trial"])
    hz = job["rpm"] / 60.0
    rotor = job["rotor_kg"]
    radii = list(job["radius_mm"])
    grade = job["grade"]
    runs = [[phasor(a, d) for a, d in run] for run in job["runs"]]
    trials = [phasor(g / 1000.0, d) for g, d in job["trial"]]
    # A[k][t]: the change at point k per kg of trial mass in plane t.
    influence = np.array([[(runs[t + 1][k] - runs[0][k]) / trials[t] for t in range(planes)]
                          for k in range(planes)])

    name_field = lines.take("name")
    if [f.encode("cp1252").decode("utf-8") for f in name_field] != [name]:
        fail(name, f"name line {name_field}")
    lines.take("date and time")
    if lines.take("planes") != [str(planes)]:
        fail(name, "planes")
    lines.value("operating speed", job["rpm"], "RPM")
    if lines.take("balancing speed") != ["-", "RPM"]:
        fail(name, "balancing speed is not '-'")
    lines.value("rotor mass", rotor, "kg")
    lines.take("correction radius")
    for p in range(planes):
        lines.value(f"plane {p + 1}", radii[p], "mm")
    lines.number("quality grade", lines.take("quality grade"), 0, grade)
    permissible = lines.take("permissible unbalance")
    lines.number("permissible unbalance", permissible, 0, grade / (2.0 * math.pi * hz) * rotor)
    if permissible[1:] != ["gm"]:
        fail(name, f"permissible unbalance unit {permissible}")
    lines.take("remove trial weight")
    for p in range(planes):
        if lines.take(f"plane {p + 1}") != ["1"]:
            fail(name, f"trial weight of plane {p + 1} not removed")
    lines.take("components")
    for p in range(planes):
        if lines.take(f"plane {p + 1}") != ["-"]:
            fail(name, f"components of plane {p + 1}")
    for t in range(planes):
        for k in range(planes):
            key = f"df{t + 1}{k + 1}"
            lines.phasor(key, lines.take(key), influence[k][t], "-")

    for r, run in enumerate(runs):
        if r == 0:
            lines.take("initial run")
        elif r <= planes:
            key = f"trial weight {r}"
            lines.phasor(key, lines.take(key), trials[r - 1] * 1000.0, "g")
            lines.take(f"trial run {r}")
        else:
            lines.take(f"correction run {r - planes}")
        for k in range(planes):
            key = f"point {chr(ord('A') + k)}"
            lines.phasor(key, lines.take(key), run[k], "mm/s RMS")
        if r < planes:
            continue
        # The weights that cancel what the last trial run (initial values)
        # or this correction run left.
        vector = np.array(runs[0] if r == planes else run)
        correction = -np.linalg.solve(influence, vector)
        unbalance = sum(abs(correction[p]) * radii[p] for p in range(planes))
        quality = unbalance / rotor * 2.0 * math.pi * hz
        key = "initial unbalance and quality" if r == planes else "residual unbalance and quality"
        fields = lines.take(key)
        lines.number(key, fields, 0, unbalance)
        lines.number(key, fields, 2, quality)
        if fields[1:2] != ["gm"] or fields[3:] != ["out" if quality > grade else "in"]:
            fail(name, f"{key}: {fields}")
        lines.take(f"correction weight {r - planes + 1}")
        for p in range(planes):
            key = f"plane {p + 1}"
            lines.phasor(key, lines.take(key), correction[p] * 1000.0, "g")
    if lines.at != len(rows):
        fail(name, f"{len(rows) - lines.at} lines more than expected")


def main():
    program = sys.argv[1]
    jobs = json.load(open(os.path.join(HERE, "jobs.json"), encoding="utf-8"))["jobs"]
    with tempfile.TemporaryDirectory() as out:
        env = dict(os.environ, K2200_PROTOCOL_OUT=out)
        env.setdefault("K2200_TEST_DATA", os.path.dirname(os.path.dirname(HERE)))
        run = subprocess.run([program, f"--gtest_filter={FILTER}"], env=env, capture_output=True, text=True)
        if run.returncode != 0:
            print(run.stdout[-4000:], run.stderr[-4000:])
            print(f"{FILTER} failed")
            return 1
        for job in jobs:
            path = os.path.join(out, job["file"])
            if not os.path.isfile(path):
                fail(job["name"], f"no protocol {job['file']}")
                continue
            check_job(job, path)
    for f in failures:
        print(f)
    if failures:
        return 1
    print(f"{len(jobs)} protocols read by pandas {pd.__version__} and checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
