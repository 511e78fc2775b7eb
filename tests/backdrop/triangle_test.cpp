// Byte colours, the triangle record, and distances, Heron areas and
// barycentric weights, including the unsigned weights outside the triangle
// that the sky's sample margin relies on.
#include <gtest/gtest.h>

#include <cmath>

#include "geom/triangle.h"

namespace {

struct ColorCase {
    float red, green, blue;
    int r, g, b;
};

TEST(TriangleColor, ChannelsAreTruncatedNotRounded) {
    // Just under one third, as the sky's colour map makes it: 84.99999 truncates to 84.
    const float underthird = 1.0f - static_cast<float>(2.0 / 3.0);
    const ColorCase cases[] = {
        {1, 1, 1, 255, 255, 255},
        {0.5f, 0.5f, 1, 127, 127, 255},
        {0, 0, 0, 0, 0, 0},
        {underthird, underthird, 1, 84, 84, 255},
        {0.999f, 0.004f, 0.0039f, 254, 1, 0},
    };
    for (const ColorCase& c : cases) {
        const Color got(c.red, c.green, c.blue);
        EXPECT_EQ(got.r, c.r) << c.red;
        EXPECT_EQ(got.g, c.g) << c.green;
        EXPECT_EQ(got.b, c.b) << c.blue;
    }
}

TEST(TriangleColor, IsOneTexelOfThreeBytes) {
    static_assert(sizeof(Color) == 3, "a Color is laid out as one RGB texel");
    const Color c(1, 0.5f, 0);
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&c);
    EXPECT_EQ(bytes[0], 255);
    EXPECT_EQ(bytes[1], 127);
    EXPECT_EQ(bytes[2], 0);
}

Vector vec(float x, float y, float z, float w) { return Vector{{x, y, z, w}}; }

void expectvector(const Vector& got, const Vector& want) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(got[k], want[k]) << "component " << k;
}

TEST(TriangleRecord, KeepsVerticesWholeAndInOrder) {
    Triangle t(vec(1, 2, 3, 4), vec(5, 6, 7, 8), vec(9, 10, 11, 12));
    expectvector(t.vertex[0], vec(1, 2, 3, 4));
    expectvector(t.vertex[1], vec(5, 6, 7, 8));
    expectvector(t.vertex[2], vec(9, 10, 11, 12));

    t.setnormal(0, 0, -1);
    expectvector(t.normal, vec(0, 0, -1, 1));
    t.setnormal(vec(1, 0, 0, 0.5f));
    expectvector(t.normal, vec(1, 0, 0, 0.5f));
}

TEST(TriangleMeasure, DistanceAndHeronArea) {
    EXPECT_EQ(dist(0, 0, 3, 4), 5.0f);
    EXPECT_EQ(dist(3, 4, 0, 0), 5.0f);
    EXPECT_EQ(dist(-1, -1, -1, -1), 0.0f);
    EXPECT_EQ(triarea(3, 4, 5), 6.0f);
    EXPECT_EQ(triarea(1, 1, 2), 0.0f);
    // Sides that cannot close make Heron's product negative.
    EXPECT_TRUE(std::isnan(triarea(1, 1, 3)));
}

struct WeightCase {
    float px, py;
    float a, b, c;
};

TEST(TriangleBarycent, WeightsOnTheSkyReferenceTriangle) {
    const WeightCase cases[] = {
        {0, 0, 1, 0, 0},          {0, 1, 0, 1, 0},          {1, 1, 0, 0, 1},
        {0.25f, 0.5f, 0.5f, 0.25f, 0.25f}, {0.5f, 0.5f, 0.5f, 0, 0.5f},
        // Just outside, left of the corner (0, 0): unsigned areas, sum 1.02.
        {0.01f, 0, 1, 0.01f, 0.01f},
    };
    for (const WeightCase& w : cases) {
        float a = -1, b = -1, c = -1;
        barycent(0, 0, 0, 1, 1, 1, w.px, w.py, &a, &b, &c);
        EXPECT_NEAR(a, w.a, 5e-7) << w.px << ", " << w.py;
        EXPECT_NEAR(b, w.b, 5e-7) << w.px << ", " << w.py;
        EXPECT_NEAR(c, w.c, 5e-7) << w.px << ", " << w.py;
    }
}

TEST(TriangleBarycent, NeverNegativeOutsideTheTriangle) {
    // All around the triangle, as far out as the sky's margin reaches.
    const float points[][2] = {{0.01f, 0}, {1.01f, 1.01f}, {0.5f, 1.01f}, {0.505f, 0.5f}, {0, 1.01f}};
    for (const auto& pt : points) {
        float a, b, c;
        barycent(0, 0, 0, 1, 1, 1, pt[0], pt[1], &a, &b, &c);
        EXPECT_GE(a, 0.0f);
        EXPECT_GE(b, 0.0f);
        EXPECT_GE(c, 0.0f);
        EXPECT_GT(a + b + c, 1.0f + 1e-4f) << pt[0] << ", " << pt[1];
    }
}

}  // namespace
