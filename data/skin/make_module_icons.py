#!/usr/bin/python3
"""Writes the home screen's module pictures of the shipped skin: one pictogram
per module name of the skin, a normal and a selected ("Sel") form, as RGBA PNG
files in Bmp/icons/ (the small display modes, 61 x 61) and Bmp/icons2/ (the
large display mode, 100 x 100). Each picture is drawn from lines, arcs and
shapes on a 100 x 100 design grid, four times over-sampled. Run it only to
regenerate them; its output is committed beside it."""
import math
import os

import numpy as np

from make_home_pictures import write_png_rows

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "Bmp")

NORMAL = (200, 220, 245)
SELECTED = (255, 255, 255)
ACCENT = (250, 170, 40)
OVERSAMPLE = 4


def write_png(path, rgba):
    h, w, _ = rgba.shape
    write_png_rows(path, w, h, [rgba[y].astype(np.uint8).tobytes() for y in range(h)], 6)


class Canvas:
    """Coverage layers on the 100 x 100 design grid, painted in order."""

    def __init__(self, size):
        n = size * OVERSAMPLE
        self.size = size
        self.scale = n / 100.0
        ys, xs = np.mgrid[0:n, 0:n]
        self.x = (xs + 0.5) / self.scale
        self.y = (ys + 0.5) / self.scale
        self.rgb = np.zeros((n, n, 3))
        self.alpha = np.zeros((n, n))

    def paint(self, mask, colour):
        a = np.clip(mask, 0.0, 1.0)
        self.rgb = self.rgb * (1 - a[..., None]) + np.array(colour, dtype=float) * a[..., None]
        self.alpha = self.alpha + a * (1 - self.alpha)

    def erase(self, mask):
        self.alpha = self.alpha * (1 - np.clip(mask, 0.0, 1.0))

    def result(self):
        n = self.size
        k = OVERSAMPLE
        alpha = self.alpha.reshape(n, k, n, k).mean(axis=(1, 3))
        premul = (self.rgb * self.alpha[..., None]).reshape(n, k, n, k, 3).mean(axis=(1, 3))
        rgb = np.where(alpha[..., None] > 0, premul / np.maximum(alpha[..., None], 1e-9), 0)
        out = np.zeros((n, n, 4))
        out[..., :3] = np.clip(np.round(rgb), 0, 255)
        out[..., 3] = np.clip(np.round(alpha * 255), 0, 255)
        return out

    # ---- shapes as coverage masks (1 inside, 0 outside) ----

    def segment(self, x0, y0, x1, y1, width):
        dx, dy = x1 - x0, y1 - y0
        length2 = max(dx * dx + dy * dy, 1e-9)
        t = np.clip(((self.x - x0) * dx + (self.y - y0) * dy) / length2, 0, 1)
        d = np.hypot(self.x - (x0 + t * dx), self.y - (y0 + t * dy))
        return (d <= width / 2).astype(float)

    def polyline(self, points, width):
        m = np.zeros_like(self.x)
        for (x0, y0), (x1, y1) in zip(points, points[1:]):
            m = np.maximum(m, self.segment(x0, y0, x1, y1, width))
        return m

    def disc(self, cx, cy, r):
        return (np.hypot(self.x - cx, self.y - cy) <= r).astype(float)

    def ring(self, cx, cy, r, width):
        return (np.abs(np.hypot(self.x - cx, self.y - cy) - r) <= width / 2).astype(float)

    def arc(self, cx, cy, r, width, start, end):
        """A ring between two angles in degrees (0 right, counter-clockwise, y up)."""
        angle = np.degrees(np.arctan2(cy - self.y, self.x - cx)) % 360
        span = (end - start) % 360
        inside = ((angle - start) % 360) <= span
        return self.ring(cx, cy, r, width) * inside

    def rect(self, left, top, right, bottom):
        return ((self.x >= left) & (self.x <= right) & (self.y >= top) & (self.y <= bottom)).astype(float)

    def frame(self, left, top, right, bottom, width):
        outer = self.rect(left, top, right, bottom)
        inner = self.rect(left + width, top + width, right - width, bottom - width)
        return outer * (1 - inner)

    def polygon(self, points):
        inside = np.zeros(self.x.shape, dtype=bool)
        n = len(points)
        for i in range(n):
            (x0, y0), (x1, y1) = points[i], points[(i + 1) % n]
            crosses = (y0 > self.y) != (y1 > self.y)
            at = x0 + (self.y - y0) * (x1 - x0) / ((y1 - y0) if y1 != y0 else 1e-9)
            inside ^= crosses & (self.x < at)
        return inside.astype(float)


def curve(f, x0, x1, steps=60):
    return [(x0 + (x1 - x0) * i / steps, f(x0 + (x1 - x0) * i / steps)) for i in range(steps + 1)]


# ---- the pictograms: each paints on the canvas with a line colour and an accent ----

def analyzer(c, ink, accent):
    c.paint(c.polyline([(12, 12), (12, 86), (90, 86)], 5), ink)
    for x, h in ((22, 20), (32, 34), (42, 62), (52, 28), (62, 44), (72, 16), (82, 24)):
        c.paint(c.segment(x, 80, x, 80 - h, 5), accent if h == 62 else ink)


def route(c, ink, accent):
    points = [(14, 84), (34, 60), (28, 38), (56, 30), (74, 48), (86, 22)]
    c.paint(c.polyline(points, 4), ink)
    for x, y in points[:-1]:
        c.paint(c.disc(x, y, 6), ink)
    c.paint(c.segment(86, 22, 86, 4, 4), ink)
    c.paint(c.polygon([(86, 4), (100, 9), (86, 14)]), accent)


def runup(c, ink, accent):
    c.paint(c.polyline([(12, 12), (12, 86), (90, 86)], 5), ink)
    c.paint(c.polyline(curve(lambda x: 80 - 60 * ((x - 18) / 70) ** 2, 18, 88), 5), accent)
    c.paint(c.polygon([(80, 12), (94, 18), (84, 28)]), accent)


def recorder(c, ink, accent):
    c.paint(c.frame(8, 20, 92, 80, 4), ink)
    c.paint(c.polyline(curve(lambda x: 50 - 18 * math.sin((x - 16) / 10.0), 16, 72), 4), ink)
    c.paint(c.disc(81, 31, 7), accent)


def balancer(c, ink, accent):
    c.paint(c.ring(50, 50, 34, 6), ink)
    c.paint(c.disc(50, 50, 6), ink)
    c.paint(c.disc(70, 23, 8), accent)
    c.paint(c.arc(50, 50, 44, 4, 200, 300), ink)
    c.paint(c.polygon([(64, 86), (76, 94), (74, 80)]), ink)


def advbalancer(c, ink, accent):
    c.paint(c.segment(6, 50, 94, 50, 5), ink)
    for x in (30, 70):
        c.paint(c.rect(x - 5, 16, x + 5, 84), ink)
    c.paint(c.disc(30, 16, 7), accent)
    c.paint(c.disc(70, 84, 7), accent)


def korim(c, ink, accent):
    c.paint(c.ring(42, 42, 26, 6), ink)
    c.paint(c.segment(61, 61, 88, 88, 10), ink)
    c.paint(c.polyline(curve(lambda x: 42 - 12 * math.sin((x - 22) / 4.5), 22, 62), 4), accent)


def stethoscope(c, ink, accent):
    c.paint(c.segment(22, 8, 22, 34, 5), ink)
    c.paint(c.segment(50, 8, 50, 34, 5), ink)
    c.paint(c.arc(36, 34, 14, 5, 180, 360), ink)
    c.paint(c.polyline([(36, 48), (36, 70), (42, 82), (52, 87), (62, 84)], 5), ink)
    c.paint(c.disc(74, 76, 13), ink)
    c.paint(c.disc(74, 76, 6), accent)


def lubri(c, ink, accent):
    drop = [(50, 8)] + [(50 + 28 * math.cos(math.radians(a)), 62 + 28 * math.sin(math.radians(a))) for a in range(-30, 211, 6)]
    c.paint(c.polygon(drop), ink)
    c.erase(c.polygon([(50 + 18 * math.cos(math.radians(a)), 62 + 18 * math.sin(math.radians(a))) for a in range(0, 361, 10)]))
    c.paint(c.disc(50, 62, 10), accent)


def octave(c, ink, accent):
    c.paint(c.segment(8, 88, 92, 88, 4), ink)
    left = 10
    for width, height in ((8, 30), (11, 48), (15, 66), (20, 44), (25, 56)):
        c.paint(c.rect(left, 86 - height, left + width - 3, 86), accent if height == 66 else ink)
        left += width


def bumptest(c, ink, accent):
    c.paint(c.segment(10, 36, 40, 12, 6), ink)
    c.paint(c.polygon([(30, 4), (48, 26), (40, 32), (22, 10)]), accent)
    c.paint(c.polyline(curve(lambda x: 66 - 24 * math.exp(-(x - 12) / 28.0) * math.sin((x - 12) / 5.0), 12, 92, 120), 4), ink)


def zev(c, ink, accent):
    c.paint(c.polyline([(8, 78), (92, 78)], 3), ink)
    for x in (16, 84):
        c.paint(c.segment(x, 78, x, 90, 5), ink)
    c.paint(c.polyline(curve(lambda x: 52 - 22 * math.sin(math.pi * (x - 12) / 76), 12, 88), 5), accent)
    for x in (30, 50, 70):
        c.paint(c.segment(x, 76, x, 56 - 16 * math.sin(math.pi * (x - 12) / 76) + 6, 2.5), ink)


def ultrasound(c, ink, accent):
    c.paint(c.disc(18, 50, 9), accent)
    for r in (22, 38, 54, 70):
        c.paint(c.arc(18, 50, r, 5, -40, 40), ink)


def thermo(c, ink, accent):
    c.paint(c.frame(40, 6, 60, 70, 4), ink)
    c.paint(c.ring(50, 78, 14, 4), ink)
    c.paint(c.disc(50, 78, 9), accent)
    c.paint(c.rect(46, 30, 54, 74), accent)
    for y in (18, 30, 42, 54):
        c.paint(c.segment(64, y, 74, y, 3), ink)


def camera(c, ink, accent):
    c.paint(c.frame(8, 28, 92, 84, 5), ink)
    c.paint(c.rect(32, 18, 58, 30), ink)
    c.paint(c.ring(50, 56, 17, 5), ink)
    c.paint(c.disc(50, 56, 7), accent)
    c.paint(c.disc(80, 38, 3.5), accent)


def galery(c, ink, accent):
    c.paint(c.frame(8, 16, 92, 84, 5), ink)
    c.paint(c.polygon([(14, 78), (38, 44), (54, 64), (66, 52), (86, 78)]), ink)
    c.paint(c.disc(70, 32, 7), accent)


def mcsa(c, ink, accent):
    c.paint(c.frame(10, 26, 66, 74, 5), ink)
    c.paint(c.segment(66, 50, 92, 50, 7), ink)
    for x in (24, 38, 52):
        c.paint(c.segment(x, 26, x, 74, 3), ink)
    c.paint(c.polyline(curve(lambda x: 12 - 7 * math.sin((x - 10) / 6.0), 10, 70), 3.5), accent)
    c.paint(c.polyline(curve(lambda x: 88 - 7 * math.sin((x - 10) / 6.0), 10, 70), 3.5), accent)


def wavanimation(c, ink, accent):
    c.paint(c.polyline(curve(lambda x: 40 - 20 * math.sin((x - 8) / 9.0), 8, 92), 5), ink)
    c.paint(c.polygon([(38, 62), (66, 78), (38, 94)]), accent)


PICTOGRAMS = {
    "analyzer": analyzer, "route": route, "runup": runup, "recorder": recorder, "balancer": balancer,
    "advbalancer": advbalancer, "korim": korim, "stethoscope": stethoscope, "lubri": lubri, "octave": octave,
    "bumptest": bumptest, "zev": zev, "ultrasound": ultrasound, "thermo": thermo, "camera": camera,
    "galery": galery, "mcsa": mcsa, "wavanimation": wavanimation,
}


def main():
    for folder, size in (("icons", 61), ("icons2", 100)):
        out = os.path.join(OUT, folder)
        os.makedirs(out, exist_ok=True)
        for name, draw in PICTOGRAMS.items():
            for suffix, ink in (("", NORMAL), ("Sel", SELECTED)):
                c = Canvas(size)
                draw(c, ink, ACCENT)
                write_png(os.path.join(out, name + suffix + ".png"), c.result())


if __name__ == "__main__":
    main()
