// The X server's watch has nothing to watch on Windows: the window system is
// part of the system itself, cannot be lost while the game runs, and always
// does fullscreen.
#include "platform/sdl_side.h"

Xwatch::Xwatch() = default;
Xwatch::~Xwatch() = default;

bool Xwatch::clean() const { return true; }

bool Xwatch::settled() const { return true; }

void watchdisplayloss() {}

bool fullscreenpossible(SDL_Window*) { return true; }
