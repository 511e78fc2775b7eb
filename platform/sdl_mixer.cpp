// The mixer on SDL2: SDL_mixer loaded when sound is first wanted, every
// function the platform calls checked as it is loaded, the audio device
// opened once with the mix's levels, the frame clock the music is timed by,
// all sound turned off and on, and the synthesiser's messages passed on
// within a budget.
// Threads: audioready is called by whichever thread first wants sound (the
// read-ahead, the sound warm-up, the music thread); countmixed and
// musicstopped run on SDL's audio thread; the synthesiser writes its
// messages from any of them.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "platform/sdl_side.h"

Mixer mixer;
std::mutex mixerlock;
std::atomic<Uint64> mixedframes{0};
std::atomic<Uint64> musicendframe{never};
SDL_sem* musicended = nullptr;
std::atomic<Uint64> musicstopframe{never};

namespace {

// The library the mixer is taken from. SDL_mixer, with the synthesiser and
// codecs it pulls in (some thirty libraries), is loaded when sound is first
// wanted, on the thread that reads the music ahead, instead of by the
// loader before the game's first line.
constexpr const char* mixerlibraryname = "libSDL2_mixer-2.0.so.0";

// The General MIDI soundfonts the music may be played with, the first one
// present taken: the one the build was told of (ORBIVANE_SOUNDFONT), then
// where the common distributions put theirs (Debian, Ubuntu and openSUSE
// under sounds/sf2, Fedora and Arch under soundfonts, each with a default
// link to the one the system prefers). The small one comes first: opening
// the music loads the whole soundfont, and the game waits for that before
// its first frame. SDL_SOUNDFONTS, when set, overrides them all.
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
// below -1.5 dBFS.
constexpr int musicvolume = 31;  // of MIX_MAX_VOLUME, 128
constexpr int soundvolume = 85;

constexpr int framebytes = 4;  // 16-bit stereo

// FluidSynth, through which the mixer plays MIDI, writes its messages to
// standard error on its own: a line for each piece it rejects, and for a
// piece it plays but finds too dense, hundreds of lines a second for as long
// as it plays. They come to the game instead, which passes on the first few
// and then says once a minute how many it held back. Its log levels and the
// call that sets where each goes, as the library declares them.
enum { fluidpanic = 0, fluiderror = 1, fluidwarning = 2, fluidinfo = 3, fluiddebug = 4 };
using Fluidlog = void (*)(int level, const char* message, void* data);
using Fluidsetlog = Fluidlog (*)(int level, Fluidlog log, void* data);

constexpr int synthesisertold = 5;           // messages passed on in a whole run
constexpr Uint64 heldbacktold = 60 * 1000;   // ms between the lines that count the rest

struct Synthesisermessages {
    std::mutex lock;
    int told = 0;               // messages passed on so far
    bool holding = false;       // every message from now on is held back
    long heldback = 0;          // held back since the last line that counted them
    Uint64 countingsince = 0;   // when the first of those was held back
};
Synthesisermessages synthesiser;

void synthesisermessage(int level, const char* message, void*) {
    if (level == fluiddebug || message == nullptr) return;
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

// Sends the synthesiser's messages to the game. Only the library the mixer
// has loaded is reached, never another one.
void takesynthesisermessages() {
    for (const char* name : {"libfluidsynth.so.3", "libfluidsynth.so.2", "libfluidsynth.so.1"}) {
        void* library = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
        if (library == nullptr) continue;
        if (auto setlog = reinterpret_cast<Fluidsetlog>(dlsym(library, "fluid_set_log_function")))
            for (int level : {fluidpanic, fluiderror, fluidwarning, fluidinfo, fluiddebug})
                setlog(level, synthesisermessage, nullptr);
        dlclose(library);
        return;
    }
}

// Loads the mixer and takes every function the platform calls from it. A
// library that lacks one is no mixer at all, said once in one line: calling
// through a missing function would end the game.
bool loadmixer() {
    void* library = SDL_LoadObject(mixerlibraryname);
    if (library == nullptr) return false;
    Mixer found;
    const char* missing = nullptr;
#define ORBIVANE_MIXER_TAKE(name)                                                        \
    found.name = reinterpret_cast<decltype(found.name)>(SDL_LoadFunction(library, #name)); \
    if (found.name == nullptr && missing == nullptr) missing = #name;
    ORBIVANE_MIXER_FUNCTIONS(ORBIVANE_MIXER_TAKE)
#undef ORBIVANE_MIXER_TAKE
    if (missing != nullptr) {
        std::fprintf(stderr, "orbivane: the sound library %s has no %s; the game plays without sound\n",
                     mixerlibraryname, missing);
        SDL_UnloadObject(library);
        return false;
    }
    mixer = found;
    takesynthesisermessages();
    return true;
}

// All sound off: the mix goes on as ever, music, explosions and the
// synthesiser's echoes, and what reaches the device is silence. Its levels
// are untouched, so turning sound on again gives the same balance.
std::atomic<bool> muted{false};

// Runs on the audio thread after each buffer is mixed; touches no mixer state.
void countmixed(void*, Uint8* stream, int bytes) {
    if (muted) SDL_memset(stream, 0, static_cast<std::size_t>(bytes));
    const Uint64 now = mixedframes.fetch_add(static_cast<Uint64>(bytes / framebytes)) + bytes / framebytes;
    Uint64 end = musicendframe.load();
    // Only the round that set this end is told, and only once.
    if (now >= end && musicendframe.compare_exchange_strong(end, never)) SDL_SemPost(musicended);
}

void musicstopped() { musicstopframe = mixedframes.load(); }

}  // namespace

void holdsynthesiser() {
    const std::lock_guard<std::mutex> hold(synthesiser.lock);
    synthesiser.holding = true;
}

// Everything audible quietly does nothing when this says no.
bool audioready() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        if (!loadmixer()) return;
        const std::lock_guard<std::mutex> hold(mixerlock);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
        // A soundfont named by the user in SDL_SOUNDFONTS is left to SDL_mixer.
        if (std::getenv("SDL_SOUNDFONTS") == nullptr) {
            for (const char* path : soundfonts) {
                if (SDL_RWops* probe = SDL_RWFromFile(path, "rb")) {
                    SDL_RWclose(probe);
                    mixer.Mix_SetSoundFonts(path);
                    break;
                }
            }
        }
        // 44.1 kHz 16-bit stereo exactly, converted by SDL where the device
        // differs; 1024 frames a buffer keeps an explosion within 25 ms of its hit.
        musicended = SDL_CreateSemaphore(0);
        if (musicended == nullptr || mixer.Mix_OpenAudioDevice(devicerate, AUDIO_S16SYS, 2, 1024, nullptr, 0) != 0) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return;
        }
        // The sound has one channel of its own, so a new start cuts off the one still playing.
        mixer.Mix_AllocateChannels(1);
        mixer.Mix_Volume(0, soundvolume);
        mixer.Mix_VolumeMusic(musicvolume);
        mixer.Mix_SetPostMix(countmixed, nullptr);
        mixer.Mix_HookMusicFinished(musicstopped);
        ready = true;
    });
    return ready;
}

void setmuted(bool off) { muted = off; }
