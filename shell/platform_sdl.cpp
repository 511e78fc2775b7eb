// The platform services on SDL2: window and GL context, messages translated
// into the game's own records, key state with a latch for short taps, the
// error box, sleeping and threads. The only file of the game that sees SDL.
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <deque>
#include <thread>

#include "shell/platform.h"

namespace {

struct Window {
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    WindowProc proc = nullptr;
};

std::deque<Message> queue;  // translated messages not yet taken; main thread only

// Keys the simulation polls, and whether each was pressed since it was last asked about.
struct Polledkey {
    unsigned vk;
    SDL_Scancode scancode;
    bool pressed;
};
Polledkey polledkeys[] = {
    {VK_LEFT, SDL_SCANCODE_LEFT, false},
    {VK_RIGHT, SDL_SCANCODE_RIGHT, false},
    {VK_RCONTROL, SDL_SCANCODE_RCTRL, false},
};

bool videoready() {
    if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
    return SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
}

// The virtual-key code of an SDL key; 0xFF for keys the game has no code for.
std::uint32_t virtualkey(SDL_Keycode key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<std::uint32_t>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<std::uint32_t>('0' + (key - SDLK_0));
    switch (key) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_SPACE: return ' ';
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_UP: return VK_UP;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_RCTRL: return VK_RCONTROL;
    case SDLK_LCTRL: return 0xA2;
    default: return 0xFF;
    }
}

void translate(const SDL_Event& e) {
    switch (e.type) {
    case SDL_QUIT:
        // The window's close box, or the system asking the program to end.
        queue.push_back({WM_CLOSE, 0, 0});
        break;
    case SDL_KEYDOWN:
        for (Polledkey& k : polledkeys)
            if (k.scancode == e.key.keysym.scancode) k.pressed = true;
        queue.push_back({WM_KEYDOWN, virtualkey(e.key.keysym.sym), 0});
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT) {
            const auto x = static_cast<std::uint32_t>(e.button.x) & 0xffff;
            const auto y = static_cast<std::uint32_t>(e.button.y) & 0xffff;
            queue.push_back({WM_LBUTTONDOWN, 0, static_cast<std::int32_t>((y << 16) | x)});
        }
        break;
    default:
        break;
    }
}

}  // namespace

bool hasdisplay() { return videoready(); }

void* openwindow(const char* title, int width, int height, const char* iconfile, WindowProc proc) {
    if (!videoready()) return nullptr;
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    auto* w = new Window;
    w->proc = proc;
    w->window = SDL_CreateWindow(title, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (w->window == nullptr) {
        delete w;
        return nullptr;
    }
    if (iconfile != nullptr) {
        if (SDL_Surface* icon = IMG_Load(iconfile)) {
            SDL_SetWindowIcon(w->window, icon);
            SDL_FreeSurface(icon);
        }
    }
    w->context = SDL_GL_CreateContext(w->window);
    SDL_GL_MakeCurrent(w->window, w->context);
    // Wait for the display's refresh where it has one, so play does not burn a core.
    SDL_GL_SetSwapInterval(1);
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
    delete w;
}

bool peekmessage(Message* out) {
    if (queue.empty() && SDL_WasInit(SDL_INIT_EVENTS)) {
        SDL_Event e;
        while (SDL_PollEvent(&e)) translate(e);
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
}

void sleepms(int ms) { SDL_Delay(static_cast<Uint32>(ms)); }

void showerror(const char* text) {
    const SDL_MessageBoxButtonData ok = {
        SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
    const SDL_MessageBoxData box = {SDL_MESSAGEBOX_ERROR, nullptr, "error", text, 1, &ok, nullptr};
    int pressed = 0;
    // Without a display the box cannot be shown; the text goes to the terminal instead.
    if (SDL_ShowMessageBox(&box, &pressed) != 0) std::fprintf(stderr, "error: %s\n", text);
}

bool keyheld(unsigned vk) {
    const Uint8* down = SDL_GetKeyboardState(nullptr);
    for (Polledkey& k : polledkeys) {
        if (k.vk != vk) continue;
        const bool held = down[k.scancode] != 0 || k.pressed;
        k.pressed = false;
        return held;
    }
    return false;
}

bool hassound(const char*) { return true; }
void playsound(const char*) {}
bool openmusic(const char*) { return false; }
bool playmusic() { return false; }

void startthread(void (*fn)()) { std::thread(fn).detach(); }
