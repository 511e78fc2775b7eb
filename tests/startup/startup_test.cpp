// Start-up on the headless platform: the sound check that ends the program
// before any window, the order of the steps, the wait for the music thread,
// the teardown, and the music thread's pauses between failed plays.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include "models/newfont.h"
#include "screens/screens.h"
#include "shell/globals.h"
#include "shell/startup.h"
#include "sim/world.h"
#include "tests/support/casename.h"
#include "tests/support/fakeplatform.h"

namespace {

class Startup : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        nf = nullptr;
        musicrolling = false;
        gamestate = statemenu;
    }
    static std::vector<std::string> calls() {
        std::lock_guard<std::mutex> hold(fake::callslock);
        return fake::calls;
    }
};

TEST_F(Startup, WithoutTheSoundOnlyTheMessageShows) {
    fake::soundpresent = false;
    EXPECT_EQ(orbivanemain(), 0);
    EXPECT_EQ(fake::errors, std::vector<std::string>{"could not load sound resource"});
    EXPECT_EQ(fake::windowsopened, 0);
    EXPECT_EQ(nf, nullptr);
    EXPECT_FALSE(musicrolling);
}

TEST_F(Startup, FirstFrameWaitsForTheMusicToOpen) {
    // Opening the music takes a while, as loading a soundfont does; the
    // first frame must still come after it. The quit comes with that frame.
    // Reading the music starts before the window, so it runs beside it.
    fake::musicopenms = 150;
    fake::quitafterswaps = 1;
    EXPECT_EQ(orbivanemain(), 0);
    EXPECT_EQ(calls(),
              (std::vector<std::string>{"readmusicahead", "openwindow", "openmusic", "swap", "closewindow"}));
    EXPECT_TRUE(musicrolling);
    EXPECT_TRUE(fake::errors.empty()) << fake::errors.front();
    // The font was read from the working directory and lives on.
    ASSERT_NE(nf, nullptr);
    EXPECT_FALSE(nf->glyphs[0].empty());
}

TEST_F(Startup, WithoutThreadsTheMusicOpensBeforeTheFirstFrameAndTheGameRuns) {
    // Where no thread can be had (a page), start-up does not give up on its
    // music thread: the piece is opened in start-up itself, before the
    // first frame, and the loop runs its steps as anywhere else.
    fake::nothreads = true;
    fake::quitafterswaps = 3;
    EXPECT_EQ(orbivanemain(), 0);
    EXPECT_EQ(calls(), (std::vector<std::string>{"readmusicahead", "openwindow", "openmusic", "swap", "swap", "swap",
                                                 "closewindow"}));
    EXPECT_TRUE(musicrolling);
    EXPECT_TRUE(fake::errors.empty()) << fake::errors.front();
    EXPECT_GE(fake::steps, 3);
}

TEST_F(Startup, MissingFontIsReportedAndTheGameGoesOn) {
    // Run in a directory without the font files.
    const std::string here = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    fake::quitafterswaps = 1;
    const int code = orbivanemain();
    std::filesystem::current_path(here);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(fake::errors, std::vector<std::string>{"could not open material file"});
    EXPECT_EQ(fake::swaps, 1);
    ASSERT_NE(nf, nullptr);
    EXPECT_EQ(nf->charmap[static_cast<unsigned char>('b')], 27);
}

// The music thread's pause before the next try, after so many failed plays
// in a row: a second, doubled with each failure, never over a minute.
struct Retrycase {
    const char* name;
    int failures;
    int pausems;
};

class Musicretry : public ::testing::TestWithParam<Retrycase> {};

TEST_P(Musicretry, PauseGrowsToAMinute) {
    EXPECT_EQ(musicretrypause(GetParam().failures), GetParam().pausems);
}

INSTANTIATE_TEST_SUITE_P(Schedule, Musicretry,
                         ::testing::Values(Retrycase{"first failure", 1, 1000}, Retrycase{"second", 2, 2000},
                                           Retrycase{"third", 3, 4000}, Retrycase{"fourth", 4, 8000},
                                           Retrycase{"sixth", 6, 32000}, Retrycase{"seventh capped", 7, 60000},
                                           Retrycase{"eighth capped", 8, 60000},
                                           Retrycase{"a day of failures", 1440, 60000},
                                           Retrycase{"a million failures", 1000000, 60000}),
                         casename::byname{});

// In a ten-minute game a piece that never plays is tried a handful of
// times, not forty times a second.
TEST(Musicretryschedule, TenMinutesOfFailuresAreAFewTries) {
    int tries = 0;
    for (long long at = 0; at < 10 * 60 * 1000; at += musicretrypause(tries)) ++tries;
    EXPECT_LE(tries, 16);
    EXPECT_GE(tries, 10);
}

// The music thread itself: a piece that played resets the count of
// failures, so a failure after it waits the first pause again, not the
// pause that follows the failures before it. The thread never returns: it
// runs in a process of its own, which the third pause ends with the pauses
// asked for.
void musicthreadpauses() {
    fake::reset();
    fake::musicplays = {false, false, true, false};
    static std::vector<int> pauses;
    fake::onsleep = [](int ms) {
        pauses.push_back(ms);
        if (pauses.size() < 3) return;
        for (int p : pauses) std::fprintf(stderr, "paused %d ms\n", p);
        std::_Exit(pauses == std::vector<int>{1000, 2000, 1000} ? 0 : 1);
    };
    MusicThread();
}

TEST(Musicthread, APiecePlayedStartsThePausesAfresh) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(musicthreadpauses(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
