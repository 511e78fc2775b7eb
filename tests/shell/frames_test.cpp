// Which frames the main loop draws: one after each batch of ticks in play and
// none in between, a still screen drawn once and again only when exposed or
// changed, keys answered on the very next frame, the menu's cursor drawn as
// it turns, and play the same tick for tick as when every frame is drawn.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "screens/screens.h"
#include "shell/game.h"
#include "sim/world.h"
#include "tests/sim/freshworld.h"
#include "tests/support/fakeplatform.h"

namespace {

constexpr int tickms = 14;

class Frames : public ::testing::Test {
protected:
    void SetUp() override {
        simtest::freshworld();
        gamestate = statemenu;
        menusel = 0;
    }
    void TearDown() override {
        fake::reset();
        reseteverything();
    }

    // Runs the main loop for `loops` turns on a clock of its own: each sleep
    // moves the clock on by its milliseconds and the ticker's callback runs
    // for every 14 ms passed, as the real ticker would. The loop's own 1 ms
    // sleep ends a turn; there `atturnend` acts as the player, and the swaps
    // made so far are noted in `swapsby` (before the player acts).
    void run(int loops, const std::function<void(int turn)>& atturnend) {
        long clock = 0;
        int turn = 0;
        swapsby.clear();
        fake::onsleep = [&](int ms) {
            for (int i = 0; i < ms; ++i)
                if (++clock % tickms == 0) cbFunct(1, 0, 0, 0, 0);
            // The menu's frame sleeps 20 ms inside itself; the turn ends later.
            if (ms != 1) return;
            swapsby.push_back(fake::swaps);
            atturnend(turn);
            if (++turn == loops) postquitmessage(0);
        };
        void* window = openwindow("Orbivane", 800, 600, nullptr, WndProc);
        EXPECT_EQ(mainloop(window), 0);
        closewindow(window);
        fake::onsleep = nullptr;
    }

    // Frames drawn in turn t.
    int drawnin(int t) const { return swapsby[t] - (t > 0 ? swapsby[t - 1] : 0); }

    static void post(unsigned message, std::uint32_t wparam = 0) { fake::queue.push_back({message, wparam, 0}); }

    std::vector<int> swapsby;
};

TEST_F(Frames, PlayDrawsOneFramePerTickHoweverFastTheLoopTurns) {
    gamestate = stateplaying;
    std::vector<long> ticksby;
    run(1390, [&](int) { ticksby.push_back(physicsactual); });

    // 1390 turns of 1 ms: 99 ticks, each shown by one frame, where drawing
    // every turn would have made 1390.
    EXPECT_EQ(physicsactual, physicsgoal) << "every due tick ran, drawn or not";
    EXPECT_GE(physicsactual, 99);
    EXPECT_GE(fake::swaps, physicsactual);
    EXPECT_LE(fake::swaps, physicsactual + 1);
    for (int t = 1; t < 1390; ++t) {
        const bool tickbefore = ticksby[t - 1] != (t > 1 ? ticksby[t - 2] : 0);
        EXPECT_EQ(drawnin(t), tickbefore ? 1 : 0) << "turn " << t << ": a frame exactly when a tick ran";
    }
}

TEST_F(Frames, SkippedFramesLeavePlayAsDrawnFramesDo) {
    // The same game twice, once drawing only what changed and once drawing
    // every turn (the window exposed at every turn's end), as the loop did
    // when it drew without pause. Keys change between and within batches,
    // and the ticker now and then falls behind so batches of several ticks
    // run: the world must be the same after every turn.
    struct Seen {
        long ticks;
        float x, v, a, bank;
        std::size_t missiles, enemies;
        bool operator==(const Seen& o) const {
            return ticks == o.ticks && x == o.x && v == o.v && a == o.a && bank == o.bank &&
                   missiles == o.missiles && enemies == o.enemies;
        }
    };
    bool seenthings = false;
    auto game = [&](bool drawevery) {
        SetUp();
        gamestate = stateplaying;
        std::vector<Seen> seen;
        seenthings = false;
        run(6000, [&](int turn) {
            seen.push_back({physicsactual, shipx, shipv, shipa, shipangle, missiles.size(), enemies.size()});
            if (!missiles.empty() && !enemies.empty()) seenthings = true;
            fake::heldkeys.clear();
            const int phase = turn % 1500;
            if (phase < 400 || (phase > 900 && phase % 37 < 5)) fake::heldkeys.insert(VK_RIGHT);
            if (phase > 500 && phase < 800) fake::heldkeys.insert(VK_LEFT);
            if (phase > 200 && phase < 1200) fake::heldkeys.insert(VK_RCONTROL);
            if (turn % 97 == 0)
                for (int i = 0; i < turn % 5; ++i) cbFunct(1, 0, 0, 0, 0);
            if (drawevery) post(WM_PAINT);
        });
        return std::make_pair(seen, fake::swaps);
    };
    const auto [drawnwhenchanged, fewframes] = game(false);
    const auto [drawnalways, manyframes] = game(true);
    EXPECT_EQ(manyframes, 6000);
    EXPECT_LT(fewframes, 1000);
    ASSERT_EQ(drawnwhenchanged.size(), drawnalways.size());
    EXPECT_GT(drawnalways.back().ticks, 400);
    EXPECT_TRUE(seenthings) << "a game with missiles and enemies in it";
    for (std::size_t t = 0; t < drawnalways.size(); ++t)
        ASSERT_TRUE(drawnwhenchanged[t] == drawnalways[t]) << "turn " << t << ", tick " << drawnalways[t].ticks;
}

struct Still {
    const char* name;
    int state;
};

void PrintTo(const Still& s, std::ostream* os) { *os << s.name; }

class StillScreens : public Frames, public ::testing::WithParamInterface<Still> {};

TEST_P(StillScreens, DrawnOnceAgainWhenExposedAndAnswerKeysAtOnce) {
    gamestate = GetParam().state;
    health = GetParam().state == statelost ? 0 : 100;
    std::vector<int> states;
    run(302, [&](int turn) {
        states.push_back(gamestate);
        if (turn == 100) post(WM_PAINT);
        if (turn == 200) {
            post(WM_PAINT);  // two exposures before a frame make one frame
            post(WM_PAINT);
        }
        if (turn == 300) post(WM_KEYDOWN, VK_ESCAPE);
    });
    for (int t = 0; t < 302; ++t) {
        const int expected = t == 0 || t == 101 || t == 201 || t == 301 ? 1 : 0;
        EXPECT_EQ(drawnin(t), expected) << "turn " << t;
    }
    EXPECT_EQ(states[300], GetParam().state);
    EXPECT_EQ(states[301], statemenu) << "Escape is answered in the next turn, and drawn in it";
    EXPECT_EQ(physicsactual, 0) << "no tick comes due outside play";
}

INSTANTIATE_TEST_SUITE_P(Frames, StillScreens,
                         ::testing::Values(Still{"paused", statepaused}, Still{"instructions", stateinstructions},
                                           Still{"lost", statelost}, Still{"won", statewon}),
                         [](const ::testing::TestParamInfo<Still>& p) { return std::string(p.param.name); });

TEST_F(Frames, PauseFreezesTheFramesAndPAnswersAtOnce) {
    gamestate = stateplaying;
    std::vector<int> states;
    long ticksatpause = 0;
    run(900, [&](int turn) {
        states.push_back(gamestate);
        if (turn == 300) post(WM_KEYDOWN, 'P');
        if (turn == 301) ticksatpause = physicsactual;
        if (turn == 600) post(WM_KEYDOWN, 'P');
    });
    EXPECT_EQ(states[301], statepaused);
    EXPECT_EQ(drawnin(301), 1) << "the paused screen is drawn in the turn P is taken";
    for (int t = 302; t <= 600; ++t) EXPECT_EQ(drawnin(t), 0) << "paused, turn " << t;
    EXPECT_EQ(states[601], stateplaying);
    EXPECT_EQ(drawnin(601), 1) << "the game is drawn again in the turn P is taken";
    EXPECT_GT(physicsactual, ticksatpause) << "play goes on after the pause";
    EXPECT_LE(fake::swaps, physicsactual + 3);
}

TEST_F(Frames, MenuCursorIsDrawnAsItTurnsAndTheHighlightAtOnce) {
    gamestate = statemenu;
    std::vector<float> phases;
    std::vector<int> selections;
    run(100, [&](int turn) {
        phases.push_back(menuselrotatetime);
        selections.push_back(menusel);
        if (turn == 50) post(WM_KEYDOWN, VK_DOWN);
    });
    // A menu frame with its 20 ms rest outlasts the ticker's 14 ms, so the
    // cursor has turned by every turn and every turn draws, as before.
    for (int t = 1; t < 100; ++t) {
        EXPECT_GT(phases[t], phases[t - 1]) << "turn " << t;
        EXPECT_EQ(drawnin(t), 1) << "turn " << t;
    }
    EXPECT_EQ(selections[51], 1);
}

TEST_F(Frames, MenuWithTheCursorStillDrawsOnlyWhatChanges) {
    // Should the ticker stall, a menu whose cursor stands still is not drawn
    // again until the highlight moves.
    gamestate = statemenu;
    int swaps = 0;
    std::vector<int> drawn;
    int turn = 0;
    fake::onsleep = [&](int ms) {
        if (ms != 1) return;
        drawn.push_back(fake::swaps - swaps);
        swaps = fake::swaps;
        if (turn == 20) post(WM_KEYDOWN, VK_UP);
        if (++turn == 40) postquitmessage(0);
    };
    void* window = openwindow("Orbivane", 800, 600, nullptr, WndProc);
    EXPECT_EQ(mainloop(window), 0);
    closewindow(window);
    for (int t = 0; t < 40; ++t) EXPECT_EQ(drawn[t], t == 0 || t == 21 ? 1 : 0) << "turn " << t;
    EXPECT_EQ(menusel, 2);
}

TEST_F(Frames, ExposureGoesToTheDefaultProcedure) {
    // The headless platform's default procedure answers -1.
    EXPECT_EQ(WndProc(nullptr, WM_PAINT, 0, 0), -1);
}

}  // namespace
