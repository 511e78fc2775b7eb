// The first half of the tick: the keys, the bank, firing and its cooldown,
// missile hits and flight, and the plane's motion with its limits and
// friction.
#include <cmath>

#include "tests/support/casename.h"

#include "tests/sim/simworld.h"

namespace {

using simtest::still;
using simtest::ticks;

class simship : public simtest::World {};

struct BankCase {
    const char* name;
    float start;
    std::set<unsigned> held;
    std::vector<float> banks;  // after each tick
    float shipa;               // after the last tick
};

class simshipbank : public simship, public ::testing::WithParamInterface<BankCase> {};

TEST_P(simshipbank, FollowsTheArrows) {
    const BankCase c = GetParam();
    shipangle = c.start;
    fake::heldkeys = c.held;
    for (std::size_t i = 0; i < c.banks.size(); ++i) {
        physicsloop();
        EXPECT_EQ(shipangle, c.banks[i]) << "tick " << i + 1;
    }
    EXPECT_EQ(shipa, c.shipa);
}

INSTANTIATE_TEST_SUITE_P(
    sim, simshipbank,
    ::testing::Values(
        // From the far side the released arrow's rule adds a second step.
        BankCase{"right from -6", -6, {VK_RIGHT}, {-4, -2, 0, 1, 2, 3, 4, 5, 6, 6, 6}, 0.002f},
        BankCase{"left from 6", 6, {VK_LEFT}, {4, 2, 0, -1, -2, -3, -4, -5, -6, -6}, -0.002f},
        // Both held: the left arrow's acceleration wins; the bank goes +1 then -1.
        BankCase{"both from 6", 6, {VK_RIGHT, VK_LEFT}, {5, 5, 5}, -0.002f},
        BankCase{"both from -6", -6, {VK_RIGHT, VK_LEFT}, {-6, -6}, -0.002f},
        BankCase{"both from 0", 0, {VK_RIGHT, VK_LEFT}, {0, 0}, -0.002f},
        // Released: one step a tick back to level, and the acceleration is untouched.
        BankCase{"none from 3", 3, {}, {2, 1, 0, 0}, 0.0f},
        BankCase{"none from -2", -2, {}, {-1, 0, 0}, 0.0f},
        // The fire key does not steer.
        BankCase{"fire only", 1, {VK_RCONTROL}, {0, 0}, 0.0f}),
    casename::byname{});

TEST_F(simship, AsksRightLeftAndFireOnceEachPerTick) {
    ticks(2);
    const std::vector<unsigned> once = {VK_RIGHT, VK_LEFT, VK_RCONTROL};
    std::vector<unsigned> twice = once;
    twice.insert(twice.end(), once.begin(), once.end());
    EXPECT_EQ(fake::keyqueries, twice);
}

TEST_F(simship, AccelerationOutlastsTheKeyUntilTheScreenClearsIt) {
    fake::heldkeys = {VK_RIGHT};
    physicsloop();
    fake::heldkeys.clear();
    physicsloop();
    physicsloop();
    EXPECT_EQ(shipa, 0.002f) << "ticks between two frames keep the last acceleration";
    EXPECT_NEAR(shipv, 0.003f, 1e-7);
}

struct CooldownCase {
    int counter;              // countsincemissile at the start
    std::vector<int> launch;  // ticks, from 1, in which a missile leaves
};

class simshipcooldown : public simship, public ::testing::WithParamInterface<CooldownCase> {};

TEST_P(simshipcooldown, MissilesLeaveEvery17thTickWithTheKeyHeld) {
    const CooldownCase c = GetParam();
    countsincemissile = c.counter;
    fake::heldkeys = {VK_RCONTROL};
    std::vector<int> launched;
    for (int tick = 1; tick <= 60; ++tick) {
        const std::size_t before = missiles.size();
        physicsloop();
        if (missiles.size() > before) launched.push_back(tick);
    }
    EXPECT_EQ(launched, c.launch);
}

INSTANTIATE_TEST_SUITE_P(sim, simshipcooldown,
                         ::testing::Values(
                             // The first game: the 17th, 34th and 51st tick.
                             CooldownCase{0, {17, 34, 51}},
                             // A counter above 15 left by the last game fires at once.
                             CooldownCase{16, {1, 18, 35, 52}}, CooldownCase{15, {2, 19, 36, 53}}),
                         [](const ::testing::TestParamInfo<CooldownCase>& info) {
                             return "counter" + std::to_string(info.param.counter);
                         });

TEST_F(simship, NoFireKeyNoMissileAndTheCounterRuns) {
    ticks(40);
    EXPECT_TRUE(missiles.empty());
    EXPECT_EQ(countsincemissile, 40);
}

TEST_F(simship, MissileLeavesFromThePlaneBeforeItMoves) {
    countsincemissile = 16;
    shipx = 0.25f;
    shipv = 0.0078125f;
    fake::heldkeys = {VK_RCONTROL};
    physicsloop();
    ASSERT_EQ(missiles.size(), 1u);
    EXPECT_EQ(missiles[0].x, 0.25f);
    EXPECT_EQ(missiles[0].y, -0.35f + 0.006f) << "it has made its first move";
    EXPECT_EQ(missiles[0].vy, 0.006f);
    EXPECT_EQ(missiles[0].vx, 0.0f);
    EXPECT_EQ(missiles[0].ay, 0.0f);
    EXPECT_EQ(countsincemissile, 0);
    EXPECT_EQ(shipx, 0.25f + 0.0078125f);
}

TEST_F(simship, MissileHitsInTheTickItIsFired) {
    // The enemy overlaps the missile where it is launched but not where its
    // first move takes it: only a test before the move finds the hit. Left
    // alone, the enemy would ram the plane at the end of the tick.
    shipx = 0.125f;
    enemies.push_back(still(0.125f, -0.39375f));
    countsincemissile = 16;
    fake::heldkeys = {VK_RCONTROL};
    physicsloop();
    EXPECT_TRUE(missiles.empty());
    EXPECT_TRUE(enemies.empty());
    EXPECT_EQ(fallingenemies.size(), 1u);
    EXPECT_EQ(health, 100);
    ASSERT_EQ(explosions.size(), 1u);
    // The overlap spans the missile's width in x, and in y from the missile's
    // bottom (-0.365625) to the enemy's top (-0.3625).
    EXPECT_FLOAT_EQ(explosions[0].x, 0.125f);
    EXPECT_FLOAT_EQ(explosions[0].y, -0.3640625f);
    EXPECT_EQ(explosions[0].frames, 14) << "aged once in the tick that made it";
    EXPECT_EQ(fake::sounds, std::vector<std::string>{"explosion"});
}

struct HeightCase {
    const char* name;
    float y;
    bool hits;
};

class simshipreach : public simship, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(simshipreach, MissilesHitUpTo05) {
    const HeightCase c = GetParam();
    enemies.push_back(still(0, c.y, 2));
    missiles.push_back(Missile{0, c.y, 0.006f, 0, 0});
    physicsloop();
    EXPECT_EQ(enemies[0].hits, c.hits ? 1 : 2);
    EXPECT_EQ(missiles.size(), c.hits ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(sim, simshipreach,
                         ::testing::Values(HeightCase{"at 0.5", 0.5f, true},
                                           HeightCase{"just above 0.5", std::nextafter(0.5f, 1.0f), false},
                                           HeightCase{"at 0.25", 0.25f, true}, HeightCase{"at 0.6", 0.6f, false}),
                         casename::byname{});

class simshipceiling : public simship, public ::testing::WithParamInterface<HeightCase> {};

TEST_P(simshipceiling, MissilesGoAbove065) {
    const HeightCase c = GetParam();  // hits: the missile is gone
    missiles.push_back(Missile{0, c.y, 0, 0, 0});
    physicsloop();
    EXPECT_EQ(missiles.empty(), c.hits);
}

INSTANTIATE_TEST_SUITE_P(sim, simshipceiling,
                         ::testing::Values(HeightCase{"at 0.65", 0.65f, false},
                                           HeightCase{"just above 0.65", std::nextafter(0.65f, 1.0f), true}),
                         casename::byname{});

TEST_F(simship, AMissileFliesItsWholeCourse) {
    missiles.push_back(Missile{0, -0.35f, 0.006f, 0, 0});
    int moves = 0;
    int movesbelowhalf = 0;
    while (!missiles.empty() && moves < 1000) {
        physicsloop();
        ++moves;
        if (!missiles.empty() && !(missiles[0].y > 0.5f)) movesbelowhalf = moves;
    }
    EXPECT_EQ(movesbelowhalf, 141) << "its 142nd move takes it above 0.5";
    EXPECT_EQ(moves, 167) << "its 167th move takes it above 0.65";
}

TEST_F(simship, TheFirstOverlappingEnemyInTheListTakesTheHit) {
    enemies.push_back(still(0, 0.2f, 3));
    enemies.push_back(still(0.03125f, 0.2f, 3));
    missiles.push_back(Missile{0.015625f, 0.2f, 0.006f, 0, 0});
    physicsloop();
    EXPECT_EQ(enemies[0].hits, 2);
    EXPECT_EQ(enemies[1].hits, 3);
    EXPECT_TRUE(missiles.empty());
    EXPECT_EQ(explosions.size(), 1u);
}

TEST_F(simship, ASecondMissileFliesOnPastAnEnemyTheFirstBroughtDown) {
    enemies.push_back(still(0, 0.2f));
    missiles.push_back(Missile{0, 0.2f, 0.006f, 0, 0});
    missiles.push_back(Missile{0, 0.21f, 0.006f, 0, 0});
    physicsloop();
    EXPECT_TRUE(enemies.empty());
    ASSERT_EQ(missiles.size(), 1u);
    EXPECT_EQ(missiles[0].y, 0.21f + 0.006f);
    EXPECT_EQ(explosions.size(), 1u);
    EXPECT_EQ(fallingenemies.size(), 1u);
    EXPECT_EQ(fake::sounds.size(), 1u);
}

struct HitsCase {
    int hits;
    Wavefront* damaged;
    Wavefront* wreck;
};

class simshiphits : public simship, public ::testing::WithParamInterface<HitsCase> {};

TEST_P(simshiphits, EveryHitExplodesAndTheLastMakesTheWreck) {
    const HitsCase c = GetParam();
    enemies.push_back(still(-0.25f, 0.125f, c.hits, c.damaged));
    for (int shot = 1; shot <= c.hits; ++shot) {
        SCOPED_TRACE(shot);
        missiles.push_back(Missile{-0.25f, 0.125f, 0.006f, 0, 0});
        physicsloop();
        EXPECT_TRUE(missiles.empty());
        EXPECT_EQ(fake::sounds.size(), static_cast<std::size_t>(shot));
        if (shot < c.hits) {
            ASSERT_EQ(enemies.size(), 1u);
            EXPECT_EQ(enemies[0].hits, c.hits - shot);
            EXPECT_TRUE(fallingenemies.empty());
        }
    }
    EXPECT_TRUE(enemies.empty());
    ASSERT_EQ(fallingenemies.size(), 1u);
    const FallingEnemy& w = fallingenemies[0];
    EXPECT_EQ(w.model, c.wreck);
    // Made in phase 4 and moved once in phase 9 of the same tick.
    EXPECT_EQ(w.x, -0.25f);
    EXPECT_EQ(w.y, 0.125f + 0.006f);
    EXPECT_EQ(w.z, -0.005f);
    EXPECT_EQ(w.vx, 0.0f);
    EXPECT_EQ(w.vy, 0.006f - 0.001f);
    EXPECT_EQ(w.vz, -0.005f);
    EXPECT_EQ(w.spin, 10.0f);
}

INSTANTIATE_TEST_SUITE_P(sim, simshiphits,
                         ::testing::Values(HitsCase{1, nullptr, &ufo}, HitsCase{3, &ufodamaged, &ufodamaged},
                                           HitsCase{12, &ufo4damaged, &ufo4damaged}),
                         [](const ::testing::TestParamInfo<HitsCase>& info) {
                             return "hits" + std::to_string(info.param.hits);
                         });

TEST_F(simship, AnEnemyShowingItsDamagedModelKeepsItsWholeBox) {
    const Enemy e = still(0.25f, 0.5f, 1, &ufodamaged);
    const Box b = e.getbox();
    EXPECT_EQ(b.minx, 0.25f - 0.0625f);
    EXPECT_EQ(b.maxx, 0.25f + 0.0625f);
    EXPECT_EQ(b.miny, 0.5f - 0.03125f);
    EXPECT_EQ(b.maxy, 0.5f + 0.03125f);
    EXPECT_FLOAT_EQ(b.minz, -0.0625f - 0.01f);
    EXPECT_FLOAT_EQ(b.maxz, 0.0625f - 0.01f);
}

struct MotionCase {
    const char* name;
    float x, v, a;
    std::vector<float> xs, vs;  // after each tick
};

class simshipmotion : public simship, public ::testing::WithParamInterface<MotionCase> {};

TEST_P(simshipmotion, MovesClampsAndSlows) {
    const MotionCase c = GetParam();
    shipx = c.x;
    shipv = c.v;
    shipa = c.a;
    for (std::size_t i = 0; i < c.xs.size(); ++i) {
        physicsloop();
        EXPECT_NEAR(shipx, c.xs[i], 1e-6) << "tick " << i + 1;
        EXPECT_NEAR(shipv, c.vs[i], 1e-6) << "tick " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    sim, simshipmotion,
    ::testing::Values(
        // At a limit the plane stays put while friction runs its speed down.
        MotionCase{"right limit", 0.66f, 0.004f, 0, {0.66f, 0.66f, 0.66f, 0.66f}, {0.003f, 0.002f, 0.001f, 0}},
        MotionCase{"left limit", -0.66f, -0.004f, 0, {-0.66f, -0.66f, -0.66f, -0.66f}, {-0.003f, -0.002f, -0.001f, 0}},
        // The move comes before the clamp: a step past the limit ends on it.
        MotionCase{"onto the limit", 0.65f, 0.014f, 0.002f, {0.66f, 0.66f}, {0.013f, 0.014f}},
        // Coasting: 0.001 off per tick, and a stop below 0.0015.
        MotionCase{"coast", 0, 0.003f, 0, {0.003f, 0.005f, 0.006f, 0.006f}, {0.002f, 0.001f, 0, 0}},
        MotionCase{"coast left", 0, -0.0028f, 0, {-0.0028f, -0.0046f, -0.0054f}, {-0.0018f, -0.0008f, 0}},
        // Held arrow: 0.001 a tick up to 0.014, then 0.013 and 0.014 in turn.
        MotionCase{"top speed",
                   -0.5f,
                   0.012f,
                   0.002f,
                   {-0.488f, -0.475f, -0.461f, -0.448f, -0.434f},
                   {0.013f, 0.014f, 0.013f, 0.014f, 0.013f}}),
    casename::byname{});

TEST_F(simship, AHeldArrowBuildsSpeedToTheTopAndNoFurther) {
    fake::heldkeys = {VK_LEFT};
    float fastest = 0;
    for (int tick = 1; tick <= 40; ++tick) {
        physicsloop();
        if (tick <= 14) {
            EXPECT_NEAR(shipv, -0.001f * tick, 1e-6) << tick;
        }
        fastest = std::min(fastest, shipv);
    }
    EXPECT_NEAR(fastest, -0.014f, 1e-6);
}

}  // namespace
