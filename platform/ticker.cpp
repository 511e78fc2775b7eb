// The 14 ms ticker: a thread that calls back against absolute deadlines on the
// steady clock, so the rate does not drift with the callback's own cost, and
// that starts afresh instead of bursting after the process was held up.
#include "platform/ticker.h"

#include <system_error>
#include <thread>

namespace {

const Tickerclock steadyclock = {
    [] { return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch()); },
    [](std::chrono::nanoseconds when) {
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(when)));
        return true;
    },
};

}  // namespace

void runticker(int periodms, TickerProc proc, const Tickerclock& clock) {
    const std::chrono::nanoseconds period = std::chrono::milliseconds(periodms);
    auto next = clock.now() + period;
    while (clock.sleepuntil(next)) {
        proc(1, 0, 0, 0, 0);
        next = nexttickdue(next, clock.now(), period);
    }
}

bool startticker(int periodms, TickerProc proc) {
    if (periodms <= 0 || proc == nullptr) return false;
    try {
        std::thread([periodms, proc] { runticker(periodms, proc, steadyclock); }).detach();
    } catch (const std::system_error&) {
        return false;  // no thread to be had
    }
    return true;
}
