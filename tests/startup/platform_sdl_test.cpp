// The sound, music and icon services of the real SDL platform, without a
// window. SDL's file-writing audio driver stands in for the sound card, so
// what the game would play is captured and can be measured. Each case runs
// in a fresh process of its own: the audio device is opened once per run.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "shell/platform.h"

namespace {

constexpr int framebytes = 4;           // 16-bit stereo
constexpr int rate = 44100;             // frames a second, as the platform opens the device
constexpr int secondbytes = rate * framebytes;

std::string capturepath() { return "/tmp/orbivane-capture-" + std::to_string(::getpid()) + ".raw"; }

// Sends the platform's audio into a file instead of a device. Must come
// before the first sound or music call of the process.
void capturetofile() {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", capturepath().c_str(), 1);
    std::remove(capturepath().c_str());
}

std::vector<std::int16_t> captured(std::size_t frombyte) {
    std::ifstream in(capturepath(), std::ios::binary);
    in.seekg(static_cast<std::streamoff>(frombyte));
    std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    std::vector<std::int16_t> s(bytes.size() / 2);
    std::memcpy(s.data(), bytes.data(), s.size() * 2);
    return s;
}

std::size_t capturedbytes() {
    std::ifstream in(capturepath(), std::ios::binary | std::ios::ate);
    return in ? static_cast<std::size_t>(in.tellg()) : 0;
}

// Waits, with a bound, until the capture has grown by this many bytes.
bool waitforbytes(std::size_t bytes, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (capturedbytes() < bytes) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

double peak(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    int p = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i) p = std::max(p, std::abs(static_cast<int>(s[i])));
    return p / 32768.0;
}

double rms(const std::vector<std::int16_t>& s, std::size_t from, std::size_t to) {
    double sum = 0;
    std::size_t n = 0;
    for (std::size_t i = from; i < to && i < s.size(); ++i, ++n) sum += static_cast<double>(s[i]) * s[i];
    return n ? std::sqrt(sum / n) / 32768.0 : 0;
}

// Each case below runs in a process of its own and ends it with its verdict,
// 0 for a pass (10 where the play thread ends it), clearing up its capture.
[[noreturn]] void verdict(int code) {
    std::remove(capturepath().c_str());
    std::exit(code);
}

void explosionisheard() {
    capturetofile();
    if (!hassound("Explosion")) verdict(2);
    // Let the device settle with silence, then play.
    if (!waitforbytes(secondbytes / 10, 10)) verdict(3);
    const std::size_t start = capturedbytes();
    playsound("EXPLOSION");
    if (!waitforbytes(start + secondbytes, 10)) verdict(4);
    const std::vector<std::int16_t> s = captured(start);
    // Samples, both channels interleaved: find the blast and its tail.
    std::size_t onset = 0;
    while (onset < s.size() && std::abs(static_cast<int>(s[onset])) < 1000) ++onset;
    const std::size_t tenth = 2 * rate / 10;
    const double blast = rms(s, onset, onset + tenth), tail = rms(s, onset + 6 * tenth, onset + 8 * tenth);
    std::fprintf(stderr, "peak %.3f blast %.4f tail %.4f\n", peak(s, 0, s.size()), blast, tail);
    verdict(peak(s, 0, s.size()) > 0.3 && blast > 4 * tail && onset < s.size() / 2 ? 0 : 5);
}

void newstartcutsofftheoldone() {
    capturetofile();
    if (!hassound("explosion")) verdict(2);
    if (!waitforbytes(secondbytes / 10, 10)) verdict(3);
    const std::size_t start = capturedbytes();
    playsound("explosion");
    if (!waitforbytes(start + secondbytes * 3 / 10, 10)) verdict(4);
    playsound("explosion");
    if (!waitforbytes(start + secondbytes * 2, 10)) verdict(5);
    const std::vector<std::int16_t> s = captured(start);
    std::size_t onset = 0;
    while (onset < s.size() && s[onset] == 0) ++onset;
    // Cut off, the second start is a sample-exact copy of the first;
    // mixed with the first one's tail, it would differ everywhere.
    constexpr std::size_t stretch = 8000;
    for (std::size_t k = onset + 2; k + stretch < s.size(); k += 2) {
        std::size_t i = 0;
        while (i < stretch && s[onset + i] == s[k + i]) ++i;
        if (i == stretch) verdict(k - onset > static_cast<std::size_t>(rate / 2) ? 0 : 6);
    }
    verdict(7);
}

// Read ahead or not, the opened piece is the same and is heard.
void musicisheardandplayreturnswhenitends(bool readahead) {
    capturetofile();
    if (readahead) readmusicahead("music.mid");
    if (!openmusic("music.mid")) verdict(2);
    const std::size_t start = capturedbytes();
    std::thread player([] { verdict(playmusic() ? 10 : 3); });
    if (!waitforbytes(start + 3 * secondbytes, 20)) verdict(4);
    const std::vector<std::int16_t> s = captured(start);
    const double level = rms(s, 0, s.size());
    std::fprintf(stderr, "music level %.4f peak %.3f\n", level, peak(s, 0, s.size()));
    if (level < 0.01) verdict(5);
    // Stopping the piece ends the play, as the piece's own end would.
    Mix_HaltMusic();
    player.join();
}

void missingmusicfailsatonce() {
    capturetofile();
    // A piece read ahead from another file is not taken for the one asked for.
    readmusicahead("music.mid");
    if (openmusic("no-such-music.mid")) verdict(2);
    const auto before = std::chrono::steady_clock::now();
    if (playmusic()) verdict(3);
    verdict(std::chrono::steady_clock::now() - before < std::chrono::seconds(1) ? 0 : 4);
}

void withoutanaudiodeviceeverythingissilent() {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    // The sound is still there to be found; playing it does nothing.
    if (!hassound("explosion")) verdict(2);
    playsound("explosion");
    readmusicahead("music.mid");
    if (openmusic("music.mid")) verdict(3);
    verdict(playmusic() ? 4 : 0);
}

class Platformaudio : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(Platformaudio, ExplosionIsHeard) { EXPECT_EXIT(explosionisheard(), ::testing::ExitedWithCode(0), ""); }

TEST_F(Platformaudio, NewStartCutsOffTheOldOne) {
    EXPECT_EXIT(newstartcutsofftheoldone(), ::testing::ExitedWithCode(0), "");
}

TEST_F(Platformaudio, MusicIsHeardAndPlayReturnsWhenItEnds) {
    EXPECT_EXIT(musicisheardandplayreturnswhenitends(false), ::testing::ExitedWithCode(10), "");
}

TEST_F(Platformaudio, MusicReadAheadIsHeardTheSame) {
    EXPECT_EXIT(musicisheardandplayreturnswhenitends(true), ::testing::ExitedWithCode(10), "");
}

TEST_F(Platformaudio, MissingMusicFailsAtOnce) {
    EXPECT_EXIT(missingmusicfailsatonce(), ::testing::ExitedWithCode(0), "");
}

TEST_F(Platformaudio, WithoutAnAudioDeviceEverythingIsSilent) {
    EXPECT_EXIT(withoutanaudiodeviceeverythingissilent(), ::testing::ExitedWithCode(0), "");
}

TEST(Platformicon, ReadsAs48By48WithATransparentBackground) {
    SDL_Surface* icon = IMG_Load("ufoicon.ico");
    ASSERT_NE(icon, nullptr) << IMG_GetError();
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(icon, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(icon);
    ASSERT_NE(rgba, nullptr);
    EXPECT_EQ(rgba->w, 48);
    EXPECT_EQ(rgba->h, 48);
    const auto alpha = [&](int x, int y) {
        return static_cast<const std::uint8_t*>(rgba->pixels)[y * rgba->pitch + x * 4 + 3];
    };
    EXPECT_EQ(alpha(0, 0), 0) << "corner shows through";
    EXPECT_EQ(alpha(47, 47), 0);
    EXPECT_EQ(alpha(24, 26), 255) << "the saucer's middle is solid";
    int solid = 0;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) solid += alpha(x, y) == 255;
    EXPECT_GT(solid, 48 * 48 / 4);
    EXPECT_LT(solid, 48 * 48 * 3 / 4);
    SDL_FreeSurface(rgba);
}

}  // namespace
