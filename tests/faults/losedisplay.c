/* Handed to the game as SDL's OpenGL library (SDL_OPENGL_LIBRARY) by the
 * lost-display fault test: the display goes away while a GL context is being
 * made. SDL takes its GLX functions from the library it loads, not from the
 * process at large, so a preloaded library would never see the call; this
 * one passes every function through from the system's GLX and OpenGL, on
 * which it depends, but its own context-making ones. The context made as
 * number LOSEDISPLAY_AT (1 is the probe SDL makes while the window is made,
 * 2 the game's own) first loses the display, by LOSEDISPLAY_BY:
 *   cut   the game's end of the X connection is shut, the server lives on;
 *   kill  the X server itself is killed, and its end of the connection waited for.
 * What was done is written to the file LOSEDISPLAY_LOG, so the test knows
 * the display was really lost, and where. */
#define _GNU_SOURCE
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

typedef GLXContext (*createcontext)(Display*, XVisualInfo*, GLXContext, Bool);
typedef GLXContext (*createnewcontext)(Display*, GLXFBConfig, int, GLXContext, Bool);
typedef GLXContext (*createcontextattribs)(Display*, GLXFBConfig, GLXContext, Bool, const int*);
typedef void (*(*getprocaddress)(const GLubyte*))(void);

static int made; /* contexts asked for so far */

static void note(const char* what) {
    const char* path = getenv("LOSEDISPLAY_LOG");
    FILE* f = path ? fopen(path, "a") : NULL;
    if (!f) return;
    fprintf(f, "%s\n", what);
    fclose(f);
}

/* Called as each context is asked for: loses the display when it is the one named. */
static void before(Display* display) {
    const char* at = getenv("LOSEDISPLAY_AT");
    const char* by = getenv("LOSEDISPLAY_BY");
    if (!at || !by || ++made != atoi(at)) return;
    const int fd = XConnectionNumber(display);
    char what[128];
    if (strcmp(by, "kill") == 0) {
        struct ucred peer;
        socklen_t size = sizeof peer;
        if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid <= 0) {
            note("no server to kill");
            return;
        }
        kill(peer.pid, SIGKILL);
        /* The server's end closes as it dies. Only that is waited for, not
         * anything to read: events the server sent before it was killed
         * would end the wait while it still lives. Bounded, and said when
         * it does not happen. */
        struct pollfd end = {fd, POLLRDHUP, 0};
        if (poll(&end, 1, 20000) != 1 || !(end.revents & (POLLRDHUP | POLLHUP))) {
            note("the server was killed but its end of the connection stayed open");
            return;
        }
        snprintf(what, sizeof what, "killed the X server at context %d", made);
    } else {
        shutdown(fd, SHUT_RDWR);
        snprintf(what, sizeof what, "cut the X connection at context %d", made);
    }
    note(what);
}

/* The real context makers, as the system's GLX hands them out. */
static createcontext realcreate;
static createnewcontext realcreatenew;
static createcontextattribs realattribs;

static GLXContext create(Display* display, XVisualInfo* visual, GLXContext share, Bool direct) {
    before(display);
    return realcreate(display, visual, share, direct);
}

static GLXContext createnew(Display* display, GLXFBConfig config, int type, GLXContext share, Bool direct) {
    before(display);
    return realcreatenew(display, config, type, share, direct);
}

static GLXContext createattribs(Display* display, GLXFBConfig config, GLXContext share, Bool direct,
                                const int* attributes) {
    before(display);
    return realattribs(display, config, share, direct, attributes);
}

/* SDL takes every GLX function by name through the library's
 * glXGetProcAddressARB: the context makers are handed out as ours. */
static void (*lookup(const char* named, const GLubyte* name))(void) {
    const getprocaddress real = (getprocaddress)dlsym(RTLD_NEXT, named);
    void (*found)(void) = real ? real(name) : NULL;
    if (!found) return NULL;
    if (strcmp((const char*)name, "glXCreateContext") == 0) {
        realcreate = (createcontext)found;
        return (void (*)(void))create;
    }
    if (strcmp((const char*)name, "glXCreateNewContext") == 0) {
        realcreatenew = (createnewcontext)found;
        return (void (*)(void))createnew;
    }
    if (strcmp((const char*)name, "glXCreateContextAttribsARB") == 0) {
        realattribs = (createcontextattribs)found;
        return (void (*)(void))createattribs;
    }
    return found;
}

void (*glXGetProcAddressARB(const GLubyte* name))(void) { return lookup("glXGetProcAddressARB", name); }
void (*glXGetProcAddress(const GLubyte* name))(void) { return lookup("glXGetProcAddress", name); }

/* Taken by name from the library itself, as well. */
GLXContext glXCreateContext(Display* display, XVisualInfo* visual, GLXContext share, Bool direct) {
    if (!realcreate) realcreate = (createcontext)dlsym(RTLD_NEXT, "glXCreateContext");
    return create(display, visual, share, direct);
}

GLXContext glXCreateNewContext(Display* display, GLXFBConfig config, int type, GLXContext share, Bool direct) {
    if (!realcreatenew) realcreatenew = (createnewcontext)dlsym(RTLD_NEXT, "glXCreateNewContext");
    return createnew(display, config, type, share, direct);
}
