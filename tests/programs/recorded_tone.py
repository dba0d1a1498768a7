"""The README's recording job confirmed the two ways a user confirms it.

The generator file's tone is recorded (k2200_generator_recorder), measured
twice into the analyser project (k2200_engine_runner), and then
  - the recorder's own check must find both readings of every measurement of
    the set, the spectrum's largest line at the tone's frequency;
  - the analyser's "Export to csv (all)" of that project (the screen test
    RecordedProjectExport in test_app, on the program's own menu) must write
    the spectrum with the same lines.
The line at the tone is checked against a numpy spectrum of the same tone
made from the generator file: the amplitude-corrected RMS line of a
bin-centred sine, the same for every window.

usage: recorded_tone.py <recorder> <runner> <test_app> <generator file>
"""
import json
import math
import os
import re
import subprocess
import sys
import tempfile
from pathlib import Path

import numpy as np
import pandas as pd
from scipy.signal import get_window

# The sensor the generator recorder records with (mV per g).
SENSITIVITY_MV_PER_G = 100.0
TOLERANCE = 0.01


def run(args, env=None):
    proc = subprocess.run([str(a) for a in args], capture_output=True, text=True, env=env)
    if proc.returncode != 0:
        sys.exit(f"{args[0]} {args[1]} ended with {proc.returncode}:\n{proc.stdout}{proc.stderr}")
    return proc.stdout


def reference_line(generator):
    """The RMS line (g) of the generator's AC1 tone and its frequency."""
    tone = json.loads(Path(generator).read_text())["AC1"]
    freq, peak = float(tone["freq"]), float(tone["ampl"]) / SENSITIVITY_MV_PER_G
    fs = n = 4096  # 1 Hz lines, the tone on a line
    t = np.arange(n) / fs
    window = get_window("hann", n)
    lines = np.abs(np.fft.rfft(peak * np.sin(2 * np.pi * freq * t) * window)) * 2 / window.sum() / math.sqrt(2)
    return freq, lines[int(round(freq))]


def check_line(line, freq, rms, what):
    if abs(line - rms) > TOLERANCE * rms:
        sys.exit(f"{what}: the line at {freq} Hz is {line}, the tone's RMS {rms:.6g} g")


def main():
    recorder, runner, test_app, generator = sys.argv[1:5]
    freq, rms = reference_line(generator)
    with tempfile.TemporaryDirectory(prefix="k2200_recorded_tone_") as work:
        work = Path(work)
        project = work / "projects" / "tone"
        app = f"workdir:{work / 'app'}"
        out = run([recorder, f"gen:{generator}", "record:tone", f"proj:{project}", "seconds:3", app])
        set_id = re.search(r"id:(\d+)", out).group(1)
        for _ in range(2):
            run([runner, "record:tone", f"proj:{project}", f"id:{set_id}", app])

        # The check: two readings of each measurement; the spectrum's peak.
        checked = run([recorder, "check", f"proj:{project}", f"id:{set_id}", app])
        print(checked)
        if not re.search(r"^overall: 2 readings, last ", checked, re.M):
            sys.exit("check: the overall value's two readings not found")
        found = re.search(r"^spectrum: 2 readings, last peak ([-+.0-9eE]+) at ([-+.0-9eE]+) Hz$", checked, re.M)
        if not found:
            sys.exit("check: the spectrum's two readings not found")
        peak, at = float(found.group(1)), float(found.group(2))
        if abs(at - freq) > 0.5:
            sys.exit(f"check: the spectrum's peak at {at} Hz, the tone at {freq} Hz")
        check_line(peak, freq, rms, "check")

        # "Export to csv (all)" of the stored readings on the analyser screen.
        exported = work / "export"
        env = dict(os.environ, K2200_RECORDED_PROJECT=str(project), K2200_RECORDED_EXPORT_DIR=str(exported))
        shown = run([test_app, "--gtest_filter=RecordedProjectExport.*"], env)
        if "[  PASSED  ] 1 test" not in shown or "SKIPPED" in shown:
            sys.exit(f"the export did not run:\n{shown}")
        manifest = json.loads((exported / "manifest.json").read_text())
        if "spectrum" not in manifest:
            sys.exit(f"no spectrum exported: {manifest}")
        csv = exported / manifest["spectrum"]
        header = csv.read_text(encoding="utf-8-sig").splitlines()[0]
        fields = dict(f.split(":", 1) for f in header.split(";") if ":" in f)
        if fields.get("n") != "1601" or fields.get("eu") != "g":
            sys.exit(f"export: header {header}")
        # The stored readings' layout: the lines' frequencies in a row, then
        # per reading a row of its stamp, "A[g]" and its lines (the rows of
        # further views begin with an empty field).
        table = pd.read_csv(csv, sep=";", skiprows=1, header=None, dtype=str, encoding="utf-8-sig",
                            keep_default_na=False).iloc[:, :-1]
        if list(table.iloc[0, :2]) != ["date / time", "f[Hz]"]:
            sys.exit(f"export: abscissa row {list(table.iloc[0, :3])}")
        f = table.iloc[0, 2:].to_numpy(float)
        if len(f) != 1601 or not np.allclose(np.diff(f), float(fields["d"])):
            sys.exit(f"export: {len(f)} lines, not 1601 at {fields['d']} Hz")
        readings = table[(table.iloc[:, 0] != "") & (table.iloc[:, 1] == "A[g]")]
        if len(readings) != 2:
            sys.exit(f"export: {len(readings)} stored readings, expected both")
        for n, a in enumerate(readings.iloc[:, 2:].to_numpy(float)):
            top = int(np.argmax(a))
            if f[top] != freq:
                sys.exit(f"export: reading {n}: the largest line at {f[top]} Hz, the tone at {freq} Hz")
            check_line(a[top], freq, rms, f"export reading {n}")
            far = np.abs(f - freq) > 3
            if a[far].max() > TOLERANCE * rms:
                sys.exit(f"export: reading {n}: a line away from the tone reaches {a[far].max()} g")
        # The newest reading, as the check shows it (6 digits both).
        if abs(a[top] - peak) > 1e-5 * peak:
            sys.exit(f"export: {a[top]} at {freq} Hz, the check {peak}")
        print(f"tone {freq} Hz: reference {rms:.6g} g, check {peak:.6g} g, export {a[top]:.6g} g")


if __name__ == "__main__":
    main()
