// What the game asks of the X server itself: a watch while the window and
// its context are made (Xlib's handlers for a refused request and for a lost
// connection), the game's own handler for a lost connection for the rest of
// the run, the crash a lost connection can cause in Mesa told from every
// other crash, and whether a window manager is there to make a window
// fullscreen. Xlib is reached through the library SDL has loaded.
// Threads: the main thread; Xlib calls the handlers on the thread whose
// request met the fault, the main thread then, and the kernel the fault's
// handler on the thread that faulted.
#include <SDL_syswm.h>
#include <X11/keysym.h>
#include <dirent.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/sdl_side.h"

namespace {

using Glxcurrentdisplay = void* (*)();

bool xerrorseen = false;  // the X server refused a request while the window was made

int onxerror(void*, void*) {
    xerrorseen = true;
    return 0;  // Xlib ignores what the handler returns
}

// What the game says as the display goes: before the first frame the
// player has seen no window, and that is start-up's line.
constexpr char startupline[] = "error: could not open the game window\n";
constexpr char playline[] = "orbivane: the connection to the display was lost; the game ends\n";
const char* lostline() { return firstframeshown ? playline : startupline; }

// The display is gone: no box can be shown on it any more, so the game says
// on standard error what start-up's box would have said. Xlib ends the
// process itself when this handler returns; it never does.
int onxioerror(void*) {
    std::fputs(startupline, stderr);
    endprocess(1);
}

// The display is gone: the game ends with its own line and status, through
// its own end, not Xlib's exit.
int onxlost(void*) {
    std::fputs(lostline(), stderr);
    endprocess(1);
}

// Mesa's GLX, asked for a visual or a context by SDL, takes a reply that a
// server killed meanwhile never sent, and reads through the null it got
// instead. So a segmentation fault while the display's connection is gone
// is the lost display, said as such; any other, and every SIGSEGV sent from
// outside (by kill, tgkill or sigqueue), ends the game as SIGSEGV does, a
// core where they are kept. The handler runs in the middle of anything: it
// makes only calls that are safe there (poll, write, sigaction, raise,
// _exit), on the connections' descriptors found beforehand.
constexpr int keptmost = 4;
int connections[keptmost];      // the descriptors of the game's connections to its X server
volatile sig_atomic_t kept = 0;  // how many of them there are
struct sigaction oldfault;

// True when the server's end of a kept connection has closed, or the game's
// own end has been shut: no reply will ever come on it.
bool connectiongone() {
    for (int i = 0; i < kept; ++i) {
        pollfd p{connections[i], POLLRDHUP, 0};
        if (poll(&p, 1, 0) == 1 && (p.revents & (POLLHUP | POLLRDHUP | POLLERR)) != 0) return true;
    }
    return false;
}

void onfault(int sig, siginfo_t* info, void*) {
    const bool sent = info == nullptr || info->si_code <= 0;
    if (!sent && connectiongone()) {
        if (firstframeshown) (void)!write(STDERR_FILENO, playline, sizeof playline - 1);
        else (void)!write(STDERR_FILENO, startupline, sizeof startupline - 1);
        _exit(1);
    }
    // Back to the handler found, SIGSEGV's default unless another was set.
    // A fault runs its instruction again under it; a signal sent is sent
    // again, and taken as the handler returns.
    sigaction(sig, &oldfault, nullptr);
    if (sent) raise(sig);
}

// The X display's number in DISPLAY ("[host]:N[.screen]"), or -1.
int displaynumber(const char* display) {
    const char* colon = display != nullptr ? std::strrchr(display, ':') : nullptr;
    if (colon == nullptr || colon[1] < '0' || colon[1] > '9') return -1;
    return std::atoi(colon + 1);
}

// True when the socket is connected to X display number n: by a local
// socket (".../.X11-unix/Xn", named or abstract) or by TCP (port 6000 + n).
bool toxdisplay(int fd, int n) {
    sockaddr_storage peer{};
    socklen_t size = sizeof peer;
    if (getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) != 0) return false;
    if (peer.ss_family == AF_INET) return ntohs(reinterpret_cast<sockaddr_in*>(&peer)->sin_port) == 6000 + n;
    if (peer.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&peer)->sin6_port) == 6000 + n;
    if (peer.ss_family != AF_UNIX || size <= offsetof(sockaddr_un, sun_path) + 1) return false;
    const auto* local = reinterpret_cast<sockaddr_un*>(&peer);
    // An abstract name starts with a zero byte and is not terminated.
    const std::string path(local->sun_path + 1, size - offsetof(sockaddr_un, sun_path) - 1);
    const std::string ending = "/.X11-unix/X" + std::to_string(n);
    const std::string named = path.substr(0, path.find('\0'));
    return named.size() >= ending.size() && named.compare(named.size() - ending.size(), ending.size(), ending) == 0;
}

void keepconnection(int fd, int n) {
    if (kept < keptmost && toxdisplay(fd, n)) connections[kept++] = fd;
}

}  // namespace

void watchdisplayfaults() {
    static bool watching = false;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (watching || driver == nullptr || std::strcmp(driver, "x11") != 0) return;
    watching = true;
    const int n = displaynumber(std::getenv("DISPLAY"));
    if (n < 0) return;
    // SDL keeps its connections open for the run; the handler asks the
    // descriptors of the ones there now.
    if (DIR* fds = opendir("/proc/self/fd")) {
        while (dirent* e = readdir(fds))
            if (e->d_name[0] >= '0' && e->d_name[0] <= '9') keepconnection(std::atoi(e->d_name), n);
        closedir(fds);
    } else {
        for (int fd = 3; fd < 1024; ++fd) keepconnection(fd, n);
    }
    // Without them it could not tell a lost display's crash: every crash is then a crash.
    if (kept == 0) return;
    struct sigaction fault {};
    fault.sa_sigaction = onfault;
    fault.sa_flags = SA_SIGINFO;
    sigemptyset(&fault.sa_mask);
    sigaction(SIGSEGV, &fault, &oldfault);
}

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

// Asked of the server, which knows the keyboard as it is now: SDL's state
// has let go of every key as the focus went, and tells nothing of a key
// still down as it comes back until its next press.
bool xfullscreenkeysdown(SDL_Window* window, bool* down) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
    void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (x11 == nullptr) return false;
    const auto querykeymap = reinterpret_cast<decltype(&XQueryKeymap)>(dlsym(x11, "XQueryKeymap"));
    const auto keycodeof = reinterpret_cast<decltype(&XKeysymToKeycode)>(dlsym(x11, "XKeysymToKeycode"));
    dlclose(x11);
    if (querykeymap == nullptr || keycodeof == nullptr) return false;
    Display* display = info.info.x11.display;
    char keys[32] = {};
    querykeymap(display, keys);
    *down = false;
    for (const KeySym key : {XK_F11, XK_Return, XK_KP_Enter}) {
        const KeyCode code = keycodeof(display, key);
        if (code != 0 && (keys[code / 8] & (1 << (code % 8))) != 0) *down = true;
    }
    return true;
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

// X names the window's class through SDL_VIDEO_X11_WMCLASS, set as the video
// starts, and its window manager places the frame around the window itself.
void registerwindowclass(const char*) {}

void placeframe(SDL_Window*) {}
