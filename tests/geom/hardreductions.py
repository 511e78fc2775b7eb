#!/usr/bin/env python3
# Writes hardreductions.inc: for every binary exponent, the floats and the
# doubles closest to a multiple of pi/2, found from the continued fraction
# of 2^e 2/pi, where a reduction into a quarter turn loses the most bits.
#   python3 tests/geom/hardreductions.py > tests/geom/hardreductions.inc
import subprocess

PRECISION = 320  # bits of 2^e 2/pi kept after the point
digits = subprocess.run(["bc", "-l"], input="scale=700; 2/(4*a(1))\n", capture_output=True, text=True,
                        env={"BC_LINE_LENGTH": "0"}, check=True).stdout.strip()
whole, frac = digits.split(".")
TOTAL = 2300  # bits of 2/pi after the point
twooverpi = int(whole + frac) * 2**TOTAL // 10 ** len(frac)
ONE = 1 << PRECISION


def fraction(e):
    """The fraction of 2^e 2/pi, times 2^PRECISION."""
    shift = TOTAL - PRECISION - e
    return (twooverpi >> shift if shift >= 0 else twooverpi << -shift) % ONE


def distance(m, alpha):
    v = m * alpha % ONE
    return min(v, ONE - v)


def closest(width, e, keep):
    """Among m 2^e with m of `width` bits, the `keep` found nearest a multiple of pi/2."""
    low, high = 1 << (width - 1), 1 << width
    alpha = fraction(e)
    # The denominators of the convergents of alpha and the semiconvergents
    # between them, by Euclid's algorithm on alpha / 2^PRECISION.
    dens, a, b = [1], alpha, ONE
    qprev, q = 0, 1
    while a != 0 and q < high:
        t = b // a
        for j in range(1, min(t, 64) + 1):
            dens.append(qprev + j * q)
        qprev, q = q, t * q + qprev
        dens.append(q)
        a, b = b - t * a, a
    candidates = set()
    for d in dens:
        if 0 < d < high:
            first = max(1, -(-low // d))
            candidates.update(k * d for k in range(first, first + 4) if low <= k * d < high)
    return sorted(candidates, key=lambda m: distance(m, alpha))[:keep]


def hexfloat(m, e):
    return float.hex(m * 2.0**e)


print("// Made by hardreductions.py: for each binary exponent, the two floats and")
print("// the one double found nearest a multiple of pi/2.")
print("const double hardfloats[] = {")
for e in range(-22, 105):
    print("    " + ", ".join(hexfloat(m, e) for m in closest(24, e, 2)) + ",")
print("};")
print("const double harddoubles[] = {")
row = []
for e in range(-51, 972):
    row += [hexfloat(m, e) for m in closest(53, e, 1)]
    if len(row) == 3 or e == 971:
        print("    " + ", ".join(row) + ",")
        row = []
print("};")
