#!/usr/bin/python3
"""Writes the small sample skin of the frame tests and benchmarks: the soft-button
backgrounds and icons as 24-bit BMP files (bottom-up rows, no compression) in
Bmp/keys/. Run it only to regenerate them; its output is committed beside it."""
import os
import struct

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
KEYS = os.path.join(HERE, "Bmp", "keys")


def write_bmp(path, rgb):
    h, w, _ = rgb.shape
    row = (w * 3 + 3) & ~3
    data = bytearray()
    for y in range(h - 1, -1, -1):
        line = rgb[y, :, ::-1].astype(np.uint8).tobytes()
        data += line + b"\0" * (row - len(line))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(data), 3780, 3780, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


def panel(w, h, face, light, dark):
    p = np.zeros((h, w, 3), dtype=np.int32)
    p[:, :] = face
    p[:3, :] = light
    p[:, :3] = light
    p[h - 3:, :] = dark
    p[:, w - 3:] = dark
    return p


def triangle(p, points, colour):
    h, w, _ = p.shape
    ys, xs = np.mgrid[0:h, 0:w]
    (x0, y0), (x1, y1), (x2, y2) = points

    def side(ax, ay, bx, by):
        return (bx - ax) * (ys - ay) - (by - ay) * (xs - ax)

    s0, s1, s2 = side(x0, y0, x1, y1), side(x1, y1, x2, y2), side(x2, y2, x0, y0)
    inside = ((s0 >= 0) & (s1 >= 0) & (s2 >= 0)) | ((s0 <= 0) & (s1 <= 0) & (s2 <= 0))
    p[inside] = colour


FACE, LIGHT, DARK, SEL = (44, 86, 160), (120, 160, 220), (12, 30, 70), (200, 120, 30)
WHITE = (255, 255, 255)


def main():
    os.makedirs(KEYS, exist_ok=True)
    write_bmp(os.path.join(KEYS, "empty-l.bmp"), panel(86, 86, FACE, LIGHT, DARK))
    write_bmp(os.path.join(KEYS, "empty-r.bmp"), panel(86, 86, FACE, LIGHT, DARK))
    write_bmp(os.path.join(KEYS, "empty-sel-l.bmp"), panel(86, 86, SEL, LIGHT, DARK))
    write_bmp(os.path.join(KEYS, "empty-b.bmp"), panel(86, 64, FACE, LIGHT, DARK))
    arrows = {
        "up": [(43, 20), (20, 62), (66, 62)],
        "down": [(43, 66), (20, 24), (66, 24)],
        "left": [(20, 43), (62, 20), (62, 66)],
        "right": [(66, 43), (24, 20), (24, 66)],
        "start": [(28, 20), (28, 66), (66, 43)],
    }
    for name, points in arrows.items():
        p = panel(86, 86, FACE, LIGHT, DARK)
        triangle(p, points, WHITE)
        write_bmp(os.path.join(KEYS, name + ".bmp"), p)
    stop = panel(86, 86, FACE, LIGHT, DARK)
    stop[25:61, 25:61] = (220, 40, 40)
    write_bmp(os.path.join(KEYS, "stop.bmp"), stop)
    power = panel(86, 86, FACE, LIGHT, DARK)
    ys, xs = np.mgrid[0:86, 0:86]
    ring = np.abs(np.hypot(xs - 43, ys - 46) - 20) < 3
    power[ring & (ys > 30)] = WHITE
    power[18:46, 41:46] = WHITE
    write_bmp(os.path.join(KEYS, "poweroff.bmp"), power)


if __name__ == "__main__":
    main()
