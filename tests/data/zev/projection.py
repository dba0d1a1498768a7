"""Reference projections of the model view: a small fixture model seen from
several cameras, written to projection.txt beside this file in the format of
tests/data/reference_data.py. Run with Debian's python3 (numpy).

Conventions: points are row vectors (x, y, z, 1) multiplied on the left; the
view is translate(-centroid), scale, rotate about z, rotate about x, then
translate to the view centre plus the shift. Arrows are 30 pixels along the
direction times the upper-left 3x3 block, divided by its full length."""
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))
import reference_data  # noqa: E402

VERTICES = np.array([
    [0.0, 0.0, 0.0],
    [1.0, 0.0, 0.0],
    [1.0, 2.0, 0.0],
    [0.0, 2.0, 1.5],
    [0.5, 1.0, 3.0],
])
# vertex index, azimuth, elevation (radians)
DIRS = [(0, 0.0, 0.0), (0, np.pi / 2, 0.0), (1, 0.0, np.pi / 2), (3, 0.7, 0.3), (3, -2.0, -0.4)]
VALUES = [0.2, -0.1, 0.05, 0.3, 0.1]
DEFLECTION = 1.7
# azimuth, elevation, scale, shift x, shift y, view width, view height
CAMERAS = np.array([
    [2.0, 2.1, 1.0, 0.0, 0.0, 320, 240],
    [0.0, np.pi / 2, 50.0, 10.0, -20.0, 200, 200],
    [-1.3, 0.4, 80.0, -35.5, 12.25, 640, 480],
    [3.7, -2.2, 12.5, 0.0, 7.0, 101, 57],
])


def rot_x(a):
    c, s = np.cos(a), np.sin(a)
    return np.array([[1, 0, 0, 0], [0, c, s, 0], [0, -s, c, 0], [0, 0, 0, 1]])


def rot_z(a):
    c, s = np.cos(a), np.sin(a)
    return np.array([[c, -s, 0, 0], [s, c, 0, 0], [0, 0, 1, 0], [0, 0, 0, 1]])


def scaling(k):
    return np.diag([k, k, k, 1.0])


def translation(x, y, z):
    m = np.eye(4)
    m[3, :3] = [x, y, z]
    return m


def view(cam, centroid):
    az, el, sc, sx, sy, w, h = cam
    return (translation(*(-centroid)) @ scaling(sc) @ rot_z(az) @ rot_x(el)
            @ translation(w * 0.5 + sx, h * 0.5 + sy, 0.0))


def project(m, p):
    q = np.append(p, 1.0) @ m
    return q[:2] / q[3]


def unit(az, el):
    return np.array([np.cos(el) * np.cos(az), np.cos(el) * np.sin(az), np.sin(el)])


def main():
    centroid = VERTICES.mean(axis=0)
    radius = np.max(np.linalg.norm(VERTICES - centroid, axis=1))
    displaced = VERTICES.copy()
    for (v, az, el), value in zip(DIRS, VALUES):
        displaced[v] += DEFLECTION * value * unit(az, el)
    out = reference_data.Writer(os.path.join(HERE, "projection.txt"), __doc__)
    out.array("radius", [radius])
    out.array("cameras", CAMERAS)
    for i, cam in enumerate(CAMERAS):
        m = view(cam, centroid)
        out.array(f"points_{i}", [project(m, p) for p in VERTICES])
        out.array(f"displaced_{i}", [project(m, p) for p in displaced])
        tips = []
        for v, az, el in DIRS:
            base = project(m, VERTICES[v])
            u = unit(az, el) @ m[:3, :3]
            tips.append(base + 30.0 * u[:2] / np.linalg.norm(u))
        out.array(f"tips_{i}", tips)
    out.close()


if __name__ == "__main__":
    main()
