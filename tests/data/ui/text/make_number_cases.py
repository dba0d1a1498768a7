#!/usr/bin/python3
"""Writes number_cases.txt: the display number formatter's cases, computed
independently with Python's own "%.*f". Run only to regenerate the file.

Lines:
  N <value as hex float> <digits> <flags T/F: trim, eng. small, extra small, plus> <text>
  S <value as hex float> <n> <text>          (significant-digit rounding)
The text runs to the end of the line.
"""
import math
import random
import struct

FLT_MAX = struct.unpack('<f', b'\xff\xff\x7f\x7f')[0]
DBL_MAX = 1.7976931348623157e308


def printf_fixed(x, p, plus=False):
    # printf takes a negative precision as an omitted one: six decimals
    if p < 0:
        p = 6
    return ('%+.*f' if plus else '%.*f') % (p, x)


def trim(t):
    if '.' in t:
        t = t.rstrip('0')
        if t.endswith('.'):
            t = t[:-1]
    return t


def trunc_mod(a, b):
    return int(math.fmod(a, b))


def pow10(e):
    return 10.0 ** e


def format_number(x, digits, trim_zeros, eng_small, extra_small, plus):
    if x == 0:
        return printf_fixed(x, 0 if trim_zeros else digits - 1, plus)
    a = abs(x)
    if math.isnan(x) or a >= DBL_MAX or a == FLT_MAX:
        return '-'
    e = math.floor(math.log10(a))
    E = 0
    if 0 <= e <= 6:
        p = digits - 1 - e
    elif e == -1:
        p = digits
    elif e == -2:
        p = digits + 1 if extra_small else digits
    elif e == -3:
        p = digits + 2 if extra_small else digits
    elif e < -3 and not eng_small:
        p = digits
    else:
        r = trunc_mod(e, 3)
        if r == 0:
            E, p = e, digits - 1
        elif r in (1, -2):
            E, p = e - 1, digits - 2
        else:
            E, p = e - 2, digits - 3
    p = max(p, 0)
    if E == 0:
        t = printf_fixed(x, p, plus)
        return trim(t) if trim_zeros and p > 0 else t
    t = printf_fixed(x / pow10(E), p, plus)
    if trim_zeros and p > 0:
        t = trim(t)
    return '%se%+03d' % (t, E)


def format_significant(x, n):
    if x == 0:
        return '0'
    if math.isnan(x) or math.isinf(x):
        return '-'
    k = math.ceil(math.log10(abs(x)))
    f = pow10(n - k)
    s = x * f
    r = math.floor(abs(s) + 0.5) * (1 if s >= 0 else -1)  # halves away from zero
    return trim('%f' % (r / f))


def values():
    rnd = random.Random(20261217)
    out = [0.0, FLT_MAX, -FLT_MAX, DBL_MAX, -DBL_MAX, math.inf, -math.inf, math.nan,
           9.9996, 999.96, 1e7, 9999999.0, 999960000.0, 0.000012, 120.0, 0.5, 0.125,
           2.5, -2.5, 0.001, 0.0009995, 1e-9, 0.1, 0.01]
    for decade in range(-12, 16):
        for _ in range(1):
            m = rnd.uniform(1.0, 10.0)
            out.append(m * 10.0 ** decade * rnd.choice((1, -1)))
    # halfway cases decided by the stored value
    out += [0.0625, 1.0005, 2.675, 1234.5]
    return out


def flag_text(flags):
    return ''.join('T' if f else 'F' for f in flags)


def main():
    lines = []
    for x in values():
        for digits in range(0, 9):
            for bits in range(16):
                flags = [(bits >> i) & 1 == 1 for i in (3, 2, 1, 0)]
                lines.append('N %s %d %s %s' % (x.hex(), digits, flag_text(flags),
                                                format_number(x, digits, *flags)))
        if not math.isnan(x) and abs(x) < 1e300:
            for n in range(1, 9):
                lines.append('S %s %d %s' % (x.hex(), n, format_significant(x, n)))
    with open('number_cases.txt', 'w') as f:
        f.write('\n'.join(lines) + '\n')


if __name__ == '__main__':
    main()
