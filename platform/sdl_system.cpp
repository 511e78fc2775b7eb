// The system's services on SDL2: the standard streams made sure of, the
// error box, sleeping, threads, giving freed memory back, and the end of the
// process, which every way out of the game goes through.
// Threads: openstandardstreams runs before any other, showerror on the main
// thread; endprocess may run on any, while every other thread of the game is
// still running.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "platform/sdl_side.h"

// Opened in order, each takes the lowest free number, the closed one it
// stands for: the ones below it are open by then. Without SDL: it runs
// before anything else.
void openstandardstreams() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        const int opened = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        // Any other number would be a file left open for the life of the game.
        if (opened != fd && opened != -1) close(opened);
    }
}

std::string programfolder() {
    // SDL asks the system (/proc/self/exe on Linux) and needs no SDL_Init.
    char* base = SDL_GetBasePath();
    if (base == nullptr) return {};
    std::string folder = base;
    SDL_free(base);
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return folder;
}

std::atomic<bool> headless{false};

void runheadless() { headless = true; }

void showerror(const char* text) {
    if (headless) {
        std::fprintf(stderr, "error: %s\n", text);
        return;
    }
    const SDL_MessageBoxButtonData ok = {
        SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "OK"};
    const SDL_MessageBoxData box = {SDL_MESSAGEBOX_ERROR, nullptr, "error", text, 1, &ok, nullptr};
    int pressed = 0;
    // Without a display the box cannot be shown; the text goes to the terminal instead.
    if (SDL_ShowMessageBox(&box, &pressed) != 0) std::fprintf(stderr, "error: %s\n", text);
}

void sleepms(int ms) { SDL_Delay(static_cast<Uint32>(ms)); }

// The software renderer takes and frees vertex buffers of a few hundred
// kilobytes every frame. The C library keeps the pages of freed heap blocks,
// and as the heap fragments over a long session the game's resident memory
// creeps up by a megabyte now and then; giving back the pages that no block
// holds takes well under a millisecond.
void trimheap() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

bool startthread(void (*fn)()) {
    try {
        std::thread(fn).detach();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

// The audio device is not closed on the way out: the process ends at once,
// every thread with it, SDL's audio thread included, so no callback can run
// after the end, and the system closes the device and the sound server's
// connection as it does for any process that ends. Closing it first would
// wait, without a bound, for an audio thread that may be stuck in a driver.
// What SDL's file-writing driver wrote is in the standard streams flushed here.
void endprocess(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}
