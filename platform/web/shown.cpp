// What the page shows its tests of the game: the state of the frame last
// shown and how many have been, through two functions the page's script
// calls, and a line in the console once the first frame is on show.
#include <emscripten.h>

#include <cstdio>

#include "platform/platform.h"

namespace {
int shownstate = -1;
int framesshown = 0;
}  // namespace

void frameshown(int state) {
    shownstate = state;
    if (framesshown++ == 0) std::printf("orbivane: first frame shown\n");
}

// Called from the page's script by these names.
extern "C" EMSCRIPTEN_KEEPALIVE int orbivane_shownstate() { return shownstate; }
extern "C" EMSCRIPTEN_KEEPALIVE int orbivane_framesshown() { return framesshown; }
