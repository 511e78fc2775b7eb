// The program's entry: checks for a display, then runs the game.
#include <cstdio>

#include "shell/platform.h"
#include "shell/startup.h"

int main() {
    if (!hasdisplay()) {
        std::fputs("orbivane: no display to open a window on; run it from a desktop session (is DISPLAY set?)\n",
                   stderr);
        return 1;
    }
    return orbivanemain();
}
