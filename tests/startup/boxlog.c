/* Preloaded into the game by the end-to-end tests: writes the caption and
 * text of every message box to the file named by BOXLOG, one "caption|text"
 * line each, then shows the box as usual, so a test can tell which box it
 * is answering. */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

typedef int (*showbox)(const SDL_MessageBoxData*, int*);

int SDL_ShowMessageBox(const SDL_MessageBoxData* data, int* button) {
    static showbox real;
    if (!real) real = (showbox)dlsym(RTLD_NEXT, "SDL_ShowMessageBox");
    const char* path = getenv("BOXLOG");
    if (path && data) {
        FILE* f = fopen(path, "a");
        if (f) {
            fprintf(f, "%s|%s\n", data->title ? data->title : "", data->message ? data->message : "");
            fclose(f);
        }
    }
    return real ? real(data, button) : -1;
}
