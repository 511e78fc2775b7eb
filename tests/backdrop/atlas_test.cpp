// The texture atlas: its grid, each triangle's corner texels and texture
// coordinates, and which writes land where and which are dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "backdrop/atlas.h"

namespace {

// Needs live pixels: a null image would be read through. The cast widens the product before it is
// multiplied out.
bool allblack(const TextureManager& t) {
    const std::uint8_t* begin = t.pixels;
    const std::uint8_t* end = begin + static_cast<std::size_t>(t.width) * t.height * 3;
    return std::all_of(begin, end, [](std::uint8_t v) { return v == 0; });
}

// The colour of texel (x, y), or black for one never written.
Color texel(const TextureManager& t, int x, int y) {
    // Rows lie one after another, three bytes to a texel. There is no range check, so x and y must
    // be inside the image.
    const std::uint8_t* at = t.pixels + (static_cast<std::size_t>(y) * t.width + x) * 3;
    Color c;
    c.r = at[0];
    c.g = at[1];
    c.b = at[2];
    return c;
}

// No channel is zero, so a write shows against black, and the three differ, so swapped channels
// show too.
const Color marker(1, 0.5f, 0.25f);

bool ismarker(const Color& c) { return c.r == marker.r && c.g == marker.g && c.b == marker.b; }

// Two triangles share a cell, so 12 need 6 cells and the smallest square grid is 3 by 3. 1024 / 3
// truncates to 341, which leaves column and row 1023 outside every cell.
TEST(Atlas, SkyAtlasGrid) {
    const TextureManager t(1024, 1024, 12);
    EXPECT_EQ(t.cols, 3);
    EXPECT_EQ(t.rows, 3);
    EXPECT_EQ(t.cellwidth, 341);
    EXPECT_EQ(t.cellheight, 341);
    ASSERT_NE(t.pixels, nullptr);
    EXPECT_TRUE(allblack(t)) << "a new image is cleared";
}

TEST(Atlas, GridIsSquareEvenWhereFewerRowsWouldDo) {
    // Counts on both sides of each step: 8 triangles fill 4 cells and fit 2 by 2, while 9 need a
    // fifth cell and so 3 by 3. Zero still gets one column, which keeps the cell size division
    // valid.
    const struct {
        int count, cols;
    } cases[] = {{0, 1}, {1, 1}, {2, 1}, {3, 2}, {8, 2}, {9, 3}, {12, 3}, {19, 4}};
    for (const auto& c : cases) {
        const TextureManager t(64, 48, c.count);
        EXPECT_EQ(t.cols, c.cols) << c.count;
        EXPECT_EQ(t.rows, c.cols) << c.count;
        EXPECT_EQ(t.cellwidth, 64 / c.cols);
        EXPECT_EQ(t.cellheight, 48 / c.cols);
    }
}

struct CornerCase {
    int i;
    int x[3], y[3];
};

// Even triangles take one half of a cell and odd ones the other, shifted right so that they share
// no corner texel. Triangle 11 is the odd one in cell 5, column 2 and row 1, so its first corner
// is 2 * 341 + 3 = 685 across and 341 + 1 = 342 down.
TEST(Atlas, CornersOfTheSkyPlaces) {
    const TextureManager t(1024, 1024, 12);
    const CornerCase cases[] = {
        {0, {1, 339, 1}, {1, 339, 339}},
        {1, {3, 340, 339}, {1, 339, 1}},
        {4, {683, 1021, 683}, {1, 339, 339}},
        {7, {3, 340, 339}, {342, 680, 342}},
        {11, {685, 1022, 1021}, {342, 680, 342}},
    };
    for (const CornerCase& c : cases) {
        const int x[3] = {t.getx0(c.i), t.getx1(c.i), t.getx2(c.i)};
        const int y[3] = {t.gety0(c.i), t.gety1(c.i), t.gety2(c.i)};
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(x[k], c.x[k]) << "triangle " << c.i << " corner " << k;
            EXPECT_EQ(y[k], c.y[k]) << "triangle " << c.i << " corner " << k;
        }
    }
}

// Exact comparison of floats works here because dividing by 1024, a power of two, loses no bits.
TEST(Atlas, TextureCoordinatesAreCornerTexelCentres) {
    const TextureManager t(1024, 1024, 12);
    EXPECT_EQ(t.getu0(0), 1.5f / 1024);
    EXPECT_EQ(t.getv1(0), 339.5f / 1024);
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(t.getu1(i), (t.getx1(i) + 0.5f) / 1024);
        EXPECT_EQ(t.getu2(i), (t.getx2(i) + 0.5f) / 1024);
        EXPECT_EQ(t.getv0(i), (t.gety0(i) + 0.5f) / 1024);
        EXPECT_EQ(t.getv2(i), (t.gety2(i) + 0.5f) / 1024);
    }
}

TEST(Atlas, UnitWeightsWriteTheCornerTexels) {
    for (int i = 0; i < 12; ++i) {
        for (int k = 0; k < 3; ++k) {
            // A fresh image for each corner, so nothing left by an earlier write can hide a miss.
            TextureManager t(1024, 1024, 12);
            const float w[3] = {k == 0 ? 1.0f : 0.0f, k == 1 ? 1.0f : 0.0f, k == 2 ? 1.0f : 0.0f};
            t.setcolor(i, w[0], w[1], w[2], marker);
            const int cx = k == 0 ? t.getx0(i) : k == 1 ? t.getx1(i) : t.getx2(i);
            const int cy = k == 0 ? t.gety0(i) : k == 1 ? t.gety1(i) : t.gety2(i);
            EXPECT_TRUE(ismarker(texel(t, cx, cy))) << "triangle " << i << " corner " << k;
            // Blackens the expected texel through the overload that takes a texel position;
            // whatever is still coloured was written elsewhere.
            t.setcolor(cx, cy, Color(0, 0, 0));
            EXPECT_TRUE(allblack(t)) << "triangle " << i << " corner " << k << " wrote elsewhere too";
        }
    }
}

TEST(Atlas, WeightedWriteTruncatesTheWeightedCentre) {
    TextureManager t(1024, 1024, 12);
    // Triangle 0 at the midpoint of corners 1 and 2: x = (339.5 + 1.5) / 2 = 170.5, y = 339.5.
    t.setcolor(0, 0, 0.5f, 0.5f, marker);
    // Both coordinates end in a half, so rounding up instead of truncating would land on (171,
    // 340).
    EXPECT_TRUE(ismarker(texel(t, 170, 339)));
}

TEST(Atlas, WritesOutsideTheImageOrAtlasAreDropped) {
    TextureManager t(1024, 1024, 12);
    // Unchecked, this would be the first texel of row 1, still inside the buffer.
    t.setcolor(1024, 0, marker);
    t.setcolor(-1, 0, marker);
    t.setcolor(0, 1024, marker);
    t.setcolor(0, -1, marker);
    // The last triangle is 11, so 12 is the first index past the end.
    t.setcolor(12, 1, 0, 0, marker);
    t.setcolor(-1, 1, 0, 0, marker);
    // Converting NaN, infinity or 1e30 to int is undefined, so these must be rejected while still
    // floating point. NaN also fails every ordered comparison.
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    t.setcolor(0, nan, 0, 0, marker);
    t.setcolor(0, inf, 0, 0, marker);
    t.setcolor(0, 1e30f, 0, 0, marker);
    // Triangle 11's corner 1 sits in column 1022: two per cent more of it
    // reaches past column 1023, and must not wrap into the next row.
    t.setcolor(11, 0, 1.02f, 0, marker);
    // One check covers all the writes above. The last aims at x = 1022.5 * 1.02 = 1042.95, y =
    // 694.11, which unchecked would colour column 18 of row 695.
    EXPECT_TRUE(allblack(t));
}

TEST(Atlas, GeometryOutlivesThePixels) {
    TextureManager painted(1024, 1024, 12);
    TextureManager kept;
    EXPECT_EQ(kept.pixels, nullptr);
    // Must come before the release, and must leave the pixel pointer behind: a copied one would
    // dangle afterwards.
    kept.copygeometry(painted);
    painted.releasepixels();
    EXPECT_EQ(painted.pixels, nullptr);
    EXPECT_EQ(kept.pixels, nullptr);
    EXPECT_EQ(kept.width, 1024);
    EXPECT_EQ(kept.height, 1024);
    EXPECT_EQ(kept.count, 12);
    EXPECT_EQ(kept.cols, 3);
    EXPECT_EQ(kept.rows, 3);
    // The getters are called on both atlases after the release, so they may depend on the geometry
    // alone.
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(kept.getx1(i), painted.getx1(i));
        EXPECT_EQ(kept.getv2(i), painted.getv2(i));
    }
}

}  // namespace
