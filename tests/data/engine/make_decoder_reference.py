#!/usr/bin/python3
"""Hand-made board frames and the values the board data decoder must give for
them, computed with numpy from the frame layout alone. Run only to regenerate
decoder_frames.txt beside this script (Debian: python3-numpy):

    /usr/bin/python3 tests/data/engine/make_decoder_reference.py

Frame layout: G groups of 8 sub-samples; a sub-sample holds one signed 24-bit
code (least significant byte first) of every enabled AC channel, in the order
of the channel map; each group ends with a tacho byte whose bit j is the tacho
input at sub-sample j. The 16-byte head ("QR7", frame number, 2 unused bytes,
ICP bits, four big-endian 16-bit words, XOR of bytes 0-14) follows the groups,
or precedes them for a head-first source.

Scales: sample = code x float32(gain) x 0.0016450881958007813 / float32(sens);
DC = int16(word) x 24100/32768; battery = word / 65536 x 8.55 V; temperature
= word x 0.02 - 273.15 degrees C.

File format, read by tests/engine/sources/DecoderReference.h: '#' lines are
comments; a case is
    case <name>
    setup <fs> <groups> <head first> <temperature frames> <tacho delay>
    map <4 ints>  enabled <4 ints>  gains <4 floats>  sens <4 floats>  (one line each)
    frame <byte count> <hex>
    samples <channel> <count> <values...>      (one line per enabled channel)
    overload <4 ints>
    dc <4 values>   dcoverload <4 ints>         (one line each)
    tacho <count> <bits...>
    battery <word> <volts>
    temperature <index> <word> <celsius> <failed sensor> <fault>
    end
"""
import os

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
CODE_SCALE = 0.0016450881958007813
DC_SCALE = float(np.float32(24100.0) / np.float32(32768.0))
rng = np.random.default_rng(20261217)


def head_bytes(number, icp, words):
    h = bytearray(b"QR7")
    h += bytes([number & 0xFF, 0, 0, icp & 0xFF])
    for w in words:
        h += bytes([(w >> 8) & 0xFF, w & 0xFF])
    x = 0
    for b in h:
        x ^= b
    h.append(x)
    assert len(h) == 16
    return bytes(h)


def fmt(v):
    return f"{float(v):.17g}"


class Case:
    def __init__(self, name, fs=65536, groups=2, head_first=False, temperature=False, delay=0,
                 cmap=(0, 1, 2, 3), enabled=(1, 1, 1, 1), gains=(1, 1, 1, 1), sens=(100, 100, 100, 100)):
        self.name, self.fs, self.groups = name, fs, groups
        self.head_first, self.temperature, self.delay = head_first, temperature, delay
        self.cmap, self.enabled = list(cmap), list(enabled)
        self.gains = np.asarray(gains, dtype=np.float32)
        self.sens = np.asarray(sens, dtype=np.float32)
        n = 8 * groups
        self.codes = rng.integers(-0x400000, 0x400000, size=(4, n))
        self.tacho = rng.integers(0, 256, size=groups)
        self.words = [0, 0, 0, 0]
        self.number = 7

    def scale(self, c):
        s = np.float64(self.gains[c]) * CODE_SCALE / np.float64(self.sens[c])
        return s

    def frame(self):
        data = bytearray()
        for g in range(self.groups):
            for j in range(8):
                for c in self.cmap:
                    if self.enabled[c]:
                        code = int(self.codes[c, g * 8 + j]) & 0xFFFFFF
                        data += bytes([code & 0xFF, (code >> 8) & 0xFF, (code >> 16) & 0xFF])
            data.append(int(self.tacho[g]))
        head = head_bytes(self.number | (1 if self.temperature else 0), 0, self.words)
        return head + bytes(data) if self.head_first else bytes(data) + head

    def write(self, out):
        n = 8 * self.groups
        frame = self.frame()
        out.append(f"case {self.name}")
        out.append(f"setup {self.fs} {self.groups} {int(self.head_first)} {int(self.temperature)} {self.delay}")
        out.append("map " + " ".join(str(c) for c in self.cmap))
        out.append("enabled " + " ".join(str(e) for e in self.enabled))
        out.append("gains " + " ".join(fmt(g) for g in self.gains))
        out.append("sens " + " ".join(fmt(s) for s in self.sens))
        out.append(f"frame {len(frame)} {frame.hex()}")
        overload = []
        for c in range(4):
            if not self.enabled[c]:
                overload.append(0)
                continue
            codes = self.codes[c]
            out.append(f"samples {c} {n} " + " ".join(fmt(v) for v in codes * self.scale(c)))
            top = ((codes.astype(np.int64) & 0xFFFFFF) >> 16).astype(np.uint8).view(np.int8)
            overload.append(int(np.any((top >= 126) | (top <= -126))))
        out.append("overload " + " ".join(str(o) for o in overload))
        if self.temperature:
            out.append("dc 0 0 0 0")
            out.append("dcoverload 0 0 0 0")
        else:
            dc = [np.int16(np.uint16(w).view(np.int16)) * DC_SCALE for w in self.words]
            out.append("dc " + " ".join(fmt(v) for v in dc))
            out.append("dcoverload " + " ".join(str(int(w == 0x7FFF)) for w in self.words))
        bits = np.array([(int(self.tacho[i // 8]) >> (i % 8)) & 1 for i in range(n)], dtype=int)
        delayed = np.concatenate([np.zeros(self.delay, dtype=int), bits])[:n]
        out.append(f"tacho {n} " + " ".join(str(b) for b in delayed))
        if self.temperature:
            w = self.words
            out.append(f"battery {w[0]} {fmt(w[0] / 65536.0 * 8.55)}")
            for i, word in enumerate(w[1:3]):
                failed = int(word == 57644)
                fault = int(bool(word & 0x8000) and not failed)
                out.append(f"temperature {i} {word} {fmt(word * 0.02 - 273.15)} {failed} {fault}")
        out.append("end")


def main():
    cases = []

    # Channels 1 and 3 with the plain map: a group is 2 x 24 + 1 = 49 bytes.
    c = Case("ac13_identity", enabled=(1, 0, 1, 0), gains=(1, 1, 2.5, 1), sens=(100, 100, 10, 100))
    c.words = [0x7FFF, 0x8000, 0x0001, 0x1234]
    cases.append(c)

    # Map (2, 0, 1, 3), head first, a tacho delay of 3, overload edges:
    # channel 1 reaches top byte 0x7E (overload), channel 2 only 0x7D,
    # channel 3 reaches 0x82 (overload), channel 4 only 0x83.
    c = Case("map2013_edges", head_first=True, delay=3, cmap=(2, 0, 1, 3),
             gains=(1, 0.5, 4, 1.25), sens=(100, 50, 1000, 10.2))
    c.codes[0, 5] = 0x7E0000
    c.codes[1, 3] = 0x7DFFFF
    c.codes[2, 9] = 0x820000 - 0x1000000
    c.codes[3, 1] = 0x83FFFF - 0x1000000
    c.words = [0xFFFF, 0x4000, 0x7FFE, 0x8001]
    cases.append(c)

    # Map (3, 2, 1, 0) with channel 2 off and the fastest rate.
    c = Case("map3210_three", fs=196608, groups=3, enabled=(1, 0, 1, 1), delay=5,
             gains=(2, 1, 1, 8), sens=(31.6, 100, 100, 0.5), cmap=(3, 2, 1, 0))
    c.codes[3, 0] = 0x7FFFFF
    c.codes[0, 7] = -0x800000
    c.words = [0, 0x7FFF, 0x7FFF, 0]
    cases.append(c)

    # Temperature frame: battery, an I2C error and another sensor fault.
    c = Case("temperature", temperature=True, enabled=(1, 0, 0, 0))
    c.words = [40000, 57644, 0x8001, 0x1111]
    cases.append(c)
    c = Case("temperature_good", temperature=True, enabled=(0, 1, 0, 0))
    c.words = [65535, 15000, 0x7FFF, 0]
    cases.append(c)

    out = ["# Generated by make_decoder_reference.py; do not edit."]
    for c in cases:
        c.write(out)
    with open(os.path.join(HERE, "decoder_frames.txt"), "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
