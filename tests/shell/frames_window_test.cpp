// The whole game in a real window under Xvfb, where nothing waits for the
// display's refresh: every buffer swap is noted on its way to SDL, so play
// shows at most one frame per tick, a paused game none until something
// changes, and a covered or hidden window gets its picture back.
#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "shell/startup.h"
#include "sim/world.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include "tests/support/realwindow.h"

namespace {

struct Swap {
    int state;
    long ticks;
};

std::mutex swapslock;
std::vector<Swap> swaps;

}  // namespace

// The platform's swap reaches SDL through here (the program is linked with
// --wrap), on the main thread, between frames.
extern "C" void __real_SDL_GL_SwapWindow(SDL_Window* window);
extern "C" void __wrap_SDL_GL_SwapWindow(SDL_Window* window) {
    {
        std::lock_guard<std::mutex> hold(swapslock);
        swaps.push_back({gamestate, physicsactual});
    }
    __real_SDL_GL_SwapWindow(window);
}

namespace {

using realwindow::gamewindow;
using realwindow::waitfor;

std::vector<Swap> swapssofar() {
    std::lock_guard<std::mutex> hold(swapslock);
    return swaps;
}

bool swappedin(int state, std::size_t after) {
    const auto s = swapssofar();
    for (std::size_t i = after; i < s.size(); ++i)
        if (s[i].state == state) return true;
    return false;
}

void press(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
}

// What the window shows now, pixel for pixel.
std::vector<unsigned long> picture(Display* d, Window w) {
    std::vector<unsigned long> p;
    XWindowAttributes a{};
    if (!XGetWindowAttributes(d, w, &a) || a.map_state != IsViewable) return p;
    XImage* img = XGetImage(d, w, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height), AllPlanes,
                            ZPixmap);
    if (img == nullptr) return p;
    p.reserve(static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height));
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) p.push_back(XGetPixel(img, x, y));
    XDestroyImage(img);
    return p;
}

// Lays a white window of another client over the game's and takes it away.
void coverthenuncover(Display* d) {
    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = WhitePixel(d, DefaultScreen(d));
    const Window cover = XCreateWindow(d, DefaultRootWindow(d), 0, 0, 800, 600, 0, CopyFromParent, InputOutput,
                                       CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(d, cover);
    XSync(d, False);
    XUnmapWindow(d, cover);
    XDestroyWindow(d, cover);
    XSync(d, False);
}

// Drives the game from beside its main loop, as a player and a desktop
// would; always ends it with a close request.
void drive(Display* d) {
    auto end = [] {
        SDL_Event e{};
        e.type = SDL_QUIT;
        SDL_PushEvent(&e);
    };
    auto ticks = [] {
        const auto s = swapssofar();
        return s.empty() ? 0L : s.back().ticks;
    };

    // The menu: its cursor keeps turning, so its frames keep coming.
    if (!waitfor(60, [] { return swapssofar().size() >= 20; })) {
        ADD_FAILURE() << "the menu did not keep drawing its turning cursor";
        return end();
    }
    const Window win = gamewindow(d);
    EXPECT_NE(win, 0u) << "no window titled Orbivane";

    // Play for about two seconds.
    std::size_t from = swapssofar().size();
    press(SDLK_RETURN);
    if (!waitfor(20, [&] { return swappedin(stateplaying, from) && ticks() >= 150; })) {
        ADD_FAILURE() << "the game did not start playing";
        return end();
    }
    {
        const auto s = swapssofar();
        long lastdrawn = -1;
        int frames = 0, repeats = 0;
        for (std::size_t i = from; i < s.size(); ++i) {
            if (s[i].state != stateplaying) continue;
            ++frames;
            if (s[i].ticks <= lastdrawn) ++repeats;
            lastdrawn = s[i].ticks;
        }
        EXPECT_EQ(repeats, 0) << "frames that show the same tick as the one before, of " << frames;
        EXPECT_LE(frames, lastdrawn + 1) << "more frames than ticks in play";
    }

    // Paused: one frame with "Paused", then none while nothing changes.
    from = swapssofar().size();
    press(SDLK_p);
    if (!waitfor(10, [&] { return swappedin(statepaused, from); })) {
        ADD_FAILURE() << "P did not pause";
        return end();
    }
    const std::size_t paused = swapssofar().size();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(swapssofar().size(), paused) << "a paused game drew frames of the same picture";

    // Covered by another window and uncovered, then hidden and shown again:
    // each time the paused picture comes back as it was.
    if (win != 0) {
        const auto before = picture(d, win);
        EXPECT_FALSE(before.empty()) << "the window's picture could not be read";
        coverthenuncover(d);
        EXPECT_TRUE(waitfor(10, [&] { return picture(d, win) == before; }))
            << "the uncovered window did not get its picture back";
        const std::size_t uncovered = swapssofar().size();
        EXPECT_GT(uncovered, paused) << "no frame after the window was uncovered";

        XUnmapWindow(d, win);
        XSync(d, False);
        XMapWindow(d, win);
        XSync(d, False);
        EXPECT_TRUE(waitfor(10, [&] { return picture(d, win) == before; }))
            << "the window shown again did not get its picture back";
        EXPECT_TRUE(waitfor(10, [&] { return swapssofar().size() > uncovered; }))
            << "no frame after the window was shown again";
        const auto s = swapssofar();
        for (std::size_t i = paused; i < s.size(); ++i) EXPECT_EQ(s[i].state, statepaused);
    }

    // P again: play goes on at once.
    from = swapssofar().size();
    const long ticksatpause = ticks();
    press(SDLK_p);
    EXPECT_TRUE(waitfor(10, [&] { return swappedin(stateplaying, from) && ticks() > ticksatpause + 10; }))
        << "P did not resume the game";
    end();
}

TEST(FramesInAWindow, OnePerTickInPlayNoneWhilePausedAndExposedWindowsRedrawn) {
    // Xvfb has no refresh to wait for; Mesa is told not to pretend one either.
    setenv("vblank_mode", "0", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    Display* d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr) << "no display: run under Xvfb";
    std::thread driver(drive, d);
    const int code = orbivanemain();
    driver.join();
    XCloseDisplay(d);
    EXPECT_EQ(code, 0);
}

}  // namespace
