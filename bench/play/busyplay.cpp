// The game's own main loop in a busy late-game scene, for the bench to
// measure its processor use from outside: a dozen saucers that take many
// hits swaying above the plane and bombing it, the clock 250 ticks before
// the mothership comes, and health that never runs out, so the scene stays
// busy whatever hits the plane. Holding Right CTRL in the window (the bench
// does) keeps missiles and explosions coming. Run it from the assets
// folder, in a display; it runs until its window is closed.
#include <cstdio>

#include "backdrop/skycube.h"
#include "models/modeltable.h"
#include "models/newfont.h"
#include "platform/platform.h"
#include "screens/screens.h"
#include "shell/game.h"
#include "shell/globals.h"
#include "shell/lighting.h"
#include "sim/world.h"

namespace {

// Ticks into the game: past the last random saucer, 250 before the mothership.
constexpr long lategame = 41000;

void busyworld() {
    reseteverything();
    for (int i = 0; i < 12; ++i) {
        Enemy e(0, 0.5f - 0.03f * i);
        e.model = i % 2 ? &ufo4 : &ufo3;
        e.damaged = i % 2 ? &ufo4damaged : &ufo3damaged;
        e.vy = -0.00005f;  // about a tenth of the screen in a minute
        e.swayspeed = 0.02f;
        e.swayamp = 0.1f;
        e.swaycenter = -0.6f + 0.11f * i;
        e.tiltphase = static_cast<float>(i);
        e.hits = 1000;
        e.bombodds = 40;
        e.bombgap = 20;
        enemies.push_back(e);
    }
    health = 1000000;  // a bomb costs 10, a ram 25: never 0 here
    physicsactual = lategame;
    physicsgoal = lategame;
    gamestate = stateplaying;
}

}  // namespace

int main() {
    if (!hasdisplay()) {
        std::fputs("bench_busyplay: no display\n", stderr);
        return 1;
    }
    void* window = openwindow("Orbivane busy", window_width, window_height, nullptr, WndProc);
    if (window == nullptr) return 1;
    nf = new Newfont("myfont.obj", "myfont.mtl", 1.0f);
    skycube = new Skycube;
    startticker(14, cbFunct);
    setuplighting();
    busyworld();
    const int code = mainloop(window);
    closewindow(window);
    return code;
}
