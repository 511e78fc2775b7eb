// The ticker calls back on a thread of its own, again and again, and over a
// minute of its clock it makes exactly the calls a minute holds, whatever
// each call costs and however late its sleeps end.
#include "platform/ticker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/platform.h"
#include "tests/support/casename.h"

namespace {

using namespace std::chrono_literals;
using std::chrono::nanoseconds;

std::atomic<int> calls{0};
std::atomic<bool> onmainthread{false};
std::thread::id mainthread;

void count(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
    if (std::this_thread::get_id() == mainthread) onmainthread = true;
    ++calls;
}

TEST(Ticker, CallsBackRepeatedlyOnItsOwnThread) {
    mainthread = std::this_thread::get_id();
    ASSERT_TRUE(startticker(14, count));
    // Poll with a generous bound; the rate itself is measured by the benchmark.
    for (int i = 0; i < 400 && calls < 5; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GE(calls, 5);
    EXPECT_FALSE(onmainthread);
}

TEST(Ticker, RefusesANonsensePeriod) {
    EXPECT_FALSE(startticker(0, count));
    EXPECT_FALSE(startticker(14, nullptr));
}

// A minute on a clock in the test's hands: each call costs the callback's
// time, each sleep ends a little late (a tenth of a millisecond more on
// each of seven calls in turn), and once, a quarter into the minute, the
// process is held up.
struct Minute {
    const char* name;
    nanoseconds cost;     // what each call takes
    nanoseconds late;     // the most a sleep ends late by
    nanoseconds held;     // how long the process is held up once
    int expected;         // the calls the minute holds
};

struct Simulated {
    nanoseconds now{0};
    nanoseconds end{std::chrono::minutes(1)};
    Minute minute{};
    int calls = 0;
    bool washeld = false;
};
Simulated simulated;

void simulatedcall(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) {
    ++simulated.calls;
    simulated.now += simulated.minute.cost;
    if (!simulated.washeld && simulated.now >= simulated.end / 4) {
        simulated.washeld = true;
        simulated.now += simulated.minute.held;
    }
}

const Tickerclock simulatedclock = {
    [] { return simulated.now; },
    [](nanoseconds when) {
        if (when > simulated.end) return false;
        const nanoseconds late = simulated.minute.late * (simulated.calls % 7) / 6;
        if (simulated.now < when) simulated.now = when;
        simulated.now += late;
        return true;
    },
};

class Tickerminute : public ::testing::TestWithParam<Minute> {};

TEST_P(Tickerminute, KeepsToTheMinute) {
    simulated = Simulated{};
    simulated.minute = GetParam();
    runticker(14, simulatedcall, simulatedclock);
    EXPECT_LE(std::abs(simulated.calls - GetParam().expected), 1)
        << simulated.calls << " calls in a minute of the ticker's clock";
}

// 60000 / 14 = 4285.7 calls a minute; held up for a second, the ticker
// forgets the 71 calls it missed instead of making them in a burst.
INSTANTIATE_TEST_SUITE_P(Clock, Tickerminute,
                         ::testing::Values(Minute{"free calls on time", 0ms, 0ns, 0ns, 4286},
                                           Minute{"calls of 3 ms", 3ms, 0ns, 0ns, 4286},
                                           Minute{"calls of 3 ms and late sleeps", 3ms, 600us, 0ns, 4286},
                                           Minute{"held up for 100 ms", 3ms, 600us, 100ms, 4286},
                                           Minute{"held up for a second", 3ms, 600us, 1s, 4286 - 71}),
                         casename::byname{});

}  // namespace
