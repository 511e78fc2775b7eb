// The carried sine and cosine: the nearest double to the true value at
// points where the C libraries' last bits differ and at the largest and the
// hardest arguments (their values worked out in quadruple precision), the
// edges of their domain, a sweep in which they stay within an ulp of the
// system's, and the game's own sway, whose single-precision results are the
// system's, bit for bit, as recorded games rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "geom/exacttrig.h"
#include "tests/support/casename.h"

namespace {

struct Case {
    const char* name;
    double x, sine, cosine;
};
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case cases[] = {
    {"Half", 0x1p-1, 0x1.eaee8744b05fp-2, 0x1.c1528065b7d5p-1},
    {"MinusHalf", -0x1p-1, -0x1.eaee8744b05fp-2, 0x1.c1528065b7d5p-1},
    {"NearestToPi", 0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53, -0x1p+0},
    {"NearestToHalfPi", 0x1.921fb54442d18p+0, 0x1p+0, 0x1.1a62633145c07p-54},
    {"NearestToThreeQuarterPi", 0x1.2d97c7f3321d2p+1, 0x1.6a09e667f3bcdp-1, -0x1.6a09e667f3bccp-1},
    // Where glibc's last bit is off the nearest double.
    {"CosineGlibcRoundsAway", 0x1.eeb043fe7a1b8p+8, -0x1.fcc64b7fb402bp-1, -0x1.cb0965275e87fp-4},
    {"CosineGlibcRoundsShort", 0x1.4ff1c9f60e7bbp+10, -0x1.77a34cf2f42e9p-1, 0x1.5be8853d00cf3p-1},
    {"SineGlibcRoundsShort", 0x1.9df47108c5d0ep+10, -0x1.97043bf8b7f0dp-3, -0x1.f5c9727952bf4p-1},
    // 355 is within 3e-5 of a multiple of pi: the sine's leading bits cancel.
    {"NearAMultipleOfPi", 355.0, -0x1.f9bd0307d1de3p-16, -0x1.fffffffc18e4cp-1},
    {"LateInAGame", 2200.25, 0x1.d02d213facb4dp-1, 0x1.b0219f4e0e213p-2},
    {"Negative", -17.75, 0x1.c831eade0b653p-1, 0x1.d0e33cd3d799cp-2},
    {"Tiny", 0x1.12e0be826d695p-30, 0x1.12e0be826d695p-30, 1.0},
    {"NearTheTopOfTheRange", 700000.0, 0x1.fb44bc68252a3p-3, -0x1.f00bb84d2e073p-1},
    // Past the quick reduction by parts of pi/2, where the bits of 2/pi reduce.
    {"WhereTheQuickReductionEnds", 800000.0, -0x1.20f02e8178612p-2, 0x1.eb31f58234b5ep-1},
    {"TheSwayAtTheLastTick", 0x1.9999b6p+19, -0x1.979920ade9f9fp-4, 0x1.fd756a677e76dp-1},
    {"TenToTheTwentyTwo", 1e22, -0x1.b453ab76bf397p-1, 0x1.0be2cef01c8f4p-1},
    {"TheLargestFloat", 0x1.fffffep+127, -0x1.0b33665089575p-1, 0x1.b4bf2c79bdfcep-1},
    {"TheLargestDouble", 0x1.fffffffffffffp+1023, 0x1.452fc98b34e97p-8, -0x1.fffe62ecfab75p-1},
    // The float and the double nearest a multiple of pi/2.
    {"TheFloatNearestAQuarterTurn", 0x1.f37c8ap+95, 0x1p+0, -0x1.bbdd52a58eafbp-30},
    {"TheDoubleNearestAQuarterTurn", 0x1.6ac5b262ca1ffp+849, 0x1p+0, -0x1.14ae72e6ba22fp-61},
};

class ExacttrigNearest : public ::testing::TestWithParam<Case> {};

TEST_P(ExacttrigNearest, GivesTheNearestDouble) {
    const Case& c = GetParam();
    EXPECT_EQ(exactsin(c.x), c.sine) << std::hexfloat << exactsin(c.x) << " for " << c.x;
    EXPECT_EQ(exactcos(c.x), c.cosine) << std::hexfloat << exactcos(c.x) << " for " << c.x;
}

INSTANTIATE_TEST_SUITE_P(Points, ExacttrigNearest, ::testing::ValuesIn(cases), casename::byname());

TEST(Exacttrig, KeepsTheSignOfZeroAndGivesNanOutsideNumbers) {
    EXPECT_TRUE(std::signbit(exactsin(-0.0)));
    EXPECT_FALSE(std::signbit(exactsin(0.0)));
    EXPECT_EQ(exactcos(0.0), 1.0);
    EXPECT_EQ(exactcos(-0.0), 1.0);
    for (double x : {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
                     std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_TRUE(std::isnan(exactsin(x))) << x;
        EXPECT_TRUE(std::isnan(exactcos(x))) << x;
    }
}

// A fixed sequence of arguments, the same on every run.
struct Sequence {
    std::uint64_t state = 88172645463325252ull;
    double next(double low, double high) {
        state ^= state << 13;
        state ^= state >> 7;
        state ^= state << 17;
        return low + static_cast<double>(state >> 11) * 0x1p-53 * (high - low);
    }
};

// An ulp of the system's value: any fault in the reduction or the series
// (a wrong part of pi/2, a missing term, a sign) is far more than that.
TEST(Exacttrig, StaysWithinAnUlpOfTheSystemsAcrossTheRange) {
    Sequence s;
    int worst = 0;
    for (int i = 0; i < 200000; ++i) {
        const double x = i % 2 == 0 ? s.next(-4.0, 4.0) : s.next(-799999.0, 799999.0);
        for (const auto& [mine, system] : {std::pair{exactsin(x), std::sin(x)}, std::pair{exactcos(x), std::cos(x)}}) {
            if (mine == system) continue;
            const bool nextdoor = std::nextafter(system, mine) == mine;
            EXPECT_TRUE(nextdoor) << std::hexfloat << "at " << x << ": " << mine << " against " << system;
            if (!nextdoor && ++worst > 5) return;
        }
    }
}

// The sway as the simulation works it out: a phase of a few thousand, the
// double result turned to single precision. There the carried functions and
// glibc agree, so games recorded before they were carried replay alike.
TEST(Exacttrig, GivesTheSystemsSwayInSinglePrecision) {
    Sequence s;
    int differing = 0;
    for (int i = 0; i < 300000; ++i) {
        const float center = static_cast<float>(s.next(-1, 1)), amp = static_cast<float>(s.next(0.05, 0.2));
        const float speed = 0.05f, theta = static_cast<float>(static_cast<int>(s.next(0, 45000)));
        const float y = static_cast<float>(s.next(-0.5, 1.5));
        const double phase = static_cast<double>(speed) * theta + 4.0 * y + center;
        differing += static_cast<float>(center + amp * exactsin(phase)) != static_cast<float>(center + amp * std::sin(phase));
        differing += static_cast<float>(exactcos(phase) * amp * speed) != static_cast<float>(std::cos(phase) * amp * speed);
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
