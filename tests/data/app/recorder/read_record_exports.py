#!/usr/bin/python3
"""Reads a record's CSV and WAV exports with independent readers and compares
them with the generator tone the record was made of.

usage: read_record_exports.py <csv> <wav> <fs> <tone Hz> <tone amplitude>

CSV (pandas): "fs:<rate>;" on the first line, then a column line and one line
per sample, fields ended by ";". The AC column must hold the tone: its
strongest frequency within one FFT bin of the tone and its amplitude (a
least-squares sine fit at the tone's frequency) within 3 %.
WAV (scipy.io.wavfile, soundfile as the second opinion): the record's sampling
rate, one sample per CSV row, the same tone, and the same waveform as the CSV
up to a scale (correlation above 0.999).
Exit 0 when every check holds; the failures are printed.
"""
import sys

import numpy as np
import pandas as pd
import scipy.io.wavfile
import soundfile


def tone_of(values, fs):
    """Frequency of the strongest FFT bin (Hann window) and the bin width."""
    x = np.asarray(values, dtype=float)
    x = x - x.mean()
    spectrum = np.abs(np.fft.rfft(x * np.hanning(len(x))))
    k = int(np.argmax(spectrum[1:])) + 1
    return k * fs / len(x), fs / len(x)


def fitted_amplitude(values, fs, hz):
    """Least-squares amplitude of a sine of that frequency (with an offset)."""
    x = np.asarray(values, dtype=float)
    t = np.arange(len(x)) / fs
    basis = np.column_stack([np.sin(2 * np.pi * hz * t), np.cos(2 * np.pi * hz * t), np.ones(len(x))])
    (a, b, _), *_ = np.linalg.lstsq(basis, x, rcond=None)
    return float(np.hypot(a, b))


def main():
    csv_path, wav_path = sys.argv[1], sys.argv[2]
    fs, tone_hz, tone_amplitude = int(sys.argv[3]), float(sys.argv[4]), float(sys.argv[5])
    failures = []

    with open(csv_path, encoding="utf-8") as f:
        first = f.readline().strip()
    if first != "fs:%d;" % fs:
        failures.append("csv: first line %r, expected fs:%d;" % (first, fs))
    table = pd.read_csv(csv_path, sep=";", skiprows=1)
    table = table.loc[:, [c for c in table.columns if not str(c).startswith("Unnamed")]]
    ac = [c for c in table.columns if str(c).startswith("AC")]
    if len(ac) != 1:
        failures.append("csv: AC columns %r, expected one" % list(table.columns))
        print("\n".join(failures))
        return 1
    csv_values = table[ac[0]].to_numpy(dtype=float)
    hz, bin_hz = tone_of(csv_values, fs)
    if abs(hz - tone_hz) > bin_hz:
        failures.append("csv: tone at %.3f Hz, expected %.3f Hz" % (hz, tone_hz))
    amplitude = fitted_amplitude(csv_values, fs, tone_hz)
    if abs(amplitude - tone_amplitude) > 0.03 * tone_amplitude:
        failures.append("csv: amplitude %.4f in %s, expected %.4f" % (amplitude, ac[0], tone_amplitude))

    rate, wav = scipy.io.wavfile.read(wav_path)
    data, sf_rate = soundfile.read(wav_path, always_2d=True)
    if rate != fs or sf_rate != fs:
        failures.append("wav: rate %d (soundfile %d), expected %d" % (rate, sf_rate, fs))
    wav = np.asarray(wav, dtype=float)
    if wav.ndim > 1:
        wav = wav[:, 0]
    if len(wav) != len(data):
        failures.append("wav: scipy reads %d samples, soundfile %d" % (len(wav), len(data)))
    if len(wav) != len(csv_values):
        failures.append("wav: %d samples, csv %d rows" % (len(wav), len(csv_values)))
    else:
        hz, bin_hz = tone_of(wav, fs)
        if abs(hz - tone_hz) > bin_hz:
            failures.append("wav: tone at %.3f Hz, expected %.3f Hz" % (hz, tone_hz))
        r = np.corrcoef(wav, csv_values)[0, 1]
        if not r > 0.999:
            failures.append("wav: correlation with the csv %.6f" % r)

    if failures:
        print("\n".join(failures))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
