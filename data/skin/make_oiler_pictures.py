#!/usr/bin/python3
"""Writes the lubrication screen's oiler pictures of the shipped skin as
enhanced metafiles in Bmp/lubri/: a grease gun whose nozzle lets a drop fall,
green (one frame, no drop), yellow and red (five frames each, the drop lower in
every frame). Run it only to regenerate them; its output is committed beside
it."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "Bmp", "lubri")

SIZE = 200  # logical units, one per pixel at 96 dpi
COLOURS = {
    "green": (40, 170, 60),
    "yellow": (235, 200, 30),
    "red": (215, 45, 40),
}
OUTLINE = (40, 40, 40)
METAL = (150, 155, 165)


def colorref(rgb):
    r, g, b = rgb
    return r | (g << 8) | (b << 16)


def record(kind, body):
    return struct.pack("<II", kind, 8 + len(body)) + body


def rect(l, t, r, b):
    return struct.pack("<iiii", l, t, r, b)


class Picture:
    def __init__(self):
        self.records = []
        self.handles = 1

    def brush(self, rgb):
        h = self.handles
        self.handles += 1
        self.records.append(record(39, struct.pack("<IIII", h, 0, colorref(rgb), 0)))
        self.records.append(record(37, struct.pack("<I", h)))
        return h

    def pen(self, rgb, width):
        h = self.handles
        self.handles += 1
        self.records.append(record(38, struct.pack("<IIiiI", h, 0, width, 0, colorref(rgb))))
        self.records.append(record(37, struct.pack("<I", h)))
        return h

    def delete(self, h):
        self.records.append(record(40, struct.pack("<I", h)))

    def rectangle(self, l, t, r, b):
        self.records.append(record(43, rect(l, t, r, b)))

    def ellipse(self, l, t, r, b):
        self.records.append(record(42, rect(l, t, r, b)))

    def polygon(self, points):
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        body = rect(min(xs), min(ys), max(xs), max(ys)) + struct.pack("<I", len(points))
        body += b"".join(struct.pack("<hh", x, y) for x, y in points)
        self.records.append(record(86, body))

    def bytes(self):
        eof = record(14, struct.pack("<III", 0, 16, 20))
        body = b"".join(self.records) + eof
        count = len(self.records) + 2
        header_body = (
            rect(0, 0, SIZE - 1, SIZE - 1)
            + rect(0, 0, SIZE * 2646 // 100, SIZE * 2646 // 100)
            + struct.pack("<IIIIHHIII", 0x464D4520, 0x10000, 88 + len(body), count, self.handles, 0, 0, 0, 0)
            + struct.pack("<iiii", 1024, 768, 271, 203)
        )
        header = record(1, header_body)
        assert len(header) == 88
        return header + body


def oiler(colour, frame):
    p = Picture()
    outline = p.pen(OUTLINE, 3)
    # The barrel in the level's colour, the handle and the nozzle in metal.
    body = p.brush(COLOURS[colour])
    p.rectangle(40, 50, 150, 110)
    p.delete(body)
    metal = p.brush(METAL)
    p.rectangle(150, 65, 185, 95)
    p.polygon([(40, 70), (12, 64), (12, 96), (40, 90)])
    p.polygon([(12, 74), (4, 130), (14, 130), (20, 80)])
    p.rectangle(60, 110, 80, 175)
    p.delete(metal)
    if frame:
        # The drop falls from the nozzle's tip, lower in each frame.
        drop = p.brush(COLOURS[colour])
        top = 134 + (frame - 1) * 12
        p.ellipse(2, top, 16, top + 16)
        p.delete(drop)
    p.delete(outline)
    return p.bytes()


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {"oiler_green1.emf": oiler("green", 0)}
    for i in range(1, 6):
        files["oiler_yellow%d.emf" % i] = oiler("yellow", i)
        files["oiler_red%d.emf" % i] = oiler("red", i)
    for name, data in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
