// Boxes: the tie and NaN rules of min and max, moving and scaling, and the
// overlap test and overlap box the collision rules rely on.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "geom/box.h"

namespace {

const float nan = std::numeric_limits<float>::quiet_NaN();

// Tells +0 from -0 and NaN from NaN, which EXPECT_EQ cannot.
bool same(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0 || (std::isnan(a) && std::isnan(b)); }

TEST(Box, MinAndMaxReturnTheSecondArgumentOnTiesAndNan) {
    struct Case {
        float a, b, min, max;
    } cases[] = {
        {1, 2, 1, 2},       {2, 1, 1, 2},        {2, 2, 2, 2},
        {0.0f, -0.0f, -0.0f, -0.0f},  // a tie: the second argument, sign and all
        {-0.0f, 0.0f, 0.0f, 0.0f},
        {1, nan, nan, nan}, {nan, 1, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(same(geom::min(c.a, c.b), c.min)) << c.a << " " << c.b;
        EXPECT_TRUE(same(geom::max(c.a, c.b), c.max)) << c.a << " " << c.b;
    }
}

TEST(Box, MoveAndScaleWorkBoundByBound) {
    const Box b{1, 3, -2, 4, 0.5f, 0.75f};
    const Box moved = movebox(b, 1, -1, 0.25f);
    EXPECT_EQ(moved.minx, 2);
    EXPECT_EQ(moved.maxx, 4);
    EXPECT_EQ(moved.miny, -3);
    EXPECT_EQ(moved.maxy, 3);
    EXPECT_EQ(moved.minz, 0.75f);
    EXPECT_EQ(moved.maxz, 1.0f);

    // About the origin, not the centre: the box from 1 to 3 moves to 0.5..1.5.
    const Box scaled = scalebox(b, 0.5f, 2, -1);
    EXPECT_EQ(scaled.minx, 0.5f);
    EXPECT_EQ(scaled.maxx, 1.5f);
    EXPECT_EQ(scaled.miny, -4);
    EXPECT_EQ(scaled.maxy, 8);
    // A negative factor turns the bounds round; nothing puts them back in order.
    EXPECT_EQ(scaled.minz, -0.5f);
    EXPECT_EQ(scaled.maxz, -0.75f);

    const Box still = scalebox(movebox(b, 0, 0, 0), 1, 1, 1);
    EXPECT_EQ(std::memcmp(&still, &b, sizeof b), 0);
}

TEST(Box, OverlapIsSymmetricTouchingCountsAndNanNeverSeparates) {
    const Box unit{0, 1, 0, 1, 0, 1};
    struct Case {
        const char* what;
        Box other;
        bool overlaps;
    } cases[] = {
        {"inside", {0.25f, 0.5f, 0.25f, 0.5f, 0.25f, 0.5f}, true},
        {"touching on x", {1, 2, 0, 1, 0, 1}, true},
        {"touching on y from below", {0, 1, -1, 0, 0, 1}, true},
        {"touching a corner", {1, 2, 1, 2, 1, 2}, true},
        {"apart on x", {1.001f, 2, 0, 1, 0, 1}, false},
        {"apart on y", {0, 1, -2, -0.001f, 0, 1}, false},
        {"apart on z only", {0, 1, 0, 1, 2, 3}, false},
        {"apart on z behind", {0, 1, 0, 1, -3, -2}, false},
        {"a NaN bound on the separating side", {nan, 2, 0, 1, 0, 1}, true},
        {"all NaN", {nan, nan, nan, nan, nan, nan}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(intersect(unit, c.other), c.overlaps) << c.what;
        EXPECT_EQ(intersect(c.other, unit), c.overlaps) << c.what << ", turned round";
    }
}

TEST(Box, OverlapBoxTakesTheInnerBoundsAndCanComeOutInsideOut) {
    const Box a{0, 2, 0, 2, -1, 1};
    const Box b{1, 3, -1, 1, 0, 0.5f};
    const Box o = isection(a, b);
    EXPECT_EQ(o.minx, 1);
    EXPECT_EQ(o.maxx, 2);
    EXPECT_EQ(o.miny, 0);
    EXPECT_EQ(o.maxy, 1);
    EXPECT_EQ(o.minz, 0);
    EXPECT_EQ(o.maxz, 0.5f);

    // Touching boxes overlap in a box of no width on that axis.
    const Box touch = isection(a, Box{2, 4, 0, 2, -1, 1});
    EXPECT_EQ(touch.minx, 2);
    EXPECT_EQ(touch.maxx, 2);

    // Boxes apart give a lower bound above the upper one.
    const Box apart = isection(a, Box{5, 6, 0, 2, -1, 1});
    EXPECT_GT(apart.minx, apart.maxx);

    // The first box's bound goes first: on a tie the second box's value wins.
    const Box signs = isection(Box{0.0f, 0.0f, 0, 0, 0, 0}, Box{-0.0f, -0.0f, 0, 0, 0, 0});
    EXPECT_TRUE(std::signbit(signs.minx));
    EXPECT_TRUE(std::signbit(signs.maxx));
}

}  // namespace
