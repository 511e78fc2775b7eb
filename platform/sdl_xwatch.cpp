// Watching the X server while the window and its context are made: Xlib's
// handlers for a refused request and for a lost connection, reached through
// the library SDL has loaded and without its headers (the game holds no X
// types, it only passes X's pointers on).
// Threads: the main thread, while it makes the window; Xlib calls the
// handlers on the thread whose request met the fault, the main thread then.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "platform/sdl_side.h"

namespace {

using Glxcurrentdisplay = void* (*)();

bool xerrorseen = false;  // the X server refused a request while the window was made

int onxerror(void*, void*) {
    xerrorseen = true;
    return 0;  // Xlib ignores what the handler returns
}

// The display is gone: no box can be shown on it any more, so the game says
// on standard error what start-up's box would have said. Xlib ends the
// process itself when this handler returns; it never does.
int onxioerror(void*) {
    std::fputs("error: could not open the game window\n", stderr);
    endprocess(1);
}

}  // namespace

Xwatch::Xwatch() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    // Loaded with SDL, which needs it, and kept loaded by it.
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (x11 == nullptr) return;
    auto errorsetter = reinterpret_cast<decltype(seterror)>(dlsym(x11, "XSetErrorHandler"));
    auto ioerrorsetter = reinterpret_cast<decltype(setioerror)>(dlsym(x11, "XSetIOErrorHandler"));
    sync = reinterpret_cast<decltype(sync)>(dlsym(x11, "XSync"));
    dlclose(x11);
    if (errorsetter == nullptr || ioerrorsetter == nullptr) return;
    xerrorseen = false;
    olderror = errorsetter(onxerror);
    oldioerror = ioerrorsetter(onxioerror);
    seterror = errorsetter;
    setioerror = ioerrorsetter;
}

Xwatch::~Xwatch() {
    if (seterror == nullptr) return;
    seterror(olderror);
    setioerror(oldioerror);
}

bool Xwatch::clean() const { return !xerrorseen; }

bool Xwatch::settled() const {
    if (sync != nullptr && seterror != nullptr) {
        const auto current = reinterpret_cast<Glxcurrentdisplay>(SDL_GL_GetProcAddress("glXGetCurrentDisplay"));
        if (void* display = current != nullptr ? current() : nullptr) sync(display, 0);
    }
    return clean();
}
