// The game's music thread on the real SDL platform, given pieces the
// synthesiser rejects (random bytes; the game's own piece cut short), a
// piece of several instruments whose samples must not be loaded on the
// audio thread, and a carried sound that cannot be decoded. The test makes
// each of those files itself.
// SDL's file-writing audio driver stands in for the sound card, in real time.
// The platform's plays of the music, its readings of the carried sound and
// of the soundfont are counted through --wrap at link time; each case runs in a process of
// its own, as the audio device is opened once per run.
#include <SDL.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <iterator>
#include <mutex>
#include <random>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "shell/startup.h"
#include "tests/support/casename.h"

namespace {

using Clock = std::chrono::steady_clock;

// When each play of the music began, and whether it played properly.
struct Play {
    Clock::time_point begun;
    bool played;
};
std::mutex playslock;
std::vector<Play> plays;

std::atomic<int> soundreads{0};  // times the platform read the carried sound's bytes
// Reads of the soundfont on SDL's audio thread, and on any other.
std::atomic<int> audiothreadreads{0}, otherreads{0};

// The platform's clock, as it reads it (linked with --wrap): SDL's own,
// moved on by a minute once the music has been played so many times.
std::atomic<Uint64> clockmovedon{0};
std::size_t moveclockafterplays = 0;  // 0: never

}  // namespace

extern "C" Uint64 __real_SDL_GetTicks64();
extern "C" Uint64 __wrap_SDL_GetTicks64() { return __real_SDL_GetTicks64() + clockmovedon; }

// The music thread's plays reach here: the program is linked with --wrap
// for playmusic() under its C++ name, _Z9playmusicv.
extern "C" bool __real__Z9playmusicv();
extern "C" bool __wrap__Z9playmusicv() {
    const Clock::time_point begun = Clock::now();
    const bool played = __real__Z9playmusicv();
    const std::lock_guard<std::mutex> hold(playslock);
    plays.push_back({begun, played});
    if (plays.size() == moveclockafterplays) clockmovedon = 61 * 1000;
    return played;
}

// The platform reads the carried sound through SDL_RWFromConstMem (linked
// with --wrap); while spoilsound is set, it is handed bytes no decoder takes.
namespace {
bool spoilsound = false;
const char junk[] = "RIFF\x10\0\0\0WAVEjunkjunkjunk";
}  // namespace
extern "C" SDL_RWops* __real_SDL_RWFromConstMem(const void* mem, int size);
extern "C" SDL_RWops* __wrap_SDL_RWFromConstMem(const void* mem, int size) {
    ++soundreads;
    return spoilsound ? __real_SDL_RWFromConstMem(junk, sizeof junk) : __real_SDL_RWFromConstMem(mem, size);
}

// The synthesiser reads its soundfont, the samples of the instruments it
// loads among it, through SDL_RWread (linked with --wrap): counted by the
// thread that reads, SDL's audio thread (named SDLAudio...) or another.
extern "C" size_t __real_SDL_RWread(SDL_RWops* stream, void* buffer, size_t size, size_t count);
extern "C" size_t __wrap_SDL_RWread(SDL_RWops* stream, void* buffer, size_t size, size_t count) {
    char name[32] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    ++(std::strncmp(name, "SDLAudio", 8) == 0 ? audiothreadreads : otherreads);
    return __real_SDL_RWread(stream, buffer, size, count);
}

namespace {

// Plays to a file in real time; SDL's own notice that it does so is silenced,
// so what is left on standard error is what the game and its synthesiser say.
void playtonowhere() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    SDL_LogSetOutputFunction([](void*, int, SDL_LogPriority, const char*) {}, nullptr);
}

std::vector<unsigned char> readfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// A bad piece, made from the game's own one in the working directory.
struct Badpiece {
    const char* name;
    std::vector<unsigned char> (*make)(const std::vector<unsigned char>& piece);
};

const Badpiece badpieces[] = {
    {"random bytes",
     [](const std::vector<unsigned char>& piece) {
         std::mt19937 random(14);
         std::vector<unsigned char> bytes(piece.size());
         for (unsigned char& b : bytes) b = static_cast<unsigned char>(random());
         return bytes;
     }},
    {"the game's piece cut short",
     [](const std::vector<unsigned char>& piece) {
         return std::vector<unsigned char>(piece.begin(), piece.begin() + piece.size() / 7);
     }},
};

// What the game's music thread did with a piece in a few seconds, and what
// the process wrote to standard error meanwhile.
struct Heard {
    std::vector<Play> plays;
    std::string said;
    long lines = 0;
};

// Runs the game's music thread on this piece, as music.mid in a folder of
// its own made the working directory, until done says so, given the plays
// so far and the time since the start (or for a minute at most). Standard
// error goes to a file there, to be counted.
Heard playpiece(const std::vector<unsigned char>& piece,
                const std::function<bool(std::size_t plays, Clock::duration elapsed)>& done) {
    char folder[] = "/tmp/orbivane-piece-XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0) std::exit(3);
    {
        std::ofstream out("music.mid", std::ios::binary);
        out.write(reinterpret_cast<const char*>(piece.data()), static_cast<std::streamsize>(piece.size()));
    }
    const std::string errors = std::string(folder) + "/stderr.txt";
    if (std::freopen(errors.c_str(), "w", stderr) == nullptr) std::exit(4);
    playtonowhere();

    const Clock::time_point start = Clock::now();
    startthread(MusicThread);
    for (;;) {
        std::size_t made = 0;
        {
            const std::lock_guard<std::mutex> hold(playslock);
            made = plays.size();
        }
        const Clock::duration elapsed = Clock::now() - start;
        if (done(made, elapsed) || elapsed > std::chrono::minutes(1)) break;
        sleepms(20);
    }
    std::fflush(stderr);

    Heard heard;
    {
        const std::lock_guard<std::mutex> hold(playslock);
        heard.plays = plays;
    }
    {
        std::ifstream in(errors);
        heard.said.assign(std::istreambuf_iterator<char>(in), {});
    }
    for (char c : heard.said) heard.lines += c == '\n';
    std::remove("music.mid");
    std::remove(errors.c_str());
    std::remove(folder);
    return heard;
}

constexpr int watchseconds = 5;

// The game's music thread runs for five seconds on a rejected piece: tried
// at 0, 1 and 3 s (the pauses 1 and 2 s), never played, and what the
// process writes to standard error meanwhile is a line or two. Before the
// pauses it was tried some 200 times with a line each.
void rejectedpieceisretriedslowlyandquietly(const Badpiece& bad) {
    const std::vector<unsigned char> piece = readfile("music.mid");
    if (piece.size() < 1000) std::exit(2);
    const Heard heard = playpiece(bad.make(piece), [](std::size_t, Clock::duration elapsed) {
        return elapsed >= std::chrono::seconds(watchseconds);
    });
    const std::vector<Play>& seen = heard.plays;
    const long lines = heard.lines;
    std::printf("%zu tries in %d s, %ld lines written:\n%s", seen.size(), watchseconds, lines, heard.said.c_str());
    bool ok = seen.size() >= 2 && seen.size() <= 4 && lines <= 2;
    for (std::size_t i = 0; i < seen.size(); ++i) {
        ok = ok && !seen[i].played;
        if (i == 0) continue;
        // The pause before try i+1 is at least 2^(i-1) seconds.
        const double gap = std::chrono::duration<double>(seen[i].begun - seen[i - 1].begun).count();
        std::printf("try %zu came %.2f s after the one before\n", i + 1, gap);
        ok = ok && gap >= 0.95 * (1 << (i - 1));
    }
    std::fflush(stdout);
    std::_Exit(ok ? 0 : 5);
}

class Rejectedpiece : public ::testing::TestWithParam<Badpiece> {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_P(Rejectedpiece, IsRetriedWithGrowingPausesAndQuietly) {
    EXPECT_EXIT(rejectedpieceisretriedslowlyandquietly(GetParam()), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Musicthread, Rejectedpiece, ::testing::ValuesIn(badpieces), casename::byname{});

// A piece the synthesiser plays but complains about all the while: two
// thousand notes at a tempo of a microsecond a beat, far past the voices it
// has. Of the hundreds of messages a second it writes, the first five are
// passed on and the rest held back, for as long as it plays.
std::vector<unsigned char> densepiece() {
    std::vector<unsigned char> track = {0x00, 0xFF, 0x51, 0x03, 0x00, 0x00, 0x01};  // a microsecond a beat
    for (int note = 0; note < 2000; ++note) {
        const unsigned char key = static_cast<unsigned char>(36 + note % 60);
        track.insert(track.end(), {0x01, 0x90, key, 100});
    }
    track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
    std::vector<unsigned char> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0, 96, 'M', 'T', 'r', 'k'};
    const auto size = static_cast<std::uint32_t>(track.size());
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<unsigned char>(size >> shift));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

void densepieceissaidbriefly() {
    // Played round after round: the flood goes on.
    const Heard heard = playpiece(densepiece(), [](std::size_t rounds, Clock::duration) { return rounds >= 4; });
    std::printf("%zu rounds, %ld lines written:\n%s", heard.plays.size(), heard.lines, heard.said.c_str());
    std::fflush(stdout);
    std::_Exit(heard.plays.size() >= 4 && heard.lines == 5 ? 0 : 5);
}

// A minute on, by the platform's clock, one more line counts the messages
// held back meanwhile. The clock moves on once a round has played (its
// thousands of messages, five of them passed on), and the flood goes on
// for two more rounds.
void densepieceheldbackiscountedaminuteon() {
    moveclockafterplays = 2;
    const Heard heard = playpiece(densepiece(), [](std::size_t rounds, Clock::duration) { return rounds >= 4; });
    const std::size_t last = heard.said.rfind("orbivane: music: ");
    const bool counted = last != std::string::npos &&
                         heard.said.find("more messages from the synthesiser held back", last) != std::string::npos;
    std::printf("%ld lines written:\n%s", heard.lines, heard.said.c_str());
    std::fflush(stdout);
    std::_Exit(heard.lines == 6 && counted ? 0 : 5);
}

class Densepiece : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(Densepiece, IsPlayedWithFiveOfTheSynthesisersMessages) {
    EXPECT_EXIT(densepieceissaidbriefly(), ::testing::ExitedWithCode(0), "");
}

TEST_F(Densepiece, MessagesHeldBackAreCountedOnceAMinute) {
    EXPECT_EXIT(densepieceheldbackiscountedaminuteon(), ::testing::ExitedWithCode(0), "");
}

// A second's piece of three instruments and a drum, one of them from a bank
// the soundfont does not have (the synthesiser takes its nearest), played
// round after round: each round's start selects them all again.
std::vector<unsigned char> instrumentspiece() {
    const std::vector<unsigned char> track = {
        0x00, 0xC0, 48,         // strings on the first channel
        0x00, 0xC1, 56,         // a trumpet on the second
        0x00, 0xB2, 0, 1,       // the third in bank 1
        0x00, 0xC2, 11,         // a vibraphone there
        0x00, 0x90, 60, 100, 0x00, 0x91, 64, 100, 0x00, 0x92, 67, 100, 0x00, 0x99, 36, 100,
        0x83, 0x60, 0x80, 60, 0, 0x00, 0x81, 64, 0, 0x00, 0x82, 67, 0, 0x00, 0x89, 36, 0,  // half a second on
        0x83, 0x60, 0xFF, 0x2F, 0x00,                                                       // the end, a second in
    };
    std::vector<unsigned char> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    const auto size = static_cast<std::uint32_t>(track.size());
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<unsigned char>(size >> shift));
    file.insert(file.end(), track.begin(), track.end());
    return file;
}

// Four rounds of it, and not one read of the soundfont on the audio thread,
// where it would be made with the device's lock held: the instruments'
// samples were read before the first round, on another thread.
void roundsloadnothingontheaudiothread() {
    const Heard heard = playpiece(instrumentspiece(), [](std::size_t rounds, Clock::duration) { return rounds >= 4; });
    bool played = heard.plays.size() >= 4;
    for (const Play& play : heard.plays) played = played && play.played;
    std::printf("%zu rounds; soundfont reads: %d on the audio thread, %d on others\n%s", heard.plays.size(),
                audiothreadreads.load(), otherreads.load(), heard.said.c_str());
    std::fflush(stdout);
    std::_Exit(played && audiothreadreads == 0 && otherreads > 0 ? 0 : 5);
}

TEST_F(Densepiece, RoundsOfSeveralInstrumentsLoadNothingOnTheAudioThread) {
    EXPECT_EXIT(roundsloadnothingontheaudiothread(), ::testing::ExitedWithCode(0), "");
}

// A carried sound that cannot be decoded is read once, not again on every
// explosion; nothing is heard and nothing fails.
void undecodablesoundisreadonce() {
    playtonowhere();
    spoilsound = true;
    for (int explosion = 0; explosion < 5; ++explosion) playsound("explosion");
    std::_Exit(soundreads == 1 ? 0 : 10 + soundreads);
}

class Carriedsound : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(Carriedsound, UndecodableSoundIsReadOnce) {
    EXPECT_EXIT(undecodablesoundisreadonce(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
