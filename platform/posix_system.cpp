// The system's own services on POSIX systems: the standard descriptors made
// sure of, TERM and INT, PIPE and ALRM, the error box (SDL's, on the X
// server), the heap's freed pages given back and the command line kept
// before main. Threads: showerror runs on the main thread.
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>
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

namespace {

// How long a main loop asked to end may take to do so before the process
// is ended without it: it reads its messages every few milliseconds, so one
// that has not ended by then is held by something that will not let go,
// such as an X server that does not answer.
constexpr unsigned endgrace = 3;  // seconds

// The end grace's own timer: its SIGALRM carries this timer's mark, which
// tells it from an ALRM sent from outside (kill, or a library's alarm()).
timer_t gracetimer{};
bool gracetimermade = false;
int gracemark = 0;  // only its address is used, as the timer's mark

// TERM or INT (Ctrl+C). Read by the main loop, it ends the game as the
// window's close box does; before the loop reads messages (start-up, an X
// server that never answers the connection, an error box), and for a second
// signal, the process ends at once with the status a shell gives a process
// the signal ended. Where the grace's timer could not be made, the alarm
// clock times it instead.
void onendsignal(int sig) {
    int none = 0;
    if (loopreading && endsignal.compare_exchange_strong(none, sig)) {
        if (gracetimermade) {
            itimerspec grace{};
            grace.it_value.tv_sec = endgrace;
            timer_settime(gracetimer, 0, &grace, nullptr);
        } else {
            alarm(endgrace);
        }
        return;
    }
    _exit(128 + sig);
}

// The main loop asked to end did not within its grace. Any other ALRM,
// which the game never asks for, is left without effect: by default it
// would end the game without a word.
void onalarm(int, siginfo_t* info, void*) {
    if (info == nullptr || endsignal.load() == 0) return;
    const bool ours = gracetimermade ? info->si_code == SI_TIMER && info->si_value.sival_ptr == &gracemark
                                     : info->si_code == SI_KERNEL;
    if (ours) _exit(128 + endsignal.load());
}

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
    sigevent timed{};
    timed.sigev_notify = SIGEV_SIGNAL;
    timed.sigev_signo = SIGALRM;
    timed.sigev_value.sival_ptr = &gracemark;
    gracetimermade = timer_create(CLOCK_MONOTONIC, &timed, &gracetimer) == 0;
    struct sigaction alarmed {};
    alarmed.sa_sigaction = onalarm;
    alarmed.sa_flags = SA_SIGINFO | SA_RESTART;
    sigemptyset(&alarmed.sa_mask);
    sigaction(SIGALRM, &alarmed, nullptr);
    // A write to a pipe whose reader has gone, or to the X server's
    // connection once the server has died, fails with EPIPE, which the
    // game says in its own words, instead of ending it without one.
    signal(SIGPIPE, SIG_IGN);
    // SDL's own handlers would turn the signals into a quit event that only
    // the main loop reads, and the loop may be a long way off.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    pthread_atfork(nullptr, nullptr, childendswithgame);
}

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

// On X, SDL draws the box itself.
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

namespace {

// Made on first use and never destroyed: kept before the static objects are made.
std::vector<std::string>* keptline = nullptr;

void keep(int argc, char** argv) {
    if (keptline != nullptr || argv == nullptr) return;
    keptline = new std::vector<std::string>;
    for (int i = 0; i < argc && argv[i] != nullptr; ++i) keptline->emplace_back(argv[i]);
}

// glibc hands a function run as the program is loaded the command line as it
// does main; it runs before the game's own (see the shell's main).
__attribute__((constructor(101))) void keepearly(int argc, char** argv, char**) { keep(argc, argv); }

}  // namespace

const std::vector<std::string>* commandline() { return keptline; }

void keepcommandline(int argc, char** argv) { keep(argc, argv); }
