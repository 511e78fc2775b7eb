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

// Behind by more than this many periods, the ticker forgets the missed calls.
constexpr int tickermaxbehind = 8;

// The next deadline once the call due at next has been made and the clock
// reads now: a period on, or, behind by more than tickermaxbehind periods,
// a period from now, so that a process held up starts afresh instead of
// bursting. The same rule wherever the ticker runs.
inline std::chrono::nanoseconds nexttickdue(std::chrono::nanoseconds next, std::chrono::nanoseconds now,
                                            std::chrono::nanoseconds period) {
    next += period;
    if (now - next > tickermaxbehind * period) next = now + period;
    return next;
}

// Calls proc every periodms milliseconds against absolute deadlines, so the
// rate does not drift with the callback's own cost; behind by more than a
// few periods, it forgets the missed calls and starts afresh.
void runticker(int periodms, TickerProc proc, const Tickerclock& clock);
