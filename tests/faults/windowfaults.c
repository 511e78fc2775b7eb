/* Preloaded into the game by the window-fault test: a fault of the case's
 * kind met while the window and its GL context are made, from inside Mesa's
 * GLX (its first question to the server, the GLX version, comes through
 * here) or, for a late refusal, just before the window's verdict. By
 * WINDOWFAULT:
 *   crash    a real segmentation fault, the server alive
 *   sent     waits there, up to 60 s, for a signal sent from outside
 *   killed   the X server killed and its end of the connection gone, then the fault
 *   cut      the game's end of the connection shut, then the fault
 *   late     SDL_GL_SetSwapInterval sends a request the server refuses, unsynced,
 *            so the refusal is still on its way when the window's verdict is taken
 * What was done is written to the file WINDOWFAULT_LOG, so the test knows
 * the fault was met, and where. */
#define _GNU_SOURCE
#include <GL/glx.h>
#include <SDL.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

static void note(const char* what) {
    const char* path = getenv("WINDOWFAULT_LOG");
    FILE* f = path ? fopen(path, "a") : NULL;
    if (!f) return;
    fprintf(f, "%s\n", what);
    fclose(f);
}

static int is(const char* kind) {
    const char* asked = getenv("WINDOWFAULT");
    return asked && strcmp(asked, kind) == 0;
}

static void fault(void) {
    note("faulted");
    *(volatile int*)0 = 1;
}

/* Waits, with a bound, for the server's end of the connection to close. */
static int serverclosed(int fd) {
    struct pollfd end = {fd, POLLRDHUP, 0};
    return poll(&end, 1, 20000) == 1 && (end.revents & (POLLRDHUP | POLLHUP));
}

typedef struct {
    unsigned int sequence;
} versioncookie;
typedef void* (*versionreply)(xcb_connection_t*, versioncookie, xcb_generic_error_t**);

/* Mesa's GLX asks the server's GLX version through here, from within itself. */
void* xcb_glx_query_version_reply(xcb_connection_t* c, versioncookie cookie, xcb_generic_error_t** e) {
    static int met;
    /* Mesa loaded the library with itself, out of the process's own scope. */
    void* glx = dlopen("libxcb-glx.so.0", RTLD_NOW | RTLD_NOLOAD);
    const versionreply real = (versionreply)dlsym(glx ? glx : RTLD_NEXT, "xcb_glx_query_version_reply");
    if (met++ == 0) {
        const int fd = xcb_get_file_descriptor(c);
        if (is("crash")) fault();
        if (is("sent")) {
            note("waiting for a signal");
            for (int i = 0; i < 600; ++i) usleep(100000);
            note("no signal came");
        }
        if (is("killed")) {
            struct ucred peer;
            socklen_t size = sizeof peer;
            if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.pid > 0) {
                kill(peer.pid, SIGKILL);
                if (serverclosed(fd)) {
                    note("killed the X server");
                    fault();
                }
            }
            note("could not kill the X server");
        }
        if (is("cut")) {
            shutdown(fd, SHUT_RDWR);
            note("cut the X connection");
            fault();
        }
    }
    return real(c, cookie, e);
}

typedef int (*swapinterval)(int);

int SDL_GL_SetSwapInterval(int interval) {
    const swapinterval real = (swapinterval)dlsym(RTLD_NEXT, "SDL_GL_SetSwapInterval");
    const int result = real(interval);
    Display* display = glXGetCurrentDisplay();
    if (is("late") && display) {
        /* No window has the id 0: the server refuses to map it. */
        XMapWindow(display, None);
        note("sent a request the server refuses");
    }
    return result;
}
