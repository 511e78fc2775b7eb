/* Preloaded into the game by the end-signal test: once the file HOLDFRAME_FILE
 * names exists, the next frame's swap never returns (for two minutes), as
 * with an X server that stops answering, and HOLDFRAME_FILE.held says so. The
 * main loop then reads no message. */
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef void (*swapwindow)(SDL_Window*);

void SDL_GL_SwapWindow(SDL_Window* window) {
    const char* path = getenv("HOLDFRAME_FILE");
    if (path && access(path, F_OK) == 0) {
        char held[4096];
        snprintf(held, sizeof held, "%s.held", path);
        FILE* f = fopen(held, "w");
        if (f) fclose(f);
        for (int i = 0; i < 1200; ++i) usleep(100000);
    }
    ((swapwindow)dlsym(RTLD_NEXT, "SDL_GL_SwapWindow"))(window);
}
