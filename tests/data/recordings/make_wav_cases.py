#!/usr/bin/python3
"""Independent references for the WAV reader and writer, run by hand only to
regenerate (outputs are committed beside this script).

1. pcm16_stereo.wav: a 16-bit, two-channel, 65536 Hz file written by
   soundfile (no channel-information chunk), with its codes in
   pcm16_stereo.txt.
2. written_24bit.wav and export_fixed.wav (made by the writer and the
   recording export tests with K2200_REGENERATE=1) read with scipy.io.wavfile
   and their "tqch" chunks with struct: written_24bit.txt, export_fixed.txt.
3. export.csv (the CSV conversion test) read with pandas: export_csv.txt.
"""
import os
import struct

import numpy as np
import scipy.io.wavfile
import soundfile

HERE = os.path.dirname(os.path.abspath(__file__))


def write_array(out, name, values):
    out.write("%s %d\n" % (name, len(values)))
    for i in range(0, len(values), 8):
        out.write(" ".join(repr(float(v)) for v in values[i:i + 8]) + "\n")


def pcm16_case():
    n = 8192 + 100  # one whole block and a partial one
    t = np.arange(n)
    left = np.round(20000 * np.sin(2 * np.pi * 1024 * t / 65536)).astype(np.int16)
    right = (np.arange(n) % 200 - 100).astype(np.int16) * 300
    path = os.path.join(HERE, "pcm16_stereo.wav")
    soundfile.write(path, np.stack([left, right], axis=1), 65536, subtype="PCM_16")
    data, rate = soundfile.read(path, dtype="int16")
    with open(os.path.join(HERE, "pcm16_stereo.txt"), "w") as out:
        out.write("# soundfile's reading of pcm16_stereo.wav: codes of the first 64 frames\n")
        write_array(out, "rate", [rate])
        write_array(out, "frames", [data.shape[0]])
        write_array(out, "left", data[:64, 0])
        write_array(out, "right", data[:64, 1])


def written_case(stem):
    path = os.path.join(HERE, stem + ".wav")
    if not os.path.exists(path):
        return
    rate, data = scipy.io.wavfile.read(path)
    raw = open(path, "rb").read()
    at = raw.index(b"tqch")
    size = struct.unpack_from("<I", raw, at + 4)[0]
    infos = []
    for i in range(size // 56):
        scale, sens = struct.unpack_from("<dd", raw, at + 8 + 56 * i)
        unit = raw[at + 24 + 56 * i: at + 64 + 56 * i].decode("utf-16-le").split("\0")[0]
        infos.append((scale, sens, unit))
    # scipy gives 24-bit samples in the top bytes of int32.
    codes = (data.astype(np.int64) >> 8)
    with open(os.path.join(HERE, stem + ".txt"), "w") as out:
        out.write("# scipy.io.wavfile's reading of %s.wav; scales from its tqch chunk\n" % stem)
        write_array(out, "rate", [rate])
        write_array(out, "frames", [codes.shape[0]])
        write_array(out, "scale", [i[0] for i in infos])
        write_array(out, "sensitivity", [i[1] for i in infos])
        out.write("# units: %s\n" % ",".join(i[2] for i in infos))
        for c in range(codes.shape[1]):
            write_array(out, "values%d" % c, codes[:, c] * infos[c][0] / 8388607.0)


def csv_case():
    path = os.path.join(HERE, "export.csv")
    if not os.path.exists(path):
        return
    import pandas
    table = pandas.read_csv(path, sep=";", skiprows=1, encoding="utf-8")
    with open(os.path.join(HERE, "export_csv.txt"), "w") as out:
        out.write("# pandas' reading of export.csv (columns by their names without units)\n")
        for column in table.columns:
            if column.startswith("Unnamed"):
                continue
            write_array(out, column.split("[")[0], table[column].tolist())


if __name__ == "__main__":
    pcm16_case()
    written_case("written_24bit")
    written_case("export_fixed")
    csv_case()
