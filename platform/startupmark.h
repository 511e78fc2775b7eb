// Start-up timing marks: with ORBIVANE_STARTUP_TIMES set, each step of
// start-up (the platform's first frame among them) says when it ended, and
// with ORBIVANE_STARTUP_STOP the game can be held at one of them.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// With ORBIVANE_STARTUP_TIMES set in the environment, writes to standard
// error the moment a start-up step ended, as "orbivane-startup STEP MS" with
// MS the milliseconds of the machine's monotonic clock, so that a measuring
// program can set them against the moment it started the game. Silent otherwise.
// With ORBIVANE_STARTUP_STOP naming the step, the whole game then stops
// itself there (SIGSTOP) until continued (SIGCONT), so that a test can
// change the world around it (kill its X server, send it a signal) at that
// very point of start-up, on a machine of any speed.
inline void startupmark(const char* step) {
    static const bool enabled = std::getenv("ORBIVANE_STARTUP_TIMES") != nullptr;
    static const char* const stopat = std::getenv("ORBIVANE_STARTUP_STOP");
    if (enabled) {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        std::fprintf(stderr, "orbivane-startup %s %.3f\n", step,
                     std::chrono::duration<double, std::milli>(now).count());
    }
#ifdef SIGSTOP
    if (stopat != nullptr && std::strcmp(stopat, step) == 0) std::raise(SIGSTOP);
#endif
}
