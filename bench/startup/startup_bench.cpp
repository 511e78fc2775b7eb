// How long the game takes from the start of its process to its first frame
// on screen, and each start-up step's share of it. Starts the real program
// several times with ORBIVANE_STARTUP_TIMES set, reads the moments its steps
// report on standard error against the moment it was started, and closes it
// once its first frame has been swapped.
//   bench_startup [RUNS]   (10 by default; needs a display, e.g. under
//                           tests/support/with-xvfb.sh)
// Sound goes to SDL's file-writing driver (into /dev/null) unless
// SDL_AUDIODRIVER says otherwise, so the music is opened with its soundfont
// as on a machine with a sound card.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// What each step the game reports does; a step lasts from the end of the
// one before (the first from the moment the process was started). Steps
// are listed in the order the game reports them, so a new one shows up by
// itself.
const std::map<std::string, const char*> meaning = {
    {"loaded", "exec and loading the program with its libraries"},
    {"models", "reading the 13 models (static initialisation)"},
    {"display", "connecting to the display"},
    {"sound", "finding the sound, opening the audio device"},
    {"window", "window, GL context and icon"},
    {"font", "reading the glyph font"},
    {"ticker and light", "starting the timer, setting the light"},
    {"music", "waiting for the music thread to open music.mid"},
    {"first frame", "first frame drawn and swapped"},
};

struct Mark {
    std::string step;
    double end;  // milliseconds after the process was started
};

double nowms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// One start of the game: its steps as reported, up to the first frame, or
// an empty list when the run failed.
std::vector<Mark> onerun() {
    int out[2];
    if (pipe(out) != 0) return {};
    const double started = nowms();
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 2);
        close(out[0]);
        close(out[1]);
        if (chdir(ORBIVANE_ASSETS) != 0) _exit(127);
        setenv("ORBIVANE_STARTUP_TIMES", "1", 1);
        setenv("SDL_AUDIODRIVER", "disk", 0);
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 0);
        // ORBIVANE_GAME names another build of the game to time instead.
        const char* game = std::getenv("ORBIVANE_GAME") ? std::getenv("ORBIVANE_GAME") : ORBIVANE;
        execl(game, game, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::FILE* in = fdopen(out[0], "r");
    std::vector<Mark> marks;
    char line[512];
    while ((marks.empty() || marks.back().step != "first frame") && std::fgets(line, sizeof line, in) != nullptr) {
        if (std::strncmp(line, "orbivane-startup ", 17) != 0) continue;
        char* last = std::strrchr(line, ' ');
        if (last == nullptr) continue;
        *last = '\0';
        marks.push_back({line + 17, std::atof(last + 1) - started});
    }
    // SDL turns the termination signal into a close request: the game ends cleanly.
    kill(child, SIGTERM);
    std::fclose(in);
    int status = 0;
    waitpid(child, &status, 0);
    if (marks.empty() || marks.back().step != "first frame") return {};
    return marks;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "bench_startup: needs a display; run it under tests/support/with-xvfb.sh\n");
        return 1;
    }
    // A first start warms the disk cache and is not counted.
    onerun();
    std::vector<std::string> steps;
    std::map<std::string, std::vector<double>> durations;
    std::vector<double> totals;
    for (int r = 0; r < runs; ++r) {
        const std::vector<Mark> marks = onerun();
        if (marks.empty()) {
            std::fprintf(stderr, "bench_startup: run %d did not reach its first frame\n", r + 1);
            return 1;
        }
        for (std::size_t i = 0; i < marks.size(); ++i) {
            if (r == 0) steps.push_back(marks[i].step);
            durations[marks[i].step].push_back(marks[i].end - (i ? marks[i - 1].end : 0.0));
        }
        totals.push_back(marks.back().end);
    }
    const double total = median(totals);
    std::printf("start-up, process start to first swapped frame: median %.1f ms over %d runs (min %.1f, max %.1f)\n",
                total, runs, *std::min_element(totals.begin(), totals.end()),
                *std::max_element(totals.begin(), totals.end()));
    std::printf("%-18s %9s %7s  %s\n", "step", "median", "share", "what it does");
    double summed = 0;
    for (const std::string& step : steps) summed += median(durations[step]);
    for (const std::string& step : steps) {
        const double m = median(durations[step]);
        const auto known = meaning.find(step);
        std::printf("%-18s %6.1f ms %6.1f%%  %s\n", step.c_str(), m, 100.0 * m / summed,
                    known != meaning.end() ? known->second : "");
    }
    std::printf("target: under 250 ms: %s\n", total < 250.0 ? "met" : "missed");
    return 0;
}
