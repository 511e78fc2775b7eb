// Sine and cosine in double-double arithmetic (about 104 bits), rounded once
// to the nearest double at the end: the argument is brought into a quarter
// turn around 0 with pi/2 carried in four parts, and the Taylor series is
// summed there. Every step is a plain IEEE operation on doubles, with no
// fused multiply-add (the build forbids contracting them), so the result is
// the same everywhere.
#include "geom/exacttrig.h"

#include <cmath>

namespace {

// A number as the unevaluated sum hi + lo, |lo| at most half an ulp of hi.
struct Dd {
    double hi, lo;
};

// a + b exactly, as a rounded sum and its error.
Dd twosum(double a, double b) {
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// The same when |a| >= |b|.
Dd quicksum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// a * b exactly, by Dekker's splitting of each factor into halves.
Dd twoproduct(double a, double b) {
    constexpr double splitter = 134217729.0;  // 2^27 + 1
    const double p = a * b;
    const double ca = splitter * a, cb = splitter * b;
    const double ah = ca - (ca - a), al = a - ah;
    const double bh = cb - (cb - b), bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

Dd add(Dd x, Dd y) {
    Dd s = twosum(x.hi, y.hi);
    s.lo += x.lo + y.lo;
    return quicksum(s.hi, s.lo);
}

Dd multiply(Dd x, Dd y) {
    Dd p = twoproduct(x.hi, y.hi);
    p.lo += x.hi * y.lo + x.lo * y.hi;
    return quicksum(p.hi, p.lo);
}

Dd divide(Dd x, double d) {
    const double q = x.hi / d;
    const Dd p = twoproduct(q, d);
    const double rest = ((x.hi - p.hi) - p.lo) + x.lo;
    return quicksum(q, rest / d);
}

// Terms of the series: 1/n! for n up to 29 in double-double, made once by
// exact steps, so no decimal constant can be mistyped.
constexpr int terms = 30;
struct Factorials {
    Dd inverse[terms];
    Factorials() {
        inverse[0] = {1.0, 0.0};
        for (int n = 1; n < terms; ++n) inverse[n] = divide(inverse[n - 1], n);
    }
};
const Factorials& factorials() {
    static const Factorials f;
    return f;
}

// The alternating series 1/n! - s/(n+2)! + s^2/(n+4)! - ... from n = first,
// its terms to 1/29! (below 2^-106 of the first for |r| up to a little
// over pi/4, s = r^2), summed from the smallest.
Dd alternating(int first, Dd s) {
    const Dd* inv = factorials().inverse;
    int n = first;
    while (n + 2 < terms) n += 2;
    Dd sum = inv[n];
    for (n -= 2; n >= first; n -= 2) {
        sum = multiply(sum, s);
        sum = add(inv[n], {-sum.hi, -sum.lo});
    }
    return sum;
}

// sin r = r(1 - r^2/3! + ...), cos r = 1 - r^2/2! + r^4/4! - ...
Dd kernelsin(Dd r) { return multiply(alternating(1, multiply(r, r)), r); }
Dd kernelcos(Dd r) { return alternating(0, multiply(r, r)); }

// pi/2 in four parts, the first three of 33 bits, so that each times a
// quadrant count below 2^20 is exact; together they carry pi/2 to 2^-157.
constexpr double pio2part1 = 0x1.921fb544p+0;
constexpr double pio2part2 = 0x1.0b4611a6p-34;
constexpr double pio2part3 = 0x1.3198a2ep-69;
constexpr double pio2part4 = 0x1.b839a252049c1p-104;
constexpr double twooverpi = 0x1.45f306dc9c883p-1;
constexpr double largest = 800000.0;  // the quadrant count stays below 2^19

// x = k pi/2 + r, |r| at most a little over pi/4; k modulo 4 is the quadrant.
int reduce(double x, Dd* r) {
    const double k = std::nearbyint(x * twooverpi);
    // k times each part is exact; x - k part1 is exact too, the two within a
    // factor of two of each other whenever k is not 0.
    const double first = x - k * pio2part1;
    Dd rest = twosum(first, -(k * pio2part2));
    rest = add(rest, {-(k * pio2part3), 0.0});
    rest = add(rest, {-(k * pio2part4), 0.0});
    *r = rest;
    return static_cast<int>(static_cast<long>(k) & 3);
}

// The sine of x shifted by a quarter turn this many times.
double sinquadrant(double x, int shift) {
    Dd r{};
    const int quadrant = (reduce(x, &r) + shift) & 3;
    Dd v = quadrant == 0 || quadrant == 2 ? kernelsin(r) : kernelcos(r);
    if (quadrant >= 2) v = {-v.hi, -v.lo};
    return v.hi + v.lo;
}

}  // namespace

double exactsin(double x) {
    if (!std::isfinite(x)) return x - x;
    if (std::fabs(x) >= largest) return std::sin(x);
    // Below 2^-26 the series' second term is under half an ulp of the first;
    // so is every term at zero, whose sign is kept.
    if (std::fabs(x) < 0x1p-26) return x;
    return sinquadrant(x, 0);
}

double exactcos(double x) {
    if (!std::isfinite(x)) return x - x;
    if (std::fabs(x) >= largest) return std::cos(x);
    return sinquadrant(x, 1);
}
