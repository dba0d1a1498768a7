#!/usr/bin/python3
"""Reads the analyser screen's exports with independent readers and compares
them with the values the measuring buffers held (expected.json beside them,
written by tests/app/AnalyserExportsTest.cpp).

usage: read_analyser_exports.py <folder>

CSV (pandas): the UTF-8 mark, a header line of "key:value;" fields whose
"note" is the expected note, then the table f[Hz];A[...];P[...] with one row
per line of the spectrum: the frequencies k times the line spacing and the
amplitudes within the 6 significant digits written.
UFF dataset 58 (the fixed-column reader of tests/data/export/read_exports.py,
written from the published layout, no pyuff): one reading per file, the
spectrum and the time signal with their counts, abscissa steps and values;
all readings as a folder of one file per stored reading, oldest first.
An overloaded reading (folder "overload"): the CSV header's status is the
screen's text and pandas reads no value as a number (a 0 would read as a still
machine); the UFF files stay whole datasets whose ID line 2 says the status.
Averages stopped early (folder "averages"): the CSV header's "avg", the
one-file layout's "avg" line and the UFF ID line 4 give the averages done of
those asked.
Overall values (folder "overall"): their stored trend, by the selected graph's
entry and among all graphs, a "date / time" column and one column of values
whose every row is the RMS of the tone in g: the generator's millivolts
through the sensor's mV/g, the root of the mean square over whole periods
(numpy), within 0.1 % (the band filter's pass band).
WAV (scipy.io.wavfile, soundfile as the second opinion; both must read past
the channel-information chunk): two channels at the rate of the time signal,
the first the time signal divided by the full scale within the sample
resolution, the tone at its frequency.
Exit 0 when every check holds; the failures are printed.
"""
import json
import os
import sys

import numpy as np
import pandas as pd
import scipy.io.wavfile
import soundfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "export"))
from read_exports import read_dataset58  # noqa: E402


def close(name, got, want, rel, absolute, failures):
    got = np.asarray(got, dtype=float)
    want = np.asarray(want, dtype=float)
    if got.shape != want.shape:
        failures.append("%s: %d values, expected %d" % (name, got.size, want.size))
        return
    bad = np.abs(got - want) > rel * np.abs(want) + absolute
    if bad.any():
        k = int(np.argmax(bad))
        failures.append("%s: %d values differ, first at %d: %r, expected %r" % (name, int(bad.sum()), k, got[k], want[k]))


def csv_header(path, failures):
    raw = open(path, "rb").read()
    if not raw.startswith(b"\xef\xbb\xbf"):
        failures.append("csv: no UTF-8 mark")
    first = raw[3:].decode("utf-8").split("\r\n")[0]
    return dict(f.split(":", 1) for f in first.split(";")[:-1])


def csv_table(path):
    # "-" is the export's text for no value.
    table = pd.read_csv(path, sep=";", skiprows=1, encoding="utf-8-sig", index_col=False, na_values=["-"])
    return table.loc[:, [c for c in table.columns if not str(c).startswith("Unnamed")]]


def check_csv(path, expected, failures):
    header = csv_header(path, failures)
    if header.get("note", "").strip() != expected["note"]:
        failures.append("csv: note %r, expected %r" % (header.get("note"), expected["note"]))
    spectrum = expected["spectrum"]
    if int(header.get("n", -1)) != len(spectrum):
        failures.append("csv: n %r, expected %d" % (header.get("n"), len(spectrum)))
    table = csv_table(path)
    columns = list(table.columns)
    if len(columns) < 2 or not columns[0].startswith("f[") or not columns[1].startswith("A["):
        failures.append("csv: columns %r" % columns)
        return
    f = table[columns[0]].to_numpy(dtype=float)
    close("csv frequencies", f, np.arange(len(spectrum)) * expected["line_spacing"], 1e-5, 1e-9, failures)
    amplitude = table[columns[1]].to_numpy(dtype=float)
    close("csv amplitudes", amplitude, spectrum, 1e-5, 1e-15, failures)
    if len(amplitude):
        peak = f[int(np.argmax(amplitude))]
        if abs(peak - expected["tone_hz"]) > 2 * expected["line_spacing"]:
            failures.append("csv: peak at %.3f Hz, expected %.3f Hz" % (peak, expected["tone_hz"]))


def check_uff(name, path, values, dx, failures):
    try:
        d = read_dataset58(path)
    except (AssertionError, ValueError, IndexError) as e:
        failures.append("%s: not dataset 58 (%r)" % (name, e))
        return None
    count, step = d["record7"][1], d["record7"][4]
    if count != len(values):
        failures.append("%s: %d values, expected %d" % (name, count, len(values)))
    if dx is not None and abs(step - dx) > 1e-5 * dx:
        failures.append("%s: abscissa step %r, expected %r" % (name, step, dx))
    close(name, d["values"], values, 1e-5, 1e-15, failures)
    return step


def wav_channels(path, failures):
    rate, data = scipy.io.wavfile.read(path)
    data = np.asarray(data)
    if data.dtype == np.int32:
        scaled = data / 2.0 ** 31
    elif data.dtype == np.int16:
        scaled = data / 2.0 ** 15
    else:
        scaled = data.astype(float)
    sf_data, sf_rate = soundfile.read(path, always_2d=True)
    if sf_rate != rate:
        failures.append("wav: scipy rate %d, soundfile %d" % (rate, sf_rate))
    if scaled.ndim != 2 or scaled.shape[1] != 2:
        failures.append("wav: shape %r, expected two channels" % (scaled.shape,))
    if sf_data.shape != scaled.shape:
        failures.append("wav: soundfile reads %r, scipy %r" % (sf_data.shape, scaled.shape))
    elif not np.allclose(sf_data, scaled, atol=2.0 ** -22):
        failures.append("wav: soundfile and scipy disagree")
    return rate, scaled, data.dtype


def check_wav(path, expected, dt, failures):
    rate, scaled, dtype = wav_channels(path, failures)
    if dt and abs(rate - 1.0 / dt) > 0.5:
        failures.append("wav: rate %d, expected %.3f" % (rate, 1.0 / dt))
    if scaled.ndim != 2:
        return
    want = np.asarray(expected["time"]) / expected["full_scale"]
    resolution = 2.0 ** -23 if dtype == np.int32 else 2.0 ** -15
    close("wav signal", scaled[:, 0], want, 0.0, 2 * resolution, failures)
    x = scaled[:, 0] - scaled[:, 0].mean()
    spectrum = np.abs(np.fft.rfft(x * np.hanning(len(x))))
    peak = (int(np.argmax(spectrum[1:])) + 1) * rate / len(x)
    if abs(peak - expected["tone_hz"]) > 2 * rate / len(x):
        failures.append("wav: tone at %.3f Hz, expected %.3f Hz" % (peak, expected["tone_hz"]))
    if not np.isfinite(scaled[:, 1]).all():
        failures.append("wav: tacho channel not finite")


def check_overload(folder, failures):
    expected = json.load(open(os.path.join(folder, "expected.json"), encoding="utf-8"))
    status = expected["status"]
    for name, count in zip(expected["csv"], expected["count"]):
        path = os.path.join(folder, name)
        header = csv_header(path, failures)
        if header.get("status", "").strip() != status:
            failures.append("%s: status %r, expected %r" % (name, header.get("status"), status))
        table = csv_table(path)
        values = table.iloc[:, 1:].to_numpy(dtype=float)
        if len(table) != count:
            failures.append("%s: %d rows, expected %d" % (name, len(table), count))
        if np.isfinite(values).any():
            failures.append("%s: %d values read as numbers, first %r" % (
                name, int(np.isfinite(values).sum()), values[np.isfinite(values)][0]))
    for name, count in zip(expected["uff"], expected["count"]):
        try:
            d = read_dataset58(os.path.join(folder, name))
        except (AssertionError, ValueError, IndexError) as e:
            failures.append("%s: not dataset 58 (%r)" % (name, e))
            continue
        if d["id"][1] != status:
            failures.append("%s: ID line 2 %r, expected %r" % (name, d["id"][1], status))
        if d["record7"][1] != count:
            failures.append("%s: %d values, expected %d" % (name, d["record7"][1], count))


def check_averages(folder, failures):
    expected = json.load(open(os.path.join(folder, "expected.json"), encoding="utf-8"))
    averages = expected["averages"]
    header = csv_header(os.path.join(folder, expected["csv"]), failures)
    if header.get("avg") != averages:
        failures.append("averages csv: avg %r, expected %r" % (header.get("avg"), averages))
    lines = open(os.path.join(folder, expected["csv_all"]), encoding="utf-8-sig").read().splitlines()
    said = [l.split(";")[2] for l in lines if l.split(";")[1:2] == ["avg"]]
    if said != [averages]:
        failures.append("averages csv all: avg lines %r, expected [%r]" % (said, averages))
    d = read_dataset58(os.path.join(folder, expected["uff"]))
    if d["id"][3] != "avg:" + averages:
        failures.append("averages uff: ID line 4 %r, expected %r" % (d["id"][3], "avg:" + averages))


def check_overall(folder, failures):
    expected = json.load(open(os.path.join(folder, "expected.json"), encoding="utf-8"))
    fs = 25600.0
    t = np.arange(int(fs)) / fs
    tone_g = expected["tone_mv"] * np.sin(2.0 * np.pi * expected["tone_hz"] * t) / expected["mv_per_g"]
    rms = float(np.sqrt(np.mean(tone_g ** 2)))
    for name in expected["csv"]:
        table = pd.read_csv(os.path.join(folder, name), sep=";", encoding="utf-8-sig")
        table = table.loc[:, ~table.columns.str.startswith("Unnamed")]
        if list(table.columns[:1]) != ["date / time"] or len(table.columns) != 2:
            failures.append("%s: columns %r" % (name, list(table.columns)))
            continue
        if not table.columns[1].endswith("[g]"):
            failures.append("%s: value column %r, expected one in g" % (name, table.columns[1]))
        if len(table) != expected["count"]:
            failures.append("%s: %d rows, expected %d" % (name, len(table), expected["count"]))
        stamps = pd.to_datetime(table["date / time"], format="%Y-%m-%d %H:%M:%S.%f", errors="coerce")
        if stamps.isna().any() or not stamps.is_monotonic_increasing:
            failures.append("%s: time stamps %r" % (name, list(table["date / time"])))
        close(name, table.iloc[:, 1].to_numpy(dtype=float), np.full(len(table), rms), 1e-3, 0.0, failures)


def main():
    folder = sys.argv[1]
    failures = []
    for sub, check in (("overload", check_overload), ("averages", check_averages), ("overall", check_overall)):
        if not os.path.isfile(os.path.join(folder, sub, "expected.json")):
            failures.append("%s: no exports" % sub)
        else:
            check(os.path.join(folder, sub), failures)
    expected = json.load(open(os.path.join(folder, "expected.json"), encoding="utf-8"))
    check_csv(os.path.join(folder, expected["csv"]), expected, failures)
    check_uff("uff spectrum", os.path.join(folder, expected["uff_spectrum"]), expected["spectrum"],
              expected["line_spacing"], failures)
    dt = check_uff("uff time", os.path.join(folder, expected["uff_time"]), expected["time"], None, failures)
    check_wav(os.path.join(folder, expected["wav"]), expected, dt, failures)
    runs = expected["spectrum_runs"]
    all_folder = os.path.join(folder, expected["uff_all"])
    names = sorted(n for n in os.listdir(all_folder) if n.endswith(".uff"))
    if len(names) != len(runs):
        failures.append("uff all: %d files, expected %d" % (len(names), len(runs)))
    for name, values in zip(names, runs):
        check_uff("uff all " + name, os.path.join(all_folder, name), values, expected["line_spacing"], failures)
    if failures:
        print("\n".join(failures))
        return 1
    print("read: csv, uff spectrum, uff time, wav, %d stored readings; overload; averages done; overall trend" % len(names))
    return 0


if __name__ == "__main__":
    sys.exit(main())
