#!/usr/bin/python3
"""Writes the balancer's two weight pictures of the shipped skin as enhanced
metafiles in Bmp/balancer/: "mass.emf", the correction weight (a dark red
weight with a bolt hole), and "mass-t.emf", the trial weight (the same shape in
amber with a "T" cut into it). The rotor pictures scale them down to a small
mark at the weight's angle. Run it only to regenerate them; its output is
committed beside it. The metafile records come from make_oiler_pictures."""
import os

from make_oiler_pictures import Picture

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "Bmp", "balancer")

OUTLINE = (30, 30, 30)
CORRECTION = (190, 30, 30)
TRIAL = (240, 170, 20)
HOLE = (245, 245, 245)


def weight(fill, trial):
    p = Picture()
    outline = p.pen(OUTLINE, 8)
    body = p.brush(fill)
    # A curved block as it sits on the rotor's rim: wide at the top.
    p.polygon([(20, 40), (100, 20), (180, 40), (160, 170), (100, 185), (40, 170)])
    p.delete(body)
    hole = p.brush(HOLE)
    if trial:
        # A "T" tells the trial weight from the correction weights.
        p.rectangle(55, 60, 145, 90)
        p.rectangle(85, 90, 115, 155)
    else:
        p.ellipse(75, 80, 125, 130)
    p.delete(hole)
    p.delete(outline)
    return p.bytes()


def main():
    os.makedirs(OUT, exist_ok=True)
    files = {"mass.emf": weight(CORRECTION, False), "mass-t.emf": weight(TRIAL, True)}
    for name, data in files.items():
        with open(os.path.join(OUT, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
