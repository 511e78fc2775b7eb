// The game's own thirteen models: each loads without a message, has the size
// and shape play expects, and the boxes meet where the collision rules need
// them to. The model table built before main must hold the same models.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "geom/box.h"
#include "models/modeltable.h"
#include "models/wavefront.h"
#include "tests/support/fakeplatform.h"

namespace {

enum Shape { plane, saucer, boss, bomb, missileshape, burst };

// Sizes in world units, after the table's scale factor.
struct Model {
    const char* file;
    float scale;
    const Wavefront* global;
    Shape shape;
    float across;  // expected width in x, give or take a tenth
};

const Model models[] = {
    {"plane", 0.002f, &planemesh, plane, 0.15f},
    {"ufo", 0.002f, &ufo, saucer, 0.12f},
    {"ufodamaged", 0.002f, &ufodamaged, saucer, 0.12f},
    {"ufo2", 0.001f, &ufo2, saucer, 0.1f},
    {"ufo3", 0.002f, &ufo3, saucer, 0.14f},
    {"ufo3damaged", 0.002f, &ufo3damaged, saucer, 0.14f},
    {"ufo4", 0.004f, &ufo4, saucer, 0.16f},
    {"ufo4damaged", 0.004f, &ufo4damaged, saucer, 0.16f},
    {"bomb", 0.001f, &bombmesh, bomb, 0.016f},
    {"mothership", 0.005f, &bigufo, boss, 0.45f},
    {"mothershipdamaged", 0.005f, &bigufodamaged, boss, 0.45f},
    {"explosion", 0.001f, &explodemesh, burst, 0.1f},
    {"missile", 0.0005f, &missile, missileshape, 0.015f},
};

std::unique_ptr<Wavefront> load(const Model& m) {
    return std::make_unique<Wavefront>((std::string(m.file) + ".obj").c_str(), (std::string(m.file) + ".mtl").c_str(),
                                       m.scale);
}

float width(const Box& b) { return b.maxx - b.minx; }
float height(const Box& b) { return b.maxy - b.miny; }
float depth(const Box& b) { return b.maxz - b.minz; }

TEST(RealModels, LoadQuietlyWithTheSizesPlayExpects) {
    for (const Model& m : models) {
        SCOPED_TRACE(m.file);
        fake::reset();
        const auto w = load(m);
        EXPECT_TRUE(fake::errors.empty());
        EXPECT_GT(w->faces.size(), 20u);
        const Box& b = w->box;
        EXPECT_NEAR(width(b), m.across, m.across * 0.1f);
        switch (m.shape) {
        case plane:  // seen from above: long in y, flat in z
            EXPECT_NEAR(height(b), 0.14f, 0.02f);
            EXPECT_LT(depth(b), 0.04f);
            break;
        case saucer:
        case boss:  // a disc in x-z, dome up; a damaged one may have lost a bite
            EXPECT_NEAR(depth(b), width(b), width(b) * 0.15f);
            EXPECT_LT(height(b), width(b) * 0.6f);
            EXPECT_GT(b.maxy, -b.miny);
            break;
        case bomb:  // about 0.03 long, falling along y
            EXPECT_NEAR(height(b), 0.032f, 0.005f);
            break;
        case missileshape:  // 0.015 by 0.06, pointing up
            EXPECT_NEAR(height(b), 0.06f, 0.006f);
            EXPECT_NEAR(depth(b), width(b), width(b) * 0.1f);
            break;
        case burst:
            EXPECT_NEAR(height(b), 0.1f, 0.01f);
            break;
        }
    }
}

TEST(RealModels, TheModelTableHoldsEachPairAtItsScale) {
    for (const Model& m : models) {
        SCOPED_TRACE(m.file);
        const auto w = load(m);
        EXPECT_EQ(std::memcmp(&m.global->box, &w->box, sizeof(Box)), 0);
        EXPECT_EQ(m.global->faces.size(), w->faces.size());
        EXPECT_EQ(m.global->materials.size(), w->materials.size());
    }
}

// What each model may cost and the box it must keep. A model's triangles are
// sent every frame it shows, so each gets a budget fitted to its size on the
// screen; its box is what the collision rules test, so it is pinned float for
// float. Boxes are given in the files' own units, as the extreme coordinates
// written there, and scaled here as the reader scales them.
struct Budget {
    const char* file;
    float scale;
    std::size_t triangles;  // at most
    Box box;                // in file units, before the scale
};

const Budget budgets[] = {
    {"plane", 0.002f, 300, {-37.5f, 37.5f, -36.0f, 34.0f, -4.32f, 12.0f}},
    {"ufo", 0.002f, 320, {-30.0f, 30.0f, -8.8f, 17.0f, -30.0f, 30.0f}},
    {"ufodamaged", 0.002f, 320, {-29.72f, 30.0f, -8.794f, 16.083f, -29.951f, 28.308f}},
    {"ufo2", 0.001f, 320, {-49.0f, 49.0f, -20.0f, 29.5f, -48.256f, 48.256f}},
    {"ufo3", 0.002f, 320, {-35.0f, 35.0f, -15.0f, 22.0f, -34.468f, 34.468f}},
    {"ufo3damaged", 0.002f, 320, {-34.999f, 34.787f, -14.99f, 21.356f, -34.468f, 33.247f}},
    {"ufo4", 0.004f, 320, {-20.0f, 20.0f, -5.8f, 15.1f, -20.0f, 20.0f}},
    {"ufo4damaged", 0.004f, 320, {-20.0f, 19.994f, -5.8f, 15.085f, -20.0f, 19.694f}},
    {"bomb", 0.001f, 64, {-8.6f, 8.6f, -16.0f, 16.0f, -8.6f, 8.6f}},
    {"mothership", 0.005f, 900, {-49.5f, 49.5f, -9.8f, 29.6f, -45.0f, 45.0f}},
    {"mothershipdamaged", 0.005f, 900, {-49.18f, 49.499f, -9.778f, 29.337f, -45.0f, 49.752f}},
    {"explosion", 0.001f, 160, {-46.565f, 43.587f, -45.283f, 44.791f, -47.82f, 45.192f}},
    {"missile", 0.0005f, 48, {-15.0f, 15.0f, -60.0f, 58.0f, -15.0f, 15.0f}},
};

TEST(RealModels, StayWithinTheirTriangleBudgetsAndKeepTheirBoxes) {
    for (const Budget& m : budgets) {
        SCOPED_TRACE(m.file);
        const auto w = std::make_unique<Wavefront>((std::string(m.file) + ".obj").c_str(),
                                                   (std::string(m.file) + ".mtl").c_str(), m.scale);
        EXPECT_LE(w->faces.size(), m.triangles);
        const Box& b = w->box;
        EXPECT_EQ(b.minx, m.box.minx * m.scale);
        EXPECT_EQ(b.maxx, m.box.maxx * m.scale);
        EXPECT_EQ(b.miny, m.box.miny * m.scale);
        EXPECT_EQ(b.maxy, m.box.maxy * m.scale);
        EXPECT_EQ(b.minz, m.box.minz * m.scale);
        EXPECT_EQ(b.maxz, m.box.maxz * m.scale);
    }
}

// The collision rules move these boxes into place and test them: each must
// reach where its partner's box can be, or shots and bombs pass through.
TEST(RealModels, BoxesMeetWhereTheCollisionRulesTestThem) {
    const Box planebox = movebox(scalebox(planemesh.box, 0.2f, 1, 1), 0, -0.4f, 0);
    const Box missilebox = movebox(missile.box, 0.3f, 0.2f, 0);
    EXPECT_TRUE(intersect(movebox(bombmesh.box, 0, -0.4f, 0), planebox)) << "a bomb on the plane";
    for (const Wavefront* enemy : {&ufo, &ufo2, &ufo3, &ufo4, &bigufo}) {
        EXPECT_TRUE(intersect(missilebox, movebox(enemy->box, 0.3f, 0.2f, -0.01f))) << "a missile into a saucer";
        EXPECT_TRUE(intersect(movebox(enemy->box, 0, -0.4f, -0.01f), planebox)) << "a saucer ramming the plane";
    }
}

}  // namespace
