// The page's sound and music services alone, built for the browser, with
// handles a test page calls at the points of its own timeline: the carried
// explosion made ready and played, all sound muted and unmuted, and the
// game's piece handed to the synthesiser.
#include <emscripten.h>

#include "platform/platform.h"
#include "platform/web/web_side.h"

// The page plays: it is never headless here (the game's system side keeps
// this flag; it is not built into this page).
std::atomic<bool> headless{false};

extern "C" {

EMSCRIPTEN_KEEPALIVE int pagehassound() { return hassound("explosion") ? 1 : 0; }

EMSCRIPTEN_KEEPALIVE void pageplaysound() { playsound("EXPLOSION"); }

EMSCRIPTEN_KEEPALIVE void pagesetmuted(int muted) { setmuted(muted != 0); }

// As start-up does: the synthesiser made ahead, then the piece opened once.
EMSCRIPTEN_KEEPALIVE int pageopenmusic() {
    readmusicahead("music.mid");
    return openmusic("music.mid") ? 1 : 0;
}

}  // extern "C"

int main() { return 0; }
