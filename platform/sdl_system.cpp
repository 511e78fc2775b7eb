// The system's services on SDL2: the program's folder, sleeping, threads, the
// main loop and
// the end of the process, which every way out of the game goes through; the
// rest (the standard streams, the end signals, the error box, the heap, the
// command line) is in posix_system.cpp and win_system.cpp. Threads:
// endprocess may run on any, while every other thread of the game is still
// running.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>
#include <thread>

#include "platform/sdl_side.h"

std::string programfolder() {
    // SDL asks the system (/proc/self/exe on Linux, the module's file name on
    // Windows, in UTF-8) and needs no SDL_Init.
    char* base = SDL_GetBasePath();
    if (base == nullptr) return {};
    std::string folder = base;
    SDL_free(base);
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\')) folder.pop_back();
    return folder;
}

std::atomic<bool> headless{false};
std::atomic<bool> loopreading{false};
std::atomic<int> endsignal{0};

void runheadless() { headless = true; }

void sleepms(int ms) { SDL_Delay(static_cast<Uint32>(ms)); }

int runmainloop(int (*step)()) {
    for (;;) {
        const int code = step();
        if (code != goon) return code;
    }
}

bool threadsrun() { return true; }

// Nothing watches the desktop's frames from inside the game.
void frameshown(int, float, int, long) {}

// The desktop's recording to watch comes on the command line, and its
// window's replay says on standard error where it parts.
bool takeofferedreplay(std::string*, std::string*) { return false; }
void showreplayline(const std::string&, Replayline) {}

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
    // Sound turned off through the system's own devices (Windows' MIDI
    // volumes, which other programs share) is turned on again first.
    mutemusic(false);
    std::fflush(nullptr);
    std::_Exit(code);
}
