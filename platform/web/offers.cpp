// The recordings the page hands the game to watch (a file dropped, picked or
// named by the page's address, written into the page's own file system
// first), and the replay's line handed back for the page to show.
#include <emscripten.h>

#include <string>

#include "platform/platform.h"
#include "platform/web/web_side.h"

namespace {
// The last recording handed over and not yet taken: a second one handed
// before the next frame takes its place.
bool offered = false;
std::string offeredpath;
std::string offeredname;
}  // namespace

// Called from the page's script by this name, with the file's place in the
// page's file system and the name the player knows it by.
extern "C" EMSCRIPTEN_KEEPALIVE void orbivane_offerreplay(const char* path, const char* name) {
    if (path == nullptr || name == nullptr) return;
    offeredpath = path;
    offeredname = name;
    offered = true;
}

bool takeofferedreplay(std::string* path, std::string* name) {
    if (!offered) return false;
    offered = false;
    *path = offeredpath;
    *name = offeredname;
    return true;
}

// The page's script is handed the line and how it stands, by name.
void showreplayline(const std::string& line, Replayline stands) {
    if (headless) return;
    const char* how = stands == Replayline::agreed ? "agreed"
                      : stands == Replayline::parted ? "parted"
                      : stands == Replayline::refused ? "refused"
                                                      : "note";
    EM_ASM(
        {
            if (typeof Module !== 'undefined' && typeof Module['replayline'] === 'function')
                Module['replayline'](UTF8ToString($0), UTF8ToString($1));
        },
        line.c_str(), how);
}
