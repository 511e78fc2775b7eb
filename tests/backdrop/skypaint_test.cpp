// Building the sky without a window: the cube's triangles, the sample grid,
// the painted image (its known texels, its colours, its dropped writes), the
// fast painter matching the plain one texel for texel, and the inset texture
// coordinates the sky is drawn with.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <utility>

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

// The game's sky painted once by the plain painter, shared by the tests below.
class SkyPaint : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        init();
        triangles = new std::vector<Triangle>(buildskytriangles());
        samples = new std::vector<Vector>(buildskysamples());
        image = new TextureManager(skysize, skysize, static_cast<int>(triangles->size()));
        paintskyreference(*image, *triangles, *samples);
    }
    static void TearDownTestSuite() {
        delete image;
        delete samples;
        delete triangles;
    }
    static std::vector<Triangle>* triangles;
    static std::vector<Vector>* samples;
    static TextureManager* image;
};
std::vector<Triangle>* SkyPaint::triangles;
std::vector<Vector>* SkyPaint::samples;
TextureManager* SkyPaint::image;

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
    const Rgb got = texel(*image, 1, 1);
    EXPECT_EQ(got.r, 116);
    EXPECT_EQ(got.g, 116);
    EXPECT_EQ(got.b, 255);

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
    int black = 0, sky = 0;
    for (int y = 0; y < skysize; ++y)
        for (int x = 0; x < skysize; ++x) {
            const Rgb c = texel(*image, x, y);
            if (isblack(c)) {
                ++black;
                continue;
            }
            ++sky;
            ASSERT_EQ(c.b, 255) << x << ", " << y;
            ASSERT_EQ(c.r, c.g) << x << ", " << y;
            ASSERT_LE(c.r, 169) << x << ", " << y;
        }
    // Twelve half cells of 341 by 341 texels are painted, less a few edges.
    EXPECT_GT(sky, 12 * 338 * 338 / 2);
    // Beyond the margin of the second row of places nothing is painted: the
    // rest of the third row of cells, and texel row 1023.
    for (int y = 720; y < skysize; ++y)
        for (int x = 0; x < skysize; ++x) ASSERT_TRUE(isblack(texel(*image, x, y))) << x << ", " << y;
    // A few texels along the places' edges are missed by every sample.
    int missed = 0;
    for (int y = 1; y < 681; ++y)
        for (int x = 1; x < 1022; ++x) missed += isblack(texel(*image, x, y));
    EXPECT_GT(missed, 0);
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
    for (int y = 0; y < skysize; ++y) ASSERT_TRUE(isblack(texel(*image, 0, y))) << y;
}

TEST_F(SkyPaint, FastPainterMatchesTexelForTexel) {
    // On every core, as a sky built on the spot is painted; on one thread, as
    // start-up paints it ahead beside the window; and on more threads than cores.
    for (int threads : {0, 1, 3}) {
        TextureManager fast(skysize, skysize, 12);
        paintsky(fast, *triangles, *samples, threads);
        EXPECT_EQ(std::memcmp(fast.pixels, image->pixels, static_cast<std::size_t>(skysize) * skysize * 3), 0)
            << threads << " threads";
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
        paintsky(fast, triangles, samples);
        EXPECT_EQ(std::memcmp(fast.pixels, plain.pixels, static_cast<std::size_t>(s.width) * s.height * 3), 0)
            << s.width << " x " << s.height << ", " << s.count << " triangles";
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

TEST_F(SkyPaint, DrawnTrianglesShowOneUnpaintedTexelOnly) {
    // Nearest filtering shows, at each point of a drawn triangle, the texel
    // the point falls in. The inset keeps the places' black edges out of
    // sight but for one texel that no sample reaches, in the second row of
    // triangle 11's place, inside the drawn part of that row: a speck about
    // three pixels across when that part of the sky is in view.
    constexpr int steps = 800;
    std::set<std::pair<int, int>> shown;
    for (int i = 0; i < 12; ++i) {
        float s[3], t[3];
        insettexcoords(*image, i, s, t);
        for (int m = 0; m <= steps; ++m)
            for (int n = 0; m + n <= steps; ++n) {
                const double a = static_cast<double>(m) / steps, b = static_cast<double>(n) / steps, c = 1 - a - b;
                const int x = static_cast<int>(std::floor((a * s[0] + b * s[1] + c * s[2]) * skysize));
                const int y = static_cast<int>(std::floor((a * t[0] + b * t[1] + c * t[2]) * skysize));
                if (isblack(texel(*image, x, y))) shown.insert({x, y});
            }
    }
    const std::set<std::pair<int, int>> speck = {{933, 343}};
    EXPECT_EQ(shown, speck);
}

}  // namespace
