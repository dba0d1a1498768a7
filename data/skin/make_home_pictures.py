#!/usr/bin/python3
"""Writes the home screen's pictures of the shipped skin: the background of the
small and the large display modes and the icon frames (focused and plain), as
PNG files in Bmp/. The small displays' background is the 800 x 600 display's
screen area (628 x 516: drawn at its own size where it fits, so a larger
screen shows the same colour around it) and carries the program's name under
a wave in the band above the icons, whose grid starts 249 pixels down there.
The large display's is larger than its screen, so it is never stretched. Run
it only to regenerate them; its output is committed beside it."""
import math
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


def emblem():
    """The name "tandril" in strokes under a wave, on the module pictures'
    100-unit grid, as an RGBA array."""
    from make_module_icons import ACCENT, NORMAL, Canvas, curve  # the module pictures' drawing

    c = Canvas(EMBLEM_SIZE)
    wave = curve(lambda x: 18 - 7 * math.sin((x - 6) / 5.5), 6, 94, 120)
    c.paint(c.polyline(wave, 2.2), ACCENT)
    pen = 3.2
    x = 6.5
    strokes = []
    # t
    strokes += [c.polyline([(x + 3, 38), (x + 3, 57), (x + 5, 60), (x + 8, 60)], pen), c.segment(x, 46, x + 7, 46, pen)]
    x += 11
    # a
    strokes += [c.ring(x + 5.5, 53.5, 6.2, pen), c.segment(x + 11.7, 47, x + 11.7, 60, pen)]
    x += 16
    # n
    strokes += [c.segment(x + 1.5, 47, x + 1.5, 60, pen), c.arc(x + 7, 53, 5.5, pen, 0, 180),
                c.segment(x + 12.5, 53, x + 12.5, 60, pen)]
    x += 17
    # d
    strokes += [c.ring(x + 6.2, 53.5, 6.2, pen), c.segment(x + 12.4, 36, x + 12.4, 60, pen)]
    x += 17
    # r
    strokes += [c.segment(x + 1.5, 47, x + 1.5, 60, pen), c.arc(x + 7, 53, 5.5, pen, 90, 180)]
    x += 9
    # i
    strokes += [c.segment(x + 1.5, 47, x + 1.5, 60, pen), c.disc(x + 1.5, 40.5, 2.1)]
    x += 6
    # l
    strokes += [c.segment(x + 1.5, 36, x + 1.5, 60, pen)]
    for stroke in strokes:
        c.paint(stroke, NORMAL)
    return c.result()


EMBLEM_SIZE = 300
SMALL_SCREEN = (628, 516)
# The emblem's top-left on the small displays' home screen, centred.
EMBLEM_AT = (SMALL_SCREEN[0] // 2 - EMBLEM_SIZE // 2, 0)


def background_with_emblem(w, h):
    import numpy as np

    picture = np.zeros((h, w, 3))
    picture[:, :] = BACKGROUND
    mark = emblem()
    x0, y0 = EMBLEM_AT
    alpha = mark[..., 3:4] / 255.0
    area = picture[y0:y0 + EMBLEM_SIZE, x0:x0 + EMBLEM_SIZE]
    picture[y0:y0 + EMBLEM_SIZE, x0:x0 + EMBLEM_SIZE] = area * (1 - alpha) + mark[..., :3] * alpha
    picture = np.clip(np.round(picture), 0, 255).astype(np.uint8)
    write_png_rows(os.path.join(OUT, "main_online.png"), w, h, [picture[y].tobytes() for y in range(h)], 2)


def main():
    os.makedirs(OUT, exist_ok=True)
    background_with_emblem(*SMALL_SCREEN)
    # Larger than any large screen: drawn at its own size, never stretched.
    write_png(os.path.join(OUT, "mainf2.png"), solid(1920, 1200, BACKGROUND))
    for suffix, (w, h) in (("", (150, 100)), ("2", (200, 150))):
        write_png(os.path.join(OUT, "icon_sel%s.png" % suffix), frame(w, h, FACE, WHITE, 3))
        write_png(os.path.join(OUT, "icon_nsel%s.png" % suffix), frame(w, h, BACKGROUND, EDGE, 1))


if __name__ == "__main__":
    main()
