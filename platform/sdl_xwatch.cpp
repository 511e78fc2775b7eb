// What the game asks of the X server itself: a watch while the window and
// its context are made (Xlib's handlers for a refused request and for a lost
// connection, and a lost server's crash inside Mesa), the game's own handler
// for a lost connection for the rest of the run, and whether a window manager
// is there to make a window fullscreen. Xlib is reached through the library
// SDL has loaded.
// Threads: the main thread; Xlib calls the handlers on the thread whose
// request met the fault, the main thread then.
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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

// The display is gone: the game ends with its own line and status, through
// its own end, not Xlib's exit. Before the first frame the player has seen
// no window: that is start-up's line.
int onxlost(void*) {
    std::fputs(firstframeshown ? "orbivane: the connection to the display was lost; the game ends\n"
                               : "error: could not open the game window\n",
               stderr);
    endprocess(1);
}

// Mesa's GLX, asked for the window's visual or context by SDL, takes a reply
// a server killed meanwhile never sent, and reads through the null it got
// instead. That crash, and only that one, is the lost display the watch
// answers for: a segmentation fault with Mesa's GLX on the stack. Any other
// fault is put back to the handler found, to crash as it would have.
struct sigaction oldfault;

bool inmesaglx() {
    void* frames[64];
    const int n = backtrace(frames, 64);
    for (int i = 0; i < n; ++i) {
        Dl_info info;
        if (dladdr(frames[i], &info) != 0 && info.dli_fname != nullptr && std::strstr(info.dli_fname, "libGLX_mesa") != nullptr)
            return true;
    }
    return false;
}

void onfault(int sig, siginfo_t*, void*) {
    if (inmesaglx()) {
        static const char line[] = "error: could not open the game window\n";
        (void)!write(STDERR_FILENO, line, sizeof line - 1);
        _exit(1);
    }
    // Back to the handler found; the faulting instruction runs again under it.
    sigaction(sig, &oldfault, nullptr);
}

}  // namespace

void watchdisplayloss() {
    // Set before SDL opens the display, so that a server lost while SDL
    // starts is the game's to say too. The library is the one SDL loads for
    // X, loaded a moment sooner, only when an X display is named, and kept
    // loaded for the run: its handler goes with it.
    static bool watching = false;
    const char* display = std::getenv("DISPLAY");
    if (watching || display == nullptr || *display == '\0') return;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW);
    if (x11 == nullptr) return;
    watching = true;
    auto ioerrorsetter =
        reinterpret_cast<Xwatch::Ioerrorhandler (*)(Xwatch::Ioerrorhandler)>(dlsym(x11, "XSetIOErrorHandler"));
    if (ioerrorsetter != nullptr) ioerrorsetter(onxlost);
}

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
    // The first backtrace loads what it needs: done here, not in the handler.
    void* frame[1];
    backtrace(frame, 1);
    struct sigaction fault {};
    fault.sa_sigaction = onfault;
    fault.sa_flags = SA_SIGINFO;
    sigemptyset(&fault.sa_mask);
    sigaction(SIGSEGV, &fault, &oldfault);
}

Xwatch::~Xwatch() {
    if (seterror == nullptr) return;
    sigaction(SIGSEGV, &oldfault, nullptr);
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
