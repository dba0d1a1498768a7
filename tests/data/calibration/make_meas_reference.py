#!/usr/bin/python3
"""Synthetic blocks for the bench's measurement and what it must give for
them (Debian python3-numpy). Run only to regenerate; the output
meas_reference.txt beside this file is committed.

Each case is a signal (raw samples in mV, 9 significant digits, read back
as written) cut into blocks, with its processing numbers, and the results:
the levels (RMS over the whole blocks that first reach the measurement
length, times the coefficient), the frequencies (complete periods between
the first and the latest upward crossing of 70 % of the last settling
block's peak, re-armed below 0) and the time record after the last block.
Tolerances are given beside each case.
"""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import reference_data  # noqa: E402


def hann_fade(x, length):
    """The rising half of a Hann window over the first `length` samples."""
    y = x.copy()
    k = np.arange(min(length, len(x)))
    if length > 0:
        y[k] *= 0.5 * (1 - np.cos(2 * np.pi * k / (2 * length - 1)))
    return y


def measure(signal, block, settling, meas_len, meas_cnt, coefficient, hann):
    """The bench's measurement over the blocks of signal, written out plainly."""
    fade_len = settling if hann == 1 else settling // 2 if hann == 2 else 0
    faded = hann_fade(signal, fade_len)
    levels, freqs, time_record, buffer = [], [], [], []
    countdown = settling
    level, armed, last = 0.1, True, 0.1
    crossings, samples, freq = 0, 0, 0.0
    for start in range(0, len(signal), block):
        raw = signal[start:start + block]
        work = faded[start:start + block]
        if len(levels) >= meas_cnt and meas_cnt != 1:
            continue
        if countdown > 0:
            countdown -= len(raw)
            time_record.extend(work)
            level = 0.7 * raw.max()
            armed, last = True, level
            continue
        buffer.extend(work)
        for v in raw:
            if armed:
                if v >= level and last < level:
                    armed = False
                    if crossings == 0:
                        crossings, samples = 1, 0
                    else:
                        freq = crossings * fs / samples
                        crossings += 1
            elif v < level - level:
                armed = True
            last = v
            samples += 1
        if len(buffer) < meas_len:
            continue
        scaled = np.asarray(buffer) * coefficient
        rms = np.sqrt(np.mean(scaled ** 2))
        if len(levels) >= meas_cnt:
            levels, freqs = [], []
        levels.append(rms)
        freqs.append(freq)
        time_record, buffer = list(scaled), []
        crossings = 0
    return levels, freqs, np.asarray(time_record)


def written(values):
    """The values as the file holds them (9 significant digits)."""
    return np.array([float(f"{v:.9g}") for v in values])


fs = 4096
block = 256
n = np.arange(16 * block)
noise = np.asarray(reference_data.lcg_unit(len(n), seed=2024)) - 0.5
cases = {
    # name: signal, settling, measLen, measCnt, coefficient, hann, tolerances
    "sine": (100 * np.sin(2 * np.pi * 123.4 * n / fs) + 0.5 * noise, 512, 1024, 3, 1.0, 0),
    "settling": (40 * np.exp(-n / 300.0) + 2 * np.sin(2 * np.pi * 50 * n / fs + 0.3), 1024, 1000, 2, 1.0, 1),
    "gain": (981 * np.sin(2 * np.pi * 80 * n / fs + 1.0) + 3 * noise, 768, 1024, 1, 0.01, 2),
}

lines = [
    "# The bench measurement's synthetic blocks and results; written by make_meas_reference.py.",
    "# For each case: <case>_params (fs, block, settlingLen, measLen, measCnt, coefficient,",
    "# useSettlingHann, level tolerance (relative), frequency tolerance (Hz)), <case>_signal,",
    "# <case>_levels, <case>_frequencies, <case>_time.",
]
out = reference_data.Writer(os.path.join(HERE, "meas_reference.txt"), "\n".join(l[2:] for l in lines))
for name, (signal, settling, meas_len, meas_cnt, coefficient, hann) in cases.items():
    signal = written(signal)
    levels, freqs, time_record = measure(signal, block, settling, meas_len, meas_cnt, coefficient, hann)
    out.array(f"{name}_params", [fs, block, settling, meas_len, meas_cnt, coefficient, hann, 1e-12, 1e-9])
    out.lines.append(f"{name}_signal {len(signal)}")
    for i in range(0, len(signal), 8):
        out.lines.append(" ".join(f"{v:.9g}" for v in signal[i:i + 8]))
    out.array(f"{name}_levels", levels)
    out.array(f"{name}_frequencies", freqs)
    out.array(f"{name}_time", time_record)
out.close()
