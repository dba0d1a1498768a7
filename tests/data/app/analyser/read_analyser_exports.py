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
entry and among all graphs: the header line of the other files, a "date /
time" column of the stored stamps and one column of values whose every row is
the value shown and the RMS of the tone in g: the generator's millivolts
through the sensor's mV/g, the root of the mean square over whole periods
(numpy), within 0.1 % (the band filter's pass band).
Stored readings of a route's place and of a run-up's run (folders "route" and
"runup", from their history views): the spectrum file of "Export to csv (all)"
holds a row per stored reading with its stamp, each the reading shown (route)
or with its line at the tone (run-up, the newest the one shown); the overall
value's files each stored value with its stamp; "Export to uff" "All" a file
per stored reading, "One" the reading chosen.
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


def tone_rms(expected):
    """The RMS in g of the generator's tone over whole periods (numpy)."""
    fs = 25600.0
    t = np.arange(int(fs)) / fs
    tone_g = expected["tone_mv"] * np.sin(2.0 * np.pi * expected["tone_hz"] * t) / expected["mv_per_g"]
    return float(np.sqrt(np.mean(tone_g ** 2)))


def stamp_times(ticks):
    """FILETIME ticks (100 ns since 1601-01-01 UTC) to the milliseconds the CSV writes."""
    unix_ticks = 116444736000000000  # 1970-01-01 in ticks since 1601
    return pd.to_datetime([(int(t) - unix_ticks) // 10000 for t in ticks], unit="ms")


def check_stamps(name, texts, ticks, failures):
    stamps = pd.to_datetime(pd.Series(list(texts)), format="%Y-%m-%d %H:%M:%S.%f", errors="coerce")
    want = stamp_times(ticks)
    if stamps.isna().any() or len(stamps) != len(want) or (stamps.to_numpy() != want.to_numpy()).any():
        failures.append("%s: time stamps %r, expected %r" % (name, list(texts), [str(w) for w in want]))


def check_header_line(name, path, first_stamp, single, failures):
    """The header line every export file begins with: computer, channel, unit,
    the first reading's stamp and its speed; a count and a step only for
    arrays."""
    header = csv_header(path, failures)
    for key in ("u", "ch", "eu", "t", "s"):
        if key not in header:
            failures.append("%s: header %r without %r" % (name, header, key))
    if header.get("eu") != "g":
        failures.append("%s: unit %r, expected g" % (name, header.get("eu")))
    if single and ("d" in header or "n" in header):
        failures.append("%s: header %r gives a step or a count to single values" % (name, header))
    if not single and ("d" not in header or "n" not in header):
        failures.append("%s: header %r without the count and step of its lines" % (name, header))
    if first_stamp is not None and header.get("t") != stamp_times([first_stamp])[0].strftime("%Y-%m-%d %H:%M:%S.%f")[:-3]:
        failures.append("%s: header stamp %r, expected the first reading's" % (name, header.get("t")))


def check_overall_file(name, path, expected, stamps, values, failures):
    check_header_line(name, path, stamps[0] if stamps else None, True, failures)
    table = csv_table(path)
    if list(table.columns[:1]) != ["date / time"] or len(table.columns) != 2:
        failures.append("%s: columns %r" % (name, list(table.columns)))
        return
    if not table.columns[1].endswith("[g]"):
        failures.append("%s: value column %r, expected one in g" % (name, table.columns[1]))
    if len(table) != len(stamps):
        failures.append("%s: %d rows, expected %d" % (name, len(table), len(stamps)))
        return
    check_stamps(name, table["date / time"], stamps, failures)
    got = table.iloc[:, 1].to_numpy(dtype=float)
    if values is not None:
        close(name + " shown", got, values, 1e-5, 1e-15, failures)
    close(name + " rms", got, np.full(len(table), tone_rms(expected)), 1e-3, 0.0, failures)


def check_overall(folder, failures):
    expected = json.load(open(os.path.join(folder, "expected.json"), encoding="utf-8"))
    if len(expected["stamps"]) != expected["count"]:
        failures.append("overall: %d stamps, expected %d" % (len(expected["stamps"]), expected["count"]))
    for name in expected["csv"]:
        check_overall_file(name, os.path.join(folder, name), expected, expected["stamps"], expected["values"], failures)


def stored_spectra(path):
    """The one-file layout of stored spectra: per reading a row of its stamp,
    the view's name and its lines (rows of further views and notes begin with
    an empty field). The abscissa row's values and the rows, as pandas reads them."""
    table = pd.read_csv(path, sep=";", skiprows=1, header=None, dtype=str, encoding="utf-8-sig", keep_default_na=False)
    table = table.iloc[:, :-1]  # the field after the last ";"
    abscissa = table.iloc[0]
    rows = table.iloc[1:]
    rows = rows[rows.iloc[:, 0] != ""]
    return abscissa, rows


def check_history(folder, failures):
    expected = json.load(open(os.path.join(folder, "expected.json"), encoding="utf-8"))
    stamps = expected["stamps"]
    spacing = expected["line_spacing"]
    path = os.path.join(folder, expected["csv_spectrum"])
    check_header_line(folder + " csv spectrum", path, stamps[0], False, failures)
    abscissa, rows = stored_spectra(path)
    if abscissa.iloc[0] != "date / time" or not abscissa.iloc[1].startswith("f["):
        failures.append("%s: abscissa row %r" % (path, list(abscissa.iloc[:3])))
        return
    f = abscissa.iloc[2:].to_numpy(dtype=float)
    close(folder + " csv frequencies", f, np.arange(len(f)) * spacing, 1e-5, 1e-9, failures)
    if len(rows) != len(stamps):
        failures.append("%s csv spectrum: %d readings, expected %d" % (folder, len(rows), len(stamps)))
        return
    check_stamps(folder + " csv spectrum", rows.iloc[:, 0], stamps, failures)
    spectra = rows.iloc[:, 2:].to_numpy(dtype=float)
    for i, a in enumerate(spectra):
        if not rows.iloc[i, 1].startswith("A["):
            failures.append("%s csv spectrum row %d: view %r" % (folder, i, rows.iloc[i, 1]))
        peak = f[int(np.argmax(a))]
        if abs(peak - expected["tone_hz"]) > 2 * spacing:
            failures.append("%s csv spectrum %d: peak at %.3f Hz, expected %.3f Hz" % (folder, i, peak, expected["tone_hz"]))
    if "spectra" in expected:
        for i, want in enumerate(expected["spectra"]):
            close("%s csv spectrum %d" % (folder, i), spectra[i], want, 1e-5, 1e-15, failures)
    if "newest_spectrum" in expected:
        close(folder + " csv newest spectrum", spectra[-1], expected["newest_spectrum"], 1e-5, 1e-15, failures)
    for name in expected["csv_overall"]:
        check_overall_file("%s %s" % (folder, name), os.path.join(folder, name), expected, expected["overall_stamps"],
                           expected.get("values"), failures)
    all_folder = os.path.join(folder, expected["uff_all"])
    names = sorted(n for n in os.listdir(all_folder) if n.endswith(".uff"))
    if len(names) != len(stamps):
        failures.append("%s uff all: %d files, expected %d" % (folder, len(names), len(stamps)))
        return
    for i, name in enumerate(names):
        check_uff("%s uff all %s" % (folder, name), os.path.join(all_folder, name), spectra[i], spacing, failures)
    if "uff_one" in expected:
        one = expected["uff_one_index"]
        check_uff(folder + " uff one", os.path.join(folder, expected["uff_one"]), spectra[one], spacing, failures)


def main():
    folder = sys.argv[1]
    failures = []
    for sub, check in (("overload", check_overload), ("averages", check_averages), ("overall", check_overall),
                       ("route", check_history), ("runup", check_history)):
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
    print("read: csv, uff spectrum, uff time, wav, %d stored readings; overload; averages done; overall trend; "
          "route and run-up histories" % len(names))
    return 0


if __name__ == "__main__":
    sys.exit(main())
