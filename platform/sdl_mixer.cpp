// The mixer on SDL2: the audio device opened once with the game's own
// callback, which takes the music's samples where the music plays through
// the mix and adds the carried sound over them at the mix's levels, and all
// sound turned off and on.
// Threads: the device is opened on a thread of its own, started by whichever
// thread first wants sound, so that no other thread ever waits on it unless
// it asks to (audioready); mix runs on SDL's audio thread.
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <cstdio>

#include "platform/sdl_side.h"

Soundplay soundplay;
std::atomic<Uint64> mixedframes{0};

namespace {

// The mix, set by measure: a whole round of the music plays at about
// -26 dBFS RMS and the first 400 ms of an explosion 6 dB above it, so a hit
// stands out without drowning the tune. The explosion's own peak is what
// limits both: one started every 200 ms over the loudest bar still peaks
// below -1.5 dBFS. The levels were first set in steps of 128: the music's
// 31 of them on a scale whose top is the synthesiser's gain of 1.2.
// The music's level is the synthesiser's gain (fluid_music.cpp).
constexpr int soundvolume = 85;  // of 128

constexpr int framebytes = 4;  // 16-bit stereo

// The music is rendered in blocks of this many frames, and the synthesiser's
// player moves on once a block: the music's rounds are seen ending to the block.
constexpr int block = 64;

// All sound off: the mix goes on as ever, music and explosions, and what
// reaches the device is silence. Its levels are untouched, so turning sound
// on again gives the same balance.
std::atomic<bool> muted{false};

std::atomic<SDL_AudioDeviceID> device{0};  // set by the opener before it says the device is open

std::int16_t clip(int sample) { return static_cast<std::int16_t>(std::clamp(sample, -32768, 32767)); }

// The synthesiser's float, full scale at 1, as a 16-bit sample.
int fromfloat(float sample) {
    const float scaled = sample * 32768.0f;
    return scaled >= 32767.0f ? 32767 : scaled <= -32768.0f ? -32768 : static_cast<int>(scaled);
}

// The audio thread's callback: the music block by block, the sound added
// over it with its level, clipped, then silence over all when muted.
void mix(void*, Uint8* stream, int bytes) {
    auto* out = reinterpret_cast<std::int16_t*>(stream);
    const int frames = bytes / framebytes;
    float left[block], right[block];
    Uint64 now = mixedframes;
    for (int at = 0; at < frames; at += block) {
        const int n = std::min(block, frames - at);
        std::int16_t* o = out + 2 * at;
        const bool music = mixmusic(left, right, n, now + static_cast<Uint64>(n));
        Soundplay& s = soundplay;
        for (int f = 0; f < n; ++f) {
            int l = music ? fromfloat(left[f]) : 0, r = music ? fromfloat(right[f]) : 0;
            if (s.samples != nullptr && s.played < s.frames) {
                l += s.samples[2 * s.played] * soundvolume / 128;
                r += s.samples[2 * s.played + 1] * soundvolume / 128;
                ++s.played;
            }
            o[2 * f] = clip(l);
            o[2 * f + 1] = clip(r);
        }
        now += static_cast<Uint64>(n);
    }
    mixedframes = now;
    if (muted) SDL_memset(stream, 0, static_cast<std::size_t>(bytes));
}

// How far the device's opening has got: asked for, and then open or not.
enum class Audio { unasked, opening, open, none };
std::atomic<Audio> audio{Audio::unasked};
std::mutex audiolock;  // with audioopened, for the threads that wait on the opening
std::condition_variable audioopened;

// No device: said once, in the words the Windows music uses for its own.
void saynodevice(const char* why) {
    std::fprintf(stderr, "orbivane: no sound device plays the game's sound (%s); the game plays without it\n", why);
}

// Opens the device on the opener's thread. A sound server that takes the
// connection and never answers, or a device whose opening never returns,
// holds this thread alone. No device is said once, in one line.
void opendevice() {
    SDL_AudioDeviceID opened = 0;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        // 44.1 kHz 16-bit stereo exactly, converted by SDL where the device
        // differs; 1024 frames a buffer keeps an explosion within 25 ms of its hit.
        SDL_AudioSpec want{};
        want.freq = devicerate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = mix;
        opened = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (opened == 0) {
            saynodevice(SDL_GetError());
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        }
    } else {
        saynodevice(SDL_GetError());
    }
    if (opened != 0) {
        device = opened;
        SDL_PauseAudioDevice(device, 0);
    }
    {
        const std::lock_guard<std::mutex> hold(audiolock);
        audio = opened != 0 ? Audio::open : Audio::none;
    }
    audioopened.notify_all();
}

}  // namespace

void lockaudio() { SDL_LockAudioDevice(device); }
void unlockaudio() { SDL_UnlockAudioDevice(device); }

void startaudio() {
    if (headless) return;
    Audio unasked = Audio::unasked;
    if (!audio.compare_exchange_strong(unasked, Audio::opening)) return;
    const auto run = [](void*) -> int {
        opendevice();
        return 0;
    };
    // An SDL thread: SDL frees what it kept for the thread when the thread ends.
    if (SDL_Thread* thread = SDL_CreateThread(run, "sound device", nullptr)) {
        SDL_DetachThread(thread);
        return;
    }
    // No thread to spare: no device either, rather than a wait for it here.
    saynodevice("no thread to open it on");
    {
        const std::lock_guard<std::mutex> hold(audiolock);
        audio = Audio::none;
    }
    audioopened.notify_all();
}

bool audioup() { return audio == Audio::open; }

// Everything audible quietly does nothing when this says no.
bool audioready() {
    if (headless) return false;
    startaudio();
    std::unique_lock<std::mutex> hold(audiolock);
    audioopened.wait(hold, [] { return audio == Audio::open || audio == Audio::none; });
    return audio == Audio::open;
}

void setmuted(bool off) {
    muted = off;
    mutemusic(off);
}
