#!/usr/bin/python3
"""WAV files as soundfile (libsndfile) writes them, for the WAV recording test:
  write_soundfile_cases.py <folder>
Writes each case's file into the folder and cases.txt: one line per case,
"name channels accepted bits float", followed for an accepted one by a line of
soundfile's own reading of the first 8192 frames (interleaved, 1.0 = full
scale). soundfile adds its "fact" and "PEAK" chunks to float files and writes
WAVEFORMATEXTENSIBLE for the "WAVEX" format.
"""
import os
import sys

import numpy as np
import soundfile

RATE = 8192
FRAMES = 8192

# name, format, subtype, channels, read by the instrument
CASES = [
    ("float32.wav", "WAV", "FLOAT", 1, True),
    ("float64_stereo.wav", "WAV", "DOUBLE", 2, True),
    ("wavex_float32.wav", "WAVEX", "FLOAT", 2, True),
    ("wavex_double.wav", "WAVEX", "DOUBLE", 1, True),
    ("wavex_pcm24.wav", "WAVEX", "PCM_24", 1, True),
    ("pcm16.wav", "WAV", "PCM_16", 2, True),
    ("ulaw.wav", "WAV", "ULAW", 1, False),
    ("ima_adpcm.wav", "WAV", "IMA_ADPCM", 1, False),
    ("wavex_alaw.wav", "WAVEX", "ALAW", 1, False),
]
# sample bits and float flag of each subtype (soundfile reads PCM as code / 2^(bits-1))
SUBTYPES = {"FLOAT": (32, 1), "DOUBLE": (64, 1), "PCM_24": (24, 0), "PCM_16": (16, 0),
            "ULAW": (8, 0), "ALAW": (8, 0), "IMA_ADPCM": (4, 0)}


def signal(channels):
    t = np.arange(FRAMES) / RATE
    columns = [0.8 * np.sin(2 * np.pi * (100 + 37 * c) * t + c) for c in range(channels)]
    data = np.stack(columns, axis=1)
    # Full scale at the start, and beyond it (floats keep it, PCM clips).
    data[0, :] = 1.0
    data[1, :] = -1.0
    data[2, :] = 1.25
    return data


def main(folder):
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, "cases.txt"), "w") as out:
        for name, fmt, subtype, channels, accepted in CASES:
            path = os.path.join(folder, name)
            soundfile.write(path, signal(channels), RATE, format=fmt, subtype=subtype)
            bits, floats = SUBTYPES[subtype]
            out.write("%s %d %d %d %d\n" % (name, channels, 1 if accepted else 0, bits, floats))
            if accepted:
                data, _ = soundfile.read(path, dtype="float64", always_2d=True)
                out.write(" ".join(repr(float(v)) for v in data[:FRAMES].reshape(-1)) + "\n")


if __name__ == "__main__":
    main(sys.argv[1])
