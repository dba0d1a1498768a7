#!/usr/bin/python3
"""Writes the main window's PC-connection indicator of the shipped skin,
Bmp/computer.bmp: a monitor on its stand (36 x 28 pixels, 24-bit BMP, the
colour 150, 123, 21 left out where it is drawn). Run it only to regenerate
it; its output is committed beside it."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "Bmp", "computer.bmp")

W, H = 36, 28
KEY = (150, 123, 21)
FRAME = (230, 230, 235)
SCREEN = (40, 120, 210)
SHINE = (120, 190, 250)
STAND = (180, 180, 190)


def pixel(x, y):
    if 2 <= x < 34 and 1 <= y < 21:
        if 4 <= x < 32 and 3 <= y < 19:
            return SHINE if x - 4 < (y - 3) // 2 + 4 and y < 9 else SCREEN
        return FRAME
    if 15 <= x < 21 and 21 <= y < 24:
        return STAND
    if 9 <= x < 27 and 24 <= y < 26:
        return STAND
    return KEY


def main():
    row_bytes = (W * 3 + 3) // 4 * 4
    rows = []
    for y in range(H - 1, -1, -1):  # bottom-up
        row = b"".join(bytes((b, g, r)) for r, g, b in (pixel(x, y) for x in range(W)))
        rows.append(row + b"\0" * (row_bytes - W * 3))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(OUT, "wb") as f:
        f.write(header + info + data)


if __name__ == "__main__":
    main()
