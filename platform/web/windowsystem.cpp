// What the game asks of the window system itself, in the browser: the page's
// canvas is the window, which nothing can take away while the game runs; it
// has no class, no frame and no X server to watch, and the browser does
// fullscreen.
#include "platform/sdl_side.h"

Xwatch::Xwatch() = default;
Xwatch::~Xwatch() = default;

bool Xwatch::clean() const { return true; }

bool Xwatch::settled() const { return true; }

void watchdisplayloss() {}

void watchdisplayfaults() {}

bool fullscreenpossible(SDL_Window*) { return true; }

bool xfullscreenkeysdown(SDL_Window*, bool*) { return false; }

void registerwindowclass(const char*) {}

void placeframe(SDL_Window*) {}
