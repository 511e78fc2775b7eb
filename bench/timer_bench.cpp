// How well the 14 ms ticker keeps its rate: counts its calls over a long
// interval of wall time and compares them with the calls due.
//   bench_timer [seconds]   (60 by default)
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/platform.h"

namespace {
std::atomic<long> calls{0};
void count(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) { ++calls; }
}  // namespace

int main(int argc, char** argv) {
    const double seconds = argc > 1 ? std::atof(argv[1]) : 60.0;
    using clock = std::chrono::steady_clock;
    const auto start = clock::now();
    startticker(14, count);
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    const long got = calls;
    const double elapsed = std::chrono::duration<double>(clock::now() - start).count();
    const double due = elapsed * 1000.0 / 14.0;
    std::printf("timer: %ld calls in %.3f s, %.1f due, error %+.3f %%\n", got, elapsed, due,
                (got - due) / due * 100.0);
    return 0;
}
