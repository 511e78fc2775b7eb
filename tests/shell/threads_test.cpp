// The words the main thread shares with the ticker and the music thread, with
// both threads really running: no ticks become due outside play, every due
// tick is performed by the batch, and the main loop waits for the music.
// Built into its own program, since a started ticker runs until the end.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "shell/game.h"
#include "shell/globals.h"
#include "shell/platform.h"
#include "shell/startup.h"
#include "sim/world.h"

namespace {

using namespace std::chrono_literals;

TEST(SharedWords, TickerAndMainThreadAgreeOnTheClock) {
    reseteverything();
    ASSERT_TRUE(startticker(1, cbFunct));

    // In the menu the cursor turns and no tick becomes due.
    const float phase = menuselrotatetime;
    for (int i = 0; i < 200 && menuselrotatetime == phase; ++i) std::this_thread::sleep_for(5ms);
    EXPECT_NE(menuselrotatetime, phase);
    EXPECT_EQ(physicsgoal, 0);

    // Playing: every due tick is performed by the next batch.
    gamestate = stateplaying;
    for (int frame = 0; frame < 50; ++frame) {
        runticks();
        ASSERT_GE(physicsactual, 0);
        std::this_thread::sleep_for(2ms);
    }
    EXPECT_GT(physicsactual, 0);

    // Paused: the clock stands still, however long the pause.
    gamestate = statepaused;
    std::this_thread::sleep_for(3ms);  // let a callback that read "playing" finish
    const long due = physicsgoal;
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(physicsgoal, due);
    gamestate = statemenu;
}

TEST(SharedWords, MusicThreadSaysWhenItHasTriedToOpen) {
    startthread(MusicThread);
    for (int i = 0; i < 400 && !musicrolling; ++i) std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(musicrolling);
}

}  // namespace
