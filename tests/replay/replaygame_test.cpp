// Recording and replaying whole games through the main loop's ticks on the
// headless platform, with the models' own boxes: the committed whole game
// replays to its summary and is recorded again byte for byte; a game left
// and gone on with, a run's second game, a game held up for minutes, each
// replays to what was recorded; a replay ends as its game did, whatever keys
// the player holds and wherever frames fall.
//
// After a deliberate change to the simulation or to the models, record the
// committed game again with
//   ORBIVANE_UPDATE_REPLAY=1 ctest --test-dir <build> -R WholeGame
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "screens/screens.h"
#include "shell/game.h"
#include "shell/replay.h"
#include "sim/world.h"
#include "tests/sim/freshworld.h"
#include "tests/sim/player.h"
#include "tests/support/casename.h"
#include "tests/support/fakeplatform.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

const char* const wholegame = ORBIVANE_WHOLEGAME;
const std::string version = ORBIVANE_VERSION;

Bytes readbytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writebytes(const std::string& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                               static_cast<std::streamsize>(bytes.size()));
}

Readrecording readfile(const std::string& path) { return readrecordingfile(path.c_str()); }

void key(unsigned vk) { WndProc(nullptr, WM_KEYDOWN, vk, 0); }

// Plays in the main loop's batches with the player's keys until the clock
// reaches `until` or the game ends; the frame after each batch clears shipa.
void playto(const simtest::Player& player, long until) {
    const long batches[] = {1, 3, 2, 5, 4, 1, 1, 2};
    std::size_t next = 0;
    while (gamestate == stateplaying && physicsactual < until) {
        fake::heldkeys = player();
        physicsgoal += std::min(batches[next++ % 8], until - physicsactual);
        runticks();
        shipa = 0;
    }
}

// Watches a replay to its end in batches unlike any the recorded game ran,
// with frames clearing shipa after each, while the player holds Left and
// fire: none of it may change the replayed game.
void watch() {
    const long batches[] = {2, 1, 7, 3, 1};
    std::size_t next = 0;
    while (gamestate == stateplaying) {
        fake::heldkeys = {VK_LEFT, VK_RCONTROL};
        physicsgoal += batches[next++ % 5];
        runticks();
        shipa = 0;
    }
}

// The line checkreplay prints, and its status.
struct Checked {
    int status;
    std::string line;
};
Checked check(const std::string& path) {
    std::string fault;
    EXPECT_TRUE(loadreplay(path.c_str(), &fault)) << fault;
    testing::internal::CaptureStdout();
    const int status = checkreplay(version);
    std::fflush(stdout);
    return Checked{status, testing::internal::GetCapturedStdout()};
}

class Replaying : public ::testing::Test {
protected:
    void SetUp() override {
        simtest::freshworld();
        menusel = 0;
        std::string name = testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        file = testing::TempDir() + "replay-" + std::to_string(::getpid()) + "-" + name + ".replay";
    }
    void TearDown() override {
        closerecording();
        simtest::freshworld();
        gamestate = statemenu;
        std::remove(file.c_str());
    }
    void record() {
        std::string fault;
        ASSERT_TRUE(startrecording(file.c_str(), version, &fault)) << fault;
    }
    std::string file;
};

TEST_F(Replaying, TheCommittedWholeGameReplaysToItsSummary) {
    const Readrecording r = readfile(wholegame);
    ASSERT_EQ(r.fault, "") << wholegame;
    EXPECT_EQ(r.recording.summary.ending, Ending::won);
    EXPECT_GT(r.recording.summary.ticks, static_cast<std::uint64_t>(lasttick));
    EXPECT_GT(r.recording.summary.health, 0);
    const Checked c = check(wholegame);
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.line, summaryline(r.recording.summary) + "\n");
}

// The scripted player's win recorded again, the file written after every
// batch of ticks, is the committed file byte for byte: the recorder's bytes
// depend on the ticks alone. Midway, the file on disk is whole up to the
// last tick written, as a killed game leaves it.
TEST_F(Replaying, RecordingTheWholeGameAgainGivesTheCommittedBytes) {
    const Readrecording committed = readfile(wholegame);
    const bool update = std::getenv("ORBIVANE_UPDATE_REPLAY") != nullptr &&
                        std::string(std::getenv("ORBIVANE_UPDATE_REPLAY")) == "1";
    std::string fault;
    ASSERT_TRUE(startrecording(file.c_str(), update ? version : committed.recording.version, &fault)) << fault;
    std::string midway;
    simtest::playgame(simtest::skilledplayer, 20000, [&] {
        flushrecording();
        if (physicsactual == 20000) midway = readfile(file).fault;
    });
    EXPECT_EQ(gamestate, statewon);
    closerecording();
    EXPECT_EQ(midway, "it is cut short after 20000 ticks: the rest and its summary are missing");
    if (update) {
        writebytes(wholegame, readbytes(file));
        std::printf("rewrote %s (%zu bytes)\n", wholegame, readbytes(file).size());
        return;
    }
    const Bytes got = readbytes(file), want = readbytes(wholegame);
    EXPECT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want) << "the recorded game differs from " << wholegame
                             << "; if the change is meant, record it again with ORBIVANE_UPDATE_REPLAY=1";
}

// Escape in play writes the summary at once; Play goes on with the same game
// and the same recording, which Escape makes whole again.
TEST_F(Replaying, AGameLeftAndGoneOnWithIsRecordedWholeEachTime) {
    record();
    playto(simtest::skilledplayer, 300);
    key('P');
    key(VK_ESCAPE);
    ASSERT_EQ(gamestate, statemenu);
    Readrecording r = readfile(file);
    ASSERT_EQ(r.fault, "");
    EXPECT_EQ(summaryline(r.recording.summary), "300 ticks, health 100%, left");

    key(VK_RETURN);
    ASSERT_EQ(gamestate, stateplaying) << "Play goes on with the game";
    playto(simtest::skilledplayer, 2500);
    const int health2500 = health;
    key(VK_ESCAPE);
    r = readfile(file);
    ASSERT_EQ(r.fault, "");
    EXPECT_EQ(summaryline(r.recording.summary),
              "2500 ticks, health " + std::to_string(health2500) + "%, left");
    const Checked c = check(file);
    EXPECT_EQ(c.status, 0) << c.line;
    EXPECT_EQ(c.line, summaryline(r.recording.summary) + "\n");
}

// A run's second game starts from what the first left behind (the random
// source, theta, the bank, the missile counter); its recording replaces the
// first game's and replays exactly.
TEST_F(Replaying, ARunsSecondGameReplacesTheFirstAndReplaysExactly) {
    record();
    playto(simtest::idleplayer, 1L << 30);
    ASSERT_EQ(gamestate, statelost);
    const long first = physicsactual;
    ASSERT_EQ(summaryline(readfile(file).recording.summary), std::to_string(first) + " ticks, health 0%, lost");

    key(VK_RETURN);  // the loss screen to the menu, the world made fresh
    key(VK_RETURN);  // Play
    ASSERT_EQ(gamestate, stateplaying);
    playto(simtest::skilledplayer, 3000);
    key(VK_ESCAPE);

    const Readrecording r = readfile(file);
    ASSERT_EQ(r.fault, "");
    EXPECT_EQ(r.recording.summary.ticks, 3000u);
    EXPECT_EQ(r.recording.start.theta, static_cast<std::uint32_t>(first));
    EXPECT_NE(r.recording.start.randstate, 1u);
    const Checked c = check(file);
    EXPECT_EQ(c.status, 0) << c.line;
}

// A machine that stalls for minutes runs every missed tick in one batch; the
// game may go far past its last tick, and its recording plays to its end.
TEST_F(Replaying, AGameHeldUpForMinutesPlaysToItsRecordedEnd) {
    record();
    playto(simtest::skilledplayer, 3000);
    ASSERT_EQ(gamestate, stateplaying);
    physicsgoal = physicsactual + 200000;
    runticks();
    EXPECT_EQ(gamestate, statewon) << "past the last tick wins, whatever the health";
    const Checked c = check(file);
    EXPECT_EQ(c.status, 0) << c.line;
    EXPECT_EQ(c.line.rfind("203000 ticks, health ", 0), 0u) << c.line;
}

struct Endcase {
    const char* name;
    simtest::Player player;  // plays the recorded game; none: the committed whole game
    long until;
    int endstate;
};

class ReplayEnd : public Replaying, public ::testing::WithParamInterface<Endcase> {};

// Watched in the window's way, a replay ends on the screen its game ended
// on, at its recorded tick and health; a game that was left goes back to
// the menu with a fresh world, and the game after it is the player's.
TEST_P(ReplayEnd, EndsAsTheRecordedGameEnded) {
    const Endcase& e = GetParam();
    std::string path = wholegame;
    if (e.player) {
        record();
        playto(e.player, e.until);
        if (gamestate == stateplaying) key(VK_ESCAPE);
        closerecording();
        path = file;
    }
    const Readrecording r = readfile(path);
    ASSERT_EQ(r.fault, "");
    std::string fault;
    ASSERT_TRUE(loadreplay(path.c_str(), &fault)) << fault;
    simtest::freshworld();
    gamestate = statemenu;
    beginreplay();
    ASSERT_TRUE(replaying());
    ASSERT_EQ(gamestate, stateplaying);
    watch();
    EXPECT_FALSE(replaying());
    EXPECT_EQ(gamestate, e.endstate);
    if (e.endstate == statemenu) {
        EXPECT_EQ(physicsactual, 0) << "the world is fresh";
        key(VK_RETURN);
        fake::heldkeys = {VK_RIGHT};
        physicsgoal = 10;
        runticks();
        EXPECT_GT(shipx, 0) << "the next game is steered by the player";
    } else {
        EXPECT_EQ(static_cast<std::uint64_t>(physicsactual), r.recording.summary.ticks);
        EXPECT_EQ(health, r.recording.summary.health);
    }
}

const Endcase endings[] = {
    {"lost", simtest::idleplayer, 1L << 30, statelost},
    {"won", nullptr, 0, statewon},
    {"left", simtest::skilledplayer, 1500, statemenu},
};
INSTANTIATE_TEST_SUITE_P(Endings, ReplayEnd, ::testing::ValuesIn(endings), casename::byname());

// A recording whose game this simulation does not play to its summary is
// said to come from another version, with both summaries in the line.
TEST_F(Replaying, ARecordingFromAnotherVersionSaysItDiffers) {
    Recording r = readfile(wholegame).recording;
    const Summary real = r.summary;
    r.version = "0.9.0";
    r.summary.health = real.health == 100 ? 99 : real.health + 1;
    writebytes(file, encoderecording(r));
    const Checked c = check(file);
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.line, summaryline(real) + "; the recording says " + summaryline(r.summary) +
                          ": it comes from another version of the game (orbivane 0.9.0; this is " + version + ")\n");
}

// The main loop's flush: ticks wait in memory until the oldest is half a
// second old, then the file holds them all.
TEST_F(Replaying, TicksReachTheFileWithinASecond) {
    record();
    playto(simtest::skilledplayer, 100);
    keeprecording();
    EXPECT_EQ(readfile(file).fault, "it is cut short after 0 ticks: the rest and its summary are missing");
    std::this_thread::sleep_for(std::chrono::milliseconds(550));
    keeprecording();
    EXPECT_EQ(readfile(file).fault, "it is cut short after 100 ticks: the rest and its summary are missing");
}

}  // namespace
