// What the game asks of the X server itself: a watch while the window and
// its context are made (Xlib's handlers for a refused request and for a lost
// connection), and whether a window manager is there to make a window
// fullscreen. Xlib is reached through the library SDL has loaded.
// Threads: the main thread; Xlib calls the handlers on the thread whose
// request met the fault, the main thread then.
#include <SDL_syswm.h>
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

// X has no fullscreen of its own: a window manager makes a window
// fullscreen when asked through the root window's _NET_WM_STATE, and says it
// can in the root's _NET_SUPPORTED list. Asked without one, nothing happens
// to the window, but SDL takes it to have the screen's size all the same,
// and the picture would be fitted to a size the window does not have. Off
// X, the compositor does it.
bool fullscreenpossible(SDL_Window* window) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (x11 == nullptr) return false;
    const auto internatom = reinterpret_cast<decltype(&XInternAtom)>(dlsym(x11, "XInternAtom"));
    const auto getproperty = reinterpret_cast<decltype(&XGetWindowProperty)>(dlsym(x11, "XGetWindowProperty"));
    const auto xfree = reinterpret_cast<decltype(&XFree)>(dlsym(x11, "XFree"));
    dlclose(x11);
    if (internatom == nullptr || getproperty == nullptr || xfree == nullptr) return false;
    Display* display = info.info.x11.display;
    const Atom supported = internatom(display, "_NET_SUPPORTED", True);
    const Atom fullscreen = internatom(display, "_NET_WM_STATE_FULLSCREEN", True);
    if (supported == None || fullscreen == None) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (getproperty(display, DefaultRootWindow(display), supported, 0, 4096, False, XA_ATOM, &type, &format, &count,
                    &after, &data) == Success &&
        data != nullptr) {
        if (type == XA_ATOM && format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == fullscreen;
        }
        xfree(data);
    }
    return found;
}
