/* Preloaded into the game by the end-to-end tests: writes the caption and
 * text of every message box to the file named by BOXLOG, one "caption|text"
 * line each, as the box is asked for, and the same line to BOXLOG.answered
 * once the box has been answered and is gone. A test counts the boxes by
 * these two records, never by window ids, which X hands out again. */
#define _GNU_SOURCE
#include <SDL.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>

typedef int (*showbox)(const SDL_MessageBoxData*, int*);

static void record(const char* path, const char* suffix, const SDL_MessageBoxData* data) {
    char name[4096];
    if (snprintf(name, sizeof name, "%s%s", path, suffix) >= (int)sizeof name) return;
    FILE* f = fopen(name, "a");
    if (!f) return;
    fprintf(f, "%s|%s\n", data->title ? data->title : "", data->message ? data->message : "");
    fclose(f);
}

int SDL_ShowMessageBox(const SDL_MessageBoxData* data, int* button) {
    static showbox real;
    if (!real) real = (showbox)dlsym(RTLD_NEXT, "SDL_ShowMessageBox");
    const char* path = getenv("BOXLOG");
    if (path && data) record(path, "", data);
    const int result = real ? real(data, button) : -1;
    if (path && data) record(path, ".answered", data);
    return result;
}
