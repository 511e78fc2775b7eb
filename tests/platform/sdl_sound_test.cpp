// The sound, music and icon services of the real SDL platform, without a
// window. SDL's file-writing audio driver stands in for the sound card, so
// what the game would play is captured and can be measured, and, writing
// into a pipe no one reads yet, for a device whose opening does not return. Each case runs
// in a fresh process of its own: the audio device is opened once per run.
#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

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
    // Nothing new since frombyte: an empty vector's data may be null.
    if (!s.empty()) std::memcpy(s.data(), bytes.data(), s.size() * 2);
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

// Waits, with a bound, until the capture holds a sample louder than level
// (of full scale): the music sounding at last, where the synthesiser is
// still being made as the device already writes silence.
bool waitforsound(double level, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    std::size_t from = 0;
    for (;;) {
        const std::vector<std::int16_t> s = captured(from);
        if (peak(s, 0, s.size()) > level) return true;
        from += s.size() * 2;
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Each case below runs in a process of its own and ends it with its verdict,
// 0 for a pass (10 where the play thread ends it), clearing up its capture.
// It ends as the game does, without destroying the static objects that the
// audio thread may still be reading (a sound still playing among them).
[[noreturn]] void verdict(int code) {
    std::remove(capturepath().c_str());
    std::fflush(nullptr);
    std::_Exit(code);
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

// Read ahead or not, the opened piece is the same and is heard; a round of
// it is over a minute long, so the play goes on all the while.
void musicisheard(bool readahead) {
    capturetofile();
    if (readahead) readmusicahead("music.mid");
    if (!openmusic("music.mid")) verdict(2);
    const std::size_t start = capturedbytes();
    std::thread([] {
        playmusic();
        verdict(3);
    }).detach();
    if (!waitforbytes(start + 3 * secondbytes, 20)) verdict(4);
    const std::vector<std::int16_t> s = captured(start);
    const double level = rms(s, 0, s.size());
    std::fprintf(stderr, "music level %.4f peak %.3f\n", level, peak(s, 0, s.size()));
    verdict(level < 0.01 ? 5 : 0);
}

// A short piece the test writes itself: one plucked note at its start, then
// quiet until its end, a second in (two quarters at 120 beats a minute),
// with no reverb or chorus to ring over the end.
constexpr double piecelength = 1.0;
std::string writepiece() {
    const std::string path = "/tmp/orbivane-piece-" + std::to_string(::getpid()) + ".mid";
    const unsigned char events[] = {
        0x00, 0xB0, 91, 0,                             // no reverb
        0x00, 0xB0, 93, 0,                             // no chorus
        0x00, 0x90, 72, 127, 0x78, 0x80, 72, 0,        // an eighth of a second of C, 120 ticks
        0x86, 0x48, 0xFF, 0x2F, 0x00,                  // the end, 960 ticks in
    };
    const unsigned char header[] = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0,
                                    'M', 'T', 'r', 'k', 0, 0, 0, static_cast<unsigned char>(sizeof events)};
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(header), sizeof header);
    out.write(reinterpret_cast<const char*>(events), sizeof events);
    return path;
}

// The frames at which a round begins: the first loud sample after at least
// a quarter of a second of quiet (both below about -60 dBFS).
std::vector<std::size_t> roundstarts(const std::vector<std::int16_t>& s) {
    constexpr int quiet = 33;
    std::vector<std::size_t> starts;
    std::size_t lastloud = 0;
    bool heard = false;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (std::abs(static_cast<int>(s[i])) <= quiet) continue;
        const std::size_t frame = i / 2;
        if (!heard || frame - lastloud > static_cast<std::size_t>(rate / 4)) starts.push_back(frame);
        heard = true;
        lastloud = frame;
    }
    return starts;
}

// Played over and over as the music thread plays it, each round begins
// where the last one's piece ends, not when the MIDI player at last says so.
void roundsfollowwithoutahole() {
    capturetofile();
    // The file-writing device takes 100 ms over each buffer of 23 ms. Rounds
    // are timed by the mixer's clock all the same, and on a machine too busy
    // to run the player's thread at once, the thread has a tenth of a second
    // of the test's time, not 23 ms, before another buffer is made.
    setenv("SDL_DISKAUDIODELAY", "100", 1);
    const std::string piece = writepiece();
    const bool opened = openmusic(piece.c_str());
    std::remove(piece.c_str());
    if (!opened) verdict(2);
    const std::size_t start = capturedbytes();
    std::thread([] {
        for (;;)
            if (!playmusic()) verdict(3);
    }).detach();
    constexpr int rounds = 4;
    if (!waitforbytes(start + static_cast<std::size_t>((rounds * piecelength + 0.5) * secondbytes), 120)) verdict(4);
    const std::vector<std::size_t> starts = roundstarts(captured(start));
    bool seamless = starts.size() >= rounds;
    for (std::size_t r = 1; r < starts.size(); ++r) {
        // The quiet after the piece's end, before the next round's note.
        const double late = static_cast<double>(starts[r] - starts[r - 1]) / rate - piecelength;
        std::fprintf(stderr, "round %zu starts %.1f ms after the piece's end\n", r + 1, late * 1000);
        seamless = seamless && late > -0.005 && late < 0.02;
    }
    std::fprintf(stderr, "%zu rounds in %d seconds\n", starts.size(), static_cast<int>(rounds * piecelength + 0.5));
    verdict(seamless ? 0 : 5);
}

double decibels(double level) { return 20 * std::log10(level); }

// The first frame at or after this one with any sound in it.
std::size_t firstsound(const std::vector<std::int16_t>& s, std::size_t fromframe) {
    std::size_t i = fromframe * 2;
    while (i < s.size() && s[i] == 0) ++i;
    return i / 2;
}

// The game's mix: one explosion against a whole round of the game's piece,
// each captured alone (the mixer adds them sample by sample, so their sum is
// what the player hears). The round plays at -26.2 dBFS RMS and the
// explosion's first 400 ms 6.0 dB above it, each within half a decibel, as
// the mix was set by ear; an explosion started every 200 ms over the loudest
// bar, each cutting off the last, peaks at -1 dBFS or below however the two
// line up, so no sample is clipped.
void mixisbalancedanddoesnotclip() {
    capturetofile();
    // The file-writing device waits 1 ms a buffer instead of the buffer's
    // 23 ms, so the round is captured in a few seconds.
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    if (!hassound("explosion") || !openmusic("music.mid")) verdict(2);
    // The device opens beside the game, and an explosion played before it
    // is open is not heard: the capture running shows it open.
    if (!waitforbytes(1, 10)) verdict(6);
    const std::size_t start = capturedbytes();
    playsound("explosion");
    // The explosion lasts under 0.9 s; the music starts after it has ended.
    if (!waitforbytes(start + secondbytes * 3 / 2, 20)) verdict(3);
    // One round: play returns when the piece has ended. The device writes
    // the last buffer of it just after; a second more covers that and the
    // ring of an explosion past the last bar.
    if (!playmusic() || !waitforbytes(capturedbytes() + secondbytes, 10)) verdict(4);
    constexpr double bar = 1.6, round = 40 * bar;  // seconds: four beats at 150 a minute
    constexpr double ring = 0.9;                   // seconds: the explosion, and a little over
    const std::vector<std::int16_t> s = captured(start);
    const std::size_t blast = firstsound(s, 0);
    const std::size_t tune = firstsound(s, blast + rate);
    const auto frames = [](double seconds) { return static_cast<std::size_t>(seconds * rate); };
    if (blast >= frames(0.5) || tune + frames(round + ring) > s.size() / 2) verdict(5);

    const double explosion = rms(s, 2 * blast, 2 * (blast + frames(0.4)));
    const double music = rms(s, 2 * tune, 2 * (tune + frames(round)));
    std::size_t loudest = tune;
    for (std::size_t b = tune; b + frames(bar) <= tune + frames(round); b += frames(bar))
        if (rms(s, 2 * b, 2 * (b + frames(bar))) > rms(s, 2 * loudest, 2 * (loudest + frames(bar)))) loudest = b;

    // Explosions started every 200 ms reach every sample of the bar with
    // every sample of their first 200 ms, so the worst case is the largest
    // sum of a sample of each, channel by channel, of the same sign. The
    // last explosion rings on over the start of the next bar, so the whole
    // explosion is taken against the bar and the explosion's length after it.
    const std::size_t blastend = blast + frames(ring);
    double worst = 0;
    for (int channel = 0; channel < 2; ++channel) {
        int musichigh = 0, musiclow = 0, blasthigh = 0, blastlow = 0;
        for (std::size_t f = loudest; f < loudest + frames(bar + ring); ++f) {
            musichigh = std::max<int>(musichigh, s[2 * f + channel]);
            musiclow = std::min<int>(musiclow, s[2 * f + channel]);
        }
        for (std::size_t f = blast; f < blastend; ++f) {
            blasthigh = std::max<int>(blasthigh, s[2 * f + channel]);
            blastlow = std::min<int>(blastlow, s[2 * f + channel]);
        }
        worst = std::max({worst, (musichigh + blasthigh) / 32768.0, -(musiclow + blastlow) / 32768.0});
    }
    const double above = decibels(explosion) - decibels(music);
    std::fprintf(stderr,
                 "music %.2f dBFS RMS over the round, explosion %.2f dBFS RMS over 400 ms: %.2f dB above;"
                 " loudest bar %zu at %.2f dBFS RMS, peak %.2f dBFS with explosions over it\n",
                 decibels(music), decibels(explosion), above, (loudest - tune) / frames(bar) + 1,
                 decibels(rms(s, 2 * loudest, 2 * (loudest + frames(bar)))), decibels(worst));
    constexpr double musiclevel = -26.2, explosionabove = 6.0, tolerance = 0.5;
    verdict(std::abs(decibels(music) - musiclevel) <= tolerance && std::abs(above - explosionabove) <= tolerance &&
                    decibels(worst) <= -1
                ? 0
                : 6);
}

// A chord of thirty organ notes at full strength, held for three seconds:
// music loud enough that an explosion over it goes past full scale.
std::string writeloudpiece() {
    const std::string path = "/tmp/orbivane-loud-" + std::to_string(::getpid()) + ".mid";
    std::vector<unsigned char> track;
    for (unsigned char channel = 0; channel < 3; ++channel) {
        const unsigned char setup[] = {0x00, static_cast<unsigned char>(0xC0 | channel), 19,  // a church organ
                                       0x00, static_cast<unsigned char>(0xB0 | channel), 7, 127};
        track.insert(track.end(), setup, setup + sizeof setup);
        for (unsigned char key = 40; key < 80; key += 4)
            track.insert(track.end(), {0x00, static_cast<unsigned char>(0x90 | channel), key, 127});
    }
    // Three seconds on (2880 ticks at 480 a beat and 120 beats a minute), the end.
    track.insert(track.end(), {0x96, 0x40, 0xFF, 0x2F, 0x00});
    std::vector<unsigned char> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0x01, 0xE0, 'M', 'T', 'r', 'k'};
    const auto size = static_cast<std::uint32_t>(track.size());
    for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<unsigned char>(size >> shift));
    file.insert(file.end(), track.begin(), track.end());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                static_cast<std::streamsize>(file.size()));
    return path;
}

// Explosions over that chord: where music and explosion together go past
// full scale, the sample stops at full scale, as a clipping mix does. A
// mix that wrapped around would turn such a sample into one of the other
// sign at nearly full scale, between neighbours near full scale: a jump the
// explosion (at most 85/128 of full scale) and the smooth organ cannot make
// between neighbouring samples of a clipped mix.
void loudmixclipsinsteadofwrapping() {
    capturetofile();
    setenv("SDL_DISKAUDIODELAY", "1", 1);
    const std::string piece = writeloudpiece();
    if (!hassound("explosion") || !openmusic(piece.c_str())) verdict(2);
    // One round is all the test hears; the thread then stays out of the way
    // of the end of the process.
    std::thread([] {
        playmusic();
        for (;;) sleepms(1000);
    }).detach();
    // The chord sounds from the first round's start, once the synthesiser
    // is made: wait until it is heard, then an explosion every 200 ms for
    // two seconds.
    if (!waitforsound(0.25, 30)) verdict(3);
    const std::size_t start = capturedbytes();
    for (int explosion = 0; explosion < 10; ++explosion) {
        playsound("explosion");
        if (!waitforbytes(start + static_cast<std::size_t>(explosion + 1) * secondbytes / 5, 20)) verdict(4);
    }
    std::remove(piece.c_str());
    const std::vector<std::int16_t> s = captured(start);
    constexpr int near = 24000;
    long atfullscale = 0, wrapped = 0;
    for (std::size_t i = 2; i + 2 < s.size(); ++i) {
        const int before = s[i - 2], here = s[i], after = s[i + 2];  // the same channel's neighbours
        atfullscale += here == 32767 || here == -32768;
        wrapped += (here <= -near && before >= near && after >= near) || (here >= near && before <= -near && after <= -near);
    }
    std::fprintf(stderr, "%ld samples at full scale, %ld wrapped round, peak %.3f\n", atfullscale, wrapped,
                 peak(s, 0, s.size()));
    // The fixture must reach past full scale at all, or it shows nothing.
    if (atfullscale + wrapped < 10) verdict(5);
    verdict(wrapped == 0 ? 0 : 6);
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
    // The open is issued at once, the device's outcome not awaited: the
    // play learns that there is none, and plays nothing.
    openmusic("music.mid");
    verdict(playmusic() ? 4 : 0);
}

// A device whose opening does not return: SDL's file-writing driver opening
// a pipe that no one reads. Every sound and music call a game makes before
// its first frame returns all the same (an explosion played meanwhile is
// not heard); once the pipe is read, the device opens, and an explosion
// played then is heard in it.
void adevicethatdoesnotopenholdsnothing() {
    // The device writes on into the pipe after the test has stopped reading
    // it: as in the game, which ignores SIGPIPE, that write fails quietly
    // instead of ending the process before its verdict.
    std::signal(SIGPIPE, SIG_IGN);
    const std::string pipe = "/tmp/orbivane-unopened-" + std::to_string(::getpid()) + ".raw";
    std::remove(pipe.c_str());
    if (mkfifo(pipe.c_str(), 0600) != 0) verdict(2);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", pipe.c_str(), 1);
    static std::atomic<bool> returned{false};
    std::thread([] {
        if (!hassound("explosion")) verdict(3);
        for (int explosion = 0; explosion < 3; ++explosion) playsound("explosion");
        setmuted(false);
        readmusicahead("music.mid");
        if (!openmusic("music.mid")) verdict(4);
        returned = true;
    }).detach();
    for (int i = 0; i < 1000 && !returned; ++i) sleepms(20);
    if (!returned) {
        std::remove(pipe.c_str());
        verdict(5);
    }
    // Read, the pipe lets the device's opening return.
    const int reader = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK);
    if (reader < 0) verdict(6);
    bool heard = false;
    std::vector<std::int16_t> s(secondbytes / 20);
    for (int i = 0; i < 400 && !heard; ++i) {
        playsound("explosion");
        sleepms(50);
        for (ssize_t got; (got = ::read(reader, s.data(), s.size() * 2)) > 0;)
            for (ssize_t k = 0; k < got / 2; ++k) heard = heard || std::abs(static_cast<int>(s[k])) > 1000;
    }
    ::close(reader);
    std::remove(pipe.c_str());
    verdict(heard ? 0 : 7);
}

// Muted before any sound, as --mute starts the game: the music plays on and
// an explosion goes off, and not a sample is heard; unmuted, the music is
// heard again at once, at its level; muted again, silence.
void muteissilenceandunmutebringsthemusicback() {
    capturetofile();
    setmuted(true);
    if (!hassound("explosion")) verdict(2);
    if (!openmusic("music.mid")) verdict(3);
    std::thread([] {
        for (;;) playmusic();
    }).detach();
    // A quarter of a second lets what was mixed before a change reach the file.
    constexpr std::size_t settle = secondbytes / 4;
    if (!waitforbytes(secondbytes, 20)) verdict(4);
    std::size_t start = capturedbytes();
    playsound("explosion");
    if (!waitforbytes(start + secondbytes, 10)) verdict(5);
    std::vector<std::int16_t> s = captured(start);
    const double mutedpeak = peak(s, 0, s.size());
    setmuted(false);
    start = capturedbytes() + settle;
    if (!waitforbytes(start + 2 * secondbytes, 10)) verdict(6);
    s = captured(start);
    const double unmutedrms = rms(s, 0, 2 * rate * 2);
    setmuted(true);
    start = capturedbytes() + settle;
    if (!waitforbytes(start + secondbytes, 10)) verdict(7);
    s = captured(start);
    const double mutedagainpeak = peak(s, 0, rate * 2);
    std::fprintf(stderr, "muted peak %.5f, unmuted rms %.4f, muted again peak %.5f\n", mutedpeak, unmutedrms,
                 mutedagainpeak);
    // The game's music plays at about -26 dBFS RMS: unmuted it is well above -40.
    verdict(mutedpeak == 0 && mutedagainpeak == 0 && unmutedrms > 0.01 ? 0 : 8);
}

class Platformaudio : public ::testing::Test {
protected:
    static void SetUpTestSuite() { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(Platformaudio, ExplosionIsHeard) { EXPECT_EXIT(explosionisheard(), ::testing::ExitedWithCode(0), ""); }

TEST_F(Platformaudio, NewStartCutsOffTheOldOne) {
    EXPECT_EXIT(newstartcutsofftheoldone(), ::testing::ExitedWithCode(0), "");
}

TEST_F(Platformaudio, MusicIsHeard) { EXPECT_EXIT(musicisheard(false), ::testing::ExitedWithCode(0), ""); }

TEST_F(Platformaudio, MusicReadAheadIsHeardTheSame) {
    EXPECT_EXIT(musicisheard(true), ::testing::ExitedWithCode(0), "");
}

TEST_F(Platformaudio, MusicRoundsFollowWithoutAHole) {
    EXPECT_EXIT(roundsfollowwithoutahole(), ::testing::ExitedWithCode(0), "");
}

TEST_F(Platformaudio, MixIsBalancedAndDoesNotClip) {
    EXPECT_EXIT(mixisbalancedanddoesnotclip(), ::testing::ExitedWithCode(0), "");
}

TEST_F(Platformaudio, LoudMixClipsInsteadOfWrapping) {
    EXPECT_EXIT(loudmixclipsinsteadofwrapping(), ::testing::ExitedWithCode(0), "");
}

TEST_F(Platformaudio, ADeviceThatDoesNotOpenHoldsNothing) {
    EXPECT_EXIT(adevicethatdoesnotopenholdsnothing(), ::testing::ExitedWithCode(0), "");
}

TEST_F(Platformaudio, MutedIsSilentAndUnmutedBringsTheMusicBack) {
    EXPECT_EXIT(muteissilenceandunmutebringsthemusicback(), ::testing::ExitedWithCode(0), "");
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
