#!/usr/bin/env python3
"""Reference values for the expression machinery and the bearing factors,
computed independently with numpy (and sympy for the derivatives). Run only to
regenerate (Debian python3-numpy and python3-sympy); the output files are
committed beside this script.

expression_values.tsv: formula, x, y, z, value, relative tolerance (0: exact).
  The angle-unit rows apply the snap rule (|v| < 1e-12 becomes +0) at the
  step each function defines; rows whose value snaps are exact.
derivative_values.tsv: formula, x, y, value of d/dx, relative tolerance.
bearing_factors.tsv: nb, bd, pd, fi, rotating race, BPFO, BPFI, BSF, FTF,
  relative tolerance.
"""
import math
from pathlib import Path

import numpy as np
import sympy as sp

HERE = Path(__file__).parent
X, Y, Z = 0.7, 2.5, -1.3
TOL = 1e-13


def snap(v):
    return 0.0 if abs(v) < 1e-12 else v


def step(a):
    return 1.0 if a >= 0 else 0.0


def int_power(x, n):
    # The exponent's binary digits, as repeated squaring.
    if n < 0:
        x = 1.0 / x
    k, r = abs(n), 1.0
    while k:
        if k & 1:
            r *= x
        k >>= 1
        x *= x
    return r


GENERAL = [
    ("x+y", lambda x, y, z: x + y),
    ("x-y", lambda x, y, z: x - y),
    ("x*y", lambda x, y, z: x * y),
    ("x/y", lambda x, y, z: x / y),
    ("y^x", lambda x, y, z: np.power(y, x)),
    ("y>x", lambda x, y, z: np.power(y, x)),
    ("y@x", lambda x, y, z: np.power(x, 1.0 / y)),
    ("-z", lambda x, y, z: -z),
    ("sqrt(y)", lambda x, y, z: np.sqrt(y)),
    ("exp(z)", lambda x, y, z: np.exp(z)),
    ("log(y)", lambda x, y, z: np.log(y)),
    ("ln(x)", lambda x, y, z: np.log(x)),
    ("log10(y)", lambda x, y, z: np.log10(y)),
    ("sin(y)", lambda x, y, z: np.sin(y)),
    ("cos(y)", lambda x, y, z: np.cos(y)),
    ("sec(y)", lambda x, y, z: 1 / np.cos(y)),
    ("csc(y)", lambda x, y, z: 1 / np.sin(y)),
    ("tan(y)", lambda x, y, z: np.tan(y)),
    ("cot(y)", lambda x, y, z: 1 / np.tan(y)),
    ("asin(x)", lambda x, y, z: np.arcsin(x)),
    ("acos(x)", lambda x, y, z: np.arccos(x)),
    ("atan(z)", lambda x, y, z: np.arctan(z)),
    ("sinh(z)", lambda x, y, z: np.sinh(z)),
    ("cosh(z)", lambda x, y, z: np.cosh(z)),
    ("tanh(z)", lambda x, y, z: np.tanh(z)),
    ("erf(x)", lambda x, y, z: math.erf(x)),
    ("erfc(z)", lambda x, y, z: math.erfc(z)),
    ("step(z)", lambda x, y, z: step(z)),
    ("step(x)", lambda x, y, z: step(x)),
    ("delta(z)", lambda x, y, z: 0.0),
    ("delta(x-x)", lambda x, y, z: 1.0),
    ("square(z)", lambda x, y, z: z * z),
    ("cube(z)", lambda x, y, z: z * z * z),
    ("recip(z)", lambda x, y, z: 1 / z),
    ("min(x, z)", lambda x, y, z: min(x, z)),
    ("max(x, z)", lambda x, y, z: max(x, z)),
    ("abs(z)", lambda x, y, z: abs(z)),
    ("cbrt(y)", lambda x, y, z: np.power(y, 1.0 / 3.0)),
    ("z^3", lambda x, y, z: int_power(z, 3)),
    ("z^-2", lambda x, y, z: int_power(z, -2)),
    ("y^17", lambda x, y, z: int_power(y, 17)),
    ("y^2.5", lambda x, y, z: np.power(y, 2.5)),
    ("x^0.5", lambda x, y, z: np.sqrt(x)),
    ("(x*y+sin(z))/(1+square(x))-exp(-y)*cos(x*z)+y@(abs(z)+4)",
     lambda x, y, z: (x * y + np.sin(z)) / (1 + x * x) - np.exp(-y) * np.cos(x * z) + np.power(abs(z) + 4, 1 / y)),
    ("x*y+x*y-z*3+2^3", lambda x, y, z: 2 * x * y - 3 * z + 8),
]

DEG, GRAD = math.pi / 180, math.pi / 200
TO_DEG, TO_GRAD = 180 / math.pi, 200 / math.pi
UNITS = {"r": (None, None, math.pi / 2), "o": (DEG, TO_DEG, 90.0), "g": (GRAD, TO_GRAD, 100.0)}


def angle_value(fn, unit, a):
    kin, kout, right = UNITS[unit]
    arg = a if kin is None else a * kin
    if fn == "sin":
        return snap(np.sin(arg))
    if fn == "cos":
        return snap(np.cos(arg))
    if fn == "tan":
        return snap(np.tan(arg))
    if fn == "cot":
        return 1 / snap(np.tan(arg)) if unit == "g" else snap(1 / np.tan(arg))
    inverse = {"asin": np.arcsin, "acos": np.arccos, "atan": np.arctan}
    if fn in inverse:
        v = snap(inverse[fn](a))
        return v if kout is None else v * kout
    if unit == "r":
        return snap(math.pi / 2 - np.arctan(a))
    return right - snap(np.arctan(a)) * kout


ANGLE_ARGUMENTS = {
    "sin": {"r": [0.5, 3.141592653589793], "o": [30, 180, -180, 360], "g": [50, 200]},
    "cos": {"r": [0.5, 1.5707963267948966], "o": [60, 90, 270], "g": [100, 33]},
    "tan": {"r": [0.5, 0.0], "o": [45, 180], "g": [50, 200]},
    "cot": {"r": [0.5], "o": [45, 90], "g": [50, 100]},
    "asin": {"r": [0.5, 1e-13], "o": [1, 0.5, 1e-13], "g": [1, -0.5]},
    "acos": {"r": [0.5, 1.0], "o": [-1, 1, 0.5], "g": [0.25]},
    "atan": {"r": [2.0, 1e-13], "o": [1, -3], "g": [1]},
    "acot": {"r": [0.0, 1e15, -1], "o": [0, -1, 1e15], "g": [0, -1, 1e15]},
}


def fmt(v):
    return repr(float(v))


def main():
    rows = []
    for text, fn in GENERAL:
        v = float(fn(X, Y, Z))
        rows.append((text, X, Y, Z, v, TOL))
    for fn, units in ANGLE_ARGUMENTS.items():
        for unit, args in units.items():
            for a in args:
                v = float(angle_value(fn, unit, a))
                # Values that the snap rule makes 0 are exact.
                rows.append((f"{fn}_{unit}(x)", a, 0.0, 0.0, v, 0.0 if v == 0.0 else TOL))
    with open(HERE / "expression_values.tsv", "w") as out:
        out.write("# formula\tx\ty\tz\tvalue\trelative tolerance (0: exact)\n")
        for text, x, y, z, v, tol in rows:
            out.write(f"{text}\t{fmt(x)}\t{fmt(y)}\t{fmt(z)}\t{fmt(v)}\t{tol!r}\n")

    x, y = sp.symbols("x y", real=True)
    derivative_rows = [
        ("x*x", x * x), ("x/y", x / y), ("y^x", y ** x), ("x^y", x ** y), ("-x", -x), ("sqrt(x)", sp.sqrt(x)),
        ("exp(x)", sp.exp(x)), ("log(x)", sp.log(x)), ("sin(x)", sp.sin(x)), ("cos(x)", sp.cos(x)),
        ("sec(x)", sp.sec(x)), ("csc(x)", sp.csc(x)), ("tan(x)", sp.tan(x)), ("cot(x)", sp.cot(x)),
        ("asin(x)", sp.asin(x)), ("acos(x)", sp.acos(x)), ("atan(x)", sp.atan(x)), ("sinh(x)", sp.sinh(x)),
        ("cosh(x)", sp.cosh(x)), ("tanh(x)", sp.tanh(x)), ("erf(x)", sp.erf(x)), ("erfc(x)", sp.erfc(x)),
        ("square(x)", x ** 2), ("cube(x)", x ** 3), ("recip(x)", 1 / x), ("abs(x-1)", sp.Abs(x - 1)),
        ("min(x, y)", sp.Min(x, y)), ("max(x, y)", sp.Max(x, y)), ("step(x)", sp.Integer(0) * x),
        ("sin(x*y)/(1+x^2)", sp.sin(x * y) / (1 + x ** 2)), ("exp(-x^2)*cos(3*x)", sp.exp(-x ** 2) * sp.cos(3 * x)),
    ]
    points = [(0.3, 1.7), (0.8, 0.2)]
    with open(HERE / "derivative_values.tsv", "w") as out:
        out.write("# formula\tx\ty\td/dx\trelative tolerance\n")
        for text, expr in derivative_rows:
            d = sp.diff(expr, x)
            for px, py in points:
                v = float(d.subs({x: px, y: py}).evalf(30))
                out.write(f"{text}\t{fmt(px)}\t{fmt(py)}\t{fmt(v)}\t{1e-12!r}\n")

    geometries = [
        (9, 7.938, 38.5, 0, 0), (9, 7.938, 38.5, 0, 1), (8, 7.938, 33.5, 0, 0), (14, 11.0, 70.0, 15, 1),
        (15, 12.7, 70.0, 40, 0), (13, 9.525, 46.0, 90, 0), (20, 5.0, 100.0, 7.5, 1),
    ]
    with open(HERE / "bearing_factors.tsv", "w") as out:
        out.write("# nb\tbd\tpd\tfi\trotating race\tBPFO\tBPFI\tBSF\tFTF\trelative tolerance\n")
        for nb, bd, pd, fi, race in geometries:
            r = np.cos(np.deg2rad(fi)) * (bd / pd)
            bpfo = (1 - r) * nb / 2
            bpfi = (1 + r) * nb / 2
            bsf = (1 - r * r) * pd / (2 * bd)
            ftf = (1 + r) / 2 if race == 1 else (1 - r) / 2
            vals = "\t".join(fmt(v) for v in (bpfo, bpfi, bsf, ftf))
            out.write(f"{nb}\t{fmt(bd)}\t{fmt(pd)}\t{fmt(fi)}\t{race}\t{vals}\t{1e-14!r}\n")


if __name__ == "__main__":
    main()
