// The window and its events on SDL2: whether there is a display, the one
// window with its GL context and icon, made under a watch on what the X
// server says meanwhile (sdl_xwatch.cpp), at the scale or in the fullscreen
// asked for, where the picture stands in it, and SDL's events translated
// into the game's own messages, handed out by peekmessage.
// Threads: the main thread alone; the window and the queue are never touched
// from another.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <string>

#include "platform/icon.h"
#include "platform/picturefit.h"
#include "platform/sdl_side.h"
#include "platform/startupmark.h"

namespace {

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    WindowProc proc = nullptr;
    int clientwidth = 0, clientheight = 0;  // the client area at scale 1, where clicks are measured
};

std::deque<Message> queue;  // translated messages not yet taken
Window* shown = nullptr;    // the window open, if any

// What the command line asked of the window.
int windowscale = 1;
bool startfullscreen = false;

// The window's frame as the game's click bands assume it: 4 pixels at the
// sides and bottom and a caption of 25 above the client area.
constexpr int framesides = 4, frametop = 25;

// The window class the game's window is known by: on X the one a desktop's
// dock matches with the launcher's StartupWMClass, and Windows' own.
constexpr const char* windowclass = "GLSample";

// Finding no display, SDL falls back to drawing off screen, where nobody
// could see or play the game; that counts as no display unless asked for.
bool unseendriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    const bool unseen =
        driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0);
    return unseen && (asked == nullptr || std::strstr(asked, driver) == nullptr);
}

// Nothing names a display to connect to: no X display, no Wayland one, and
// no video driver asked for by name. SDL would try each of its drivers in
// turn, and Wayland's would write a complaint of its own for every try.
// Elsewhere (Windows, the page) there is always the system's own display.
#ifdef __linux__
bool named(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}
#endif

bool nodisplaynamed() {
#ifdef __linux__
    return !named("DISPLAY") && !named("WAYLAND_DISPLAY") && !named("SDL_VIDEODRIVER");
#else
    return false;
#endif
}

// With no Wayland display named and no runtime folder to look for one in,
// libwayland cannot find one, and says so in lines of its own, as does SDL's
// fallback to off screen: when no driver is asked for by name, SDL is asked
// for its others alone. Empty when every driver is to be tried.
std::string driverswithoutwayland() {
    std::string drivers;
#ifdef __linux__
    if (named("SDL_VIDEODRIVER") || named("WAYLAND_DISPLAY") || named("XDG_RUNTIME_DIR")) return drivers;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
        const char* d = SDL_GetVideoDriver(i);
        if (d == nullptr || std::strcmp(d, "wayland") == 0 || std::strcmp(d, "offscreen") == 0 ||
            std::strcmp(d, "dummy") == 0)
            continue;
        drivers += (drivers.empty() ? "" : ",") + std::string(d);
    }
#endif
    return drivers;
}

bool videoready() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    if (nodisplaynamed()) return false;
    registerwindowclass(windowclass);
    // Read by SDL's X11 driver as it starts; one the player set stands.
    if (SDL_getenv("SDL_VIDEO_X11_WMCLASS") == nullptr) SDL_setenv("SDL_VIDEO_X11_WMCLASS", windowclass, 0);
    watchdisplayloss();
    // An X server with no other client resets itself when the last one
    // leaves, such as an error box shown before the window: a connection
    // made during the reset fails and SDL falls back to off screen. A short
    // wait and another try find the display; without one, the three tries
    // cost a tenth of a second before the game says so.
    const std::string drivers = driverswithoutwayland();
    if (!drivers.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
    bool ready = false;
    for (int attempt = 0; attempt < 3 && !ready; ++attempt) {
        if (attempt > 0) SDL_Delay(50);
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) continue;
        ready = !unseendriver();
        if (!ready) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    }
    if (!drivers.empty()) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (ready) watchdisplayfaults();
    return ready;
}

// Sets the window's icon from the file; a missing, damaged or lying icon
// file leaves the default icon, without a word. Read without an image
// library, sparing the game one and its codecs.
void seticon(SDL_Window* window, const char* iconfile) {
    if (iconfile == nullptr) return;
    if (std::optional<Icon> icon = readicon(iconfile)) {
        if (SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(icon->rgba.data(), icon->width, icon->height, 32,
                                                                icon->width * 4, SDL_PIXELFORMAT_RGBA32)) {
            SDL_SetWindowIcon(window, s);
            SDL_FreeSurface(s);
        }
    }
}

// Makes the window and its context, current on this thread, under the X
// watch. False when either cannot be made or the server refused any request
// on the way; nothing made is then left.
bool makewindow(Window* w, const char* title, int width, int height, const char* iconfile) {
    const Xwatch watch;
    // The size given is the outer one, frame and caption included; the game's
    // click bands assume a frame of 4 pixels at the sides and bottom and 25
    // above, so the client area, which SDL sizes, is that much smaller. A
    // high-density screen gives the GL drawable all its pixels.
    w->clientwidth = width - 2 * framesides;
    w->clientheight = height - frametop - framesides;
    w->window = SDL_CreateWindow(title, 0, 0, w->clientwidth * windowscale, w->clientheight * windowscale,
                                 SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI);
    if (w->window == nullptr) return false;
    startupmark("sdl window");
    placeframe(w->window);
    seticon(w->window, iconfile);
    // A window without a GL context would stay black: it is no window, and
    // start-up says so. SDL makes a context of its own as it makes a GL
    // window, to learn what GL offers; a refusal then is a refusal here.
    if (watch.clean()) w->context = SDL_GL_CreateContext(w->window);
    if (w->context != nullptr) {
        SDL_GL_MakeCurrent(w->window, w->context);
        // Wait for the display's refresh where it has one, so play does not burn a core.
        SDL_GL_SetSwapInterval(1);
        if (watch.settled()) return true;
        SDL_GL_MakeCurrent(w->window, nullptr);
        SDL_GL_DeleteContext(w->context);
        w->context = nullptr;
    }
    // Gone before start-up's box shows, still watched: the refusals that
    // follow a refusal are not Xlib's to answer either.
    SDL_DestroyWindow(w->window);
    w->window = nullptr;
    return false;
}

// F11, or Enter with Alt held: the window's own keys, not the game's.
bool fullscreenkey(const SDL_KeyboardEvent& k) {
    const SDL_Keycode key = k.keysym.sym;
    return key == SDLK_F11 || ((key == SDLK_RETURN || key == SDLK_KP_ENTER) && (k.keysym.mod & KMOD_ALT) != 0);
}

void togglefullscreen(Window* w) {
    const bool on = (SDL_GetWindowFlags(w->window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
    setfullscreen(w, !on);
}

// A fullscreen key held down toggles once. SDL marks the keyboard's own
// repeats, but the toggle itself can take the focus away and give it back
// (a window manager does, going fullscreen): SDL lets go of every key as
// the focus goes, and as the focus comes back the key still down comes as
// a fresh press (on X the server's next repeat of it, which SDL cannot
// tell from a press), which would toggle again. So after a toggle the keys
// count as held until they are let go; as the focus comes back, the
// keyboard as it is then says whether they still are: on X the server's
// own state of it, as SDL's knows nothing of keys pressed while the focus
// was away; elsewhere SDL's, which the system brings up to date. SDL tells
// no release of a key it does not know is down: on X, a key held as the
// focus came back counts as let go once the server says it is.
bool fullscreenheld = false;   // a toggle's key is down
bool heldsincefocus = false;  // and was as the focus came back, where its release may go untold

bool isfullscreenkey(SDL_Keycode key) { return key == SDLK_F11 || key == SDLK_RETURN || key == SDLK_KP_ENTER; }

// The fullscreen keys as the X server has them now; nothing off X.
std::optional<bool> fullscreenkeysnow() {
    bool down = false;
    if (shown != nullptr && xfullscreenkeysdown(shown->window, &down)) return down;
    return std::nullopt;
}

bool fullscreenkeydown() {
    if (const std::optional<bool> now = fullscreenkeysnow()) return *now;
    const Uint8* keys = SDL_GetKeyboardState(nullptr);
    return keys[SDL_SCANCODE_F11] || keys[SDL_SCANCODE_RETURN] || keys[SDL_SCANCODE_KP_ENTER];
}

// Sees every event before it is translated, for the rule above.
void followfullscreenkeys(const SDL_Event& e) {
    if (e.type == SDL_KEYUP && isfullscreenkey(e.key.keysym.sym)) fullscreenheld = heldsincefocus = false;
    if (e.type == SDL_WINDOWEVENT && e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && fullscreenheld == false)
        heldsincefocus = fullscreenheld = fullscreenkeydown();
}

// Before the events are read: a key held since the focus came back and
// let go since, its release untold, no longer holds the toggle.
void followuntoldreleases() {
    if (!heldsincefocus) return;
    const std::optional<bool> now = fullscreenkeysnow();
    if (now.has_value() && !*now) fullscreenheld = heldsincefocus = false;
}

// A press of a fullscreen key that is to toggle: not a repeat, nor a key
// still held from the last toggle.
bool freshfullscreenpress(const SDL_KeyboardEvent& k) {
    if (k.repeat || fullscreenheld) return false;
    fullscreenheld = true;
    return true;
}

// A left click, in the window's points, goes to the game in the client
// area's coordinates at scale 1; one on a bar goes nowhere.
void click(const SDL_MouseButtonEvent& b) {
    if (b.button != SDL_BUTTON_LEFT || shown == nullptr) return;
    int width = 0, height = 0, x = 0, y = 0;
    SDL_GetWindowSize(shown->window, &width, &height);
    const Fitted picture = fitpicture(width, height, shown->clientwidth, shown->clientheight);
    if (!pointinpicture(picture, shown->clientwidth, shown->clientheight, b.x, b.y, &x, &y)) return;
    const auto packed = (static_cast<std::uint32_t>(y) & 0xffff) << 16 | (static_cast<std::uint32_t>(x) & 0xffff);
    queue.push_back({WM_LBUTTONDOWN, 0, static_cast<std::int32_t>(packed)});
}

void translate(const SDL_Event& e) {
    followfullscreenkeys(e);
    if (padevent(e)) return;
    switch (e.type) {
    case SDL_QUIT:
        // The window's close box, or the system asking the program to end.
        queue.push_back({WM_CLOSE, 0, 0});
        break;
    case SDL_KEYDOWN:
        if (!fullscreenkey(e.key)) keyevent(e.key);
        else if (freshfullscreenpress(e.key) && shown != nullptr) togglefullscreen(shown);
        break;
    case SDL_MOUSEBUTTONDOWN: click(e.button); break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        // Uncovered, mapped again, restored from the task bar or resized:
        // the picture the window held is gone until a frame is drawn.
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SIZE_CHANGED: queue.push_back({WM_PAINT, 0, 0}); break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_MINIMIZED: queue.push_back({WM_KILLFOCUS, 0, 0}); break;
        default: break;
        }
        break;
    default:
        break;
    }
}

}  // namespace

std::atomic<bool> firstframeshown{false};

void queuemessage(const Message& m) { queue.push_back(m); }

bool hasdisplay() { return videoready(); }

std::string nodisplayreason() {
    std::string reason = "no display to open a window on";
#ifdef __linux__
    if (nodisplaynamed()) return reason + "; run it from a desktop session (is DISPLAY set?)";
    if (!named("WAYLAND_DISPLAY") && !named("SDL_VIDEODRIVER"))
        return reason + ": the X server of DISPLAY=" + std::getenv("DISPLAY") + " does not answer";
    std::string tried;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (named(name)) tried += (tried.empty() ? "" : ", ") + std::string(name) + "=" + std::getenv(name);
    return reason + ": none of " + tried + " answers";
#else
    return reason + "; run it from a desktop session (is DISPLAY set?)";
#endif
}

void setwindowoptions(int scale, bool fullscreen) {
    windowscale = scale < 1 ? 1 : scale;
    startfullscreen = fullscreen;
}

int largestwindowscale(int width, int height) {
    SDL_Rect usable{};
    if (!videoready() || SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
    const int clientwidth = width - 2 * framesides, clientheight = height - frametop - framesides;
    int scale = 1;
    while (scale < 64 && (scale + 1) * clientwidth + 2 * framesides <= usable.w &&
           (scale + 1) * clientheight + frametop + framesides <= usable.h)
        ++scale;
    return scale;
}

void setfullscreen(void* window, bool on) {
    auto* w = static_cast<Window*>(window);
    if (w == nullptr) return;
    if (on && !fullscreenpossible(w->window)) {
        static bool told = false;
        if (!told)
            std::fputs("orbivane: no window manager here makes windows fullscreen; the game stays in its window\n",
                       stderr);
        told = true;
        return;
    }
    SDL_SetWindowFullscreen(w->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

Picturearea picturearea(void* window) {
    const auto* w = static_cast<Window*>(window);
    if (w == nullptr) return {0, 0, 0, 0};
    int width = 0, height = 0;
    SDL_GL_GetDrawableSize(w->window, &width, &height);
    const Fitted f = fitpicture(width, height, w->clientwidth, w->clientheight);
    // GL counts rows from the bottom.
    return {f.x, height - f.y - f.height, f.width, f.height};
}

void* openwindow(const char* title, int width, int height, const char* iconfile, WindowProc proc) {
    if (!videoready()) return nullptr;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    auto* w = new Window;
    w->proc = proc;
    if (!makewindow(w, title, width, height, iconfile)) {
        delete w;
        return nullptr;
    }
    shown = w;
    // Made a window first, so that leaving fullscreen gives back the window.
    if (startfullscreen) setfullscreen(w, true);
    if (proc != nullptr) proc(w, WM_CREATE, 0, 0);
    return w;
}

void closewindow(void* window) {
    auto* w = static_cast<Window*>(window);
    if (w == nullptr) return;
    SDL_GL_MakeCurrent(w->window, nullptr);
    if (w->context != nullptr) SDL_GL_DeleteContext(w->context);
    if (w->proc != nullptr) w->proc(w, WM_DESTROY, 0, 0);
    SDL_DestroyWindow(w->window);
    if (shown == w) shown = nullptr;
    delete w;
}

bool peekmessage(Message* out) {
    loopreading = true;
    static bool endtaken = false;
    if (!endtaken && endsignal != 0) {
        endtaken = true;
        queue.push_back({WM_CLOSE, 0, 0});
    }
    if (queue.empty() && SDL_WasInit(SDL_INIT_EVENTS)) {
        startpads();
        followuntoldreleases();
        SDL_Event e;
        while (SDL_PollEvent(&e)) translate(e);
        followpadaxes();
        repeatpads();
    }
    if (queue.empty()) return false;
    *out = queue.front();
    queue.pop_front();
    return true;
}

std::int32_t dispatchmessage(void* window, const Message& m) {
    auto* w = static_cast<Window*>(window);
    if (w == nullptr || w->proc == nullptr) return 0;
    return w->proc(window, m.message, m.wparam, m.lparam);
}

std::int32_t defaultwindowproc(void*, unsigned, std::uint32_t, std::int32_t) { return 0; }

void postquitmessage(int code) { queue.push_back({WM_QUIT, static_cast<std::uint32_t>(code), 0}); }

void swapbuffers(void* window) {
    if (auto* w = static_cast<Window*>(window)) SDL_GL_SwapWindow(w->window);
    static bool first = true;
    firstframeshown = true;
    if (first) {
        first = false;
        startupmark("first frame");
    }
}
