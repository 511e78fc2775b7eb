// The ticker's loop, apart from the thread startticker runs it on and the
// clock it keeps to, so a test can hold the clock and follow the calls over
// a simulated minute.
#pragma once

#include <chrono>

#include "platform/platform.h"

// The clock the ticker keeps to: the steady clock for the game.
struct Tickerclock {
    std::chrono::nanoseconds (*now)();
    // Sleeps until the time given; false ends the ticker.
    bool (*sleepuntil)(std::chrono::nanoseconds when);
};

// Calls proc every periodms milliseconds against absolute deadlines, so the
// rate does not drift with the callback's own cost; behind by more than a
// few periods, it forgets the missed calls and starts afresh.
void runticker(int periodms, TickerProc proc, const Tickerclock& clock);
