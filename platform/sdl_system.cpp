// The system's services on SDL2: the standard streams made sure of, the
// error box, sleeping, threads, giving freed memory back, and the end of the
// process, which every way out of the game goes through.
// Threads: openstandardstreams runs before any other, showerror on the main
// thread; endprocess may run on any, while every other thread of the game is
// still running.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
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
std::atomic<bool> loopreading{false};
std::atomic<int> endsignal{0};

namespace {

// How long a main loop asked to end may take to do so before the process
// is ended without it: it reads its messages every few milliseconds, so one
// that has not ended by then is held by something that will not let go,
// such as an X server that does not answer.
constexpr unsigned endgrace = 3;  // seconds

// TERM or INT (Ctrl+C). Read by the main loop, it ends the game as the
// window's close box does; before the loop reads messages (start-up, an X
// server that never answers the connection, an error box), and for a second
// signal, the process ends at once with the status a shell gives a process
// the signal ended.
void onendsignal(int sig) {
    int none = 0;
    if (loopreading && endsignal.compare_exchange_strong(none, sig)) {
        alarm(endgrace);
        return;
    }
    _exit(128 + sig);
}

// The main loop asked to end did not within its grace.
void onendgraceover(int) { _exit(128 + endsignal.load()); }

// A process the game starts (SDL shows its error box in one) ends with it.
pid_t gamepid = 0;
void childendswithgame() {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != gamepid) _exit(1);
}

}  // namespace

void watchendsignals() {
    gamepid = getpid();
    struct sigaction a {};
    a.sa_handler = onendsignal;
    a.sa_flags = SA_RESTART;
    sigemptyset(&a.sa_mask);
    sigaction(SIGTERM, &a, nullptr);
    sigaction(SIGINT, &a, nullptr);
    a.sa_handler = onendgraceover;
    sigaction(SIGALRM, &a, nullptr);
    // SDL's own handlers would turn the signals into a quit event that only
    // the main loop reads, and the loop may be a long way off.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    pthread_atfork(nullptr, nullptr, childendswithgame);
}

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
