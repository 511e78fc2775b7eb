// Frame cost in the game's window (792 by 571 drawn) under the real renderer:
// a busy game screen (sky, saucers, bombs, missiles, wrecks, explosions,
// health text) against an empty frame (clear and swap only), measured in the
// same run and the same window, with the sky alone between them: the least a
// frame in play can cost.
// Run it in a display; under Xvfb it measures Mesa's software renderer.
// "bench_frame immediate" sends the models and glyphs vertex by vertex every
// frame instead of replaying their compiled lists, to weigh the two.
// "bench_frame fullscreen" measures the sky alone in the window, then puts
// the window in fullscreen (which takes a window manager) and measures the
// sky alone and the busy late game there, the picture scaled to the screen.
#include <GL/gl.h>
#include <GL/glu.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "backdrop/skycube.h"
#include "models/modeltable.h"
#include "models/newfont.h"
#include "models/wavefront.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "shell/game.h"
#include "shell/globals.h"
#include "shell/lighting.h"
#include "sim/world.h"
#include "tests/sim/busyworld.h"

namespace {

using clock = std::chrono::steady_clock;

using simtest::busyworld;

enum class Frame { empty, skyalone, game };

double milliseconds(void* window, int frames, Frame what) {
    const auto start = clock::now();
    for (int i = 0; i < frames; ++i) {
        if (what == Frame::game) {
            drawframe();
            theta = theta + 1;
        } else {
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        }
        if (what == Frame::skyalone) {
            // The sky as the game screen draws it, behind everything else.
            glLoadIdentity();
            gluPerspective(60.0, 800.0 / 600.0, 0.1f, 100.0);
            glPushMatrix();
            glTranslatef(0, 0, -1);
            drawbackdrop();
            glPopMatrix();
        }
        swapbuffers(window);
    }
    glFinish();
    return std::chrono::duration<double, std::milli>(clock::now() - start).count() / frames;
}

// Puts the window in fullscreen and waits, at most five seconds, for its
// drawable to grow; the picture's place in it is set as the game sets it.
// False when it never grew: no window manager did it.
bool gofullscreen(void* window, Picturearea* area) {
    setfullscreen(window, true);
    const auto end = clock::now() + std::chrono::seconds(5);
    Message m;
    while (clock::now() < end) {
        while (peekmessage(&m)) {
        }
        *area = picturearea(window);
        if (area->width > 792) {
            glViewport(area->x, area->y, area->width, area->height);
            return true;
        }
        sleepms(20);
    }
    return false;
}

int fullscreen(void* window) {
    const int frames = 100;
    milliseconds(window, 20, Frame::skyalone);
    const double sky = milliseconds(window, frames, Frame::skyalone);
    Picturearea area{};
    if (!gofullscreen(window, &area)) {
        std::puts("fullscreen: the window did not grow (no window manager?)");
        return 1;
    }
    milliseconds(window, 20, Frame::skyalone);
    const double bigsky = milliseconds(window, frames, Frame::skyalone);
    busyworld();
    milliseconds(window, 20, Frame::game);
    const double bigbusy = milliseconds(window, frames, Frame::game);
    std::printf("fullscreen %dx%d picture: window sky alone %.2f ms; fullscreen sky alone %.2f ms (%.2fx), "
                "fullscreen busy %.2f ms (%.2fx)\n",
                area.width, area.height, sky, bigsky, bigsky / sky, bigbusy, bigbusy / sky);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "immediate") == 0) drawcompiled = false;
    const bool measurefullscreen = argc > 1 && std::strcmp(argv[1], "fullscreen") == 0;
    if (!hasdisplay()) {
        std::fputs("bench_frame: no display\n", stderr);
        return 1;
    }
    void* window = openwindow("Orbivane", window_width, window_height, nullptr, WndProc);
    if (window == nullptr) return 1;
    nf = new Newfont("myfont.obj", "myfont.mtl", 1.0f);
    skycube = new Skycube;
    setuplighting();
    reseteverything();
    gamestate = stateplaying;
    if (measurefullscreen) return fullscreen(window);
    milliseconds(window, 20, Frame::game);  // warm the renderer up
    milliseconds(window, 20, Frame::skyalone);
    const int frames = 200;
    const double empty = milliseconds(window, frames, Frame::empty);
    const double sky = milliseconds(window, frames, Frame::skyalone);
    const double start = milliseconds(window, frames, Frame::game);
    busyworld();
    milliseconds(window, 20, Frame::game);
    const double busy = milliseconds(window, frames, Frame::game);
    std::printf("frame: empty %.2f ms; sky alone %.2f ms (%.2fx); in play: first seconds %.2f ms (%.2fx), busy %.2f ms "
                "(%.2fx)\n",
                empty, sky, sky / empty, start, start / empty, busy, busy / empty);
    closewindow(window);
    return 0;
}
