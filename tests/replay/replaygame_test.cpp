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

#include <sys/file.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fcntl.h>

#include <algorithm>
#include <functional>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "screens/screens.h"
#include "shell/game.h"
#include "shell/replay.h"
#include "models/modeltable.h"
#include "sim/world.h"
#include "tests/sim/freshworld.h"
#include "tests/sim/player.h"
#include "tests/support/casename.h"
#include "tests/support/fakeplatform.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;

const char* const wholegame = ORBIVANE_WHOLEGAME;
const char* const wholegameformat1 = ORBIVANE_WHOLEGAME_FORMAT1;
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
        setrecordingclock(nullptr);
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
    EXPECT_EQ(r.recording.format, 2);
    EXPECT_EQ(r.recording.hashes.size(), r.recording.summary.ticks / hashinterval);
    const Checked c = check(wholegame);
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.line, summaryline(r.recording.summary) + "\n");
}

// The same game recorded by the format-1 recorder, which held no hashes,
// still replays to its summary.
TEST_F(Replaying, TheFormat1WholeGameStillReplaysToItsSummary) {
    const Readrecording r = readfile(wholegameformat1);
    ASSERT_EQ(r.fault, "") << wholegameformat1;
    EXPECT_EQ(r.recording.format, 1);
    EXPECT_TRUE(r.recording.summary == readfile(wholegame).recording.summary);
    const Checked c = check(wholegameformat1);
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
    Readrecording midway;
    simtest::playgame(simtest::skilledplayer, 20000, [&] {
        flushrecording();
        if (physicsactual == 20000) midway = readfile(file);
    });
    EXPECT_EQ(gamestate, statewon);
    closerecording();
    EXPECT_EQ(midway.fault, "");
    EXPECT_TRUE(midway.recording.cut);
    EXPECT_EQ(midway.recording.summary.ticks, 20000u);
    EXPECT_EQ(midway.recording.hashes.size(), 20000u / hashinterval);
    if (update) {
        writebytes(wholegame, readbytes(file));
        std::printf("rewrote %s (%zu bytes)\n", wholegame, readbytes(file).size());
        return;
    }
    // Every hash of the world, named by its tick, before the bytes.
    const Recording again = readfile(file).recording, was = committed.recording;
    ASSERT_EQ(again.hashes.size(), was.hashes.size());
    for (std::size_t k = 0; k < was.hashes.size(); ++k)
        ASSERT_EQ(again.hashes[k], was.hashes[k]) << "the world differs after tick " << (k + 1) * hashinterval;
    EXPECT_EQ(again.endhash, was.endhash) << "the world differs at the end";
    EXPECT_EQ(again.models, was.models) << "the models' boxes differ";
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

// A format-1 recording whose game this simulation does not play to its summary is
// said to come from another version, with both summaries in the line.
TEST_F(Replaying, ARecordingFromAnotherVersionSaysItDiffers) {
    Recording r = readfile(wholegameformat1).recording;
    const Summary real = r.summary;
    r.version = "0.9.0";
    r.summary.health = real.health == 100 ? 99 : real.health + 1;
    writebytes(file, encoderecording(r));
    const Checked c = check(file);
    EXPECT_EQ(c.status, 1);
    EXPECT_EQ(c.line, summaryline(real) + "; the recording says " + summaryline(r.summary) +
                          ": it comes from another version of the game (orbivane 0.9.0; this is " + version + ")\n");
}

// Ticks played every 100 ms with the main loop's flush after each batch: at
// every moment the file holds every tick more than half a second old, the
// clock running from the oldest tick not yet written, not from the newest.
TEST_F(Replaying, DuringPlayTheFileHoldsAllButTheLastHalfSecond) {
    static Clock::time_point now;
    now = Clock::time_point{} + std::chrono::hours(1);
    setrecordingclock([] { return now; });
    record();
    constexpr long batch = 10;  // ticks every 100 ms, a little slower than the game
    for (int step = 0; step < 40; ++step) {
        playto(simtest::skilledplayer, physicsactual + batch);
        keeprecording();
        const Readrecording r = readfile(file);
        ASSERT_EQ(r.fault, "");
        // The ticks of the steps at least 500 ms ago.
        const long old = step >= 5 ? (step - 4) * batch : 0;
        EXPECT_GE(static_cast<long>(r.recording.summary.ticks), old) << "at " << step * 100 << " ms";
        now += std::chrono::milliseconds(100);
    }
}

// The main loop's flush: ticks wait in memory until the oldest is half a
// second old, then the file holds them all.
TEST_F(Replaying, TicksReachTheFileWithinASecond) {
    record();
    playto(simtest::skilledplayer, 100);
    keeprecording();
    EXPECT_EQ(readfile(file).fault, "");
    EXPECT_TRUE(readfile(file).recording.cut);
    EXPECT_EQ(readfile(file).recording.summary.ticks, 0u);
    std::this_thread::sleep_for(std::chrono::milliseconds(550));
    keeprecording();
    EXPECT_EQ(readfile(file).recording.summary.ticks, 100u);
}


// The recording with the plane steered the other way at one tick (0 the
// first): Left alone where the tick left the plane accelerating right or
// not at all, else Right alone, so the tick surely ends otherwise. Its runs
// are made again, the hashes left as they were.
Recording withsteeringturned(Recording r, std::uint64_t tick) {
    std::vector<std::uint8_t> codes;
    for (const Tickrun& run : r.runs) codes.insert(codes.end(), run.count, run.code);
    const Recordedtick was = tickfromcode(codes.at(tick));
    const int leftwith = was.keys.left ? -1 : was.keys.right ? 1 : was.accel;
    Recordedtick now = was;
    now.keys = Tickkeys{leftwith < 0, leftwith >= 0, was.keys.fire};
    codes[tick] = tickcode(now);
    r.runs.clear();
    for (std::uint8_t c : codes) {
        if (!r.runs.empty() && r.runs.back().code == c) ++r.runs.back().count;
        else r.runs.push_back(Tickrun{c, 1});
    }
    return r;
}

std::string parting(std::uint64_t from, std::uint64_t to) {
    return "the replay parts from the recording between ticks " + std::to_string(from) + " and " + std::to_string(to);
}

struct Altered {
    const char* name;
    std::uint64_t tick;  // steered the other way at this tick (0 the first)
    std::uint64_t from, to;  // the span the line names
};

class AlteredKeys : public Replaying, public ::testing::WithParamInterface<Altered> {};

// The committed whole game steered the other way at one tick parts from
// its recording in the span of 64 ticks that holds it, and the line names
// that span; in the game's last, shorter span the end's hash names it.
TEST_P(AlteredKeys, ArePlacedInTheirInterval) {
    const Altered& a = GetParam();
    writebytes(file, encoderecording(withsteeringturned(readfile(wholegame).recording, a.tick)));
    const Checked c = check(file);
    EXPECT_EQ(c.status, 1) << c.line;
    EXPECT_NE(c.line.find("; " + parting(a.from, a.to)), std::string::npos) << c.line;
    EXPECT_EQ(c.line.find("models"), std::string::npos) << c.line;
}

const Altered altered[] = {
    {"the first tick", 0, 0, 64},
    {"the last tick of the first span", 63, 0, 64},
    {"the first tick of the second span", 64, 64, 128},
    {"tick 12830", 12830, 12800, 12864},
    {"tick 30000", 30000, 29952, 30016},
    {"a tick of the last, short span", 43210, 43200, 43253},
    {"the last tick", 43252, 43200, 43253},
};
INSTANTIATE_TEST_SUITE_P(Ticks, AlteredKeys, ::testing::ValuesIn(altered), casename::byname());

// A game of a few hundred ticks, whose summary alone cannot tell (health is
// still 100 %), is checked by its hashes: each hash altered in turn is
// found in its own span, and so is a tick's keys.
TEST_F(Replaying, AFewHundredTicksAreCheckedByTheirHashes) {
    record();
    playto(simtest::skilledplayer, 300);
    key(VK_ESCAPE);
    const Recording recorded = readfile(file).recording;
    ASSERT_EQ(recorded.hashes.size(), 4u);
    Checked c = check(file);
    EXPECT_EQ(c.status, 0) << c.line;
    EXPECT_EQ(c.line, "300 ticks, health 100%, left\n");

    struct Change {
        const char* what;
        std::function<void(Recording&)> change;
        std::uint64_t from, to;
    };
    const Change changes[] = {
        {"the first hash", [](Recording& r) { r.hashes[0] ^= 1; }, 0, 64},
        {"the third hash", [](Recording& r) { r.hashes[2] ^= 1ull << 63; }, 128, 192},
        {"the end's hash", [](Recording& r) { r.endhash ^= 1; }, 256, 300},
        {"the steering at tick 150", [](Recording& r) { r = withsteeringturned(r, 150); }, 128, 192},
    };
    for (const Change& ch : changes) {
        Recording r = recorded;
        ch.change(r);
        writebytes(file, encoderecording(r));
        c = check(file);
        EXPECT_EQ(c.status, 1) << ch.what << ": " << c.line;
        EXPECT_NE(c.line.find(parting(ch.from, ch.to)), std::string::npos) << ch.what << ": " << c.line;
    }
}

// Cut anywhere after its header, a recording replays headless up to its
// cut, every hash it holds checked: status 0 and a line ending "cut short";
// a hash altered before the cut is found, one after it is not there.
TEST_F(Replaying, ACutRecordingIsCheckedUpToItsCut) {
    record();
    playto(simtest::skilledplayer, 700);
    key(VK_ESCAPE);
    const Bytes whole = readbytes(file);
    const Recording recorded = readfile(file).recording;
    const std::size_t headersize = encodeheader(version, Startstate{}, 0).size();
    for (std::size_t size = headersize; size < whole.size(); size += 37) {
        writebytes(file, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size)));
        const Readrecording r = readfile(file);
        ASSERT_EQ(r.fault, "") << size;
        ASSERT_TRUE(r.recording.cut) << size;
        const Checked c = check(file);
        EXPECT_EQ(c.status, 0) << size << ": " << c.line;
        EXPECT_EQ(c.line.rfind(std::to_string(r.recording.summary.ticks) + " ticks, health ", 0), 0u) << c.line;
        EXPECT_NE(c.line.find("cut short\n"), std::string::npos) << c.line;
    }
    Recording damaged = recorded;
    damaged.hashes[3] ^= 1;
    Bytes bytes = encoderecording(damaged);
    bytes.resize(bytes.size() - 200);
    writebytes(file, bytes);
    const Checked c = check(file);
    EXPECT_EQ(c.status, 1) << c.line;
    EXPECT_NE(c.line.find(parting(192, 256)), std::string::npos) << c.line;
    EXPECT_NE(c.line.find("cut short\n"), std::string::npos) << c.line;
}

// Escape, Play, then the game killed before its next end: the file, as the
// last flush left it, plays what it holds.
TEST_F(Replaying, EscapePlayThenAKillLeavesAFileThatPlays) {
    record();
    playto(simtest::skilledplayer, 300);
    key(VK_ESCAPE);
    key(VK_RETURN);
    ASSERT_EQ(gamestate, stateplaying);
    playto(simtest::skilledplayer, 700);
    flushrecording();  // the main loop's last flush before the kill
    const Readrecording r = readfile(file);
    ASSERT_EQ(r.fault, "");
    EXPECT_TRUE(r.recording.cut);
    EXPECT_EQ(r.recording.summary.ticks, 700u);
    const Checked c = check(file);
    EXPECT_EQ(c.status, 0) << c.line;
    EXPECT_EQ(c.line, "700 ticks, health 100%; the recording is cut short\n");
}

// Watched in the window, a recording cut short plays to its cut, then
// comes back to the menu with a fresh world.
TEST_F(Replaying, ACutRecordingWatchedEndsOnTheMenu) {
    record();
    playto(simtest::skilledplayer, 500);
    flushrecording();
    std::string fault;
    ASSERT_TRUE(loadreplay(file.c_str(), &fault)) << fault;
    simtest::freshworld();
    gamestate = statemenu;
    beginreplay();
    long ran = 0;
    while (gamestate == stateplaying && replaying()) {
        const long before = physicsactual;
        physicsgoal += 1;
        runticks();
        ran = before + 1;
    }
    EXPECT_FALSE(replaying());
    EXPECT_EQ(ran, 500);
    EXPECT_EQ(gamestate, statemenu);
    EXPECT_EQ(physicsactual, 0);
}

// Watched in the window, a replay that parts from its recording says where
// once on standard error, and plays on to its recorded end.
TEST_F(Replaying, AReplayThatPartsSaysSoOnceInTheWindow) {
    writebytes(file, encoderecording(withsteeringturned(readfile(wholegame).recording, 5000)));
    std::string fault;
    ASSERT_TRUE(loadreplay(file.c_str(), &fault)) << fault;
    simtest::freshworld();
    gamestate = statemenu;
    testing::internal::CaptureStderr();
    beginreplay();
    watch();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "orbivane: " + parting(4992, 5056) + "; it plays on\n");
    EXPECT_FALSE(replaying());
    EXPECT_EQ(physicsactual, 43253) << "it played to its recorded end";
}

// With one saucer's model 1 % larger, the committed game parts from its
// recording, and the line says the models differ.
TEST_F(Replaying, OtherModelsAreNamedInTheLine) {
    const Box kept = ufo.box;
    ufo.box = scalebox(ufo.box, 1.01f, 1.01f, 1.01f);
    const Checked c = check(wholegame);
    ufo.box = kept;
    EXPECT_EQ(c.status, 1) << c.line;
    EXPECT_NE(c.line.find("the game's models differ from those it was recorded with"), std::string::npos) << c.line;
    EXPECT_NE(c.line.find("parts from the recording between ticks"), std::string::npos) << c.line;
}

// Models that differ only in boxes that decide no hit (the explosion's, a
// wreck's damaged form's) make the same game: every hash agrees, the status
// is 0 and the line the summary alone; standard error says the models differ.
TEST_F(Replaying, ModelsThatDecideNoHitStillAgree) {
    const Box kept = explodemesh.box;
    explodemesh.box = scalebox(explodemesh.box, 2, 2, 2);
    testing::internal::CaptureStderr();
    const Checked c = check(wholegame);
    const std::string said = testing::internal::GetCapturedStderr();
    explodemesh.box = kept;
    EXPECT_EQ(c.status, 0) << c.line;
    EXPECT_EQ(c.line, summaryline(readfile(wholegame).recording.summary) + "\n");
    EXPECT_EQ(said,
              "orbivane: the game's models differ from those it was recorded with, but the replay agrees with the "
              "recording at every hash\n");
}

struct Overwritten {
    const char* name;
    std::function<void(const std::string& file)> before;  // what the file held, or the game before
};

class RecordingOver : public Replaying, public ::testing::WithParamInterface<Overwritten> {};

// A game recorded over a longer file, or after a longer game of the same
// run, leaves nothing of the old bytes: during play the file reads as a cut
// game of the ticks played, and after Escape as the whole game.
TEST_P(RecordingOver, LeavesNothingOfTheOldBytes) {
    GetParam().before(file);
    record();
    if (physicsactual == 0 && gamestate != stateplaying) gamestate = stateplaying;
    playto(simtest::skilledplayer, 300);
    flushrecording();
    Readrecording r = readfile(file);
    ASSERT_EQ(r.fault, "");
    EXPECT_TRUE(r.recording.cut);
    EXPECT_EQ(r.recording.summary.ticks, 300u);
    key(VK_ESCAPE);
    r = readfile(file);
    ASSERT_EQ(r.fault, "");
    EXPECT_FALSE(r.recording.cut);
    EXPECT_EQ(r.recording.summary.ticks, 300u);
    EXPECT_EQ(check(file).status, 0);
}

const Overwritten overwritten[] = {
    {"a longer old file", [](const std::string& f) { writebytes(f, Bytes(65536, 0x5A)); }},
    {"a longer game before it",
     [](const std::string& f) {
         std::string fault;
         ASSERT_TRUE(startrecording(f.c_str(), version, &fault)) << fault;
         playto(simtest::skilledplayer, 5000);
         key(VK_ESCAPE);
         ASSERT_EQ(readfile(f).recording.summary.ticks, 5000u);
         // A fresh game, as after a loss or a win.
         reseteverything();
         gamestate = stateplaying;
     }},
};
INSTANTIATE_TEST_SUITE_P(Files, RecordingOver, ::testing::ValuesIn(overwritten), casename::byname());

struct Takenaway {
    const char* name;
    std::function<void(const std::string& file)> act;  // another program's doing
    const char* says;
};

class RecordingTaken : public Replaying, public ::testing::WithParamInterface<Takenaway> {};

// A file deleted, replaced, cut or written to by another program during
// play: the next write stops the recording with one line, nothing more is
// written, and the game plays on.
TEST_P(RecordingTaken, StopsWithOneLineAndTheGamePlaysOn) {
    record();
    playto(simtest::skilledplayer, 200);
    flushrecording();
    GetParam().act(file);
    const Bytes after = readbytes(file);
    playto(simtest::skilledplayer, 400);
    testing::internal::CaptureStderr();
    flushrecording();
    playto(simtest::skilledplayer, 600);
    flushrecording();
    key(VK_ESCAPE);
    closerecording();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "orbivane: the recording to " + file + " stopped: " + GetParam().says +
                        "; the game goes on unrecorded\n");
    EXPECT_EQ(physicsactual, 600) << "the game played on";
    EXPECT_TRUE(readbytes(file) == after) << "nothing more was written to the path";
}

const Takenaway takenaway[] = {
    {"deleted", [](const std::string& f) { std::remove(f.c_str()); }, "it was deleted"},
    {"replaced",
     [](const std::string& f) {
         writebytes(f + ".other", Bytes{'o', 't', 'h', 'e', 'r'});
         std::rename((f + ".other").c_str(), f.c_str());
     },
     "another file was put in its place"},
    {"cut", [](const std::string& f) { ASSERT_EQ(::truncate(f.c_str(), 20), 0); },
     "another program changed its length"},
    {"written to",
     [](const std::string& f) { std::ofstream(f, std::ios::binary | std::ios::app) << "more"; },
     "another program changed its length"},
};
INSTANTIATE_TEST_SUITE_P(Files, RecordingTaken, ::testing::ValuesIn(takenaway), casename::byname());

// A recording may start the missile counter at the largest int, which no
// game reaches: the ticks without a missile keep it there, never wrapping.
TEST_F(Replaying, AMissileCounterAtItsLargestStaysThere) {
    Recording r;
    r.version = version;
    r.start.countsincemissile = INT_MAX;
    r.runs = {{0, 30}};
    r.cut = true;
    writebytes(file, encoderecording(r));
    std::string fault;
    ASSERT_TRUE(loadreplay(file.c_str(), &fault)) << fault;
    beginreplay();
    physicsgoal = 30;
    runticks();
    EXPECT_EQ(countsincemissile, INT_MAX);
}

// A second copy of the game recording to the same file is refused at start:
// the first holds a lock on it.
TEST_F(Replaying, ASecondRecorderOfTheSameFileIsRefused) {
    const int other = ::open(file.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    std::string fault;
    EXPECT_FALSE(startrecording(file.c_str(), version, &fault));
    EXPECT_EQ(fault, "another copy of the game is recording to it");
    ::close(other);
    EXPECT_TRUE(startrecording(file.c_str(), version, &fault)) << "free again once the other lets go: " << fault;
}

// Plays 20000 ticks recording to path with a limit of 4 kB on the files written,
// the recording flushed every 500 ticks, and ends with status 0 when the
// game got there.
void playunderasizelimit(const std::string& path) {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 4096;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::string fault;
    if (!startrecording(path.c_str(), version, &fault)) std::_Exit(2);
    while (physicsactual < 20000 && gamestate == stateplaying) {
        playto(simtest::skilledplayer, physicsactual + 500);
        flushrecording();
    }
    std::fflush(stderr);
    std::_Exit(physicsactual == 20000 ? 0 : 1);
}

// Past the file size limit (ulimit -f) the recording stops with one line
// and the game plays on, where the limit's signal would have ended it.
TEST_F(Replaying, AFileSizeLimitStopsTheRecordingNotTheGame) {
    EXPECT_EXIT(playunderasizelimit(file), ::testing::ExitedWithCode(0),
                "could not be written to .*File too large.*the game goes on unrecorded");
}

// A recording handed over as the game runs (a page's drop) is watched from
// the next frame: the player's game in play is left first, its recording
// made whole as Escape makes it, and the replay's end hands the platform
// the headless check's own line for the same file; one that parts says
// where as it plays, then the line with its status-1 words.
struct Handedcase {
    const char* name;
    std::uint64_t turnedat;  // a tick whose steering is turned in the copy handed over, 0 for none
};

class HandedOver : public Replaying, public ::testing::WithParamInterface<Handedcase> {};

TEST_P(HandedOver, IsWatchedAfterThePlayersGameIsLeft) {
    const std::string handed = file + ".handed";
    Recording r = readfile(wholegame).recording;
    if (GetParam().turnedat > 0) r = withsteeringturned(r, GetParam().turnedat);
    writebytes(handed, encoderecording(r));
    record();
    gamestate = stateplaying;
    playto(simtest::skilledplayer, 300);
    ASSERT_EQ(gamestate, stateplaying);
    fake::offered = {handed, "handed.replay"};
    watchofferedreplay();
    const Readrecording left = readfile(file);
    ASSERT_EQ(left.fault, "");
    EXPECT_FALSE(left.recording.cut) << "the player's game is summed up";
    EXPECT_EQ(left.recording.summary.ticks, 300u);
    EXPECT_EQ(left.recording.summary.ending, Ending::left);
    ASSERT_TRUE(replaying());
    EXPECT_EQ(gamestate, stateplaying);
    watch();
    EXPECT_FALSE(replaying());
    EXPECT_EQ(readbytes(file), encoderecording(left.recording)) << "the replay wrote nothing to the player's file";
    const Checked c = check(handed);
    ASSERT_FALSE(fake::replaylines.empty());
    EXPECT_EQ(fake::replaylines.back() + "\n", c.line);
    if (GetParam().turnedat > 0) {
        EXPECT_EQ(c.status, 1);
        ASSERT_EQ(fake::replaylines.size(), 2u);
        EXPECT_EQ(fake::replaylines[0], parting(4992, 5056) + "; it plays on");
        EXPECT_EQ(fake::replaystands, (std::vector<Replayline>{Replayline::note, Replayline::parted}));
    } else {
        EXPECT_EQ(c.status, 0);
        EXPECT_EQ(fake::replaystands, std::vector<Replayline>{Replayline::agreed});
    }
    std::remove(handed.c_str());
}

const Handedcase handedcases[] = {{"agreeing", 0}, {"parting", 5000}};
INSTANTIATE_TEST_SUITE_P(Replays, HandedOver, ::testing::ValuesIn(handedcases), casename::byname());

// A file handed over that is no recording is said in --replay's words, with
// the name the player knows it by, and the game in play goes on as it was,
// its recording with it.
TEST_F(Replaying, AFileHandedOverThatIsNoRecordingLeavesTheGameAsItWas) {
    const std::string handed = file + ".handed";
    writebytes(handed, Bytes{'n', 'o', 't', ' ', 'a', ' ', 'r', 'e', 'c', 'o', 'r', 'd', 'i', 'n', 'g'});
    record();
    gamestate = stateplaying;
    playto(simtest::skilledplayer, 200);
    fake::offered = {handed, "mine.replay"};
    testing::internal::CaptureStderr();
    watchofferedreplay();
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "orbivane: cannot replay mine.replay: it is not an Orbivane recording\n");
    EXPECT_EQ(fake::replaylines, std::vector<std::string>{"cannot replay mine.replay: it is not an Orbivane recording"});
    EXPECT_EQ(fake::replaystands, std::vector<Replayline>{Replayline::refused});
    EXPECT_FALSE(replaying());
    EXPECT_EQ(gamestate, stateplaying);
    EXPECT_EQ(physicsactual, 200);
    playto(simtest::skilledplayer, 400);
    key(VK_ESCAPE);
    const Readrecording r = readfile(file);
    ASSERT_EQ(r.fault, "");
    EXPECT_EQ(r.recording.summary.ticks, 400u) << "the game and its recording went on";
    std::remove(handed.c_str());
}
}  // namespace
