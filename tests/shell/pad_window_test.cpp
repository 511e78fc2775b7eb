// The whole game in a real window under Xvfb, played with a gamepad: SDL's
// virtual game controller is plugged in while the menu shows, starts a game,
// steers the plane both ways, fires, pauses and resumes, returns to the menu
// and is pulled out. What each frame showed is noted on its way to SDL.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "shell/startup.h"
#include "sim/world.h"

#include "tests/support/virtualpad.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include "tests/support/realwindow.h"

namespace {

struct Shown {
    int state;
    float shipx;
    float shipangle;
    std::size_t missiles;
};

std::mutex shownlock;
std::vector<Shown> shown;

}  // namespace

// The platform's swap reaches SDL through here (the program is linked with
// --wrap), on the main thread, between frames, where the world holds still.
extern "C" void __real_SDL_GL_SwapWindow(SDL_Window* window);
extern "C" void __wrap_SDL_GL_SwapWindow(SDL_Window* window) {
    {
        std::lock_guard<std::mutex> hold(shownlock);
        shown.push_back({gamestate, shipx, shipangle, missiles.size()});
    }
    __real_SDL_GL_SwapWindow(window);
}

namespace {

using realwindow::gamewindow;
using realwindow::waitfor;

std::vector<Shown> shownsofar() {
    std::lock_guard<std::mutex> hold(shownlock);
    return shown;
}

// True when a frame after the first `after` meets the test.
bool shownsince(std::size_t after, const std::function<bool(const Shown&)>& test) {
    const auto s = shownsofar();
    for (std::size_t i = after; i < s.size(); ++i)
        if (test(s[i])) return true;
    return false;
}

// A button pressed and, once the game has seen it, let go. SDL reads a
// virtual pad as it stands at the game's poll, so the release must be read
// before the button can be pressed again.
void tap(Virtualpad& pad, SDL_GameControllerButton b, const std::function<bool()>& seen) {
    pad.button(b, true);
    EXPECT_TRUE(waitfor(10, seen)) << "button " << SDL_GameControllerGetStringForButton(b) << " went unseen in "
                                   << shownsofar().back().state;
    pad.button(b, false);
    EXPECT_TRUE(waitfor(10, [&] { return SDL_GameControllerGetButton(pad.controller(), b) == 0; }));
}

// Plays the game from beside its main loop; always ends it with a close request.
void play(Display* d) {
    auto end = [] {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    };
    // Pads are looked for on the poll after the first frame, which comes
    // before the second.
    if (!waitfor(60, [] { return shownsofar().size() >= 2; })) {
        ADD_FAILURE() << "the menu was not drawn";
        return end();
    }
    // The desktop gives the window the keyboard, as a click on it would: SDL
    // passes a pad's presses on only to a program that has it.
    const Window win = gamewindow(d);
    EXPECT_NE(win, 0u) << "no window titled Orbivane";
    if (win != 0) {
        XSetInputFocus(d, win, RevertToParent, CurrentTime);
        XSync(d, False);
    }

    auto pad = std::make_unique<Virtualpad>();
    if (!pad->attached()) {
        ADD_FAILURE() << "no virtual pad: " << SDL_GetError();
        return end();
    }
    if (!waitfor(10, [&] { return pad->controller() != nullptr; })) {
        ADD_FAILURE() << "the game did not take the pad up";
        return end();
    }
    const auto instate = [](int state) {
        return [state, from = shownsofar().size()] {
            return shownsince(from, [state](const Shown& s) { return s.state == state; });
        };
    };

    // Start on "Play" starts the game, as A would.
    tap(*pad, SDL_CONTROLLER_BUTTON_START, instate(stateplaying));

    // The stick pushed right steers right, the d-pad left steers back.
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    std::size_t from = shownsofar().size();
    EXPECT_TRUE(waitfor(10, [&] { return shownsince(from, [](const Shown& s) { return s.shipx > 0.3f; }); }))
        << "the stick did not steer the plane right";
    pad->axis(SDL_CONTROLLER_AXIS_LEFTX, 0);
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    from = shownsofar().size();
    EXPECT_TRUE(waitfor(10, [&] { return shownsince(from, [](const Shown& s) { return s.shipx < -0.3f; }); }))
        << "the d-pad did not steer the plane left";
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);

    // Nothing has fired yet; the right trigger pulled fires.
    EXPECT_FALSE(shownsince(0, [](const Shown& s) { return s.missiles > 0; })) << "a missile before the trigger";
    pad->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    from = shownsofar().size();
    EXPECT_TRUE(waitfor(10, [&] { return shownsince(from, [](const Shown& s) { return s.missiles > 0; }); }))
        << "the trigger did not fire";
    pad->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 0);

    // Start pauses and resumes; B leaves for the menu.
    tap(*pad, SDL_CONTROLLER_BUTTON_START, instate(statepaused));
    tap(*pad, SDL_CONTROLLER_BUTTON_START, instate(stateplaying));
    tap(*pad, SDL_CONTROLLER_BUTTON_B, instate(statemenu));

    // Pulled out while steering: the plane is let go and levels out.
    tap(*pad, SDL_CONTROLLER_BUTTON_START, instate(stateplaying));
    pad->button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    from = shownsofar().size();
    EXPECT_TRUE(waitfor(10, [&] { return shownsince(from, [](const Shown& s) { return s.shipangle == 6; }); }))
        << "the d-pad did not bank the plane right";
    pad.reset();
    from = shownsofar().size();
    EXPECT_TRUE(waitfor(10, [&] { return shownsince(from, [](const Shown& s) { return s.shipangle == 0; }); }))
        << "the plane stayed banked once the pad was pulled out";
    end();
}

TEST(PadInAWindow, PlugsInStartsSteersFiresPausesAndLetsGo) {
    setenv("vblank_mode", "0", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr) << "no display: run under Xvfb";
    std::thread player(play, d);
    const int code = orbivanemain();
    player.join();
    XCloseDisplay(d);
    EXPECT_EQ(code, 0);
}

}  // namespace
