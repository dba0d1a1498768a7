#!/usr/bin/python3
"""The decimation, spectrum and overall-value paths of bench_chain in scipy.

Run by bench_chain (bench/bench_chain.cpp) as

    /usr/bin/python3 bench/chain_reference.py <folder> <source root>

<folder> holds what the benchmark wrote: signal.f64 (4 channels of 8 s at
196608 Hz, one after the other, little-endian doubles), iir.f64 (three IIR
designs, each 5 sections b0 b1 b2 a0 a1 a2, input gain, output gain: the
overall stream's integrating high-pass and its low-pass, the low-pass of the
4096 Hz stream) and results.f64 (per channel the sensor gains of the
FFT-line and the overall-value processors, the 3201 averaged lines, then the
8 overall values). The same chain runs here on the signal: decimation by the
FIR tables of processing/filters/FirTables.cpp (lfilter, every factor-th
sample from the first), the low-pass (sosfilt), 8192-point records at
4096 Hz with the window 1 - cos(2 pi i / (n - 1)), |rfft| / n averaged as
the root mean square of 4 records, times the gain and sqrt 2 (line 0 the
gain alone); the 65536 Hz stream through its two IIR stages (sosfilt, input
and output gain), RMS per second times the gain. The envelope and waveform
streams of the benchmark are left out here, which favours scipy in the
comparison.

Writes scipy_realtime.txt (signal seconds per second of this chain, on the
clock and on the process's processor time) and
exits 0 when spectra and overall values agree, 1 when they do not, 3 when
numpy or scipy is missing.
"""
import os
import re
import sys
import time

try:
    import numpy as np
    import scipy.signal
except ImportError:
    print("chain_reference: numpy or scipy missing")
    sys.exit(3)

FS, SECONDS, CHANNELS, RECORD, LINES, AVERAGES = 196608, 8, 4, 8192, 3201, 4


def fir_tables(root):
    text = open(os.path.join(root, "processing", "filters", "FirTables.cpp"), encoding="ascii").read()
    tables = {}
    for name, body in re.findall(r"const double (kLowPassFactor\dTaps)\[\d+\] = \{(.*?)\};", text, re.S):
        tables[name] = np.array([float(v) for v in body.replace("\n", " ").split(",") if v.strip()])
    return tables["kLowPassFactor2Taps"], tables["kLowPassFactor3Taps"]


def main():
    folder, root = sys.argv[1], sys.argv[2]
    h2, h3 = fir_tables(root)
    signal = np.fromfile(os.path.join(folder, "signal.f64"), dtype="<f8").reshape(CHANNELS, FS * SECONDS)
    iir = np.fromfile(os.path.join(folder, "iir.f64"), dtype="<f8").reshape(3, 32)
    stages = []
    for design in iir:
        sos = design[:30].reshape(5, 6).copy()
        sos /= sos[:, 3:4]
        stages.append((sos, design[30], design[31]))

    def iir_stage(stage, x):
        sos, in_gain, out_gain = stage
        return scipy.signal.sosfilt(sos, x * in_gain) * out_gain

    results = np.fromfile(os.path.join(folder, "results.f64"), dtype="<f8").reshape(CHANNELS, 2 + LINES + SECONDS)
    window = 1.0 - np.cos(2 * np.pi * np.arange(RECORD) / (RECORD - 1))

    start = time.perf_counter()
    start_cpu = time.process_time()
    spectra, overall = [], []
    for x in signal:
        s65536 = scipy.signal.lfilter(h3, 1.0, x)[::3]
        s = s65536
        for _ in range(4):
            s = scipy.signal.lfilter(h2, 1.0, s)[::2]
        s = iir_stage(stages[2], s)
        records = s[:AVERAGES * RECORD].reshape(AVERAGES, RECORD)
        mags = np.abs(np.fft.rfft(records * window, axis=1) / RECORD)[:, :LINES]
        spectra.append(np.sqrt(np.mean(mags ** 2, axis=0)))
        v = iir_stage(stages[1], iir_stage(stages[0], s65536))
        overall.append(np.sqrt(np.mean(v.reshape(SECONDS, 65536) ** 2, axis=1)))
    elapsed = time.perf_counter() - start
    elapsed_cpu = time.process_time() - start_cpu

    with open(os.path.join(folder, "scipy_realtime.txt"), "w", encoding="ascii") as f:
        f.write(f"{SECONDS / elapsed:.6g} {SECONDS / elapsed_cpu:.6g}\n")

    ok = True
    for c in range(CHANNELS):
        line_gain, overall_gain = abs(results[c, 0]), abs(results[c, 1])
        spectrum, values = results[c, 2:2 + LINES], results[c, 2 + LINES:]
        spectra[c] = spectra[c] * line_gain * np.sqrt(2)
        spectra[c][0] /= np.sqrt(2)
        overall[c] = overall[c] * overall_gain
        scale = np.max(np.abs(spectra[c]))
        worst = np.max(np.abs(spectrum - spectra[c])) / scale
        worst_overall = np.max(np.abs(values - overall[c]) / np.abs(overall[c]))
        if worst > 1e-9 or worst_overall > 1e-9:
            print(f"chain_reference: channel {c}: spectrum {worst:.3g}, overall {worst_overall:.3g} apart")
            ok = False
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
