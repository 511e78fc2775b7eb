/* Preloaded into the game by the no-context fault test: every request for
 * an OpenGL context fails, as it does on a display whose driver offers no
 * context for the window, while the window itself is made as usual. */
#include <SDL.h>

SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) {
    (void)window;
    SDL_SetError("no OpenGL context (refused by the test)");
    return NULL;
}
