// The main loop in the browser: the game's step is handed to the browser,
// which calls it once for each frame it shows (requestAnimationFrame), so
// that the page gets control back between frames and needs no thread. The
// ticker's due calls are made first in each frame, from the browser's clock.
#include <emscripten.h>

#include "platform/platform.h"
#include "platform/web/web_side.h"

namespace {

int (*mainstepfn)() = nullptr;

void frame() {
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
