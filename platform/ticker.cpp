// The 14 ms ticker: a thread that calls back against absolute deadlines on the
// steady clock, so the rate does not drift with the callback's own cost, and
// that starts afresh instead of bursting after the process was held up.
#include <chrono>
#include <thread>

#include "platform/platform.h"

namespace {
// Behind by more than this many periods, the ticker forgets the missed calls.
constexpr int maxbehind = 8;
}  // namespace

bool startticker(int periodms, TickerProc proc) {
    if (periodms <= 0 || proc == nullptr) return false;
    std::thread([periodms, proc] {
        using clock = std::chrono::steady_clock;
        const auto period = std::chrono::milliseconds(periodms);
        auto next = clock::now() + period;
        for (;;) {
            std::this_thread::sleep_until(next);
            proc(1, 0, 0, 0, 0);
            next += period;
            const auto now = clock::now();
            if (now - next > maxbehind * period) next = now + period;
        }
    }).detach();
    return true;
}
