// The state machine: every transition, the ticker's work in each state, the
// catch-up batch with its loss and win tests, and the window procedure's
// key and click tables.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include "screens/screens.h"
#include "shell/game.h"
#include "shell/globals.h"
#include "sim/world.h"
#include "tests/support/fakeplatform.h"

namespace {

std::int32_t lparamat(int x, int y) { return static_cast<std::int32_t>((static_cast<unsigned>(y) << 16) | x); }

// Names for the table cases, read from the case itself: "menu_Return_highlight1",
// "lost_click_700_10_highlight0", "x400_y366_quits".
std::string statename(int state) {
    static const char* const names[] = {"menu", "playing", "paused", "instructions", "lost", "won"};
    return state >= statemenu && state <= statewon ? names[state] : "state" + std::to_string(state);
}

std::string keyname(unsigned vk) {
    switch (vk) {
    case VK_RETURN: return "Return";
    case VK_ESCAPE: return "Escape";
    case VK_UP: return "Up";
    case VK_DOWN: return "Down";
    case VK_GAMEPAD_A: return "padA";
    default: return std::isalnum(static_cast<int>(vk)) ? std::string(1, static_cast<char>(vk)) : "key" + std::to_string(vk);
    }
}

class Game : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        reseteverything();
        menusel = 0;
        theta = 0;
    }
    void TearDown() override { reseteverything(); }

    static void key(unsigned vk) { EXPECT_EQ(WndProc(nullptr, WM_KEYDOWN, vk, 0), 0); }
    static void clickat(int x, int y) { EXPECT_EQ(WndProc(nullptr, WM_LBUTTONDOWN, 0, lparamat(x, y)), 0); }
    static bool quitposted() {
        return !fake::queue.empty() && fake::queue.back().message == WM_QUIT && fake::queue.back().wparam == 0;
    }
};

struct Transition {
    int from;
    unsigned message;  // WM_KEYDOWN or WM_LBUTTONDOWN
    unsigned key;
    int x, y;
    int selection;
    int to;  // -1: the quit message is posted and the state stays
    bool resets;
};

class Transitions : public Game, public ::testing::WithParamInterface<Transition> {};

TEST_P(Transitions, FollowTheTable) {
    const Transition t = GetParam();
    gamestate = t.from;
    menusel = t.selection;
    health = 40;  // a game under way, so a reset shows
    physicsactual = 7;
    physicsgoal = 7;
    if (t.message == WM_KEYDOWN) key(t.key);
    else clickat(t.x, t.y);

    if (t.to < 0) {
        EXPECT_TRUE(quitposted());
        EXPECT_EQ(gamestate, t.from);
    } else {
        EXPECT_FALSE(quitposted());
        EXPECT_EQ(gamestate, t.to);
    }
    EXPECT_EQ(health, t.resets ? 100 : 40);
    EXPECT_EQ(physicsactual, t.resets ? 0 : 7);
    EXPECT_EQ(menusel, t.selection) << "only Up and Down move the highlight";
}

INSTANTIATE_TEST_SUITE_P(
    Game, Transitions,
    ::testing::Values(
        // Menu: Enter acts on the highlight alone, a click on its position alone.
        Transition{statemenu, WM_KEYDOWN, VK_RETURN, 0, 0, 0, stateplaying, false},
        Transition{statemenu, WM_KEYDOWN, VK_RETURN, 0, 0, 1, stateinstructions, false},
        Transition{statemenu, WM_KEYDOWN, VK_RETURN, 0, 0, 2, -1, false},
        Transition{statemenu, WM_LBUTTONDOWN, 0, 400, 260, 2, stateplaying, false},
        Transition{statemenu, WM_LBUTTONDOWN, 0, 400, 330, 0, stateinstructions, false},
        Transition{statemenu, WM_LBUTTONDOWN, 0, 400, 400, 1, -1, false},
        // Pause and resume.
        Transition{stateplaying, WM_KEYDOWN, 'P', 0, 0, 0, statepaused, false},
        Transition{statepaused, WM_KEYDOWN, 'P', 0, 0, 0, stateplaying, false},
        // Instructions: Enter or any click returns to the menu.
        Transition{stateinstructions, WM_KEYDOWN, VK_RETURN, 0, 0, 1, statemenu, false},
        Transition{stateinstructions, WM_LBUTTONDOWN, 0, 5, 590, 1, statemenu, false},
        // End screens: Enter or a click reset the world and return to the menu.
        Transition{statelost, WM_KEYDOWN, VK_RETURN, 0, 0, 0, statemenu, true},
        Transition{statelost, WM_LBUTTONDOWN, 0, 700, 10, 0, statemenu, true},
        Transition{statewon, WM_KEYDOWN, VK_RETURN, 0, 0, 0, statemenu, true},
        Transition{statewon, WM_LBUTTONDOWN, 0, 700, 10, 0, statemenu, true},
        // Escape returns to the menu from anywhere and resets nothing.
        Transition{statemenu, WM_KEYDOWN, VK_ESCAPE, 0, 0, 1, statemenu, false},
        Transition{stateplaying, WM_KEYDOWN, VK_ESCAPE, 0, 0, 0, statemenu, false},
        Transition{statepaused, WM_KEYDOWN, VK_ESCAPE, 0, 0, 0, statemenu, false},
        Transition{stateinstructions, WM_KEYDOWN, VK_ESCAPE, 0, 0, 0, statemenu, false},
        Transition{statelost, WM_KEYDOWN, VK_ESCAPE, 0, 0, 0, statemenu, false},
        Transition{statewon, WM_KEYDOWN, VK_ESCAPE, 0, 0, 0, statemenu, false},
        // Keys and clicks that do nothing in a state.
        Transition{stateplaying, WM_KEYDOWN, VK_RETURN, 0, 0, 0, stateplaying, false},
        Transition{statepaused, WM_KEYDOWN, VK_RETURN, 0, 0, 0, statepaused, false},
        Transition{stateplaying, WM_LBUTTONDOWN, 0, 400, 260, 0, stateplaying, false},
        Transition{statepaused, WM_LBUTTONDOWN, 0, 400, 260, 0, statepaused, false},
        Transition{statemenu, WM_KEYDOWN, 'P', 0, 0, 0, statemenu, false},
        Transition{stateinstructions, WM_KEYDOWN, 'P', 0, 0, 0, stateinstructions, false},
        Transition{statelost, WM_KEYDOWN, 'P', 0, 0, 0, statelost, false},
        Transition{stateplaying, WM_KEYDOWN, VK_UP, 0, 0, 1, stateplaying, false},
        Transition{statepaused, WM_KEYDOWN, VK_DOWN, 0, 0, 1, statepaused, false},
        // A pad's A chooses as Enter does on the menu and the instructions,
        // and changes nothing in play, in the pause or on the end screens.
        Transition{statemenu, WM_KEYDOWN, VK_GAMEPAD_A, 0, 0, 0, stateplaying, false},
        Transition{statemenu, WM_KEYDOWN, VK_GAMEPAD_A, 0, 0, 1, stateinstructions, false},
        Transition{statemenu, WM_KEYDOWN, VK_GAMEPAD_A, 0, 0, 2, -1, false},
        Transition{stateinstructions, WM_KEYDOWN, VK_GAMEPAD_A, 0, 0, 1, statemenu, false},
        Transition{stateplaying, WM_KEYDOWN, VK_GAMEPAD_A, 0, 0, 0, stateplaying, false},
        Transition{statepaused, WM_KEYDOWN, VK_GAMEPAD_A, 0, 0, 0, statepaused, false},
        Transition{statelost, WM_KEYDOWN, VK_GAMEPAD_A, 0, 0, 0, statelost, false},
        Transition{statewon, WM_KEYDOWN, VK_GAMEPAD_A, 0, 0, 0, statewon, false}),
    [](const ::testing::TestParamInfo<Transition>& info) {
        const Transition& t = info.param;
        const std::string what = t.message == WM_KEYDOWN
                                     ? keyname(t.key)
                                     : "click_" + std::to_string(t.x) + "_" + std::to_string(t.y);
        return statename(t.from) + "_" + what + "_highlight" + std::to_string(t.selection);
    });

// The A press that chose, or that meant nothing, is spent: it fires neither
// the game it starts nor the one it comes back to. In play it fires.
TEST_F(Game, PadAIsSpentEverywhereButInPlay) {
    for (int state = statemenu; state <= statewon; ++state) {
        fake::reset();
        gamestate = state;
        menusel = 1;
        key(VK_GAMEPAD_A);
        EXPECT_EQ(fake::padpressesspent, state == stateplaying ? 0 : 1) << statename(state);
    }
}

// M turns all sound off and on again in every state, and changes nothing else.
TEST_F(Game, MTurnsAllSoundOffAndOn) {
    for (int state = statemenu; state <= statewon; ++state) {
        fake::reset();
        gamestate = state;
        key('M');
        key('M');
        EXPECT_EQ(fake::mutes, (std::vector<bool>{true, false})) << statename(state);
        EXPECT_EQ(gamestate, state);
    }
}

// Started with --mute, the game is silent and one press of M gives sound.
TEST_F(Game, StartedMutedOneMGivesSound) {
    fake::reset();
    gamestate = statemenu;
    startmuted();
    key('M');
    EXPECT_EQ(fake::mutes, (std::vector<bool>{true, false}));
}

// M held down flips the sound once, on its press: the keyboard's repeats
// of it change nothing, while P's repeats still act as they always have.
TEST_F(Game, HeldMFlipsTheSoundOnce) {
    for (int state = statemenu; state <= statewon; ++state) {
        fake::reset();
        gamestate = state;
        const bool before = soundmuted;
        key('M');
        for (int r = 0; r < 5; ++r) EXPECT_EQ(WndProc(nullptr, WM_KEYDOWN, 'M', keyrepeated), 0);
        EXPECT_EQ(fake::mutes, std::vector<bool>{!before}) << statename(state);
    }
    fake::reset();
    gamestate = stateplaying;
    EXPECT_EQ(WndProc(nullptr, WM_KEYDOWN, 'P', keyrepeated), 0);
    EXPECT_EQ(gamestate, statepaused);
}

// Switching away from the game in play pauses it as P does; the focus
// coming back does not resume it. Other screens stay as they are.
TEST_F(Game, LosingTheFocusPausesOnlyPlay) {
    for (int state = statemenu; state <= statewon; ++state) {
        gamestate = state;
        EXPECT_EQ(WndProc(nullptr, WM_KILLFOCUS, 0, 0), 0);
        EXPECT_EQ(gamestate, state == stateplaying ? int{statepaused} : state) << statename(state);
    }
    gamestate = stateplaying;
    WndProc(nullptr, WM_KILLFOCUS, 0, 0);
    WndProc(nullptr, WM_KILLFOCUS, 0, 0);
    EXPECT_EQ(gamestate, statepaused) << "a second loss of focus does not resume";
    key('P');
    EXPECT_EQ(gamestate, stateplaying);
}

TEST_F(Game, CloseRequestQuitsFromEveryState) {
    for (int state = statemenu; state <= statewon; ++state) {
        fake::reset();
        gamestate = state;
        EXPECT_EQ(WndProc(nullptr, WM_CLOSE, 0, 0), 0);
        EXPECT_TRUE(quitposted()) << "state " << state;
    }
}

TEST_F(Game, CreateAndDestroyDoNothingOtherMessagesGoToTheDefault) {
    EXPECT_EQ(WndProc(nullptr, WM_CREATE, 0, 0), 0);
    EXPECT_EQ(WndProc(nullptr, WM_DESTROY, 0, 0), 0);
    EXPECT_TRUE(fake::queue.empty()) << "destroying the window does not quit by itself";
    // The headless platform's default procedure answers -1.
    EXPECT_EQ(WndProc(nullptr, 0x0200 /* mouse move */, 0, 0), -1);
}

TEST_F(Game, UnhandledKeysAreAnsweredWithoutTheDefault) {
    for (unsigned vk : {0u, unsigned('A'), unsigned(' '), unsigned(VK_LEFT), unsigned(VK_RIGHT), unsigned(VK_RCONTROL), 0xFFu}) {
        for (int state = statemenu; state <= statewon; ++state) {
            gamestate = state;
            menusel = 1;
            key(vk);
            EXPECT_EQ(gamestate, state);
            EXPECT_EQ(menusel, 1);
        }
    }
    EXPECT_TRUE(fake::queue.empty());
}

TEST_F(Game, MenuHighlightWrapsBothWays) {
    gamestate = statemenu;
    const int up[] = {2, 1, 0, 2};
    for (int expected : up) {
        key(VK_UP);
        EXPECT_EQ(menusel, expected);
    }
    const int down[] = {0, 1, 2, 0};
    for (int expected : down) {
        key(VK_DOWN);
        EXPECT_EQ(menusel, expected);
    }
}

TEST_F(Game, HeldPauseTogglesOnEveryRepeat) {
    gamestate = stateplaying;
    const int expected[] = {statepaused, stateplaying, statepaused, stateplaying, statepaused};
    for (int state : expected) {
        key('P');
        EXPECT_EQ(gamestate, state);
    }
}

struct Click {
    int x, y;
    int to;  // -1: quit
};

class ClickBands : public Game, public ::testing::WithParamInterface<Click> {};

TEST_P(ClickBands, InclusiveEdgesAndGaps) {
    const Click c = GetParam();
    gamestate = statemenu;
    clickat(c.x, c.y);
    if (c.to < 0) {
        EXPECT_TRUE(quitposted()) << c.x << "," << c.y;
    } else {
        EXPECT_FALSE(quitposted()) << c.x << "," << c.y;
        EXPECT_EQ(gamestate, c.to) << c.x << "," << c.y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Game, ClickBands,
    ::testing::Values(
        // Play: x 159 to 604, y 238 to 296.
        Click{159, 238, stateplaying}, Click{604, 296, stateplaying}, Click{158, 260, statemenu},
        Click{605, 260, statemenu}, Click{400, 237, statemenu},
        // The gap between Play and Instructions: y 297 to 300.
        Click{400, 297, statemenu}, Click{400, 300, statemenu},
        // Instructions: y 301 to 364.
        Click{400, 301, stateinstructions}, Click{159, 364, stateinstructions},
        // The one-pixel gap at 365, then Exit from 366 to 433.
        Click{400, 365, statemenu}, Click{400, 366, -1}, Click{604, 433, -1}, Click{400, 434, statemenu},
        Click{0, 0, statemenu}, Click{799, 599, statemenu}),
    [](const ::testing::TestParamInfo<Click>& info) {
        const Click& c = info.param;
        const std::string at = "x" + std::to_string(c.x) + "_y" + std::to_string(c.y);
        return at + (c.to < 0 ? "_quits" : "_to_" + statename(c.to));
    });

TEST_F(Game, TickerCountsOnlyWhilePlayingAndTurnsTheCursorOnlyInTheMenu) {
    for (int state = statemenu; state <= statewon; ++state) {
        gamestate = state;
        physicsgoal = 0;
        const float phase = menuselrotatetime;
        for (int i = 0; i < 3; ++i) cbFunct(1, 0, 0, 0, 0);
        EXPECT_EQ(physicsgoal, state == stateplaying ? 3 : 0) << "state " << state;
        if (state == statemenu) {
            float expected = phase;
            for (int i = 0; i < 3; ++i) expected = static_cast<float>(expected + 0.03);
            EXPECT_EQ(menuselrotatetime, expected);
        } else {
            EXPECT_EQ(menuselrotatetime, phase) << "state " << state;
        }
    }
    physicsgoal = 0;
}

TEST_F(Game, BatchRunsEveryDueTickBeforeJudging) {
    gamestate = stateplaying;
    physicsgoal = 500;  // frames held up while the ticker kept counting
    const float before = theta;
    runticks();
    EXPECT_EQ(physicsactual, 500);
    EXPECT_EQ(theta, before + 500);
    EXPECT_EQ(gamestate, stateplaying);
}

TEST_F(Game, LossIsNoticedAfterTheBatch) {
    gamestate = stateplaying;
    health = 0;
    physicsgoal = 5;
    runticks();
    EXPECT_EQ(physicsactual, 5) << "health 0 does not stop the batch";
    EXPECT_EQ(gamestate, statelost);
}

TEST_F(Game, WinComesAfterTick43250AndBeatsTheLoss) {
    gamestate = stateplaying;
    physicsactual = 43249;
    physicsgoal = 43250;
    runticks();
    EXPECT_EQ(gamestate, stateplaying) << "43250 ticks performed is not yet a win";
    physicsgoal = 43251;
    health = 0;
    runticks();
    EXPECT_EQ(physicsactual, 43251);
    EXPECT_EQ(gamestate, statewon) << "a frame that meets both the loss and the win ends won";
}

TEST_F(Game, PlayAfterEscapeFromAnEndScreenReturnsToIt) {
    gamestate = statelost;
    health = 0;
    key(VK_ESCAPE);
    EXPECT_EQ(gamestate, statemenu);
    key(VK_RETURN);
    EXPECT_EQ(gamestate, stateplaying);
    runticks();
    EXPECT_EQ(gamestate, statelost);
}

TEST_F(Game, MainLoopHandlesEveryWaitingMessageBeforeTheNextFrame) {
    void* window = openwindow("Orbivane", 800, 600, nullptr, WndProc);
    gamestate = statemenu;
    fake::queue = {{WM_KEYDOWN, VK_DOWN, 0}, {WM_KEYDOWN, VK_DOWN, 0}, {WM_CLOSE, 0, 0}};
    EXPECT_EQ(mainloop(window), 0);
    EXPECT_EQ(menusel, 2);
    EXPECT_EQ(fake::swaps, 0) << "no frame while messages wait";
    closewindow(window);
}

}  // namespace
