// The program's entry: checks for a display, then runs the game, and ends
// the process through the platform on every way out. With
// ORBIVANE_STARTUP_TIMES set it also marks when the program was loaded and
// when the models, read before main, were done.
#include <cstdio>

#include "backdrop/skycube.h"
#include "platform/platform.h"
#include "shell/startup.h"

namespace {
// Runs before every ordinary static object (the models among them), so it
// marks the end of loading the program and its libraries. The standard
// streams are made sure of first: the models open their files before main.
__attribute__((constructor(101))) void markloaded() {
    openstandardstreams();
    startupmark("loaded");
}
}  // namespace

int main() {
    startupmark("models");
    // The sky's image takes no window to paint: a thread of its own paints
    // it while the display, the window and the GL context are being set up.
    paintskyahead();
    if (!hasdisplay()) {
        std::fputs("orbivane: no display to open a window on; run it from a desktop session (is DISPLAY set?)\n",
                   stderr);
        // The sky is still being painted: the process ends without waiting for it.
        endprocess(1);
    }
    startupmark("display");
    // Never returns: the threads still running must not see the static
    // objects destroyed (see shell/globals.h).
    endprocess(orbivanemain());
}
