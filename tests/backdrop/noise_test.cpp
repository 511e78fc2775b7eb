// The gradient noise and the sky's colour map: the permutation, the noise's
// known values and its 256-unit period, the gradient choice, and the colours
// the map gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "backdrop/noise.h"

namespace {

class Noise : public ::testing::Test {
protected:
    void SetUp() override { init(); }
};

TEST_F(Noise, PermutationIsThePublishedOneDoubled) {
    EXPECT_EQ(permutation[0], 151);
    EXPECT_EQ(permutation[5], 15);
    EXPECT_EQ(permutation[252], 215);
    EXPECT_EQ(permutation[255], 180);
    int seen[256] = {};
    for (int v : permutation) {
        ASSERT_TRUE(v >= 0 && v < 256) << v;
        ++seen[v];
    }
    EXPECT_TRUE(std::all_of(std::begin(seen), std::end(seen), [](int n) { return n == 1; }));
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(p[i], permutation[i]) << i;
        EXPECT_EQ(p[i + 256], permutation[i]) << i;
    }
}

struct NoiseCase {
    double x, y, z, value;
};

TEST_F(Noise, KnownValues) {
    const NoiseCase cases[] = {
        {0, 0, 0, 0},        {1, 0, 0, 0},     {-3, 7, 255, 0},  {0.5, 0.5, 0.5, -0.25},
        // A negative cell index wraps to 255.
        {-0.5, 0, 0, -0.5},  {255.5, 0, 0, -0.5},
        // The colour map's sample for straight up the z axis.
        {0.5, 0, 2, -0.5},
    };
    for (const NoiseCase& c : cases)
        EXPECT_EQ(pnoise(c.x, c.y, c.z), c.value) << c.x << ", " << c.y << ", " << c.z;
}

TEST_F(Noise, RepeatsEvery256UnitsAlongEachAxis) {
    // Fractions exact in binary, so the shifted point has the same offset in its cell.
    const double points[][3] = {{0.3125, 0.6875, 0.125}, {-12.25, 3.5, 100.8125}, {1.125, -0.9375, -0.4375}};
    for (const auto& q : points) {
        const double here = pnoise(q[0], q[1], q[2]);
        EXPECT_NE(here, 0.0);
        EXPECT_EQ(pnoise(q[0] + 256, q[1], q[2]), here);
        EXPECT_EQ(pnoise(q[0], q[1] - 256, q[2]), here);
        EXPECT_EQ(pnoise(q[0], q[1], q[2] + 256), here);
    }
}

TEST_F(Noise, GradientPicksOneOfTwelveEdges) {
    // With (x, y, z) = (1, 2, 4): x + y, -x + y, x - y, -x - y, the same with
    // x and z, with y and z, then y + x, -y + z, y - x, -y - z.
    const double want[16] = {3, 1, -1, -3, 5, 3, -3, -5, 6, 2, -2, -6, 3, 2, 1, -6};
    for (int h = 0; h < 16; ++h) {
        EXPECT_EQ(grad(h, 1, 2, 4), want[h]) << "hash " << h;
        EXPECT_EQ(grad(h + 16 * 7, 1, 2, 4), want[h]) << "only the low four bits count";
    }
}

TEST_F(Noise, FadeAndLerp) {
    EXPECT_EQ(fade(0), 0.0);
    EXPECT_EQ(fade(0.5), 0.5);
    EXPECT_EQ(fade(1), 1.0);
    EXPECT_EQ(fade(0.25), 0.103515625);
    EXPECT_EQ(lerp(0.25, 2, 6), 3.0);
}

struct MapCase {
    float x, y, z;
    int redgreen;
};

TEST_F(Noise, ColourMapKnownColours) {
    const MapCase cases[] = {
        // Noise 0: t is 2/3 in single precision, 255 * (1 - t) truncates to 84.
        {1, 0, 0, 84},
        {0.25f, 0, 0, 84},
        {0, 0, 1, 127},
        {0, 1, 0, 106},
        {-1, 0, 0, 63},
    };
    for (const MapCase& c : cases) {
        const Color got = procmap(c.x, c.y, c.z);
        EXPECT_EQ(got.r, c.redgreen) << c.x << ", " << c.y << ", " << c.z;
        EXPECT_EQ(got.g, c.redgreen);
        EXPECT_EQ(got.b, 255);
    }
}

TEST_F(Noise, ColourMapIsBlueAllRoundTheSphere) {
    // Noise in [-1, 1] keeps red and green within 0..169; blue is always full.
    int lowest = 255, highest = 0;
    for (int i = 0; i <= 60; ++i)
        for (int j = 0; j < 120; ++j) {
            const double theta = M_PI * i / 60, phi = 2 * M_PI * j / 120;
            const Color c = procmap(static_cast<float>(std::sin(theta) * std::cos(phi)),
                                    static_cast<float>(std::sin(theta) * std::sin(phi)),
                                    static_cast<float>(std::cos(theta)));
            ASSERT_EQ(c.b, 255);
            ASSERT_EQ(c.r, c.g);
            lowest = std::min<int>(lowest, c.r);
            highest = std::max<int>(highest, c.r);
        }
    EXPECT_LE(highest, 169);
    // Both pale and deep shades appear.
    EXPECT_GT(highest - lowest, 40);
}

}  // namespace
