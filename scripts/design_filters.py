#!/usr/bin/python3
"""Designs the fixed filters of the signal processing and writes them out:

  processing/filters/FirTables.cpp   the low-pass FIR tables of the rate changes
  data/coefficients/*.txt            the IIR coefficient files (installation data)

Run only to regenerate them (Debian: python3-scipy), from anywhere:

    /usr/bin/python3 scripts/design_filters.py

The output is committed; the build does not run this script.

FIR tables (linear phase, symmetric, DC gain 0.9993), designed by linear
programming on a dense grid: the largest stop-band attenuation for the given
pass-band flatness, with the -3 dB point (relative to the DC gain) placed
exactly:
  factor 2, 87 taps:  within 0.012 dB of the DC gain up to 0.195 fs,
                      -3 dB at 0.213 fs, >= 97 dB down from 0.25 fs;
  factor 3, 130 taps: within 0.012 dB up to 0.130 fs, -3 dB at 0.142 fs,
                      >= 97 dB down from fs/6.

Coefficient files: records of nine lines (key; five biquad sections b0 b1 b2
a0 a1 a2; an unused line; input gain; output gain), keyed by the cut-off
normalised to a sampling frequency of 65536 Hz (key = 65536 fc / fs), on a
1/12-octave ladder of keys 2^(k/12), in ascending order. Numbers are written
positionally (never with an exponent) with the digits that give back the
exact double. Lines that start with a blank are comments to the reader.
  hp.txt    10-pole Butterworth high-pass (five sections), keys 2^-5 ... 2^13
  lp.txt    10-pole Butterworth low-pass, keys 2^0 ... 2^(176/12) and one
            more at 25600: a band's upper limit of fs/2.56 gets its own
            corner, and the highest corner a low-pass stage takes, fs/2.5
            (key 26214), the last rung, not a corner below them
  hpiso.txt, lpiso.txt
            4-pole Butterworth (two sections, then three unit sections
            1 0 0 1 0 0), same keys as hp.txt and lp.txt
  ihp.txt, ihpiso.txt
            9-pole (ISO: 4-pole) Butterworth high-pass with one of its zeros
            at DC traded for an integrator
            g T (1 + c1 z^-1 + c2 z^-2) / ((1 - z^-1) (1 + d1 z^-1)),
            T = 1/65536 s: within 0.05 % of the ideal 1/(2 pi f) from 3 fc
            up to fs/2.56
  iihp.txt  9-pole high-pass with two zeros at DC traded for a double
            integrator g T^2 (1 + c1 z^-1 + c2 z^-2) / ((1 - z^-1)^2 (1 + d1 z^-1)):
            within 0.05 % of 1/(2 pi f)^2 from 3 fc up to fs/2.56
The integrator constants g, c1, c2, d1 are fitted below (minimax relative
magnitude error from 0 to fs/2.56). A first-order integrator leaves about
1.4 % at best over that band, too much for readings in velocity and
displacement; the second zero and the pole need a section of their own, so
ihp and iihp give up one high-pass pole (the odd Butterworth's first-order
section carries them) and ihpiso takes a third section. Every output gain is
computed with exact rational arithmetic from the coefficients as written, so
that the stored cascade has gain 1 at DC (low-pass) or at fs/2 (high-pass,
before the integrator).
"""
import os
from fractions import Fraction

import numpy as np
import scipy.optimize
import scipy.signal

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FS = 65536.0
DC_GAIN = 0.9993


def num(x):
    return np.format_float_positional(float(x), unique=True, trim="-")


# ---- FIR tables ----------------------------------------------------------------


def design_fir(ntaps, fpass, f3db, fstop, ripple_db=0.0115, grid=6000):
    """Linear-phase low-pass by linear programming: minimise the stop-band
    peak t with the pass band within ripple_db of the DC gain and the response
    at f3db exactly 1/sqrt(2) of it."""
    odd = ntaps % 2 == 1
    m = ntaps // 2 + (1 if odd else 0)

    def basis(f):
        f = np.atleast_1d(f)[:, None]
        k = np.arange(m)[None, :]
        if odd:
            b = 2.0 * np.cos(2 * np.pi * f * k)
            b[:, 0] = 1.0
        else:
            b = 2.0 * np.cos(2 * np.pi * f * (k + 0.5))
        return b

    bp = basis(np.linspace(0.0, fpass, grid // 2))
    bs = basis(np.linspace(fstop, 0.5, grid))
    b0 = basis(0.0)[0]
    b3 = basis(f3db)[0]
    kr = 10 ** (ripple_db / 20)
    a_ub = np.vstack([
        np.hstack([bs, -np.ones((len(bs), 1))]),
        np.hstack([-bs, -np.ones((len(bs), 1))]),
        np.hstack([bp - kr * b0, np.zeros((len(bp), 1))]),
        np.hstack([b0 / kr - bp, np.zeros((len(bp), 1))]),
    ])
    a_eq = np.vstack([np.r_[b0, 0.0], np.r_[b3 - b0 / np.sqrt(2), 0.0]])
    c = np.zeros(m + 1)
    c[-1] = 1.0
    res = scipy.optimize.linprog(c, A_ub=a_ub, b_ub=np.zeros(len(a_ub)), A_eq=a_eq, b_eq=[1.0, 0.0],
                                 bounds=[(None, None)] * (m + 1), method="highs")
    assert res.success, res.message
    a = res.x[:m]
    h = np.r_[a[:0:-1], a[0], a[1:]] if odd else np.r_[a[::-1], a]
    return h / h.sum() * DC_GAIN


def check_fir(h, fpass, f3db, fstop):
    w, resp = scipy.signal.freqz(h, worN=1 << 18, fs=1.0)
    db = 20 * np.log10(np.maximum(np.abs(resp), 1e-300))
    ref = 20 * np.log10(abs(resp[0]))
    ripple = np.max(np.abs(db[w <= fpass] - ref))
    f3 = w[np.argmax(db < ref - 10 * np.log10(2))]
    stop = ref - np.max(db[w >= fstop])
    assert abs(sum(h) - DC_GAIN) < 1e-12 and ripple <= 0.012 and abs(f3 - f3db) <= 0.002 and stop >= 97, \
        (ripple, f3, stop)
    return ripple, f3, stop


def write_fir_tables():
    tables = [
        ("kLowPassFactor2Taps", 87, 0.195, 0.213, 0.25),
        ("kLowPassFactor3Taps", 130, 0.130, 0.142, 1.0 / 6.0),
    ]
    out = [
        "// Generated by scripts/design_filters.py; edit the script, not this file.",
        '#include "processing/filters/FirTables.h"',
        "",
        "namespace SignalAnalysis {",
    ]
    for name, ntaps, fpass, f3db, fstop in tables:
        h = design_fir(ntaps, fpass, f3db, fstop)
        ripple, f3, stop = check_fir(h, fpass, f3db, fstop)
        out.append("")
        out.append(f"// {ntaps} taps: DC gain {DC_GAIN}, pass band within {ripple:.4f} dB up to {fpass} fs, "
                   f"-3 dB at {f3:.4f} fs,")
        out.append(f"// {stop:.1f} dB down from {fstop:.4f} fs.")
        out.append(f"const double {name}[{ntaps}] = {{")
        for i in range(0, ntaps, 3):
            out.append("    " + " ".join(f"{v!r}," for v in h[i:i + 3]))
        out.append("};")
    out += ["", "} // namespace SignalAnalysis", ""]
    path = os.path.join(ROOT, "processing", "filters", "FirTables.cpp")
    with open(path, "w", encoding="ascii") as f:
        f.write("\n".join(out))


# ---- integrators ---------------------------------------------------------------


def fit_integrators():
    """(g, c1, c2, d1) of the single and of the double integrator."""
    w = np.linspace(1e-4, 2 * np.pi / 2.56, 3000)
    zi = np.exp(-1j * w)

    def errors(p, order):
        g, c1, c2, d1 = p
        h = g * (1 + c1 * zi + c2 * zi * zi) / ((1 + d1 * zi) * (1 - zi) ** order)
        return np.abs(h) * w**order - 1

    def fit(order, start):
        x = np.array(start)
        # p-norms first (smooth), then the maximum itself
        for power in (8, 32, 128):
            x = scipy.optimize.minimize(lambda p: np.sum(errors(p, order) ** power) ** (1 / power), x,
                                        method="BFGS").x
        x = scipy.optimize.minimize(lambda p: np.max(np.abs(errors(p, order))), x, method="Nelder-Mead",
                                    options={"xatol": 1e-13, "fatol": 1e-15, "maxiter": 100000,
                                             "maxfev": 100000}).x
        worst = np.max(np.abs(errors(x, order)))
        assert worst < 0.0005 and abs(x[3]) < 0.9, (order, worst, x)
        return tuple(float(v) for v in x)

    return fit(1, [0.87, 0.49, 0.03, 0.32]), fit(2, [0.754, 0.747, 0.114, 0.403])


# ---- IIR coefficient files -----------------------------------------------------


def exact_gain(sections, z):
    """|H(z)| of the sections as written, for z = 1 or z = -1, exactly."""
    total = Fraction(1)
    for b0, b1, b2, a0, a1, a2 in sections:
        num_ = Fraction(b0) + Fraction(b1) * z + Fraction(b2)
        den = Fraction(a0) + Fraction(a1) * z + Fraction(a2)
        total *= num_ / den
    return abs(total)


def butter_sections(order, key, btype):
    """Butterworth sections with monic numerators (b0 = 1) and a0 = 1; an odd
    order ends in a first-order section 1 -1 0 1 a1 0 (high-pass) or
    1 1 0 1 a1 0 (low-pass)."""
    sos = scipy.signal.butter(order, key, btype=btype, fs=FS, output="sos")
    sign = -1.0 if btype == "highpass" else 1.0
    pairs = [[1.0, 2 * sign, 1.0, 1.0, float(s[4]), float(s[5])] for s in sos if s[5] != 0]
    single = [[1.0, sign, 0.0, 1.0, float(s[4]), 0.0] for s in sos if s[5] == 0]
    return pairs + single


UNIT = [1.0, 0.0, 0.0, 1.0, 0.0, 0.0]


def record(key, sections, output_gain):
    lines = [num(key)]
    lines += [" ".join(num(v) for v in s) for s in sections]
    lines += ["0", "1", num(output_gain)]
    return lines


def integrating_sections(key, poles, integrations, constants):
    """The high-pass of `poles` with `integrations` zeros at DC traded for
    the integrator, whose two zeros and pole sit in a first-order section:
    the odd Butterworth's own, or one more after an even one."""
    g, c1, c2, d1 = constants
    sections = butter_sections(poles, key, "highpass")
    gain = 1.0 / float(exact_gain(sections, -1)) * g / FS**integrations
    if poles % 2 == 1:
        last = sections.pop()
        traded = integrations - 1
        pole = [1.0, last[4] + d1, last[4] * d1]
    else:
        traded = integrations
        pole = [1.0, d1, 0.0]
    for section in reversed(sections[-traded:] if traded else []):
        section[0:3] = [1.0, -1.0, 0.0]
    sections.append([1.0, c1, c2] + pole)
    return sections, gain


def write_coefficients():
    single, double = fit_integrators()
    hp_keys = [2 ** (k / 12) for k in range(-60, 157)]
    # and a rung of its own at fs/2.56, every band's upper limit at its rate
    lp_keys = sorted([2 ** (k / 12) for k in range(0, 177)] + [65536 / 2.56])
    kinds = {
        "hp": ("highpass", 10, None, hp_keys),
        "hpiso": ("highpass", 4, None, hp_keys),
        "ihp": ("highpass", 9, "single", hp_keys),
        "ihpiso": ("highpass", 4, "single", hp_keys),
        "iihp": ("highpass", 9, "double", hp_keys),
        "lp": ("lowpass", 10, None, lp_keys),
        "lpiso": ("lowpass", 4, None, lp_keys),
    }
    folder = os.path.join(ROOT, "data", "coefficients")
    os.makedirs(folder, exist_ok=True)
    for name, (btype, order, integrator, keys) in kinds.items():
        head = [
            f" {name}.txt: generated by scripts/design_filters.py; lines starting with a blank are comments.",
            f" {order}-pole Butterworth {btype}, cut-off key = 65536 fc / fs; records of nine lines:",
            " key, five sections b0 b1 b2 a0 a1 a2, unused, input gain, output gain.",
        ]
        if integrator == "single":
            g, c1, c2, d1 = single
            head.append(f" One zero at DC traded for the integrator g T (1 + c1 z^-1 + c2 z^-2) / "
                        f"((1 - z^-1) (1 + d1 z^-1)), g = {num(g)}, c1 = {num(c1)}, c2 = {num(c2)}, "
                        f"d1 = {num(d1)}, T = 1/65536 s.")
        if integrator == "double":
            g, c1, c2, d1 = double
            head.append(f" Two zeros at DC traded for g T^2 (1 + c1 z^-1 + c2 z^-2) / "
                        f"((1 - z^-1)^2 (1 + d1 z^-1)), g = {num(g)}, c1 = {num(c1)}, c2 = {num(c2)}, "
                        f"d1 = {num(d1)}, T = 1/65536 s.")
        lines = head[:]
        for key in keys:
            if integrator:
                sections, gain = integrating_sections(key, order, 1 if integrator == "single" else 2,
                                                      single if integrator == "single" else double)
            else:
                sections = butter_sections(order, key, btype)
                ref = 1 if btype == "lowpass" else -1
                gain = 1.0 / float(exact_gain(sections, ref))
            sections += [UNIT[:] for _ in range(5 - len(sections))]
            lines += record(key, sections, gain)
        with open(os.path.join(folder, name + ".txt"), "w", encoding="ascii") as f:
            f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    write_fir_tables()
    write_coefficients()
