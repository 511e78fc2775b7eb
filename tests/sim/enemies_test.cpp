// The second half of the tick: explosions ageing, wrecks, enemies leaving
// and swaying, bomb drops, bombs and ramming enemies hitting the plane.
#include <cmath>

#include "tests/support/casename.h"

#include "tests/sim/simworld.h"

namespace {

using simtest::firstdraws;
using simtest::still;

// Each test puts enemies, bombs, missiles or wrecks straight into the global lists, runs
// physicsloop for one tick or many, and then reads the lists, health and recorded sounds. The
// parameterised fixtures below build on this one and add a row of a case table. Since a tick also
// moves things and advances theta, starting values are often set one step back, so that the value
// under test is reached inside the tick.
class simenemies : public simtest::World {};

// Where a bomb or an enemy must be to hit the plane at shipx 0: the plane's
// narrowed box spans x -0.025 to 0.025 and y -0.43125 to -0.36875.
constexpr float planey = -0.4f;

enum class Thing { wreck, enemy, bomb };

struct FloorCase {
    Thing thing;
    float y;
    bool stays;
};

// Supplies the first part of a test's name, so it holds letters only. The return after the switch
// is for a value outside the enum, which no row has.
std::string thingname(Thing t) {
    switch (t) {
    case Thing::wreck: return "wreck";
    case Thing::enemy: return "enemy";
    case Thing::bomb: return "bomb";
    }
    return "thing";
}

class simenemiesfloor : public simenemies, public ::testing::WithParamInterface<FloorCase> {};

TEST_P(simenemiesfloor, ThingsBelowTheirFloorAreRemoved) {
    const FloorCase c = GetParam();
    // Nothing moves before the test: the wreck and the bomb have no speed,
    // and an enemy is removed before it descends.
    switch (c.thing) {
    case Thing::wreck:
        fallingenemies.push_back(FallingEnemy{0, c.y, 0, 0, 0, 0, 0, &ufo});
        break;
    case Thing::enemy:
        enemies.push_back(still(0.5f, c.y));
        // The speed makes the order visible: an enemy at -1.0 that descended first would be tested
        // at -1.001 and removed, and the row that expects it to stay would fail.
        enemies[0].vy = -0.001f;
        break;
    case Thing::bomb:
        bombs.push_back(Bomb{0.5f, c.y, 0, 0});
        break;
    }
    physicsloop();
    // One thing is placed per case, so the sum of the three lists tells whether it is still there
    // without asking which kind it was.
    const std::size_t left = fallingenemies.size() + enemies.size() + bombs.size();
    EXPECT_EQ(left, c.stays ? 1u : 0u);
    EXPECT_EQ(health, 100);
}

// Each floor is paired with the next float below it, which pins the comparison as strictly below:
// a thing exactly on its floor stays.
INSTANTIATE_TEST_SUITE_P(sim, simenemiesfloor,
                         ::testing::Values(FloorCase{Thing::wreck, -3.8f, true},
                                           FloorCase{Thing::wreck, std::nextafter(-3.8f, -4.0f), false},
                                           FloorCase{Thing::enemy, -1.0f, true},
                                           FloorCase{Thing::enemy, std::nextafter(-1.0f, -2.0f), false},
                                           FloorCase{Thing::bomb, -1.0f, true},
                                           FloorCase{Thing::bomb, std::nextafter(-1.0f, -2.0f), false}),
                         [](const ::testing::TestParamInfo<FloorCase>& info) {
                             return thingname(info.param.thing) +
                                    (info.param.stays ? "_on_its_floor_stays" : "_just_below_is_removed");
                         });

struct DropCase {
    const char* name;
    float y;       // the enemy's height, which stays
    float since;   // theta - lastbomb in the tick
    bool drops;
};

class simenemiesdrop : public simenemies, public ::testing::WithParamInterface<DropCase> {};

TEST_P(simenemiesdrop, BombsOnlyBelow06AndPastTheGap) {
    const DropCase c = GetParam();
    Enemy e = still(-0.5f, c.y);
    e.bombgap = 20;
    theta = 100;
    // The tick raises theta by one before the gap is tested, hence the + 1. With since 21,
    // lastbomb is 80 and the tick sees 101 - 80 = 21, more than the gap of 20, so a bomb drops;
    // with since 20 it sees exactly the gap and none does.
    e.lastbomb = theta + 1 - c.since;
    enemies.push_back(e);
    physicsloop();
    EXPECT_EQ(bombs.size(), c.drops ? 1u : 0u);
    // theta is read after the tick here, so a drop must have stamped the enemy with the advanced
    // value, 101; a refusal must leave the old stamp alone.
    EXPECT_EQ(enemies[0].lastbomb, c.drops ? theta : e.lastbomb);
}

INSTANTIATE_TEST_SUITE_P(sim, simenemiesdrop,
                         ::testing::Values(DropCase{"at 0.6", 0.6f, 21, false},
                                           DropCase{"just below 0.6", std::nextafter(0.6f, 0.0f), 21, true},
                                           DropCase{"low within the gap", 0.3f, 20, false},
                                           DropCase{"low past the gap", 0.3f, 21, true}),
                         casename::byname{});

TEST_F(simenemies, EveryEnemyDrawsOneNumberEveryTickBeforeTheOtherTests) {
    // Five numbers predict the five enemies' draws; the sixth shows afterwards how far the tick
    // moved the random source.
    const std::vector<int> v = firstdraws(6);
    // Even odds, low enough to bomb and long past the gap: whether each low
    // enemy drops follows its own draw, and the enemies too high to bomb
    // draw all the same.
    const float heights[] = {0.8f, 0.2f, 0.1f, 0.9f, 0.3f};
    for (int i = 0; i < 5; ++i) {
        Enemy e = still(-0.5f + 0.25f * i, heights[i]);
        e.bombodds = 2;
        e.bombgap = 0;
        enemies.push_back(e);
    }
    theta = 50;
    physicsloop();
    int dropped = 0, refused = 0;
    for (int i = 0; i < 5; ++i) {
        const bool low = heights[i] < 0.6f;
        // With odds of 2 an even draw drops the bomb. The draw is looked up by the enemy's place
        // in the list, so v[1] belongs to the enemy at 0.2 even though the one before it is too
        // high to bomb.
        const bool drops = low && v[i] % 2 == 0;
        EXPECT_EQ(enemies[i].lastbomb, drops ? theta : 0.0f) << "enemy " << i;
        if (low) (drops ? dropped : refused) += 1;
    }
    EXPECT_EQ(bombs.size(), static_cast<std::size_t>(dropped));
    ASSERT_TRUE(dropped > 0 && refused > 0) << "the random source's first draws must mix odd and even for this test";
    // Had the two high enemies skipped their draws, the next number would be v[3] instead.
    EXPECT_EQ(gamerand(), v[5]) << "five enemies, five draws";
}

TEST_F(simenemies, ABombLeavesWithItsEnemysSideways) {
    Enemy e = still(0, 0.3f);
    e.swaycenter = 0.125f;
    e.swayamp = 0.25f;
    e.swayspeed = 0.05f;
    e.vy = -0.001f;
    e.bombgap = 30;
    enemies.push_back(e);
    theta = 200;
    physicsloop();
    ASSERT_EQ(bombs.size(), 1u);
    const Enemy& now = enemies[0];
    const Bomb& b = bombs[0];
    // The sway sets x from the height before this tick's descent; the bomb
    // takes its speed from the phase at the height after it.
    const double speed = 0.05f;
    // theta goes from 200 to 201 within the tick. The sway phase is 10.05 + 1.2 + 0.125 = 11.375,
    // which puts x near -0.107; the bomb's phase is 0.004 less because y has dropped by 0.001. The
    // bomb's speed is the sway's rate of change per tick, amplitude times speed times the cosine,
    // here about 0.0046.
    const double swayphase = speed * 201.0 + 4.0 * static_cast<double>(0.3f) + 0.125;
    const double bombphase = speed * 201.0 + 4.0 * static_cast<double>(0.3f - 0.001f) + 0.125;
    EXPECT_EQ(now.y, 0.3f - 0.001f);
    EXPECT_FLOAT_EQ(now.x, static_cast<float>(0.125 + 0.25 * std::sin(swayphase)));
    EXPECT_FLOAT_EQ(b.vx, static_cast<float>(std::cos(bombphase) * 0.25 * speed));
    // Dropped at the enemy, then moved once in phase 16 of the same tick.
    EXPECT_FLOAT_EQ(b.x, now.x + b.vx);
    // The bomb starts 0.03 under the enemy and falls 0.004 at once: 0.299 - 0.03 - 0.004 = 0.265.
    EXPECT_FLOAT_EQ(b.y, now.y - 0.03f - 0.004f);
    EXPECT_EQ(b.vy, -0.004f);
    EXPECT_EQ(now.lastbomb, 201.0f);
}

TEST_F(simenemies, TheMothershipBombsAtMostOnceInSixTicks) {
    spawnenemy(41250);
    ASSERT_EQ(enemies.size(), 1u);
    // Below 0.6 and with no descent, the mothership stays at bombing height for all 600 ticks.
    enemies[0].y = 0.3f;
    enemies[0].vy = 0;
    shipx = -0.66f;
    std::vector<float> drops;
    for (int i = 0; i < 600; ++i) {
        const float before = enemies[0].lastbomb;
        physicsloop();
        ASSERT_EQ(enemies.size(), 1u);
        // A changed lastbomb marks a drop. Counting the bombs list would not do, since bombs also
        // leave it during the run.
        if (enemies[0].lastbomb != before) drops.push_back(theta);
    }
    ASSERT_GT(drops.size(), 50u) << "it bombs about every seventh tick";
    float closest = 1e9f;
    for (std::size_t i = 1; i < drops.size(); ++i) closest = std::min(closest, drops[i] - drops[i - 1]);
    // Exact equality is meant: theta moves in whole steps, so the differences are whole numbers. A
    // smaller minimum would break the spacing rule, and a larger one would mean that six never
    // occurred.
    EXPECT_EQ(closest, 6.0f) << "six ticks is both the least and a spacing that happens";
}

struct ExplosionCase {
    const char* cause;
    int lifetime;  // further ticks until it is gone
};

class simenemiesexplosion : public simenemies, public ::testing::WithParamInterface<ExplosionCase> {};

TEST_P(simenemiesexplosion, LivesItsFramesFromTheTickThatMadeIt) {
    const ExplosionCase c = GetParam();
    const std::string cause = c.cause;
    if (cause == "missile") {
        enemies.push_back(still(0, 0.25f));
        missiles.push_back(Missile{0, 0.25f, 0.006f, 0, 0});
    } else if (cause == "bomb") {
        // Started one step high, the bomb moves by -0.004 before it is tested and so meets the
        // plane at planey.
        bombs.push_back(Bomb{0, planey + 0.004f, 0, -0.004f});
    } else {
        enemies.push_back(still(0, planey));
    }
    physicsloop();
    ASSERT_EQ(explosions.size(), 1u);
    int after = 0;
    // The cap ends the loop if an explosion never expires, so the test fails instead of hanging.
    while (!explosions.empty() && after < 100) {
        physicsloop();
        ++after;
    }
    EXPECT_EQ(after, c.lifetime);
}

// Explosions age early in this half of the tick. A missile's hit comes before that, so its
// explosion loses one frame in the tick that made it and has 14 left; bomb and ram hits come after
// it and leave all 15.
INSTANTIATE_TEST_SUITE_P(sim, simenemiesexplosion,
                         ::testing::Values(ExplosionCase{"missile", 14}, ExplosionCase{"bomb", 15},
                                           ExplosionCase{"ram", 15}),
                         [](const ::testing::TestParamInfo<ExplosionCase>& info) { return std::string(info.param.cause); });

struct DamageCase {
    int health;
    int bombs;   // bombs hitting in the same tick
    bool ram;    // and an enemy ramming
    int after;
};

class simenemiesdamage : public simenemies, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(simenemiesdamage, BombsTake10RamsTake25AndHealthStopsAt0) {
    const DamageCase c = GetParam();
    health = c.health;
    // The bombs stand 0.0078125 apart, so two of them differ in x yet both lie within the plane's
    // 0.025 half width.
    for (int i = 0; i < c.bombs; ++i) bombs.push_back(Bomb{0.0078125f * i, planey + 0.004f, 0, -0.004f});
    if (c.ram) enemies.push_back(still(0.03125f, planey + 0.03125f, 7));
    physicsloop();
    EXPECT_EQ(health, c.after);
    EXPECT_TRUE(bombs.empty());
    EXPECT_TRUE(enemies.empty());
    const std::size_t hits = c.bombs + (c.ram ? 1 : 0);
    EXPECT_EQ(explosions.size(), hits);
    EXPECT_EQ(fake::sounds.size(), hits);
}

// Damage adds up within the tick: a bomb and a ram take 100 to 65. Two bombs and a ram would take
// 30 to -15, which must come out as 0, and 10 less one bomb lands on 0 exactly.
INSTANTIATE_TEST_SUITE_P(sim, simenemiesdamage,
                         ::testing::Values(DamageCase{100, 1, false, 90}, DamageCase{5, 1, false, 0},
                                           DamageCase{100, 2, false, 80}, DamageCase{100, 1, true, 65},
                                           DamageCase{20, 0, true, 0}, DamageCase{30, 2, true, 0},
                                           DamageCase{10, 1, false, 0}),
                         [](const ::testing::TestParamInfo<DamageCase>& info) {
                             const DamageCase& c = info.param;
                             return "health" + std::to_string(c.health) + "_bombs" + std::to_string(c.bombs) +
                                    (c.ram ? "_and_a_ram" : "");
                         });

// A null damaged model means the wreck keeps the enemy's own model, as in the ufo2 row; otherwise
// the wreck takes the damaged one.
struct RamCase {
    const char* name;
    int hits;
    Wavefront* model;
    Wavefront* damaged;
    Wavefront* wreck;
};

class simenemiesram : public simenemies, public ::testing::WithParamInterface<RamCase> {};

TEST_P(simenemiesram, ARammingEnemyComesDownWhateverItsHits) {
    const RamCase c = GetParam();
    Enemy e = still(0.0625f, planey + 0.03125f, c.hits, c.damaged);
    e.model = c.model;
    enemies.push_back(e);
    // A moving plane gives the wreck a sideways speed that cannot be mistaken for a field left at
    // zero.
    shipv = 0.0078125f;
    physicsloop();
    EXPECT_TRUE(enemies.empty());
    EXPECT_EQ(health, 75);
    ASSERT_EQ(fallingenemies.size(), 1u);
    const FallingEnemy& w = fallingenemies[0];
    EXPECT_EQ(w.model, c.wreck);
    // e is the copy made before the tick, so this checks that the wreck starts exactly where the
    // enemy was and has not moved yet.
    EXPECT_EQ(w.x, e.x);
    EXPECT_EQ(w.y, e.y);
    EXPECT_EQ(w.z, 0.0f);
    EXPECT_EQ(w.vx, shipv) << "the wreck drifts with the plane";
    EXPECT_EQ(w.vy, 0.006f);
    EXPECT_EQ(w.vz, 0.0f);
    EXPECT_EQ(w.spin, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(sim, simenemiesram,
                         ::testing::Values(RamCase{"one hit ufo2", 1, &ufo2, nullptr, &ufo2},
                                           RamCase{"ten hits ufo", 10, &ufo, &ufodamaged, &ufodamaged},
                                           RamCase{"ten hits big ufo", 10, &bigufo, &bigufodamaged, &bigufodamaged}),
                         casename::byname{});

TEST_F(simenemies, ABombThatLeavesTheViewIsNotTestedAndTheNextStillIs) {
    // A plane box reaching down past the floor, so a test would hit.
    planemesh.box.miny = -1.0f;
    // This bomb moves to -1.002, past the floor at -1.0, while the next reaches -0.504 and hits.
    // Exactly one hit, health 90, shows the first went untested; the empty list shows that
    // removing it did not make the loop skip its neighbour.
    bombs.push_back(Bomb{0, -0.998f, 0, -0.004f});
    bombs.push_back(Bomb{0, -0.5f, 0, -0.004f});
    physicsloop();
    EXPECT_TRUE(bombs.empty());
    EXPECT_EQ(health, 90);
    EXPECT_EQ(explosions.size(), 1u);
}

TEST_F(simenemies, AnEnemyThatMissesThePlaneLeavesAtNoCost) {
    Enemy e = still(0.125f, -0.2f);
    e.vy = -0.001f;
    enemies.push_back(e);
    int tick = 0;
    // From -0.2 at 0.001 a tick the enemy needs about 800 ticks to pass -1.0, well inside the cap
    // of 2000.
    while (!enemies.empty() && tick < 2000) {
        physicsloop();
        ++tick;
    }
    EXPECT_TRUE(enemies.empty());
    EXPECT_EQ(health, 100);
    EXPECT_TRUE(fallingenemies.empty());
    EXPECT_TRUE(explosions.empty());
}

TEST_F(simenemies, EnemiesSwayAboutTheirCentreAndDescend) {
    Enemy e = still(0, 0.7f);
    e.swaycenter = -0.25f;
    e.swayamp = 0.125f;
    e.swayspeed = 0.05f;
    e.vy = -0.001f;
    enemies.push_back(e);
    float lo = 1, hi = -1;
    for (int tick = 1; tick <= 400; ++tick) {
        physicsloop();
        lo = std::min(lo, enemies[0].x);
        hi = std::max(hi, enemies[0].x);
    }
    // The tolerance allows for rounding gathered over 400 float additions.
    EXPECT_NEAR(enemies[0].y, 0.7f - 0.4f, 1e-4);
    EXPECT_GE(lo, -0.25f - 0.125f);
    EXPECT_LE(hi, -0.25f + 0.125f);
    // The phase gains 0.05 a tick from theta and loses 0.004 through the descent, about 18.4
    // radians in all, or nearly three turns. The full width is 0.25; the margin covers ticks that
    // step over the extremes.
    EXPECT_GT(hi - lo, 0.24f) << "a full swing in 400 ticks";
}

TEST_F(simenemies, AWreckRisesSixTicksThenFallsSpinning) {
    fallingenemies.push_back(FallingEnemy{0.25f, 0, 0, 0.001f, 0.006f, -0.005f, 0, &ufo});
    std::vector<float> ys;
    for (int tick = 1; tick <= 12; ++tick) {
        physicsloop();
        ys.push_back(fallingenemies[0].y);
        EXPECT_EQ(fallingenemies[0].spin, 10.0f * tick);
    }
    for (int i = 1; i < 6; ++i) EXPECT_GT(ys[i], ys[i - 1]) << "rising in tick " << i + 1;
    // Index 6, the seventh tick, is in neither loop: it is the turn between the last rise and the
    // first fall.
    for (int i = 7; i < 12; ++i) EXPECT_LT(ys[i], ys[i - 1]) << "falling in tick " << i + 1;
    EXPECT_NEAR(fallingenemies[0].x, 0.25f + 12 * 0.001f, 1e-6);
    EXPECT_NEAR(fallingenemies[0].z, -12 * 0.005f, 1e-6);
}

}  // namespace
