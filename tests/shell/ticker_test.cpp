// The ticker calls back on a thread of its own, again and again.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/platform.h"

namespace {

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

}  // namespace
