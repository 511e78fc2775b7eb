// The system's own services on Windows: where the standard streams go from
// a windowed program, Ctrl+C and the console's close, the error box (the
// system's own message box), the heap, the command line read in full from
// the system's wide one, and the mark that the game runs. Threads:
// showerror runs on the main thread.
#include "platform/win_text.h"  // windows.h, which the shell's header needs first

#include <malloc.h>
#include <shellapi.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sdl_side.h"

namespace {

// Held by its name from the program's start to its end, seen from every
// session: the installer and the uninstaller look for it and will not
// replace or remove the game's files while it runs (shell/orbivane.nsi).
const HANDLE running = CreateMutexW(nullptr, FALSE, L"Global\\Orbivane.running");

// A stream the program was started with (a file, a pipe, a console) is
// used as it is.
bool handed(DWORD which) {
    const HANDLE h = GetStdHandle(which);
    return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN;
}

}  // namespace

// The game is a windowed program, so that none of the system's consoles
// opens beside it when it is started from the desktop. Started from a
// command prompt, it writes to that prompt's console, in UTF-8.
void openstandardstreams() {
    const bool out = handed(STD_OUTPUT_HANDLE), err = handed(STD_ERROR_HANDLE);
    if (out && err) return;
    if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
    SetConsoleOutputCP(CP_UTF8);
    if (!out && std::freopen("CONOUT$", "w", stdout) != nullptr) std::setvbuf(stdout, nullptr, _IOLBF, 4096);
    if (!err && std::freopen("CONOUT$", "w", stderr) != nullptr) std::setvbuf(stderr, nullptr, _IONBF, 0);
}

namespace {

// How long a main loop asked to end may take to do so before the process
// is ended without it (see posix_system.cpp).
constexpr DWORD endgrace = 3000;  // ms

// Ctrl+C or Ctrl+Break in the console the game was started from, or that
// console closed. The system calls this on a thread of its own: while the
// main loop reads its messages, it ends the game as the window's close box
// does, and the process ends here if it has not within the grace; before,
// the process ends at once with the status a shell gives a program Ctrl+C
// ended.
BOOL WINAPI onconsoleend(DWORD event) {
    const int sig = event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT ? SIGINT : SIGTERM;
    int none = 0;
    if (loopreading && endsignal.compare_exchange_strong(none, sig)) Sleep(endgrace);
    mutemusic(false);  // the MIDI devices' volumes, other programs' too, given back
    std::fflush(nullptr);
    _exit(128 + sig);
}

}  // namespace

void watchendsignals() {
    SetConsoleCtrlHandler(onconsoleend, TRUE);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
}

// The system's message box, with no owner, the text, the caption "error"
// and an OK button, and no icon.
void showerror(const char* text) {
    if (headless || MessageBoxW(nullptr, widen(text).c_str(), L"error", MB_OK | MB_SETFOREGROUND) == 0)
        std::fprintf(stderr, "error: %s\n", text);
}

// The C library's heap gives back what it can of its free blocks.
void trimheap() { _heapmin(); }

const std::vector<std::string>* commandline() {
    // Read once, on first use, and kept for the whole run.
    static const std::vector<std::string>* line = [] {
        auto* args = new std::vector<std::string>;
        int argc = 0;
        if (wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc)) {
            for (int i = 0; i < argc; ++i) args->push_back(narrow(argv[i]));
            LocalFree(argv);
        }
        if (args->empty()) args->emplace_back("orbivane");
        return args;
    }();
    return line;
}

// The system's own wide command line is read instead of main's, which holds
// only what the system's code page can say.
void keepcommandline(int, char**) {}
