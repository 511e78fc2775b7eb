// The sound's threads on the real SDL platform all at once, as a game runs
// them: the device's opener, the synthesiser's maker, the sound's decoder,
// the music thread playing short rounds, SDL's audio thread mixing, and the
// main thread starting explosions and muting meanwhile; with a device that
// opens at once, and with one that opens only once its pipe is read, while
// the rest already runs. Labelled threads, so the test command runs it
// under ThreadSanitizer. Each case runs in a process of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace {

// A quarter of a second's piece: one short note, then its end.
std::string writepiece() {
    const std::string path = "/tmp/orbivane-threadspiece-" + std::to_string(::getpid()) + ".mid";
    const unsigned char file[] = {
        'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, 13,
        0x00, 0x90, 60, 100, 0x60, 0x80, 60, 0,  // a note of 96 ticks
        0x81, 0x40, 0xFF, 0x2F, 0x00,            // the end, 240 ticks in
    };
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file), sizeof file);
    return path;
}

std::atomic<int> rounds{0};

// The game's music thread, counting the rounds played.
void musicthread() {
    static const std::string piece = writepiece();
    openmusic(piece.c_str());
    for (;;) {
        if (playmusic())
            ++rounds;
        else
            sleepms(50);
    }
}

// Everything at once until the music has played a few rounds; then the
// process ends as the game's does, with every thread still running.
void allatonce(bool latedevice) {
    const std::string pipe = "/tmp/orbivane-threadsdevice-" + std::to_string(::getpid()) + ".raw";
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIODELAY", "2", 1);
    // The synthesiser loads a soundfont's samples on OpenMP's threads, whose
    // own way of waiting ThreadSanitizer cannot follow: one thread does it
    // here. The OpenMP library reads this when the synthesiser loads it.
    setenv("OMP_NUM_THREADS", "1", 1);
    if (latedevice) {
        std::remove(pipe.c_str());
        if (mkfifo(pipe.c_str(), 0600) != 0) std::_Exit(2);
        setenv("SDL_DISKAUDIOFILE", pipe.c_str(), 1);
    } else {
        setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    }
    if (!hassound("explosion")) std::_Exit(3);
    readmusicahead("music.mid");
    if (!startthread(musicthread)) std::_Exit(4);
    int reader = -1;
    // A second's worth of bytes read at a time from the late device's pipe.
    std::vector<char> drain(44100 * 4);
    for (int i = 0; i < 3000 && rounds < 3; ++i) {
        playsound("explosion");
        setmuted(i % 7 == 3);
        if (latedevice && i == 20) reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
        if (reader >= 0)
            while (::read(reader, drain.data(), drain.size()) > 0) {
            }
        sleepms(10);
    }
    if (latedevice) std::remove(pipe.c_str());
    std::fflush(nullptr);
    std::_Exit(rounds >= 3 ? 0 : 5);
}

class Soundthreads : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(Soundthreads, RunTogetherWithADeviceThatOpensAtOnce) {
    EXPECT_EXIT(allatonce(false), ::testing::ExitedWithCode(0), "");
}

TEST_F(Soundthreads, RunTogetherWithADeviceThatOpensLate) {
    EXPECT_EXIT(allatonce(true), ::testing::ExitedWithCode(0), "");
}

}  // namespace
