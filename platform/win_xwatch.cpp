// What the game asks of the window system itself, on Windows: its window
// class and the window's place by its frame. The X server's watch has nothing
// to watch here: the window system is part of the system itself, cannot be
// lost while the game runs, and always does fullscreen.
#include "platform/sdl_side.h"

Xwatch::Xwatch() = default;
Xwatch::~Xwatch() = default;

bool Xwatch::clean() const { return true; }

bool Xwatch::settled() const { return true; }

void watchdisplayloss() {}

bool fullscreenpossible(SDL_Window*) { return true; }

void watchdisplayfaults() {}

bool xfullscreenkeysdown(SDL_Window*, bool*) { return false; }

void registerwindowclass(const char* name) {
    // Once for the whole run; 0x0020 is CS_OWNDC.
    static const bool registered = SDL_RegisterApp(name, 0x0020, nullptr) == 0;
    (void)registered;
}

void placeframe(SDL_Window* window) {
    int top = 0, left = 0;
    if (SDL_GetWindowBordersSize(window, &top, &left, nullptr, nullptr) == 0) SDL_SetWindowPosition(window, left, top);
}
