// Building the sky without a window: the cube's triangles, the sample grid,
// the painted image (its known texels, its colours, its dropped writes), the
// mend of the texels drawing would show unpainted, the fast painter matching
// the plain one texel for texel, and the inset texture coordinates the sky is
// drawn with.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

#include "backdrop/noise.h"
#include "backdrop/skycube.h"

namespace {

constexpr int skysize = 1024;

struct Rgb {
    int r, g, b;
};

Rgb texel(const TextureManager& t, int x, int y) {
    const std::uint8_t* at = t.pixels + (static_cast<std::size_t>(y) * t.width + x) * 3;
    return {at[0], at[1], at[2]};
}

bool isblack(const Rgb& c) { return c.r == 0 && c.g == 0 && c.b == 0; }

bool sameimage(const TextureManager& a, const TextureManager& b) {
    return a.width == b.width && a.height == b.height &&
           std::memcmp(a.pixels, b.pixels, static_cast<std::size_t>(a.width) * a.height * 3) == 0;
}

// Whether the closed triangle (x[k], y[k]) and the closed square of texel
// (tx, ty) share a point, by separating axes: the square's two axes and the
// normals of the triangle's three edges. Worked out apart from the mend's
// own row-by-row spans, so the two check each other.
bool reaches(const double x[3], const double y[3], int tx, int ty) {
    if (std::max({x[0], x[1], x[2]}) < tx || std::min({x[0], x[1], x[2]}) > tx + 1 ||
        std::max({y[0], y[1], y[2]}) < ty || std::min({y[0], y[1], y[2]}) > ty + 1)
        return false;
    for (int e = 0; e < 3; ++e) {
        const int f = (e + 1) % 3, g = (e + 2) % 3;
        double nx = y[e] - y[f], ny = x[f] - x[e];
        if (nx * (x[g] - x[e]) + ny * (y[g] - y[e]) < 0) {
            nx = -nx;
            ny = -ny;
        }
        // The square lies wholly outside this edge when its farthest corner
        // toward the triangle's side is still outside.
        double inmost = -HUGE_VAL;
        for (int cx = 0; cx < 2; ++cx)
            for (int cy = 0; cy < 2; ++cy) inmost = std::max(inmost, nx * (tx + cx - x[e]) + ny * (ty + cy - y[e]));
        if (inmost < 0) return false;
    }
    return true;
}

// Which texels of the atlas the drawn triangles 0 to drawn - 1 reach, as y * width + x.
std::vector<bool> reachedbydrawing(const TextureManager& atlas, int drawn) {
    std::vector<bool> reached(static_cast<std::size_t>(atlas.width) * atlas.height);
    for (int i = 0; i < drawn; ++i) {
        float s[3], t[3];
        insettexcoords(atlas, i, s, t);
        double x[3], y[3];
        for (int k = 0; k < 3; ++k) {
            x[k] = static_cast<double>(s[k]) * atlas.width;
            y[k] = static_cast<double>(t[k]) * atlas.height;
        }
        const int left = std::max(0, static_cast<int>(std::min({x[0], x[1], x[2]})) - 1);
        const int right = std::min(atlas.width - 1, static_cast<int>(std::max({x[0], x[1], x[2]})) + 1);
        const int top = std::max(0, static_cast<int>(std::min({y[0], y[1], y[2]})) - 1);
        const int bottom = std::min(atlas.height - 1, static_cast<int>(std::max({y[0], y[1], y[2]})) + 1);
        for (int ty = top; ty <= bottom; ++ty)
            for (int tx = left; tx <= right; ++tx)
                if (reaches(x, y, tx, ty)) reached[static_cast<std::size_t>(ty) * atlas.width + tx] = true;
    }
    return reached;
}

// The game's sky painted once by the plain painter, before and after its
// mend, shared by the tests below.
class SkyPaint : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        init();
        triangles = new std::vector<Triangle>(buildskytriangles());
        samples = new std::vector<Vector>(buildskysamples());
        image = new TextureManager(skysize, skysize, static_cast<int>(triangles->size()));
        paintskyreference(*image, *triangles, *samples);
        mended = new TextureManager(skysize, skysize, static_cast<int>(triangles->size()));
        std::memcpy(mended->pixels, image->pixels, static_cast<std::size_t>(skysize) * skysize * 3);
        mendsky(*mended, static_cast<int>(triangles->size()));
    }
    static void TearDownTestSuite() {
        delete mended;
        delete image;
        delete samples;
        delete triangles;
    }
    static std::vector<Triangle>* triangles;
    static std::vector<Vector>* samples;
    static TextureManager* image;   // as the samples paint it, holes and all
    static TextureManager* mended;  // the sky the game shows
};
std::vector<Triangle>* SkyPaint::triangles;
std::vector<Vector>* SkyPaint::samples;
TextureManager* SkyPaint::image;
TextureManager* SkyPaint::mended;

TEST_F(SkyPaint, TrianglesCoverTheCubeFacingOut) {
    ASSERT_EQ(triangles->size(), 12u);
    const Triangle& first = triangles->front();
    const float want[4][4] = {{0, 1, 0, 1}, {1, 0, 0, 1}, {0, 0, 0, 1}, {0, 0, -1, 1}};
    for (int k = 0; k < 4; ++k) {
        const Vector& got = k < 3 ? first.vertex[k] : first.normal;
        for (int c = 0; c < 4; ++c) EXPECT_EQ(got[c], want[k][c]) << "vector " << k << " component " << c;
    }
    for (int i = 0; i < 12; ++i) {
        const Triangle& t = (*triangles)[i];
        EXPECT_EQ(t.normal[3], 1.0f);
        // One axis of the normal, and every vertex lies on the face it points out of.
        int axis = 0;
        while (t.normal[axis] == 0) ++axis;
        const float face = t.normal[axis] > 0 ? 1.0f : 0.0f;
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(t.vertex[k][axis], face) << "triangle " << i << " vertex " << k;
            EXPECT_EQ(t.vertex[k][3], 1.0f);
        }
        // The pair shares the diagonal from vertex 0 to vertex 1.
        const Triangle& mate = (*triangles)[i ^ 1];
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(t.vertex[0][c], mate.vertex[0][c]);
            EXPECT_EQ(t.vertex[1][c], mate.vertex[1][c]);
        }
    }
}

TEST_F(SkyPaint, SampleGrid) {
    ASSERT_EQ(samples->size(), 62122u);
    const Vector& first = samples->front();
    EXPECT_EQ(first[0], 1.0f);
    EXPECT_EQ(first[1], 0.0f);
    EXPECT_EQ(first[2], 0.0f);
    EXPECT_EQ(first[3], 1.0f);
    // The first row is y = 0 at x = 0 and one to three steps of 0.0029: the
    // weights of corners 1 and 2 grow with x; the fifth sample starts the
    // next row back at x = 0, where corner 2's weight is zero again.
    for (int j = 1; j < 4; ++j) {
        EXPECT_NEAR((*samples)[j][1], 0.0029f * j, 2e-6) << j;
        EXPECT_NEAR((*samples)[j][2], 0.0029f * j, 2e-6) << j;
    }
    EXPECT_NEAR((*samples)[4][0], 1 - 0.0029f, 2e-6);
    EXPECT_NEAR((*samples)[4][1], 0.0029f, 2e-6);
    EXPECT_EQ((*samples)[4][2], 0.0f);
    // Made row by row on several threads, the list is the one the plain
    // loop makes: y and x step by 0.0029 in single precision, compared in double.
    std::size_t n = 0;
    for (float y = 0; y <= 1.01; y = static_cast<float>(y + 0.0029))
        for (float x = 0; x <= y + 0.01; x = static_cast<float>(x + 0.0029)) {
            float a, b, c;
            barycent(0, 0, 0, 1, 1, 1, x, y, &a, &b, &c);
            ASSERT_LT(n, samples->size());
            const Vector& w = (*samples)[n++];
            ASSERT_TRUE(w[0] == a && w[1] == b && w[2] == c && w[3] == 1) << "sample " << n - 1;
        }
    EXPECT_EQ(n, samples->size());
    for (const Vector& w : *samples) {
        ASSERT_GE(w[0], 0.0f);
        ASSERT_GE(w[1], 0.0f);
        ASSERT_GE(w[2], 0.0f);
        ASSERT_GT(w[0] + w[1] + w[2], 1 - 1e-4f);
    }
}

TEST_F(SkyPaint, FirstTexelIsTheFirstSampleOnly) {
    // Texel (1, 1) is corner 0 of triangle 0, the cube corner (0, 1, 0): its
    // direction from the centre is (-1, 1, -1) / sqrt(3).
    const float k = static_cast<float>(1 / std::sqrt(3.0));
    const Color want = procmap(-k, k, -k);
    EXPECT_EQ(want.r, 116);
    EXPECT_EQ(want.g, 116);
    EXPECT_EQ(want.b, 255);
    for (const TextureManager* sky : {image, mended}) {
        const Rgb got = texel(*sky, 1, 1);
        EXPECT_EQ(got.r, 116);
        EXPECT_EQ(got.g, 116);
        EXPECT_EQ(got.b, 255);
    }

    const int corner = 1 * skysize + 1;
    for (int i = 0; i < 12; ++i) {
        const TextureManager::Corners c = image->corners(i);
        for (std::size_t s = 0; s < samples->size(); ++s) {
            const Vector& w = (*samples)[s];
            if (i == 0 && s == 0) {
                EXPECT_EQ(image->texelunder(c, w[0], w[1], w[2]), corner);
            } else {
                ASSERT_NE(image->texelunder(c, w[0], w[1], w[2]), corner) << "triangle " << i << " sample " << s;
            }
        }
    }
}

TEST_F(SkyPaint, EveryTexelIsSkyBlueOrUntouched) {
    for (const TextureManager* sky : {image, mended}) {
        const char* which = sky == mended ? "mended" : "as painted";
        int painted = 0;
        for (int y = 0; y < skysize; ++y)
            for (int x = 0; x < skysize; ++x) {
                const Rgb c = texel(*sky, x, y);
                if (isblack(c)) continue;
                ++painted;
                ASSERT_EQ(c.b, 255) << which << " " << x << ", " << y;
                ASSERT_EQ(c.r, c.g) << which << " " << x << ", " << y;
                ASSERT_LE(c.r, 169) << which << " " << x << ", " << y;
            }
        // Twelve half cells of 341 by 341 texels are painted, less a few edges.
        EXPECT_GT(painted, 12 * 338 * 338 / 2) << which;
        // Beyond the margin of the second row of places nothing is painted:
        // the rest of the third row of cells, and texel row 1023.
        for (int y = 720; y < skysize; ++y)
            for (int x = 0; x < skysize; ++x)
                ASSERT_TRUE(isblack(texel(*sky, x, y))) << which << " " << x << ", " << y;
        // A few texels along the places' edges are missed by every sample,
        // out of the drawn triangles' reach, and stay so.
        int missed = 0;
        for (int y = 1; y < 681; ++y)
            for (int x = 1; x < 1022; ++x) missed += isblack(texel(*sky, x, y));
        EXPECT_GT(missed, 0) << which;
    }
}

TEST_F(SkyPaint, MarginBeyondTheLastColumnIsDroppedNotWrapped) {
    // Samples of the rightmost places that reach past column 1023 would land
    // at the start of the next row if wrapped; column 0 is never painted.
    int pastedge = 0;
    for (int i : {4, 5, 10, 11}) {
        const TextureManager::Corners c = image->corners(i);
        for (const Vector& w : *samples) {
            const double px = static_cast<double>(w[0]) * c.x[0] + static_cast<double>(w[1]) * c.x[1] +
                              static_cast<double>(w[2]) * c.x[2];
            if (px >= skysize && px < skysize + 1) ++pastedge;
        }
    }
    ASSERT_GT(pastedge, 0) << "no sample reaches just past the edge; the check below proves nothing";
    for (int y = 0; y < skysize; ++y) {
        ASSERT_TRUE(isblack(texel(*image, 0, y))) << y;
        ASSERT_TRUE(isblack(texel(*mended, 0, y))) << y;
    }
}

TEST_F(SkyPaint, FastPainterMatchesTexelForTexel) {
    // On every core, as a sky built on the spot is painted; on one thread, as
    // start-up paints it ahead beside the window; and on more threads than cores.
    for (int threads : {0, 1, 3}) {
        TextureManager fast(skysize, skysize, 12);
        paintsky(fast, *triangles, *samples, threads);
        EXPECT_TRUE(sameimage(fast, *mended)) << threads << " threads";
    }
}

TEST(SkyPaintShapes, FastPainterMatchesOnOtherAtlases) {
    // Small and uneven atlases, where places overlap their neighbours and
    // many writes fall off the image; and an atlas holding fewer triangles
    // than it is given.
    init();
    const std::vector<Triangle> triangles = buildskytriangles();
    const std::vector<Vector> samples = buildskysamples();
    const struct {
        int width, height, count;
    } shapes[] = {{300, 200, 12}, {64, 64, 12}, {257, 129, 5}};
    for (const auto& s : shapes) {
        TextureManager plain(s.width, s.height, s.count), fast(s.width, s.height, s.count);
        paintskyreference(plain, triangles, samples);
        mendsky(plain, std::min(s.count, static_cast<int>(triangles.size())));
        paintsky(fast, triangles, samples);
        EXPECT_TRUE(sameimage(fast, plain)) << s.width << " x " << s.height << ", " << s.count << " triangles";
    }
}

TEST_F(SkyPaint, DrawnCornersSitJustInsideTheirPlaces) {
    for (int i = 0; i < 12; ++i) {
        float s[3], t[3];
        insettexcoords(*image, i, s, t);
        const float u[3] = {image->getu0(i), image->getu1(i), image->getu2(i)};
        const float v[3] = {image->getv0(i), image->getv1(i), image->getv2(i)};
        const float cs = (u[0] + u[1] + u[2]) / 3, ct = (v[0] + v[1] + v[2]) / 3;
        for (int j = 0; j < 3; ++j) {
            // 0.75 per cent of the way toward the centroid: under two texels.
            EXPECT_NEAR(s[j], u[j] + 0.0075f * (cs - u[j]), 1e-6);
            EXPECT_NEAR(t[j], v[j] + 0.0075f * (ct - v[j]), 1e-6);
            EXPECT_LT(std::fabs(s[j] - u[j]) * skysize, 2.0f);
            EXPECT_LT(std::fabs(t[j] - v[j]) * skysize, 2.0f);
        }
    }
}

TEST_F(SkyPaint, DrawingShowsNoHoleAndTheMendChangesNothingPainted) {
    // The texels the samples write, found from the samples themselves.
    std::vector<bool> written(static_cast<std::size_t>(skysize) * skysize);
    for (int i = 0; i < 12; ++i) {
        const TextureManager::Corners c = image->corners(i);
        for (const Vector& w : *samples) {
            const int at = image->texelunder(c, w[0], w[1], w[2]);
            if (at >= 0) written[at] = true;
        }
    }
    // Nearest filtering shows, at each point of a drawn triangle, the texel
    // the point falls in; edges count, so a texel touched only along its
    // border is reached too.
    const std::vector<bool> reached = reachedbydrawing(*image, 12);
    std::vector<std::pair<int, int>> filled;
    for (int y = 0; y < skysize; ++y)
        for (int x = 0; x < skysize; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * skysize + x;
            const Rgb before = texel(*image, x, y), after = texel(*mended, x, y);
            const bool same = std::memcmp(image->pixels + at * 3, mended->pixels + at * 3, 3) == 0;
            if (written[at]) {
                ASSERT_TRUE(same) << "painted texel " << x << ", " << y << " changed";
                ASSERT_EQ(before.b, 255) << x << ", " << y;
            } else if (reached[at]) {
                ASSERT_TRUE(isblack(before)) << x << ", " << y;
                ASSERT_EQ(after.b, 255) << "drawing shows unpainted texel " << x << ", " << y;
                ASSERT_EQ(after.r, after.g) << x << ", " << y;
                filled.push_back({x, y});
            } else {
                ASSERT_TRUE(same) << "texel " << x << ", " << y << " out of the drawn triangles changed";
            }
        }
    // The holes that drawing would show: one in the second row of triangle
    // 11's place, a speck three pixels across when that part of the sky is
    // in view, and one near the lower end of each odd triangle's long edge,
    // whose top right corner the drawn triangle just clips.
    const std::vector<std::pair<int, int>> holes = {{325, 324}, {666, 324}, {1007, 324}, {933, 343},
                                                    {325, 665}, {666, 665}, {1007, 665}};
    std::vector<std::pair<int, int>> sorted = filled;
    std::sort(sorted.begin(), sorted.end(),
              [](auto a, auto b) { return a.second != b.second ? a.second < b.second : a.first < b.first; });
    EXPECT_EQ(sorted, holes);
    // Each takes the mean of its four painted side neighbours, rounded to the nearest.
    for (const auto& [x, y] : filled) {
        int sum = 0;
        for (const auto& [dx, dy] : {std::pair{0, -1}, {-1, 0}, {1, 0}, {0, 1}}) {
            ASSERT_TRUE(written[static_cast<std::size_t>(y + dy) * skysize + x + dx]) << x << ", " << y;
            sum += texel(*image, x + dx, y + dy).r;
        }
        EXPECT_EQ(texel(*mended, x, y).r, (sum + 2) / 4) << x << ", " << y;
    }
}

// A small atlas of one cell, painted all over but for a few holes, shows
// how the mend picks colours: side neighbours before corner ones, holes
// with no painted neighbour after those around them, and nothing beyond
// the drawn triangles' reach.
TEST(SkyMend, FillsHolesFromTheirPaintedNeighbours) {
    TextureManager sky(64, 64, 2);
    const auto paint = [&](int x, int y, int r) {
        Color c;
        c.r = c.g = static_cast<std::uint8_t>(r);
        c.b = 255;
        sky.setcolor(x, y, c);
    };
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) paint(x, y, 100);
    const auto hole = [&](int x, int y) { std::memset(sky.pixels + (y * 64 + x) * 3, 0, 3); };
    // In the even triangle: side neighbours 10, 20, 30 and 41, their mean 25.25.
    hole(20, 40);
    paint(20, 39, 10);
    paint(19, 40, 20);
    paint(21, 40, 30);
    paint(20, 41, 41);
    // In the odd triangle, a cross of five holes: the middle one's side
    // neighbours are holes too, so its corner neighbours, two of 60 and two
    // of 100, give 80; each arm has three painted side neighbours, one of
    // them 60, and takes 87.
    for (const auto& [x, y] : {std::pair{40, 20}, {39, 20}, {41, 20}, {40, 19}, {40, 21}}) hole(x, y);
    paint(39, 19, 60);
    paint(41, 21, 60);
    // A three by three block: its middle has no painted neighbour until the
    // ring around it is mended. The ring's side middles copy the one painted
    // side neighbour each has, 40, 50, 60 and 71; the middle then takes
    // their mean, 55.
    for (int y = 49; y <= 51; ++y)
        for (int x = 9; x <= 11; ++x) hole(x, y);
    paint(10, 48, 40);
    paint(8, 50, 50);
    paint(12, 50, 60);
    paint(10, 52, 71);
    // Texel (0, 0) lies beyond every drawn triangle.
    hole(0, 0);
    const std::vector<bool> reached = reachedbydrawing(sky, 2);
    ASSERT_TRUE(reached[40 * 64 + 20] && reached[20 * 64 + 40] && reached[50 * 64 + 10]);
    ASSERT_FALSE(reached[0]);
    std::vector<std::uint8_t> before(sky.pixels, sky.pixels + 64 * 64 * 3);

    mendsky(sky, 2);
    const struct {
        int x, y, r;
    } want[] = {{20, 40, 25}, {40, 20, 80}, {39, 20, 87}, {41, 20, 87}, {40, 19, 87}, {40, 21, 87},
                {10, 49, 40}, {9, 50, 50},  {11, 50, 60}, {10, 51, 71}, {10, 50, 55}, {9, 49, 100},
                {0, 0, 0}};
    for (const auto& w : want) {
        const Rgb c = texel(sky, w.x, w.y);
        EXPECT_EQ(c.r, w.r) << w.x << ", " << w.y;
        EXPECT_EQ(c.g, w.r) << w.x << ", " << w.y;
        EXPECT_EQ(c.b, w.r == 0 ? 0 : 255) << w.x << ", " << w.y;
    }
    // Every painted texel is as it was.
    for (std::size_t at = 0; at < 64 * 64; ++at) {
        if (before[at * 3 + 2] == 0) continue;
        ASSERT_EQ(std::memcmp(&before[at * 3], sky.pixels + at * 3, 3), 0) << at % 64 << ", " << at / 64;
    }
}

}  // namespace
