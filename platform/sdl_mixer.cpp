// The mixer on SDL2: the audio device opened once with the game's own
// callback, which renders the music through FluidSynth and adds the carried
// sound over it at the mix's levels; the synthesiser loaded and made with
// its soundfont when the music is first read; all sound turned off and on;
// and the synthesiser's messages passed on within a budget.
// Threads: audioready and synthready are called by whichever thread first
// wants sound (the read-ahead, the sound warm-up, the music thread); mix
// runs on SDL's audio thread; the synthesiser writes its messages from any
// of them.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "platform/sdl_side.h"

Fluid fluid;
fluid_synth_t* synth = nullptr;
Musicplay musicplay;
Soundplay soundplay;
SDL_sem* roundended = nullptr;
std::atomic<unsigned> roundsended{0};
std::atomic<bool> lastroundfailed{false};
std::atomic<Uint64> lastroundframe{0};
std::atomic<Uint64> mixedframes{0};

namespace {

// The library the synthesiser is taken from: FluidSynth 2, whose player
// loops a piece on the very frame it ends and loads a soundfont's samples
// only for the instruments a piece asks for.
constexpr const char* fluidlibraryname = "libfluidsynth.so.3";

// The General MIDI soundfonts the music may be played with, the first one
// present taken: the one the build was told of (ORBIVANE_SOUNDFONT), then
// where the common distributions put theirs (Debian, Ubuntu and openSUSE
// under sounds/sf2, Fedora and Arch under soundfonts, each with a default
// link to the one the system prefers). SDL_SOUNDFONTS, a list of files
// separated by colons as SDL's programs take it, overrides them all.
const char* const soundfonts[] = {
#ifdef ORBIVANE_SOUNDFONT
    ORBIVANE_SOUNDFONT,
#endif
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/soundfonts/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/soundfonts/default.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/soundfonts/FluidR3_GM.sf2",
    "/usr/share/sounds/sf3/default-GM.sf3",
    "/usr/share/soundfonts/default.sf3",
};

// The mix, set by measure: a whole round of the music plays at about
// -26 dBFS RMS and the first 400 ms of an explosion 6 dB above it, so a hit
// stands out without drowning the tune. The explosion's own peak is what
// limits both: one started every 200 ms over the loudest bar still peaks
// below -1.5 dBFS. The levels were first set in steps of 128: the music's
// 31 of them on a scale whose top is the synthesiser's gain of 1.2.
constexpr float musicgain = 31 * 1.2f / 128;
constexpr int soundvolume = 85;  // of 128

constexpr int framebytes = 4;  // 16-bit stereo

// The synthesiser renders in blocks of this many frames, and its player
// moves on once a block: the music's rounds are seen ending to the block.
constexpr int block = 64;

// FluidSynth writes its messages to standard error on its own: a line for
// each piece it rejects, and for a piece it plays but finds too dense,
// hundreds of lines a second for as long as it plays. They come to the game
// instead, which passes on the first few and then says once a minute how
// many it held back.
constexpr int synthesisertold = 5;          // messages passed on in a whole run
constexpr Uint64 heldbacktold = 60 * 1000;  // ms between the lines that count the rest

struct Synthesisermessages {
    std::mutex lock;
    int told = 0;              // messages passed on so far
    bool holding = false;      // every message from now on is held back
    long heldback = 0;         // held back since the last line that counted them
    Uint64 countingsince = 0;  // when the first of those was held back
};
Synthesisermessages synthesiser;

void synthesisermessage(int level, const char* message, void*) {
    if (level == FLUID_DBG || message == nullptr) return;
    const std::lock_guard<std::mutex> hold(synthesiser.lock);
    if (!synthesiser.holding && synthesiser.told < synthesisertold) {
        ++synthesiser.told;
        std::fprintf(stderr, "orbivane: music: %s\n", message);
        return;
    }
    const Uint64 now = SDL_GetTicks64();
    if (synthesiser.heldback++ == 0) synthesiser.countingsince = now;
    if (now - synthesiser.countingsince >= heldbacktold) {
        std::fprintf(stderr, "orbivane: music: %ld more messages from the synthesiser held back\n",
                     synthesiser.heldback);
        synthesiser.heldback = 0;
    }
}

// Loads the synthesiser and takes every function the platform calls from
// it, then sends its messages to the game. A library that lacks one is no
// synthesiser at all, said once in one line: calling through a missing
// function would end the game.
bool loadfluid() {
    void* library = SDL_LoadObject(fluidlibraryname);
    if (library == nullptr) return false;
    Fluid found;
    const char* missing = nullptr;
#define ORBIVANE_FLUID_TAKE(name)                                                          \
    found.name = reinterpret_cast<decltype(found.name)>(SDL_LoadFunction(library, #name)); \
    if (found.name == nullptr && missing == nullptr) missing = #name;
    ORBIVANE_FLUID_FUNCTIONS(ORBIVANE_FLUID_TAKE)
#undef ORBIVANE_FLUID_TAKE
    if (missing != nullptr) {
        std::fprintf(stderr, "orbivane: the synthesiser library %s has no %s; the game plays without music\n",
                     fluidlibraryname, missing);
        SDL_UnloadObject(library);
        return false;
    }
    fluid = found;
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid.fluid_set_log_function(level, synthesisermessage, nullptr);
    return true;
}

// The soundfonts to try, in order: the user's list, or the usual places.
std::vector<std::string> soundfontfiles() {
    std::vector<std::string> files;
    if (const char* asked = std::getenv("SDL_SOUNDFONTS")) {
        std::string list = asked;
        std::size_t from = 0;
        for (;;) {
            const std::size_t colon = list.find(':', from);
            std::string one = list.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
            if (!one.empty()) files.push_back(std::move(one));
            if (colon == std::string::npos) break;
            from = colon + 1;
        }
        return files;
    }
    for (const char* path : soundfonts) files.emplace_back(path);
    return files;
}

// All sound off: the mix goes on as ever, music and explosions, and what
// reaches the device is silence. Its levels are untouched, so turning sound
// on again gives the same balance.
std::atomic<bool> muted{false};

SDL_AudioDeviceID device = 0;

std::int16_t clip(int sample) { return static_cast<std::int16_t>(std::clamp(sample, -32768, 32767)); }

// The synthesiser's float, full scale at 1, as a 16-bit sample.
int fromfloat(float sample) {
    const float scaled = sample * 32768.0f;
    return scaled >= 32767.0f ? 32767 : scaled <= -32768.0f ? -32768 : static_cast<int>(scaled);
}

// After each block of music: whether the round has ended (the player's
// position went back to the start) or the player gave up, said to the
// music thread; and once the piece is seen to have a length, the next
// round is asked for, so that the player goes on from the end to the start
// on the same frame. A piece the player cannot read never gets that far.
void followround(Uint64 now) {
    Musicplay& m = musicplay;
    const int status = fluid.fluid_player_get_status(m.player);
    const int tick = fluid.fluid_player_get_current_tick(m.player);
    bool ended = false, failed = false;
    if (status == FLUID_PLAYER_DONE) {
        m.over = true;
        ended = failed = true;
    } else if (tick < m.lasttick) {
        ended = true;
        m.looping = false;
    }
    m.lasttick = tick;
    if (!m.over && !m.looping && status == FLUID_PLAYER_PLAYING &&
        fluid.fluid_player_get_total_ticks(m.player) > 0) {
        fluid.fluid_player_set_loop(m.player, 1);
        m.looping = true;
    }
    if (ended) {
        lastroundfailed = failed;
        lastroundframe = now;
        ++roundsended;
        SDL_SemPost(roundended);
    }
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
        const bool music = musicplay.player != nullptr && !musicplay.over;
        if (music) fluid.fluid_synth_write_float(synth, n, left, 0, 1, right, 0, 1);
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
        if (music) followround(now);
    }
    mixedframes = now;
    if (muted) SDL_memset(stream, 0, static_cast<std::size_t>(bytes));
}

}  // namespace

void holdsynthesiser() {
    const std::lock_guard<std::mutex> hold(synthesiser.lock);
    synthesiser.holding = true;
}

void lockaudio() { SDL_LockAudioDevice(device); }
void unlockaudio() { SDL_UnlockAudioDevice(device); }

// Everything audible quietly does nothing when this says no.
bool audioready() {
    static std::once_flag once;
    static bool ready = false;
    if (headless) return false;
    std::call_once(once, [] {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        roundended = SDL_CreateSemaphore(0);
        // 44.1 kHz 16-bit stereo exactly, converted by SDL where the device
        // differs; 1024 frames a buffer keeps an explosion within 25 ms of its hit.
        SDL_AudioSpec want{};
        want.freq = devicerate;
        want.format = AUDIO_S16SYS;
        want.channels = 2;
        want.samples = 1024;
        want.callback = mix;
        if (roundended != nullptr) device = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
        if (device == 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        SDL_PauseAudioDevice(device, 0);
        ready = true;
    });
    return ready;
}

bool synthready() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        if (!audioready() || !loadfluid()) return;
        fluid_settings_t* settings = fluid.new_fluid_settings();
        if (settings == nullptr) return;
        fluid.fluid_settings_setnum(settings, "synth.sample-rate", devicerate);
        // A soundfont's samples are loaded for the instruments a piece
        // selects, not all of them: the game's piece plays a handful of the
        // hundred and more a General MIDI soundfont holds.
        fluid.fluid_settings_setint(settings, "synth.dynamic-sample-loading", 1);
        // The game's piece sounds 29 voices at most; 64 leave it room twice
        // over, and the synthesiser's voices take 2 MB fewer than its 256.
        fluid.fluid_settings_setint(settings, "synth.polyphony", 64);
        fluid_synth_t* made = fluid.new_fluid_synth(settings);
        if (made == nullptr) return;
        bool loaded = false;
        for (const std::string& file : soundfontfiles()) {
            // A soundfont that is not there is passed over without a word
            // from the synthesiser.
            if (SDL_RWops* probe = SDL_RWFromFile(file.c_str(), "rb"))
                SDL_RWclose(probe);
            else
                continue;
            if (fluid.fluid_synth_sfload(made, file.c_str(), 1) != FLUID_FAILED) {
                loaded = true;
                if (std::getenv("SDL_SOUNDFONTS") == nullptr) break;
            }
        }
        if (!loaded) return;
        fluid.fluid_synth_set_gain(made, musicgain);
        synth = made;
        ready = true;
    });
    return ready;
}

void setmuted(bool off) { muted = off; }
