// The 14 ms ticker in the browser, without a thread: the calls due since the
// last frame are made at the start of each frame, counted from the browser's
// monotonic clock against absolute deadlines, with the desktop's rule for
// falling behind (see platform/ticker.h).
#include <emscripten.h>

#include <chrono>

#include "platform/ticker.h"
#include "platform/web/web_side.h"

namespace {

TickerProc tickerproc = nullptr;
std::chrono::nanoseconds tickerperiod{};
std::chrono::nanoseconds nextdue{};

std::chrono::nanoseconds browsernow() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
        std::chrono::duration<double, std::milli>(emscripten_get_now()));
}

}  // namespace

bool startticker(int periodms, TickerProc proc) {
    if (periodms <= 0 || proc == nullptr) return false;
    tickerproc = proc;
    tickerperiod = std::chrono::milliseconds(periodms);
    nextdue = browsernow() + tickerperiod;
    return true;
}

void pumpticker() {
    if (tickerproc == nullptr) return;
    const auto now = browsernow();
    while (nextdue <= now) {
        tickerproc(1, 0, 0, 0, 0);
        nextdue = nexttickdue(nextdue, now, tickerperiod);
    }
}
