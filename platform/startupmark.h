// Start-up timing marks: with ORBIVANE_STARTUP_TIMES set, each step of
// start-up (the platform's first frame among them) says when it ended.
#pragma once

#include <chrono>
#include <cstdio>
#include <cstdlib>

// With ORBIVANE_STARTUP_TIMES set in the environment, writes to standard
// error the moment a start-up step ended, as "orbivane-startup STEP MS" with
// MS the milliseconds of the machine's monotonic clock, so that a measuring
// program can set them against the moment it started the game. Silent otherwise.
inline void startupmark(const char* step) {
    static const bool enabled = std::getenv("ORBIVANE_STARTUP_TIMES") != nullptr;
    if (!enabled) return;
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    std::fprintf(stderr, "orbivane-startup %s %.3f\n", step,
                 std::chrono::duration<double, std::milli>(now).count());
}
