#!/usr/bin/python3
"""BMP fixtures of the memory bitmap tests, written with numpy and struct
independently of the program's own BMP writer, and the blurred picture that a
disabled animation shows, computed here from its definition.

Run from this folder: /usr/bin/python3 make_bitmaps.py
"""
import struct

import numpy as np

W, H = 7, 5  # an odd width, so rows carry padding


def pattern(w=W, h=H):
    """RGB planes (h, w, 3) of a pattern that tells rows and columns apart."""
    y, x = np.mgrid[0:h, 0:w]
    return np.stack([(x * 37 + 11) % 256, (y * 53 + 7) % 256, (x * y * 19 + 101) % 256], axis=-1).astype(np.uint8)


def bmp(rgb, bits=24, compression=0, planes=1, top_down=False):
    """A BMP with a 40-byte information header of the picture (rows of BGR)."""
    h, w, _ = rgb.shape
    if bits == 24:
        stride = (w * 3 + 3) & ~3
        rows = []
        for row in (rgb if top_down else rgb[::-1]):
            data = row[:, ::-1].tobytes()
            rows.append(data + b"\0" * (stride - len(data)))
        pixels = b"".join(rows)
        palette = b""
    elif bits == 32:
        bgra = np.concatenate([rgb[:, :, ::-1], np.full((h, w, 1), 255, np.uint8)], axis=-1)
        pixels = b"".join(r.tobytes() for r in (bgra if top_down else bgra[::-1]))
        palette = b""
    else:  # 8 bits: a grey palette
        stride = (w + 3) & ~3
        grey = rgb.mean(axis=-1).astype(np.uint8)
        pixels = b"".join(r.tobytes() + b"\0" * (stride - w) for r in (grey if top_down else grey[::-1]))
        palette = b"".join(bytes([i, i, i, 0]) for i in range(256))
    offset = 14 + 40 + len(palette)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, w, -h if top_down else h, planes, bits, compression,
                       len(pixels), 3780, 3780, 0, 0)
    return header + info + palette + pixels


def blurred(rgb):
    """Each pixel the integer mean of its 5 x 5 neighbourhood clipped to the
    picture; all three means above 250 give grey 230."""
    h, w, _ = rgb.shape
    out = np.zeros_like(rgb)
    for y in range(h):
        for x in range(w):
            block = rgb[max(0, y - 2):y + 3, max(0, x - 2):x + 3].reshape(-1, 3).astype(np.int64)
            mean = block.sum(axis=0) // len(block)
            out[y, x] = (230, 230, 230) if (mean > 250).all() else mean
    return out


def write(name, data):
    with open(name, "wb") as f:
        f.write(data)


def main():
    rgb = pattern()
    write("pattern_bottom_up.bmp", bmp(rgb))
    write("pattern_top_down.bmp", bmp(rgb, top_down=True))
    write("refused_8_bits.bmp", bmp(rgb, bits=8))
    write("refused_32_bits.bmp", bmp(rgb, bits=32))
    write("refused_compressed.bmp", bmp(rgb, compression=1))
    write("refused_two_planes.bmp", bmp(rgb, planes=2))
    # A larger picture with a white corner, so the grey rule is met too.
    big = pattern(23, 17)
    big[:9, :11] = 255
    big[12:, 15:] = (250, 255, 255)
    write("blur_source.bmp", bmp(big))
    write("blur_expected.bmp", bmp(blurred(big)))


if __name__ == "__main__":
    main()
