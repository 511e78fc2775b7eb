// The system's services in the browser (a page, or node for the tests'
// replays): no threads, no signals, no heap to trim; sleeping returns at
// once, as the page's own loop paces the frames; the error box goes to the
// console (and the page's overlay, where the page has one); the end of the
// program ends the runtime with its code.
#include <emscripten.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl_side.h"

std::atomic<bool> headless{false};
std::atomic<bool> loopreading{false};
std::atomic<int> endsignal{0};

void openstandardstreams() {}

// No signal reaches a page; node's own Ctrl+C ends the replays.
void watchendsignals() {}

void runheadless() { headless = true; }

// A sleep would hold the page's only thread, and with it its drawing and
// its events: the browser's loop paces the frames instead.
void sleepms(int) {}

std::string programfolder() { return {}; }

bool threadsrun() { return false; }

bool startthread(void (*)()) { return false; }

void trimheap() {}

void showerror(const char* text) {
    std::fprintf(stderr, "error: %s\n", text);
    if (headless) return;
    // The page shows the box over the canvas, if it has one.
    EM_ASM(
        {
            if (typeof Module !== 'undefined' && typeof Module['showerror'] === 'function')
                Module['showerror'](UTF8ToString($0));
        },
        text);
}

namespace {
std::vector<std::string>* keptline = nullptr;
}  // namespace

const std::vector<std::string>* commandline() { return keptline; }

void keepcommandline(int argc, char** argv) {
    if (keptline != nullptr || argv == nullptr) return;
    keptline = new std::vector<std::string>;
    for (int i = 0; i < argc && argv[i] != nullptr; ++i) keptline->emplace_back(argv[i]);
}

void endprocess(int code) {
    std::fflush(nullptr);
    std::_Exit(code);
}
