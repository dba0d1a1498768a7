#!/usr/bin/env python3
"""Reference values of the "uniform" generator.

MT19937 written out here (not taken from any library), seeded with 5489; each
value in [0, 1) is built from two 32-bit outputs x1, x2 as
(x1 + x2 * 2**32) / 2**64, rounded once to a double, and the generator's
sample is (2u - 1) * ampl with ampl 1. Also prints the engine's 10000th output
(the value the C++ standard fixes for a default-seeded mt19937).

Run: python3 make_uniform_reference.py > uniform_reference.txt
"""


class MT19937:
    N, M = 624, 397

    def __init__(self, seed):
        self.mt = [0] * self.N
        self.mt[0] = seed & 0xFFFFFFFF
        for i in range(1, self.N):
            prev = self.mt[i - 1]
            self.mt[i] = (1812433253 * (prev ^ (prev >> 30)) + i) & 0xFFFFFFFF
        self.index = self.N

    def twist(self):
        for i in range(self.N):
            y = (self.mt[i] & 0x80000000) | (self.mt[(i + 1) % self.N] & 0x7FFFFFFF)
            v = self.mt[(i + self.M) % self.N] ^ (y >> 1)
            if y & 1:
                v ^= 0x9908B0DF
            self.mt[i] = v
        self.index = 0

    def next(self):
        if self.index >= self.N:
            self.twist()
        y = self.mt[self.index]
        self.index += 1
        y ^= y >> 11
        y ^= (y << 7) & 0x9D2C5680
        y ^= (y << 15) & 0xEFC60000
        y ^= y >> 18
        return y & 0xFFFFFFFF


def main():
    engine = MT19937(5489)
    count = 64
    print("# first %d samples of a uniform generator with ampl 1, as 17-digit decimals" % count)
    for _ in range(count):
        x1 = engine.next()
        x2 = engine.next()
        u = float(x1 + x2 * 2**32) / 2**64
        print("%.17g" % ((u * 2.0 - 1.0) * 1.0))
    check = MT19937(5489)
    for _ in range(9999):
        check.next()
    print("# 10000th output")
    print(check.next())


if __name__ == "__main__":
    main()
