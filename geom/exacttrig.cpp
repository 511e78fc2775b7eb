// Sine and cosine rounded to the nearest double for every finite argument.
// A quick route in double-double arithmetic (about 104 bits) serves almost
// every call; where its result lies too near the midpoint between two
// doubles to be sure of the rounding, or the argument is close to a multiple
// of pi/2, a careful route in 256-bit fixed point decides. Large arguments
// are brought into a quarter turn with the bits of 2/pi (the Payne-Hanek
// reduction). Every step is a plain IEEE operation on doubles or an integer
// operation, with no fused multiply-add (the build forbids contracting
// them), so the result is the same everywhere.
#include "geom/exacttrig.h"

#include <cmath>
#include <cstdint>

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

// ---- The quick route ----

// pi/2 in four parts, the first three of 33 bits, so that each times a
// quadrant count below 2^20 is exact; together they carry pi/2 to 2^-159.
constexpr double pio2part1 = 0x1.921fb544p+0;
constexpr double pio2part2 = 0x1.0b4611a6p-34;
constexpr double pio2part3 = 0x1.3198a2ep-69;
constexpr double pio2part4 = 0x1.b839a252049c1p-104;
constexpr double twooverpi = 0x1.45f306dc9c883p-1;
// Below this the four parts reduce; the quadrant count stays below 2^19.
constexpr double nearlimit = 800000.0;
// pi/2 as a double-double, to 2^-109.
constexpr Dd pio2 = {0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54};

// x = k pi/2 + r for 0 <= x < nearlimit, |r| at most a little over pi/4;
// k modulo 4 is the quadrant. r is off by at most 2^-136 (the parts' sum
// and the rounding of k times the fourth) plus 2^-104 of itself.
int nearreduce(double x, Dd* r) {
    const double k = std::nearbyint(x * twooverpi);
    // k times each of the first three parts is exact; x - k part1 is exact
    // too, the two within a factor of two of each other whenever k is not 0.
    const double first = x - k * pio2part1;
    Dd rest = twosum(first, -(k * pio2part2));
    rest = add(rest, {-(k * pio2part3), 0.0});
    rest = add(rest, {-(k * pio2part4), 0.0});
    *r = rest;
    return static_cast<int>(static_cast<long>(k) & 3);
}

// sin r, cos r, -sin r, -cos r for quadrant 0 to 3: the sine of r plus
// that many quarter turns.
Dd quadrantsin(int quadrant, Dd r) {
    Dd v = quadrant == 0 || quadrant == 2 ? kernelsin(r) : kernelcos(r);
    if (quadrant >= 2) v = {-v.hi, -v.lo};
    return v;
}

// Whether v.hi is the true value rounded to the nearest double, given that
// v is within 2^-90 of it relatively. The series' twenty-odd double-double
// steps on a reduced argument good to 2^-100 keep v within about 2^-98
// (within 2^-103.6 over a million and a half arguments tried), so this is
// true of all but some 2^-36 of arguments; the margin below is 2^-89 so
// that the rounding of the sum itself is covered as well.
bool settled(Dd v) {
    const double reach = std::fabs(v.lo) + std::fabs(v.hi) * 0x1p-89;
    return v.hi + std::copysign(reach, v.lo) == v.hi;
}

// ---- The careful route: fixed point ----

// A number from 0 to a little over 1 in fixed point: w[0] the whole part,
// w[1] to w[8] the 256 bits of the fraction, most significant first.
constexpr int places = 9;
struct Fixed {
    std::uint32_t w[places];
};

constexpr Fixed fixedone = {{1, 0, 0, 0, 0, 0, 0, 0, 0}};
// pi/2, its fraction cut after 256 bits.
constexpr Fixed fixedpio2 = {{0x00000001, 0x921fb544, 0x42d18469, 0x898cc517, 0x01b839a2, 0x52049c11, 0x14cf98e8,
                              0x04177d4c, 0x76273644}};

bool iszero(const Fixed& a) {
    for (std::uint32_t word : a.w)
        if (word != 0) return false;
    return true;
}

Fixed fixedadd(const Fixed& a, const Fixed& b) {
    Fixed s{};
    std::uint64_t carry = 0;
    for (int i = places - 1; i >= 0; --i) {
        const std::uint64_t t = std::uint64_t{a.w[i]} + b.w[i] + carry;
        s.w[i] = static_cast<std::uint32_t>(t);
        carry = t >> 32;
    }
    return s;
}

// a - b for a >= b.
Fixed fixedsubtract(const Fixed& a, const Fixed& b) {
    Fixed d{};
    std::uint64_t borrow = 0;
    for (int i = places - 1; i >= 0; --i) {
        const std::uint64_t t = std::uint64_t{a.w[i]} - b.w[i] - borrow;
        d.w[i] = static_cast<std::uint32_t>(t);
        borrow = (t >> 32) != 0 ? 1 : 0;
    }
    return d;
}

// a b, the exact product cut after 256 bits of fraction (short by less
// than 2^-256).
Fixed fixedmultiply(const Fixed& a, const Fixed& b) {
    // Column k of the full product weighs 2^(-32k).
    std::uint32_t column[2 * places] = {};
    for (int i = places - 1; i >= 0; --i) {
        std::uint64_t carry = 0;
        for (int j = places - 1; j >= 0; --j) {
            const std::uint64_t t = std::uint64_t{a.w[i]} * b.w[j] + column[i + j + 1] + carry;
            column[i + j + 1] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        column[i] = static_cast<std::uint32_t>(carry);
    }
    // column[0] would weigh 2^32: zero for factors below 2^16.
    Fixed p{};
    for (int k = 0; k < places; ++k) p.w[k] = column[k + 1];
    return p;
}

// a / d, short by less than 2^-256.
Fixed fixeddivide(const Fixed& a, std::uint32_t d) {
    Fixed q{};
    std::uint64_t rest = 0;
    for (int i = 0; i < places; ++i) {
        const std::uint64_t t = (rest << 32) | a.w[i];
        q.w[i] = static_cast<std::uint32_t>(t / d);
        rest = t % d;
    }
    return q;
}

// ---- Bringing any argument into a quarter turn ----

// The fraction of 2/pi, 1408 bits, most significant first.
constexpr int twooverpiwords = 44;
constexpr std::uint32_t twooverpibits[twooverpiwords] = {
    0xa2f9836e, 0x4e441529, 0xfc2757d1, 0xf534ddc0, 0xdb629599, 0x3c439041, 0xfe5163ab, 0xdebbc561, 0xb7246e3a,
    0x424dd2e0, 0x06492eea, 0x09d1921c, 0xfe1deb1c, 0xb129a73e, 0xe88235f5, 0x2ebb4484, 0xe99c7026, 0xb45f7e41,
    0x3991d639, 0x835339f4, 0x9c845f8b, 0xbdf9283b, 0x1ff897ff, 0xde05980f, 0xef2f118b, 0x5a0a6d1f, 0x6d367ecf,
    0x27cb09b7, 0x4f463f66, 0x9e5fea2d, 0x7527bac7, 0xebe5f17b, 0x3d0739f7, 0x8a5292ea, 0x6bfb5fb1, 0x1f8d5d08,
    0x56033046, 0xfc7b6bab, 0xf0cfbc20, 0x9af4361d, 0xa9e39161, 0x5ee61b08, 0x6599855f, 0x14a06840,
};
// Words of 2/pi taken for one argument: with the 53 bits of the argument,
// enough for the fraction to 2^-266 whatever its exponent.
constexpr int windowwords = 11;
constexpr int productwords = windowwords + 2;

// x 2/pi = 4n + quadrant + (negative ? -fraction : fraction), the fraction
// at most 1/2 and short by less than 2^-255.
struct Turns {
    int quadrant;
    bool negative;
    Fixed fraction;
};

// 32 bits of the little-endian number p, from bit `offset` up; bits outside
// it are 0.
std::uint32_t bitsat(const std::uint32_t* p, int offset) {
    const int word = offset >= 0 ? offset / 32 : -((31 - offset) / 32);
    const int bit = offset - 32 * word;
    const auto at = [p](int i) -> std::uint64_t { return i >= 0 && i < productwords ? p[i] : 0; };
    return static_cast<std::uint32_t>((at(word) | at(word + 1) << 32) >> bit);
}

// For finite x >= 0: x = m 2^e with m an integer below 2^53, so a word of
// 2/pi whose lowest bit times 2^e weighs 4 or more adds only whole turns and
// is skipped; the next eleven words, times m, give the quadrant and the
// fraction.
Turns turns(double x) {
    int exponent = 0;
    const double mantissa = std::frexp(x, &exponent);
    const auto m = static_cast<std::uint64_t>(std::ldexp(mantissa, 53));
    const int e = exponent - 53;
    const int skip = e >= 34 ? (e - 2) / 32 : 0;
    std::uint32_t product[productwords] = {};
    const std::uint32_t factor[2] = {static_cast<std::uint32_t>(m), static_cast<std::uint32_t>(m >> 32)};
    for (int i = 0; i < windowwords; ++i) {
        const std::uint64_t word = twooverpibits[skip + windowwords - 1 - i];
        std::uint64_t carry = 0;
        for (int j = 0; j < 2; ++j) {
            const std::uint64_t t = word * factor[j] + product[i + j] + carry;
            product[i + j] = static_cast<std::uint32_t>(t);
            carry = t >> 32;
        }
        product[i + 2] = static_cast<std::uint32_t>(carry);
    }
    // product 2^-point is x 2/pi, less the skipped whole turns.
    const int point = 32 * (skip + windowwords) - e;
    Turns t{static_cast<int>(bitsat(product, point) & 3), false, {}};
    for (int k = 1; k < places; ++k) t.fraction.w[k] = bitsat(product, point - 32 * k);
    if (t.fraction.w[1] >> 31) {
        t.quadrant = (t.quadrant + 1) & 3;
        t.negative = true;
        t.fraction = fixedsubtract(fixedone, t.fraction);
    }
    return t;
}

// ---- The careful route: the series and the rounding ----

// sin r or cos r for 0 <= r < 1, within 2^-248: the terms, each short by
// less than 2^-255, fall below 2^-256 after some sixty.
Fixed fixedseries(bool cosine, const Fixed& r) {
    const Fixed square = fixedmultiply(r, r);
    Fixed term = cosine ? fixedone : r;
    Fixed sum = term;
    bool subtract = true;
    for (std::uint32_t n = cosine ? 0 : 1; !iszero(term); n += 2, subtract = !subtract) {
        term = fixeddivide(fixedmultiply(term, square), (n + 1) * (n + 2));
        // Each partial sum exceeds the next term, so none goes below 0.
        sum = subtract ? fixedsubtract(sum, term) : fixedadd(sum, term);
    }
    return sum;
}

// The bit of v at weight 2^(index - 256).
int bitof(const Fixed& v, int index) {
    if (index < 0 || index > 256 + 31) return 0;
    return static_cast<int>(v.w[places - 1 - index / 32] >> (index % 32) & 1);
}

// v, within 2^-240 of a true value of at least 2^-64, rounded to the
// nearest double. The true value could round the other way only if it lay
// within 2^-240 of a midpoint between two doubles: the bits after the 54th,
// 120 and more of them down to 2^-240, all the opposite of the 54th. The
// hardest sines and cosines of doubles known come nowhere near that.
double nearest(const Fixed& v) {
    int top = 256 + 31;
    while (top > 0 && bitof(v, top) == 0) --top;
    const int low = top - 52;  // the index of the last bit kept
    std::uint64_t m = 0;
    for (int i = top; i >= low; --i) m = m << 1 | static_cast<std::uint64_t>(bitof(v, i));
    if (bitof(v, low - 1)) ++m;  // above the midpoint, or on it within the error
    return std::ldexp(static_cast<double>(m), low - 256);
}

// The sine of x >= 0 plus `shift` quarter turns, by the careful route.
double careful(double x, int shift) {
    const Turns t = turns(x);
    const int quadrant = (t.quadrant + shift) & 3;
    const Fixed r = fixedmultiply(t.fraction, fixedpio2);
    const bool cosine = quadrant == 1 || quadrant == 3;
    const double magnitude = nearest(fixedseries(cosine, r));
    // sin(-r) = -sin r; cos(-r) = cos r.
    const bool negative = (quadrant >= 2) != (!cosine && t.negative);
    return negative ? -magnitude : magnitude;
}

// ---- Both routes together ----

// The fraction of a quarter turn as a double-double, its words summed from
// the smallest.
Dd todd(const Fixed& f) {
    Dd sum{0.0, 0.0};
    double weight = 0x1p-256;
    for (int k = places - 1; k >= 1; --k, weight *= 0x1p32) sum = add(sum, {f.w[k] * weight, 0.0});
    return sum;
}

// The sine of finite x >= 0 plus `shift` quarter turns, rounded to the
// nearest double.
double shiftedsin(double x, int shift) {
    Dd r{};
    int quadrant = 0;
    if (x < nearlimit) {
        quadrant = nearreduce(x, &r);
        // Within 2^-30 of a multiple of pi/2 the reduction's absolute error
        // would no longer be small beside r.
        if (std::fabs(r.hi) < 0x1p-30) return careful(x, shift);
    } else {
        const Turns t = turns(x);
        // A fraction below 2^-64 (none is known for a double) takes the
        // careful route, whose error is absolute.
        if (t.fraction.w[1] == 0 && t.fraction.w[2] == 0) return careful(x, shift);
        r = multiply(todd(t.fraction), pio2);
        if (t.negative) r = {-r.hi, -r.lo};
        quadrant = t.quadrant;
    }
    const Dd v = quadrantsin((quadrant + shift) & 3, r);
    return settled(v) ? v.hi : careful(x, shift);
}

}  // namespace

double exactsin(double x) {
    if (!std::isfinite(x)) return x - x;
    // Below 2^-26 the series' second term is under half an ulp of the first;
    // so is every term at zero, whose sign is kept.
    if (std::fabs(x) < 0x1p-26) return x;
    return x < 0 ? -shiftedsin(-x, 0) : shiftedsin(x, 0);
}

double exactcos(double x) {
    if (!std::isfinite(x)) return x - x;
    return shiftedsin(std::fabs(x), 1);
}

double exactsincareful(double x) {
    if (!std::isfinite(x)) return x - x;
    if (std::fabs(x) < 0x1p-26) return x;
    return x < 0 ? -careful(-x, 0) : careful(x, 0);
}

double exactcoscareful(double x) {
    if (!std::isfinite(x)) return x - x;
    return careful(std::fabs(x), 1);
}
