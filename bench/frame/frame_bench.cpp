// Frame cost in the game's window (792 by 571 drawn) under the real renderer:
// a busy game screen (sky, saucers, bombs, missiles, wrecks, explosions,
// health text) against an empty frame (clear and swap only), measured in the
// same run and the same window, with the sky alone between them: the least a
// frame in play can cost.
// Run it in a display; under Xvfb it measures Mesa's software renderer.
// "bench_frame immediate" sends the models and glyphs vertex by vertex every
// frame instead of replaying their compiled lists, to weigh the two.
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

}  // namespace

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], "immediate") == 0) drawcompiled = false;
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
