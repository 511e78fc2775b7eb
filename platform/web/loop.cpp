// The main loop in the browser: the game's step is handed to the browser,
// which calls it once for each frame it shows (requestAnimationFrame), so
// that the page gets control back between frames and needs no thread. The
// ticker's due calls are made first in each frame, from the browser's clock.
// While the page's error box is open the game waits, as it does behind the
// desktop's modal box: no step runs, and the keys and clicks meant for the
// box (the Enter that presses OK among them) never reach the game.
#include <emscripten.h>

#include "platform/sdl_side.h"
#include "platform/web/web_side.h"

namespace {

int (*mainstepfn)() = nullptr;

// 1 while the page's error box is open, 2 once when it has just been
// closed, 0 otherwise (and on a page without one).
int errorbox() {
    return EM_ASM_INT({
        if (typeof Module === 'undefined' || typeof Module['errorboxstate'] !== 'function') return 0;
        return Module['errorboxstate']();
    });
}

void frame() {
    if (const int box = errorbox(); box != 0) {
        // Taken off SDL's queue unread: they were the box's.
        if (SDL_WasInit(SDL_INIT_EVENTS)) {
            SDL_PumpEvents();
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        }
        if (box == 1) return;
    }
    pumpticker();
    const int code = mainstepfn();
    if (code == goon) return;
    emscripten_cancel_main_loop();
    endprocess(code);
}

}  // namespace

int runmainloop(int (*step)()) {
    mainstepfn = step;
    // 0 frames a second: the browser's own rate. Simulated as an endless
    // loop, it does not return here.
    emscripten_set_main_loop(frame, 0, 1);
    return 0;
}
