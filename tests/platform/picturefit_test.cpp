// The picture fitted into windows and screens of every shape: exact at its
// own size and at whole scales, bars on the sides left over, centred, and
// points taken back into the picture's pixels, with a bar giving none.
#include "platform/picturefit.h"

#include <gtest/gtest.h>

#include <utility>

#include "tests/support/casename.h"

namespace {

constexpr int picturewidth = 792, pictureheight = 571;

struct Area {
    const char* name;
    int width, height;
    Fitted expected;
};

const Area areas[] = {
    {"the window itself", 792, 571, {0, 0, 792, 571}},
    {"scale 2", 1584, 1142, {0, 0, 1584, 1142}},
    {"scale 8", 6336, 4568, {0, 0, 6336, 4568}},
    // 1080 / 571 = 1.8914: 1498 wide, bars of 211 at the sides.
    {"1920 by 1080", 1920, 1080, {211, 0, 1498, 1080}},
    // 1280 / 792 = 1.6162: 923 high, bars of 50 and 51 above and below.
    {"1280 by 1024", 1280, 1024, {0, 50, 1280, 923}},
    {"4K", 3840, 2160, {422, 0, 2996, 2160}},
    {"tiny", 79, 57, {0, 0, 79, 57}},
    {"nothing", 0, 0, {0, 0, 0, 0}},
};

class Fitting : public ::testing::TestWithParam<Area> {};

TEST_P(Fitting, FillsTheLimitingSideAndCentres) {
    const Area& a = GetParam();
    const Fitted f = fitpicture(a.width, a.height, picturewidth, pictureheight);
    EXPECT_EQ(f.x, a.expected.x);
    EXPECT_EQ(f.y, a.expected.y);
    EXPECT_EQ(f.width, a.expected.width);
    EXPECT_EQ(f.height, a.expected.height);
    if (a.width == 0) return;
    // Uniform: the two sides' scales agree to within a pixel's rounding.
    const double sx = static_cast<double>(f.width) / picturewidth, sy = static_cast<double>(f.height) / pictureheight;
    EXPECT_NEAR(sx, sy, 1.0 / pictureheight);
}

INSTANTIATE_TEST_SUITE_P(Areas, Fitting, ::testing::ValuesIn(areas), casename::byname{});

struct Point {
    const char* name;
    int areawidth, areaheight, x, y;
    bool inside;
    int px, py;
};

const Point points[] = {
    {"window corner", 792, 571, 0, 0, true, 0, 0},
    {"window far corner", 792, 571, 791, 570, true, 791, 570},
    {"window middle", 792, 571, 400, 300, true, 400, 300},
    {"scale 2 both pixels of a client pixel", 1584, 1142, 801, 601, true, 400, 300},
    {"scale 2 far corner", 1584, 1142, 1583, 1141, true, 791, 570},
    {"1920 by 1080 left bar", 1920, 1080, 210, 500, false, 0, 0},
    {"1920 by 1080 picture's left edge", 1920, 1080, 211, 0, true, 0, 0},
    {"1920 by 1080 right bar", 1920, 1080, 1709, 500, false, 0, 0},
    {"1920 by 1080 picture's right edge", 1920, 1080, 1708, 1079, true, 791, 570},
    {"1280 by 1024 bar above", 1280, 1024, 640, 49, false, 0, 0},
    {"1280 by 1024 bar below", 1280, 1024, 640, 973, false, 0, 0},
    {"1280 by 1024 middle", 1280, 1024, 640, 511, true, 396, 285},
};

class Pointing : public ::testing::TestWithParam<Point> {};

TEST_P(Pointing, LandsOnThePicturesPixelOrOnABar) {
    const Point& p = GetParam();
    const Fitted f = fitpicture(p.areawidth, p.areaheight, picturewidth, pictureheight);
    int px = -1, py = -1;
    ASSERT_EQ(pointinpicture(f, picturewidth, pictureheight, p.x, p.y, &px, &py), p.inside);
    if (!p.inside) return;
    EXPECT_EQ(px, p.px);
    EXPECT_EQ(py, p.py);
}

INSTANTIATE_TEST_SUITE_P(Points, Pointing, ::testing::ValuesIn(points), casename::byname{});

// Every pixel of the area, at every size, lands inside the picture or on a
// bar: never outside the picture's own pixels.
TEST(Pointing, NoPointLandsOutsideThePicture) {
    for (const auto& [w, h] : {std::pair{1920, 1080}, {1280, 1024}, {1583, 1141}, {800, 600}}) {
        const Fitted f = fitpicture(w, h, picturewidth, pictureheight);
        for (int y = 0; y < h; y += 7)
            for (int x = 0; x < w; x += 3) {
                int px = -1, py = -1;
                if (!pointinpicture(f, picturewidth, pictureheight, x, y, &px, &py)) continue;
                ASSERT_TRUE(px >= 0 && px < picturewidth && py >= 0 && py < pictureheight) << x << "," << y;
            }
    }
}

}  // namespace
