// The enemy schedule: spacing, the one-in-a-hundred chance, the order of the
// random draws, the four stages and their boundaries, the end of the random
// saucers and the single mothership.
#include <algorithm>
#include <string>

#include "tests/sim/simworld.h"

namespace {

using simtest::firstdraws;

// Calls spawnenemy directly, without running the rest of the tick, and compares the enemies it
// appends with the schedule. The tests lean on a repeatable random source: firstdraws records the
// numbers it will give and rewinds it, so a test can predict what a call reads and then learn from
// the next gamerand how many numbers were spent. The tick is passed as an argument while the
// spacing lives in the global lastspawn, so a test can jump to a moment by setting the two
// together. Single calls cover the stage boundaries and the refusals, and longer runs cover the
// mothership and the schedule as a whole.
class simspawn : public simtest::World {};

struct StageCase {
    long tick;
    Wavefront* model;
    Wavefront* damaged;  // when hits > 1
    int bombodds;
    int bombgap;
    int maxhits;      // 1: the one-hit kind, which spends no random number on hits
    // The table's values fit 0.05 + 0.2 * (tick % 10000) / 10000: tick 140 gives 0.0528 and tick
    // 35000 gives 0.15.
    float swayamp;
};

class simspawnstages : public simspawn, public ::testing::WithParamInterface<StageCase> {
protected:
    // Index of the first draw from `from` on that lets a saucer in and, when
    // the stage draws hits, gives it `hits` of them (0: any number but 1).
    static int firstspawnindex(const std::vector<int>& v, int modulus, bool wantone) {
        // Any position may serve as the chance draw, because the test discards the k numbers
        // before it. The bound keeps v[k + 3], the hits draw, inside the vector.
        for (std::size_t k = 0; k + 3 < v.size(); ++k) {
            if (v[k] % 100 != 0) continue;
            if (modulus == 0) return static_cast<int>(k);
            // The remainder is one less than the hits, so with modulus 9 a draw of 25 gives 8 hits
            // and a draw of 27 gives 1.
            const int hits = 1 + v[k + 3] % modulus;
            if ((hits == 1) == wantone) return static_cast<int>(k);
        }
        return -1;
    }
};

TEST_P(simspawnstages, DrawsInOrderAndFollowsTheStageTable) {
    const StageCase c = GetParam();
    const std::vector<int> v = firstdraws(20000);
    const bool drawshits = c.maxhits > 1;
    const int modulus = drawshits ? c.maxhits : 0;
    for (bool wantone : {false, true}) {
        // A stage without a hits draw has one outcome, so a single round is enough; the others run
        // twice to see damaged both set and null.
        if (!drawshits && !wantone) continue;
        SCOPED_TRACE(wantone ? "one hit" : "several hits");
        const int k = firstspawnindex(v, modulus, wantone);
        ASSERT_GE(k, 0);
        // Both rounds share one world, so the first round's saucer and spent draws must be undone
        // before the source is wound forward to draw k.
        enemies.clear();
        resetgamerand();
        for (int i = 0; i < k; ++i) gamerand();
        // Exactly the smallest gap that allows a spawn; for tick 140 this is 0, as in a new game.
        lastspawn = static_cast<int>(c.tick - 140);

        spawnenemy(c.tick);

        ASSERT_EQ(enemies.size(), 1u);
        const Enemy& e = enemies[0];
        EXPECT_EQ(lastspawn, c.tick);
        // Draw order: the chance, the sway centre, the tilt phase, then hits.
        EXPECT_EQ(e.swaycenter, static_cast<float>(v[k + 1] / 32767.0 - 0.5));
        EXPECT_EQ(e.tiltphase, static_cast<float>(v[k + 2] / 32767.0 * 100));
        const int expectedhits = drawshits ? 1 + v[k + 3] % c.maxhits : 1;
        EXPECT_EQ(e.hits, expectedhits);
        // The next number shows how many were used: the chance, centre and tilt take three, and a
        // hits draw makes four.
        EXPECT_EQ(gamerand(), v[k + (drawshits ? 4 : 3)]) << "no more and no fewer draws than the stage needs";

        EXPECT_EQ(e.model, c.model);
        EXPECT_EQ(e.damaged, e.hits > 1 ? c.damaged : nullptr);
        EXPECT_EQ(e.bombodds, c.bombodds);
        EXPECT_EQ(e.bombgap, c.bombgap);
        EXPECT_FLOAT_EQ(e.swayamp, c.swayamp);
        // EXPECT_FLOAT_EQ above tolerates a few rounding steps; where the stage's progress is zero
        // the amplitude has to match to the bit.
        if (c.tick % 10000 == 0) {
            EXPECT_EQ(e.swayamp, 0.05f) << "exactly the narrowest sway at a stage's start";
        }
        EXPECT_EQ(e.x, 0.0f);
        EXPECT_EQ(e.y, 0.7f);
        EXPECT_EQ(e.vy, -0.001f);
        EXPECT_EQ(e.swayspeed, 0.05f);
        EXPECT_EQ(e.lastbomb, 0.0f);
    }
}

INSTANTIATE_TEST_SUITE_P(
    sim, simspawnstages,
    ::testing::Values(StageCase{140, &ufo, &ufodamaged, 100, 100, 9, 0.0528f},
                      StageCase{9999, &ufo, &ufodamaged, 100, 100, 9, 0.24998f},
                      StageCase{10000, &ufo2, nullptr, 10, 20, 1, 0.05f},
                      StageCase{19999, &ufo2, nullptr, 10, 20, 1, 0.24998f},
                      StageCase{20000, &ufo3, &ufo3damaged, 10, 40, 11, 0.05f},
                      StageCase{29999, &ufo3, &ufo3damaged, 10, 40, 11, 0.24998f},
                      StageCase{30000, &ufo4, &ufo4damaged, 10, 30, 12, 0.05f},
                      // The last stage runs on to 40000 inclusive, and its sway starts over.
                      StageCase{35000, &ufo4, &ufo4damaged, 10, 30, 12, 0.15f},
                      StageCase{40000, &ufo4, &ufo4damaged, 10, 30, 12, 0.05f}),
    [](const ::testing::TestParamInfo<StageCase>& info) { return "tick" + std::to_string(info.param.tick); });

struct QuietCase {
    int lastspawn;
    long tick;
    // Also the index in the recorded draws of the number that must come next.
    int draws;  // random numbers the call spends
};

class simspawnquiet : public simspawn, public ::testing::WithParamInterface<QuietCase> {};

TEST_P(simspawnquiet, AddsNothingAndSpendsOnlyTheChanceDraw) {
    const QuietCase c = GetParam();
    const std::vector<int> v = firstdraws(4);
    // Were this draw a multiple of 100, the rows that meet the spacing would spawn a saucer and
    // the table would no longer describe refusals.
    ASSERT_NE(v[0] % 100, 0) << "the random source's first draw must refuse the spawn for this table";
    lastspawn = c.lastspawn;
    spawnenemy(c.tick);
    EXPECT_TRUE(enemies.empty());
    // A refused chance must not restart the spacing, so the next tick may try again.
    EXPECT_EQ(lastspawn, c.lastspawn);
    EXPECT_EQ(gamerand(), v[c.draws]);
}

INSTANTIATE_TEST_SUITE_P(sim, simspawnquiet,
                         ::testing::Values(
                             // Too soon after the last spawn: nothing is drawn.
                             QuietCase{0, 0, 0}, QuietCase{0, 139, 0}, QuietCase{5000, 5139, 0},
                             // Spacing met: the one-in-a-hundred draw alone.
                             QuietCase{0, 140, 1}, QuietCase{5000, 5140, 1}, QuietCase{0, 40000, 1},
                             // After the random saucers, nothing is ever drawn.
                             QuietCase{0, 40001, 0}, QuietCase{0, 41249, 0}, QuietCase{0, 41251, 0},
                             QuietCase{0, 43250, 0}),
                         [](const ::testing::TestParamInfo<QuietCase>& info) {
                             // Test names must be unique and hold only letters, digits and
                             // underscores, which these nonnegative numbers satisfy.
                             return "last" + std::to_string(info.param.lastspawn) + "_tick" +
                                    std::to_string(info.param.tick);
                         });

TEST_F(simspawn, MothershipArrivesOnceAtTick41250WithoutADraw) {
    const std::vector<int> v = firstdraws(1);
    enemies.push_back(simtest::still(0.3f, 0.2f));  // others alive make no difference
    // The spacing is met again from tick 40140, so the silence from there to 41249 comes from the
    // end of the random saucers and not from the gap.
    lastspawn = 40000;
    for (long tick = 40001; tick <= 43250; ++tick) {
        const std::size_t before = enemies.size();
        spawnenemy(tick);
        EXPECT_EQ(enemies.size(), before + (tick == 41250 ? 1 : 0)) << tick;
    }
    ASSERT_EQ(enemies.size(), 2u);
    // After 3250 calls the source still stands at its first number, so neither the waiting nor the
    // arrival drew anything.
    EXPECT_EQ(gamerand(), v[0]);
    EXPECT_EQ(lastspawn, 41250);
    const Enemy& m = enemies[1];
    EXPECT_EQ(m.model, &bigufo);
    EXPECT_EQ(m.damaged, &bigufodamaged);
    EXPECT_EQ(m.hits, 10);
    EXPECT_EQ(m.bombodds, 2);
    EXPECT_EQ(m.bombgap, 5);
    EXPECT_EQ(m.vy, -0.0005f);
    EXPECT_EQ(m.swayspeed, 0.05f);
    EXPECT_EQ(m.swaycenter, 0.0f);
    EXPECT_EQ(m.lastbomb, 0.0f);
    EXPECT_EQ(m.x, 0.0f);
    EXPECT_EQ(m.y, 0.7f);
    EXPECT_GT(m.swayamp, 0.0f) << "the final fight sways";
}

struct Spawned {
    long tick;
    Enemy enemy;
};

TEST_F(simspawn, AWholeGameKeepsToTheSchedule) {
    std::vector<Spawned> spawned;
    for (long tick = 0; tick <= 43250; ++tick) {
        spawnenemy(tick);
        // The list is emptied after each spawn, so a non-empty list means this very tick added an
        // enemy. Clearing it leaves lastspawn alone, and the spacing carries on.
        if (!enemies.empty()) {
            spawned.push_back({tick, enemies.back()});
            EXPECT_EQ(lastspawn, tick);
            enemies.clear();
        }
    }
    // The 140-tick gap plus about 100 tries at one in a hundred gives some 240 ticks a saucer, or
    // roughly 167 over 40000 ticks; 100 leaves ample room. Stopping here on failure also protects
    // the front and back calls below.
    ASSERT_GT(spawned.size(), 100u) << "about one saucer in every 240 ticks";
    EXPECT_GE(spawned.front().tick, 140);
    for (std::size_t i = 1; i < spawned.size(); ++i)
        EXPECT_GE(spawned[i].tick - spawned[i - 1].tick, 140) << "spawn at " << spawned[i].tick;

    const Spawned& last = spawned.back();
    EXPECT_EQ(last.tick, 41250);
    EXPECT_EQ(last.enemy.model, &bigufo);
    // The mothership fits none of the four stages checked below, so it is taken off first. The
    // reference last is dangling from here on.
    spawned.pop_back();
    EXPECT_LE(spawned.back().tick, 40000) << "no random saucer after tick 40000";

    const Wavefront* kinds[] = {&ufo, &ufo2, &ufo3, &ufo4};
    const int maxhits[] = {9, 1, 11, 12};
    for (const Spawned& s : spawned) {
        SCOPED_TRACE(s.tick);
        // Tick 40000 would divide to 4, past the end of both tables; the cap keeps it in the last
        // stage, which starts at 30000.
        const long stage = std::min(s.tick / 10000, 3L);
        const Enemy& e = s.enemy;
        EXPECT_EQ(e.model, kinds[stage]);
        EXPECT_GE(e.hits, 1);
        EXPECT_LE(e.hits, maxhits[stage]);
        EXPECT_EQ(e.damaged == nullptr, e.hits == 1);
        EXPECT_GE(e.swaycenter, -0.5f);
        EXPECT_LE(e.swaycenter, 0.5f);
        EXPECT_GE(e.tiltphase, 0.0f);
        EXPECT_LE(e.tiltphase, 100.0f);
        EXPECT_GE(e.swayamp, 0.05f);
        // The bound is strict because the sway starts over before reaching 0.25; a stage's last
        // tick, such as 9999, gives 0.24998.
        EXPECT_LT(e.swayamp, 0.25f);
    }
}

}  // namespace
