// The world's reset and the random source.
#include <gtest/gtest.h>

#include "screens/screens.h"
#include "sim/world.h"

namespace {

// Both tests work on global state that no fixture here restores, so each ends by putting back what
// it disturbed. The first dirties the fields and lists, calls reseteverything once, and sorts what
// it clears from what it keeps. The second relies on resetgamerand to replay one fixed sequence
// and so reach chosen draws.
TEST(World, ResetEndsTheGameButKeepsBankThetaAndMissileCounter) {
    health = 5;
    physicsactual = 1234;
    physicsgoal = 1240;
    lastspawn = 1100;
    shipx = 0.3f;
    shipv = -0.01f;
    shipa = 0.002f;
    shipangle = -4;
    theta = 987;
    countsincemissile = 9;
    enemies.push_back(Enemy(0, 0.7f));
    missiles.push_back(Missile{0, 0, 0.006f, 0, 0});
    explosions.push_back(Explosion{0, 0, 15});
    fallingenemies.push_back(FallingEnemy{0, 0, 0, 0, 0, 0, 0, nullptr});
    bombs.push_back(Bomb{0, 0, 0, -0.004f});
    gamestate = statelost;
    menusel = 2;

    reseteverything();

    EXPECT_EQ(health, 100);
    EXPECT_EQ(physicsactual, 0);
    EXPECT_EQ(physicsgoal, 0);
    EXPECT_EQ(lastspawn, 0);
    EXPECT_EQ(shipx, 0);
    EXPECT_EQ(shipv, 0);
    EXPECT_EQ(shipa, 0);
    EXPECT_TRUE(enemies.empty() && missiles.empty() && explosions.empty() && fallingenemies.empty() &&
                bombs.empty());
    EXPECT_EQ(gamestate, statemenu);
    EXPECT_EQ(shipangle, -4);
    EXPECT_EQ(theta, 987);
    EXPECT_EQ(countsincemissile, 9);
    EXPECT_EQ(menusel, 2) << "the highlight stays where it was";
    // The reset has just been shown to keep these four, so they are cleared by hand; otherwise a
    // later test in the same program would start with theta at 987.
    theta = 0;
    shipangle = 0;
    countsincemissile = 0;
    menusel = 0;
}

TEST(World, RandomSourceCoversItsRangeAndRestartsTheSameWay) {
    resetgamerand();
    long firstzero = -1, firstmax = -1;
    int first[8];
    for (long i = 0; i < 2000000 && (firstzero < 0 || firstmax < 0); ++i) {
        const int r = gamerand();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, 32767);
        if (i < 8) first[i] = r;
        if (r == 0 && firstzero < 0) firstzero = i;
        if (r == 32767 && firstmax < 0) firstmax = i;
    }
    // An index still at -1 means that end never came up, and the replays below would then test the
    // wrong draw.
    ASSERT_GE(firstzero, 0);
    ASSERT_GE(firstmax, 0);

    resetgamerand();
    for (int r : first) EXPECT_EQ(gamerand(), r) << "every run starts from the same state";

    // rand01 reaches both ends exactly.
    resetgamerand();
    // Discarding firstzero draws leaves the zero next in line for rand01: were it at index 3,
    // draws 0 to 2 would go here.
    for (long i = 0; i < firstzero; ++i) gamerand();
    EXPECT_EQ(rand01(), 0.0);
    resetgamerand();
    for (long i = 0; i < firstmax; ++i) gamerand();
    EXPECT_EQ(rand01(), 1.0);
    resetgamerand();
}

}  // namespace
