// What the page shows its tests of the game: what the frame last shown was
// drawn from (the state, the plane's position, the missiles in flight, the
// ticks due) and how many frames have been, through functions the page's
// script calls, and a line in the console once the first frame is on show,
// with an event for the page's scripts that wait for it (orbivanefirstframe).
#include <emscripten.h>

#include <cstdio>

#include "platform/platform.h"

namespace {
int shownstate = -1;
float shownplanex = 0;
int shownmissiles = 0;
double shownticksdue = 0;
int framesshown = 0;
}  // namespace

void frameshown(int state, float planex, int missiles, long ticksdue) {
    shownstate = state;
    shownplanex = planex;
    shownmissiles = missiles;
    shownticksdue = static_cast<double>(ticksdue);
    if (framesshown++ == 0) {
        std::printf("orbivane: first frame shown\n");
        EM_ASM(if (typeof window !== 'undefined') window.dispatchEvent(new Event('orbivanefirstframe')););
    }
}

// Called from the page's script by these names.
extern "C" EMSCRIPTEN_KEEPALIVE int orbivane_shownstate() { return shownstate; }
extern "C" EMSCRIPTEN_KEEPALIVE int orbivane_framesshown() { return framesshown; }
extern "C" EMSCRIPTEN_KEEPALIVE float orbivane_shownplanex() { return shownplanex; }
extern "C" EMSCRIPTEN_KEEPALIVE int orbivane_shownmissiles() { return shownmissiles; }
extern "C" EMSCRIPTEN_KEEPALIVE double orbivane_shownticksdue() { return shownticksdue; }
