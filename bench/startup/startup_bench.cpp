// How long the game takes from the start of its process to its first frame
// on screen, against the floor: bench_floor, which does the least an SDL2 +
// OpenGL program does to show a frame. The two are started alternately in
// the same run, so a busy or slow machine weighs on both alike, and the
// ratio of their medians is the figure that carries from machine to machine.
// Each program runs with ORBIVANE_STARTUP_TIMES set and reports the moment
// each of its steps ended on standard error; it is closed once its first
// frame has been swapped. Every wait is bounded: a program that shows no
// frame within the bound is killed and the bench says so.
//   bench_startup [RUNS]   (10 of each by default; needs a display, e.g.
//                           under tests/support/with-xvfb.sh)
// Sound goes to SDL's file-writing driver (into /dev/null) unless
// SDL_AUDIODRIVER says otherwise, so the music is opened with its soundfont
// as on a machine with a sound card. ORBIVANE_GAME names another build of
// the game to time instead.
#include <poll.h>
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

// How long one start may take to show its first frame, and to end once closed.
constexpr double firstframebound = 30000;  // ms
constexpr double closebound = 5000;        // ms

using Meanings = std::map<std::string, const char*>;

// What each step does; a step lasts from the end of the one before (the
// first from the moment the process was started). Steps are listed in the
// order the program reports them, so a new one shows up by itself.
const Meanings gamesteps = {
    {"loaded", "exec and loading the program with its libraries"},
    {"models", "reading the 13 models (static initialisation)"},
    {"display", "connecting to the display"},
    {"sound", "finding the sound"},
    {"sdl window", "SDL's window, with its GL probe and visual"},
    {"window", "icon and GL context"},
    {"font", "reading the glyph font"},
    {"sky box", "building the sky box, uploading its texture"},
    {"ticker and light", "starting the timer, setting the light"},
    {"music", "waiting for the music thread to open music.mid"},
    {"first frame", "first frame drawn and swapped"},
};
const Meanings floorsteps = {
    {"loaded", "exec and loading the program with its libraries"},
    {"display", "connecting to the display"},
    {"window", "window and GL context"},
    {"first frame", "one lit triangle drawn and swapped"},
};

struct Mark {
    std::string step;
    double end;  // milliseconds after the process was started
};

// One program's starts: its steps in order, each step's durations, and the
// time to the first frame of every start.
struct Program {
    const char* name;
    std::string path;
    const Meanings& meanings;
    std::vector<std::string> steps;
    std::map<std::string, std::vector<double>> durations;
    std::vector<double> totals;
    std::vector<double> cpu;  // processor time of all its threads up to the first frame, ms
};

double nowms() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Waits for the child to end, at most the bound; then kills it.
void reap(pid_t child) {
    const double until = nowms() + closebound;
    int status = 0;
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (nowms() > until) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return;
        }
        usleep(5000);
    }
}

// Takes the marks out of what the program wrote so far; the text after the
// last full line stays for the next read.
void takemarks(std::string& text, double started, std::vector<Mark>& marks) {
    std::size_t end;
    while ((end = text.find('\n')) != std::string::npos) {
        const std::string line = text.substr(0, end);
        text.erase(0, end + 1);
        if (line.compare(0, 17, "orbivane-startup ") != 0) continue;
        const std::size_t last = line.rfind(' ');
        if (last <= 17) continue;
        marks.push_back({line.substr(17, last - 17), std::atof(line.c_str() + last + 1) - started});
    }
}

// The processor time a process has used so far, all threads, in
// milliseconds (counted in the kernel's ticks, 10 ms on most machines).
double cputime(pid_t pid) {
    std::FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
    if (f == nullptr) return 0;
    char text[1024] = {};
    const std::size_t got = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    text[got] = '\0';
    // The fields after the command's name, which is in brackets and may hold spaces.
    const char* rest = std::strrchr(text, ')');
    unsigned long user = 0, system = 0;
    if (rest == nullptr || std::sscanf(rest + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu", &user, &system) != 2)
        return 0;
    return 1000.0 * static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

// One start of a program: its steps as reported, up to the first frame, or
// an empty list when it showed no frame within the bound. cpu gets the
// processor time it had used by then.
std::vector<Mark> onerun(const std::string& path, double* cpu = nullptr) {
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
        execl(path.c_str(), path.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(out[1]);
    std::vector<Mark> marks;
    std::string text;
    const double until = started + firstframebound;
    while (marks.empty() || marks.back().step != "first frame") {
        const double left = until - nowms();
        if (left <= 0) break;
        pollfd p{out[0], POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left) + 1) <= 0) continue;
        char buffer[1024];
        const ssize_t got = read(out[0], buffer, sizeof buffer);
        if (got <= 0) break;  // the program ended before its first frame
        text.append(buffer, static_cast<std::size_t>(got));
        takemarks(text, started, marks);
    }
    if (cpu != nullptr) *cpu = cputime(child);
    // SDL turns the termination signal into a close request: the program ends cleanly.
    kill(child, SIGTERM);
    close(out[0]);
    reap(child);
    if (marks.empty() || marks.back().step != "first frame") return {};
    return marks;
}

bool measure(Program& p) {
    double cpu = 0;
    const std::vector<Mark> marks = onerun(p.path, &cpu);
    if (marks.empty()) {
        std::fprintf(stderr, "bench_startup: %s (%s) showed no first frame within %.0f s\n", p.name, p.path.c_str(),
                     firstframebound / 1000);
        return false;
    }
    for (std::size_t i = 0; i < marks.size(); ++i) {
        if (std::find(p.steps.begin(), p.steps.end(), marks[i].step) == p.steps.end()) p.steps.push_back(marks[i].step);
        p.durations[marks[i].step].push_back(marks[i].end - (i ? marks[i - 1].end : 0.0));
    }
    p.totals.push_back(marks.back().end);
    p.cpu.push_back(cpu);
    return true;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

void printsteps(const Program& p) {
    std::printf("\n%s: median %.1f ms (min %.1f, max %.1f); processor time by then %.0f ms, all threads\n", p.name,
                median(p.totals), *std::min_element(p.totals.begin(), p.totals.end()),
                *std::max_element(p.totals.begin(), p.totals.end()), median(p.cpu));
    std::printf("  %-18s %9s  %s\n", "step", "median", "what it does");
    for (const std::string& step : p.steps) {
        const auto known = p.meanings.find(step);
        std::printf("  %-18s %6.1f ms  %s\n", step.c_str(), median(p.durations.at(step)),
                    known != p.meanings.end() ? known->second : "");
    }
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "bench_startup: needs a display; run it under tests/support/with-xvfb.sh\n");
        return 1;
    }
    Program game{"game", std::getenv("ORBIVANE_GAME") ? std::getenv("ORBIVANE_GAME") : ORBIVANE, gamesteps, {}, {}, {}, {}};
    Program floor{"floor", FLOOR, floorsteps, {}, {}, {}, {}};
    // A first start of each warms the disk cache and is not counted.
    if (onerun(game.path).empty() || onerun(floor.path).empty()) {
        std::fprintf(stderr, "bench_startup: a first start showed no frame within %.0f s\n", firstframebound / 1000);
        return 1;
    }
    // Alternately, and each one first in every other pair.
    for (int r = 0; r < runs; ++r) {
        Program& first = r % 2 ? floor : game;
        Program& second = r % 2 ? game : floor;
        if (!measure(first) || !measure(second)) return 1;
    }
    const double g = median(game.totals);
    const double f = median(floor.totals);
    std::printf("start-up to the first swapped frame: game %.1f ms, floor %.1f ms, ratio %.2fx "
                "(medians of %d alternate starts each)\n",
                g, f, g / f, runs);
    printsteps(game);
    printsteps(floor);
    return 0;
}
