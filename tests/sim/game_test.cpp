// Whole games played headless through the main loop's batches: a scripted
// player wins all 43251 ticks, a player who never touches the keys loses,
// and a scripted game's summary is compared with the committed one.
//
// After a deliberate change to the simulation or to the models, rewrite the
// expected summary with
//   ORBIVANE_UPDATE_SUMMARY=1 ctest --test-dir <build> -R simsummary
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "shell/game.h"
#include "tests/sim/player.h"
#include "tests/sim/simworld.h"

namespace {

using simtest::playgame;

constexpr long summarystride = 500;
constexpr long wintick = 43251;

// What must hold after every batch of ticks, whatever the player does.
class Invariants {
public:
    void check() {
        ++batches;
        ASSERT_GE(health, 0);
        ASSERT_LE(health, 100);
        ASSERT_TRUE(std::isfinite(shipx) && std::isfinite(shipv)) << at();
        ASSERT_LE(std::fabs(shipx), 0.66f) << at();
        // The lists' bounds follow from the rules: a missile lives at most
        // 167 ticks and leaves one in 17; a saucer lives at most 1701 ticks
        // and comes one in 140 at most, plus the mothership; every wreck and
        // explosion comes from a hit, and neither outlives 110 ticks; an
        // enemy bombs one tick in 21 at most and a bomb lives at most 400.
        ASSERT_LE(missiles.size(), 10u) << at();
        ASSERT_LE(enemies.size(), 14u) << at();
        ASSERT_LE(fallingenemies.size(), 30u) << at();
        ASSERT_LE(explosions.size(), 40u) << at();
        ASSERT_LE(bombs.size(), 320u) << at();

        int motherships = 0;
        for (const Enemy& e : enemies) {
            ASSERT_TRUE(std::isfinite(e.x) && std::isfinite(e.y)) << at();
            ASSERT_TRUE(ismodel(e.model)) << at();
            ASSERT_TRUE(e.damaged == nullptr || ismodel(e.damaged)) << at();
            ASSERT_GE(e.hits, 1) << at();
            if (e.model == &bigufo) ++motherships;
        }
        for (const FallingEnemy& f : fallingenemies) {
            ASSERT_TRUE(std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(f.z)) << at();
            ASSERT_TRUE(ismodel(f.model)) << at();
        }
        for (const Missile& m : missiles) ASSERT_TRUE(std::isfinite(m.x) && std::isfinite(m.y)) << at();
        for (const Bomb& b : bombs) ASSERT_TRUE(std::isfinite(b.x) && std::isfinite(b.y)) << at();
        for (const Explosion& x : explosions) ASSERT_TRUE(std::isfinite(x.x) && std::isfinite(x.y)) << at();

        ASSERT_LE(motherships, 1) << at();
        if (motherships == 1 && !mothershipshown) {
            ++mothershipsarrived;
            arrival = physicsactual;
        }
        mothershipshown = motherships == 1;
    }

    long batches = 0;
    int mothershipsarrived = 0;  // times a mothership came into the list
    long arrival = -1;           // tick count after the batch it came in

private:
    static bool ismodel(const Wavefront* m) {
        for (const Wavefront* known : simtest::allmodels())
            if (m == known) return true;
        return false;
    }
    static std::string at() { return "at tick " + std::to_string(physicsactual); }
    bool mothershipshown = false;
};

class simgame : public simtest::World {};

TEST_F(simgame, AScriptedPlayerWinsAWholeGame) {
    Invariants inv;
    playgame(simtest::skilledplayer, summarystride, [&] { inv.check(); });
    if (HasFatalFailure()) return;

    EXPECT_EQ(gamestate, statewon);
    // The win is judged after a batch, so the last batch may run past it.
    EXPECT_GE(physicsactual, wintick);
    EXPECT_LE(physicsactual, wintick + 4);
    EXPECT_GT(health, 0);
    EXPECT_GT(inv.batches, wintick / 5);
    EXPECT_EQ(inv.mothershipsarrived, 1);
    EXPECT_GT(inv.arrival, 41250);
    EXPECT_LE(inv.arrival, 41250 + 5);
    // A real fight: many hits scored or taken, each with its sound.
    EXPECT_GT(fake::sounds.size(), 100u);
    std::printf("won with health %d after %zu explosions\n", health, fake::sounds.size());
}

TEST_F(simgame, APlayerWhoNeverMovesLoses) {
    Invariants inv;
    playgame(simtest::idleplayer, summarystride, [&] { inv.check(); });
    if (HasFatalFailure()) return;

    EXPECT_EQ(gamestate, statelost);
    EXPECT_EQ(health, 0);
    EXPECT_LT(physicsactual, wintick);
    EXPECT_TRUE(missiles.empty()) << "it never fired";
    std::printf("lost after %ld ticks\n", physicsactual);
}

std::string readfile(const char* path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The game as the art in the assets folder makes it: the models' own boxes.
TEST(simsummary, AScriptedGameMatchesTheExpectedSummary) {
    simtest::freshworld();
    Invariants inv;
    std::string text = "Orbivane world summary: the scripted player's game, every 500 ticks\n";
    playgame(simtest::skilledplayer, summarystride, [&] {
        inv.check();
        if (physicsactual % summarystride == 0 || gamestate != stateplaying) text += simtest::summaryline() + "\n";
    });
    text += std::string("ended ") + (gamestate == statewon ? "won" : gamestate == statelost ? "lost" : "?") + "\n";
    simtest::freshworld();
    gamestate = statemenu;
    if (testing::Test::HasFatalFailure()) return;

    const char* path = ORBIVANE_SIM_SUMMARY;
    const char* update = std::getenv("ORBIVANE_UPDATE_SUMMARY");
    if (update != nullptr && std::string(update) == "1") {
        std::ofstream(path) << text;
        std::printf("rewrote %s\n", path);
        return;
    }
    std::istringstream want(readfile(path)), got(text);
    std::string wantline, gotline;
    for (int line = 1;; ++line) {
        const bool morewant = static_cast<bool>(std::getline(want, wantline));
        const bool moregot = static_cast<bool>(std::getline(got, gotline));
        if (!morewant && !moregot) break;
        if (!morewant || !moregot || wantline != gotline) {
            ADD_FAILURE() << path << " line " << line << " differs\n  expected: " << (morewant ? wantline : "(end)")
                          << "\n  got:      " << (moregot ? gotline : "(end)")
                          << "\nIf the change is meant, rewrite the file with ORBIVANE_UPDATE_SUMMARY=1.";
            break;
        }
    }
}

}  // namespace
