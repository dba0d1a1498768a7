#!/usr/bin/python3
"""Writes the soft-key pictures of the shipped skin as 24-bit BMP files in
Bmp/keys/. A key's caption is laid out inside the key less a strip on the
side that faces the screen (inset 11 + margin 6 pixels; the bottom row keeps
its caption at the bottom), so every symbol is drawn into that strip or, on
the bottom row, above the caption, and never under the text. Side-key
pictures face the right column; the program mirrors them for the left one,
except "stop", which faces the left column. The navigation keys of the large
display's right column (Escape, the arrows, Enter, Backspace, Tab, Home) carry
no caption: their pictures are a key face with the key's symbol in the middle,
each no larger than its key there. Run it only to regenerate them; its output
is committed beside it."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "Bmp", "keys")

FACE = (44, 86, 160)
SELECTED = (200, 120, 30)
LIGHT = (120, 160, 220)
DARK = (12, 30, 70)
WHITE = (255, 255, 255)
RED = (220, 40, 40)

SIDE = 86          # side keys are SIDE x SIDE
# The large display's bottom keys are 59 pixels high: a picture that fits
# them is stretched to the small displays' 64.
BOTTOM_HEIGHT = 58
EDGE = 3
STRIP = 11 + 6     # the caption keeps this far from the screen-facing side


def write_bmp(path, pixels):
    h = len(pixels)
    w = len(pixels[0])
    stride = (w * 3 + 3) & ~3
    body = bytearray()
    for row in reversed(pixels):
        line = bytearray()
        for r, g, b in row:
            line += bytes((b, g, r))
        line += b"\0" * (stride - len(line))
        body += line
    header = struct.pack("<2sIHHI", b"BM", 54 + len(body), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(body), 3780, 3780, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + body)


def key(w, h, face=FACE):
    """A raised key: light top and left edges, dark bottom and right edges."""
    px = [[face] * w for _ in range(h)]
    for y in range(h):
        for x in range(w):
            if y < EDGE or x < EDGE:
                px[y][x] = LIGHT
            if y >= h - EDGE or x >= w - EDGE:
                px[y][x] = DARK
    return px


def fill(px, inside, colour):
    for y in range(len(px)):
        for x in range(len(px[0])):
            if inside(x + 0.5, y + 0.5):
                px[y][x] = colour


def triangle(a, b, c):
    def side(p, q, x, y):
        return (q[0] - p[0]) * (y - p[1]) - (q[1] - p[1]) * (x - p[0])

    def inside(x, y):
        d1, d2, d3 = side(a, b, x, y), side(b, c, x, y), side(c, a, x, y)
        return (d1 >= 0 and d2 >= 0 and d3 >= 0) or (d1 <= 0 and d2 <= 0 and d3 <= 0)

    return inside


def rect(left, top, right, bottom):
    return lambda x, y: left <= x < right and top <= y < bottom


# The strip of a right-column key: x from EDGE + 1 to STRIP - 1.
S0, S1 = EDGE + 1, STRIP - 1
MID = SIDE / 2


def right_key(draw):
    px = key(SIDE, SIDE)
    draw(px)
    return px


def start(px):
    fill(px, triangle((S0, MID - 11), (S1, MID), (S0, MID + 11)), WHITE)


def arrow_right(px):
    fill(px, rect(S0, MID - 2, S0 + 5, MID + 2), WHITE)
    fill(px, triangle((S0 + 4, MID - 8), (S1, MID), (S0 + 4, MID + 8)), WHITE)


def arrow_left(px):
    fill(px, rect(S1 - 5, MID - 2, S1, MID + 2), WHITE)
    fill(px, triangle((S1 - 4, MID - 8), (S0, MID), (S1 - 4, MID + 8)), WHITE)


def arrow_up(px):
    fill(px, triangle((S0, MID + 6), ((S0 + S1) / 2, MID - 6), (S1, MID + 6)), WHITE)


def arrow_down(px):
    fill(px, triangle((S0, MID - 6), ((S0 + S1) / 2, MID + 6), (S1, MID - 6)), WHITE)


def stop():
    # Faces the left column: the strip is on the right.
    px = key(SIDE, SIDE)
    right = SIDE - EDGE - 1
    fill(px, rect(right - 11, MID - 5.5, right, MID + 5.5), RED)
    return px


def power_off():
    # The bottom row's caption sits at the bottom: the symbol goes above it.
    px = key(SIDE, BOTTOM_HEIGHT)
    cx, cy, r = SIDE / 2, 13.5, 8.0

    def ring(x, y):
        d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
        return r - 2 <= d <= r and not (abs(x - cx) < 3.5 and y < cy)

    fill(px, ring, WHITE)
    fill(px, rect(cx - 1, cy - r - 2, cx + 1, cy + 1), WHITE)
    return px


def segment(x0, y0, x1, y1, width):
    def inside(x, y):
        dx, dy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((x - x0) * dx + (y - y0) * dy) / float(dx * dx + dy * dy)))
        return ((x - x0 - t * dx) ** 2 + (y - y0 - t * dy) ** 2) ** 0.5 <= width / 2.0

    return inside


def any_of(*shapes):
    return lambda x, y: any(shape(x, y) for shape in shapes)


def nav_key(w, h, symbol):
    """A key face of w x h with a symbol drawn around its centre (cx, cy)."""
    px = key(w, h)
    fill(px, symbol(w / 2.0, h / 2.0), WHITE)
    return px


def escape_symbol(cx, cy):
    return any_of(segment(cx - 12, cy - 12, cx + 12, cy + 12, 5), segment(cx - 12, cy + 12, cx + 12, cy - 12, 5))


def return_symbol(cx, cy):
    return any_of(segment(cx + 14, cy - 14, cx + 14, cy + 4, 5), segment(cx + 14, cy + 4, cx - 6, cy + 4, 5),
                  triangle((cx - 16, cy + 4), (cx - 4, cy - 6), (cx - 4, cy + 14)))


def backspace_symbol(cx, cy):
    outline = any_of(segment(cx - 18, cy, cx - 8, cy - 12, 3), segment(cx - 18, cy, cx - 8, cy + 12, 3),
                     segment(cx - 8, cy - 12, cx + 18, cy - 12, 3), segment(cx - 8, cy + 12, cx + 18, cy + 12, 3),
                     segment(cx + 18, cy - 12, cx + 18, cy + 12, 3))
    cross = any_of(segment(cx - 2, cy - 6, cx + 10, cy + 6, 3), segment(cx - 2, cy + 6, cx + 10, cy - 6, 3))
    return any_of(outline, cross)


def tab_symbol(cx, cy):
    return any_of(segment(cx - 16, cy, cx + 6, cy, 5), triangle((cx + 2, cy - 10), (cx + 14, cy), (cx + 2, cy + 10)),
                  segment(cx + 16, cy - 12, cx + 16, cy + 12, 4))


def home_symbol(cx, cy):
    return any_of(triangle((cx - 18, cy - 2), (cx, cy - 18), (cx + 18, cy - 2)),
                  rect(cx - 12, cy - 3, cx + 12, cy + 16))


def up_symbol(cx, cy):
    return triangle((cx - 14, cy + 8), (cx, cy - 10), (cx + 14, cy + 8))


def down_symbol(cx, cy):
    return triangle((cx - 14, cy - 8), (cx, cy + 10), (cx + 14, cy - 8))


def left_symbol(cx, cy):
    return triangle((cx + 8, cy - 14), (cx - 10, cy), (cx + 8, cy + 14))


def right_symbol(cx, cy):
    return triangle((cx - 8, cy - 14), (cx + 10, cy), (cx - 8, cy + 14))


NAV_SIDE = 86
CROSS_WIDE, CROSS_NARROW, CROSS_HIGH = 86, 42, 68


def main():
    os.makedirs(OUT, exist_ok=True)
    pictures = {
        "empty-l": key(SIDE, SIDE),
        "empty-r": key(SIDE, SIDE),
        "empty-b": key(SIDE, BOTTOM_HEIGHT),
        "empty-sel-l": key(SIDE, SIDE, SELECTED),
        "start": right_key(start),
        "right": right_key(arrow_right),
        "left": right_key(arrow_left),
        "up": right_key(arrow_up),
        "down": right_key(arrow_down),
        "stop": stop(),
        "poweroff": power_off(),
        "butEscape": nav_key(NAV_SIDE, NAV_SIDE, escape_symbol),
        "butReturn": nav_key(NAV_SIDE, NAV_SIDE, return_symbol),
        "butBackspace": nav_key(NAV_SIDE, NAV_SIDE, backspace_symbol),
        "butTab": nav_key(NAV_SIDE, NAV_SIDE, tab_symbol),
        "butHome": nav_key(NAV_SIDE, NAV_SIDE, home_symbol),
        "butUp": nav_key(CROSS_WIDE, CROSS_HIGH, up_symbol),
        "butDown": nav_key(CROSS_WIDE, CROSS_HIGH, down_symbol),
        "butLeft": nav_key(CROSS_NARROW, CROSS_HIGH, left_symbol),
        "butRight": nav_key(CROSS_NARROW, CROSS_HIGH, right_symbol),
    }
    for name, px in pictures.items():
        write_bmp(os.path.join(OUT, name + ".bmp"), px)


if __name__ == "__main__":
    main()
