// The words the main thread shares with the ticker and the music thread, with
// both threads really running: no ticks become due outside play, every due
// tick is performed by the batch, and the main loop waits for the music.
// Built into its own program, since a started ticker runs until the end.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/platform.h"
#include "screens/screens.h"
#include "shell/game.h"
#include "shell/globals.h"
#include "shell/startup.h"
#include "sim/world.h"

namespace {

using namespace std::chrono_literals;

// Returns once the ticker has seen the menu: the cursor has turned, so any
// callback that read an earlier state has finished, and none that starts
// afterwards counts a tick.
bool tickerseesthemenu() {
    gamestate = statemenu;
    const float phase = menuselrotatetime;
    for (int i = 0; i < 400 && menuselrotatetime == phase; ++i) std::this_thread::sleep_for(5ms);
    return menuselrotatetime != phase;
}

TEST(SharedWords, TickerAndMainThreadAgreeOnTheClock) {
    reseteverything();
    ASSERT_TRUE(startticker(1, cbFunct));

    // In the menu the cursor turns and no tick becomes due.
    ASSERT_TRUE(tickerseesthemenu()) << "the ticker never turned the menu cursor";
    EXPECT_EQ(physicsgoal, 0);

    // Playing: each batch performs at least every tick due when it began and
    // never one that was not yet due.
    gamestate = stateplaying;
    for (int frame = 0; frame < 50; ++frame) {
        const long duebefore = physicsgoal;
        runticks();
        ASSERT_GE(physicsactual, duebefore) << "frame " << frame << " left due ticks undone";
        ASSERT_LE(physicsactual, physicsgoal) << "frame " << frame << " ran a tick before it was due";
        std::this_thread::sleep_for(2ms);
    }
    // Leave play with ticks due that no batch has performed yet.
    for (int i = 0; i < 400 && physicsgoal <= physicsactual; ++i) std::this_thread::sleep_for(1ms);
    ASSERT_GT(physicsgoal, physicsactual) << "no tick became due after the last batch";

    // Paused, once the ticker has seen it: the clock stands still, however
    // long the pause, and one more batch performs exactly the ticks due.
    ASSERT_TRUE(tickerseesthemenu());
    gamestate = statepaused;
    const long due = physicsgoal;
    std::this_thread::sleep_for(30ms);
    EXPECT_EQ(physicsgoal, due);
    runticks();
    EXPECT_EQ(physicsactual, due);
    gamestate = statemenu;
}

TEST(SharedWords, MusicThreadSaysWhenItHasTriedToOpen) {
    startthread(MusicThread);
    for (int i = 0; i < 400 && !musicrolling; ++i) std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(musicrolling);
}

}  // namespace
