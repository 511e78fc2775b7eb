// The floor for the game's start-up: the least an SDL2 + OpenGL program does
// to show a frame. It opens an 800 by 600 window with the game's kind of
// context, clears, draws one lit triangle and swaps, marking its steps on
// standard error as the game does, then redraws now and then until closed.
#include <GL/gl.h>
#include <SDL.h>

#include "platform/startupmark.h"

namespace {
__attribute__((constructor(101))) void markloaded() { startupmark("loaded"); }

void drawtriangle() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glBegin(GL_TRIANGLES);
    glColor3ub(200, 60, 40);
    glNormal3f(0, 0, 1);
    glVertex3f(-0.5f, -0.5f, 0);
    glVertex3f(0.5f, -0.5f, 0);
    glVertex3f(0, 0.5f, 0);
    glEnd();
}
}  // namespace

int main(int, char**) {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    startupmark("display");
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("Orbivane floor", 0, 0, 800, 600, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (window == nullptr) return 1;
    SDL_GLContext context = SDL_GL_CreateContext(window);
    SDL_GL_SetSwapInterval(1);
    startupmark("window");
    drawtriangle();
    SDL_GL_SwapWindow(window);
    startupmark("first frame");
    // A frame every 20 ms, as the game's menu does, until the window is closed.
    for (;;) {
        SDL_Event e;
        bool quit = false;
        while (SDL_PollEvent(&e)) quit = quit || e.type == SDL_QUIT;
        if (quit) break;
        drawtriangle();
        SDL_GL_SwapWindow(window);
        SDL_Delay(20);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
