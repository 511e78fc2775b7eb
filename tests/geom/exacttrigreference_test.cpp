// The carried sine and cosine against quadruple precision (libquadmath, with
// its own full reduction) over the whole range of doubles: every float in
// windows across the range, random floats and doubles, the sway's phases
// from any clock, and the floats and doubles nearest multiples of pi/2.
#include <gtest/gtest.h>
#include <quadmath.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "geom/exacttrig.h"
#include "tests/support/casename.h"

namespace {

#include "tests/geom/hardreductions.inc"

// The nearest double to sin x or cos x, worked out in quadruple precision;
// *sure is false where the quadruple result lies so near a midpoint between
// two doubles that its own last bits could decide the rounding.
double reference(double x, bool cosine, bool* sure) {
    const __float128 q = cosine ? cosq(x) : sinq(x);
    const double d = static_cast<double>(q);
    const double other = std::nextafter(d, q > d ? INFINITY : -INFINITY);
    const __float128 midpoint = (static_cast<__float128>(d) + other) / 2;
    *sure = fabsq(q - midpoint) > fabsq(q) * static_cast<__float128>(0x1p-104);
    return d;
}

// Both functions, quick and careful, at x; the first few faults are told,
// their number counted.
struct Checker {
    bool careful = false;
    long checked = 0, wrong = 0, unsure = 0;
    void check(double x) {
        for (const bool cosine : {false, true}) {
            bool sure = false;
            const double want = reference(x, cosine, &sure);
            if (!sure) {
                ++unsure;
                continue;
            }
            ++checked;
            const double got = careful ? (cosine ? exactcoscareful(x) : exactsincareful(x))
                                       : (cosine ? exactcos(x) : exactsin(x));
            if (got == want) continue;
            if (++wrong <= 5)
                ADD_FAILURE() << std::hexfloat << (cosine ? "cos " : "sin ") << x << " gave " << got << ", not "
                              << want << (careful ? " (careful route)" : "");
        }
    }
    void expectclean() const {
        EXPECT_EQ(wrong, 0) << "of " << checked;
        // The quadruple results are good to some 2^-112; none of these
        // arguments comes near enough a midpoint to need more.
        EXPECT_EQ(unsure, 0);
        EXPECT_GT(checked, 0);
    }
};

float floatof(std::uint32_t bits) {
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
double doubleof(std::uint64_t bits) {
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// A fixed sequence of 64-bit words, the same on every run.
struct Sequence {
    std::uint64_t state = 88172645463325252ull;
    std::uint64_t next() {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return state;
    }
};

// Every float from `first` up, `count` of them.
struct Window {
    const char* name;
    float first;
    int count;
};
void PrintTo(const Window& w, std::ostream* out) { *out << w.name; }

const Window windows[] = {
    {"AroundOne", 0.99f, 1 << 15},
    {"CommonPhases", 1000.0f, 1 << 15},
    {"NegativePhases", -3000.0f, 1 << 15},
    // The quick reduction by pi/2 in parts ends at 800000.
    {"WhereTheQuickReductionEnds", 800000.0f - 0.0625f * (1 << 14), 1 << 15},
    // A clock of 2^24 ticks, the most a float counts or a recording holds,
    // times the sway's 0.05.
    {"TheSwayAtTheLastTick", 838860.0f, 1 << 15},
    {"AroundTwoToTheSixty", 0x1p60f, 1 << 15},
    {"TheLargestFloats", floatof(0x7f7fffffu - (1 << 15) + 1), 1 << 15},
};

class ExacttrigWindow : public ::testing::TestWithParam<Window> {};

TEST_P(ExacttrigWindow, IsExactForEveryFloatInIt) {
    Checker c;
    float x = GetParam().first;
    for (int i = 0; i < GetParam().count; ++i, x = std::nextafter(x, INFINITY)) c.check(x);
    c.expectclean();
}

INSTANTIATE_TEST_SUITE_P(Floats, ExacttrigWindow, ::testing::ValuesIn(windows), casename::byname());

TEST(ExacttrigReference, IsExactForRandomFloatsAndDoublesOverTheWholeRange) {
    Sequence s;
    Checker c;
    for (int i = 0; i < 100000; ++i) {
        const float f = floatof(static_cast<std::uint32_t>(s.next()));
        if (std::isfinite(f)) c.check(f);
        const double d = doubleof(s.next());
        if (std::isfinite(d)) c.check(d);
    }
    c.expectclean();
}

// The phase as the simulation forms it, 0.05 times the clock plus four
// times the height plus the sway's centre, for a clock of any float.
TEST(ExacttrigReference, IsExactForTheSwaysPhaseWhateverTheClock) {
    Sequence s;
    Checker c;
    for (int i = 0; i < 100000; ++i) {
        float theta = floatof(static_cast<std::uint32_t>(s.next()) & 0x7fffffffu);
        if (!std::isfinite(theta)) continue;
        if (i % 2 == 0) theta = static_cast<float>(s.next() % (1u << 24));
        const float y = static_cast<float>(static_cast<double>(s.next() % 2000) / 1000.0 - 0.5);
        const float center = static_cast<float>(static_cast<double>(s.next() % 1000) / 1000.0 - 0.5);
        c.check(static_cast<double>(0.05f) * theta + 4.0 * y + center);
    }
    c.expectclean();
}

// How near x lies to a multiple of pi/2: the smaller of |sin x| and |cos x|.
double nearness(double x) { return static_cast<double>(fminq(fabsq(sinq(x)), fabsq(cosq(x)))); }

struct Hard {
    const char* name;
    const double* values;
    std::size_t count;
    double nearest;  // how near the nearest of them is, at least
};
void PrintTo(const Hard& h, std::ostream* out) { *out << h.name; }

// The floats' nearest is 16367173 2^72, within 2^-29.2; the doubles',
// 6381956970095103 2^797, within 2^-60.9.
const Hard hards[] = {
    {"Floats", hardfloats, sizeof hardfloats / sizeof hardfloats[0], 0x1p-29},
    {"Doubles", harddoubles, sizeof harddoubles / sizeof harddoubles[0], 0x1p-60},
};

class ExacttrigHard : public ::testing::TestWithParam<Hard> {};

TEST_P(ExacttrigHard, IsExactNearMultiplesOfHalfPiByBothRoutes) {
    const Hard& h = GetParam();
    double nearest = 1;
    Checker quick, careful;
    careful.careful = true;
    for (std::size_t i = 0; i < h.count; ++i) {
        nearest = std::fmin(nearest, nearness(h.values[i]));
        quick.check(h.values[i]);
        quick.check(-h.values[i]);
        careful.check(h.values[i]);
    }
    // The table holds what it says, so the reductions are put to the test.
    EXPECT_LT(nearest, h.nearest);
    quick.expectclean();
    careful.expectclean();
}

INSTANTIATE_TEST_SUITE_P(Reductions, ExacttrigHard, ::testing::ValuesIn(hards), casename::byname());

// The careful route on its own, which the quick one seldom takes.
TEST(ExacttrigReference, TheCarefulRouteIsExactOnItsOwn) {
    Sequence s;
    Checker c;
    c.careful = true;
    for (int i = 0; i < 3000; ++i) {
        const float f = floatof(static_cast<std::uint32_t>(s.next()));
        if (std::isfinite(f)) c.check(f);
        const double d = doubleof(s.next());
        if (std::isfinite(d)) c.check(d);
        c.check(static_cast<double>(s.next() % 4000000) / 1000.0);
    }
    for (double x : {0.0, -0.0, 0x1p-1074, 0x1p-27, 0x1.8p-26, 0.5, DBL_MAX, -DBL_MAX}) c.check(x);
    c.expectclean();
}

}  // namespace
