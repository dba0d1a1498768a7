#!/usr/bin/python3
"""Writes the home screen's pictures of the shipped skin: the background of the
small and the large display modes and the icon frames (focused and plain), as
PNG files in Bmp/. Run it only to regenerate them; its output is committed
beside it."""
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "Bmp")

BACKGROUND = (25, 55, 118)
FACE = (44, 86, 160)
EDGE = (120, 160, 220)
WHITE = (255, 255, 255)


def write_png_rows(path, w, h, rows, colour_type):
    """A PNG of h rows of bytes (colour type 2: RGB, 6: RGBA, 8 bits each)."""
    raw = b"".join(b"\0" + row for row in rows)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, colour_type, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def write_png(path, pixels):
    rows = [bytes(c for px in row for c in px) for row in pixels]
    write_png_rows(path, len(pixels[0]), len(pixels), rows, 2)


def solid(w, h, colour):
    return [[colour] * w for _ in range(h)]


def frame(w, h, fill, border, width):
    p = solid(w, h, fill)
    for y in range(h):
        for x in range(w):
            if x < width or y < width or x >= w - width or y >= h - width:
                p[y][x] = border
    return p


def main():
    os.makedirs(OUT, exist_ok=True)
    # Larger than any screen: drawn at its own size, never stretched.
    write_png(os.path.join(OUT, "main_online.png"), solid(1920, 1200, BACKGROUND))
    write_png(os.path.join(OUT, "mainf2.png"), solid(1920, 1200, BACKGROUND))
    for suffix, (w, h) in (("", (150, 100)), ("2", (200, 150))):
        write_png(os.path.join(OUT, "icon_sel%s.png" % suffix), frame(w, h, FACE, WHITE, 3))
        write_png(os.path.join(OUT, "icon_nsel%s.png" % suffix), frame(w, h, BACKGROUND, EDGE, 1))


if __name__ == "__main__":
    main()
