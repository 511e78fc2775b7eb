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

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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

std::vector<Shown> shownsofar() {
    std::lock_guard<std::mutex> hold(shownlock);
    return shown;
}

// Polls every 10 ms until the condition holds, for at most `seconds`.
bool waitfor(int seconds, const std::function<bool()>& condition) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

// True when a frame after the first `after` meets the test.
bool shownsince(std::size_t after, const std::function<bool(const Shown&)>& test) {
    const auto s = shownsofar();
    for (std::size_t i = after; i < s.size(); ++i)
        if (test(s[i])) return true;
    return false;
}

// The game's window among the top-level windows, by its title.
Window gamewindow(Display* d) {
    Window root, parent, *children = nullptr;
    unsigned n = 0;
    Window found = 0;
    if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &n)) return 0;
    for (unsigned i = 0; i < n && found == 0; ++i) {
        XTextProperty name{};
        if (XGetWMName(d, children[i], &name) && name.value != nullptr) {
            const char* title = reinterpret_cast<const char*>(name.value);
            if (name.nitems == 8 && std::strncmp(title, "Orbivane", 8) == 0) found = children[i];
            XFree(name.value);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

// A virtual game controller, driven from this thread: SDL guards every
// joystick call with its own lock, and the game's main loop picks the
// changes up in its message poll.
class Virtualpad {
public:
    Virtualpad() {
        SDL_VirtualJoystickDesc d{};
        d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        d.naxes = SDL_CONTROLLER_AXIS_MAX;
        d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        d.axis_mask = (1u << SDL_CONTROLLER_AXIS_MAX) - 1;
        d.button_mask = (1u << SDL_CONTROLLER_BUTTON_MAX) - 1;
        d.name = "Virtual test pad";
        const int index = SDL_JoystickAttachVirtualEx(&d);
        joystick = index >= 0 ? SDL_JoystickOpen(index) : nullptr;
    }
    ~Virtualpad() { pullout(); }
    Virtualpad(const Virtualpad&) = delete;
    Virtualpad& operator=(const Virtualpad&) = delete;

    bool attached() const { return joystick != nullptr; }
    // The game has opened it as a pad: what is pressed from now on counts
    // as pressed, not as held when it came.
    bool takenup() const {
        return SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(joystick)) != nullptr;
    }
    void button(SDL_GameControllerButton b, bool down) { SDL_JoystickSetVirtualButton(joystick, b, down); }
    // A trigger's joystick axis spans -32768 to 32767 for the game's 0 to 32767.
    void axis(SDL_GameControllerAxis a, Sint16 value) { SDL_JoystickSetVirtualAxis(joystick, a, value); }
    // A button pressed and, once the game has seen it, let go. SDL reads
    // a virtual pad as it stands at the game's poll, so the release must be
    // read before the button can be pressed again.
    void tap(SDL_GameControllerButton b, const std::function<bool()>& seen) {
        button(b, true);
        EXPECT_TRUE(waitfor(10, seen)) << "button " << SDL_GameControllerGetStringForButton(b) << " went unseen in "
                                       << shownsofar().back().state;
        button(b, false);
        SDL_GameController* c = SDL_GameControllerFromInstanceID(SDL_JoystickInstanceID(joystick));
        EXPECT_TRUE(waitfor(10, [&] { return SDL_GameControllerGetButton(c, b) == 0; }));
    }
    void pullout() {
        if (joystick == nullptr) return;
        const SDL_JoystickID id = SDL_JoystickInstanceID(joystick);
        SDL_JoystickClose(joystick);
        joystick = nullptr;
        for (int i = 0; i < SDL_NumJoysticks(); ++i)
            if (SDL_JoystickGetDeviceInstanceID(i) == id) SDL_JoystickDetachVirtual(i);
    }

private:
    SDL_Joystick* joystick = nullptr;
};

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
    if (!waitfor(10, [&] { return pad->takenup(); })) {
        ADD_FAILURE() << "the game did not take the pad up";
        return end();
    }
    const auto instate = [](int state) {
        return [state, from = shownsofar().size()] {
            return shownsince(from, [state](const Shown& s) { return s.state == state; });
        };
    };

    // Start on "Play" starts the game. (A would too, but A also fires.)
    pad->tap(SDL_CONTROLLER_BUTTON_START, instate(stateplaying));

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
    pad->axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);

    // Start pauses and resumes; B leaves for the menu.
    pad->tap(SDL_CONTROLLER_BUTTON_START, instate(statepaused));
    pad->tap(SDL_CONTROLLER_BUTTON_START, instate(stateplaying));
    pad->tap(SDL_CONTROLLER_BUTTON_B, instate(statemenu));

    // Pulled out while steering: the plane is let go and levels out.
    pad->tap(SDL_CONTROLLER_BUTTON_START, instate(stateplaying));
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
