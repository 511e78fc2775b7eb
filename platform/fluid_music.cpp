// The music on Linux: the MIDI piece played with FluidSynth, loaded when the
// synthesiser is first made, and its General MIDI soundfont, whose samples
// are all loaded with it, round after round by the synthesiser's own player
// through the game's mix, each round ending on the frame the piece ends; the
// synthesiser's messages, and those of the libraries it brings, passed on
// within a budget.
// Threads: synthready is called by whichever thread first wants music (the
// read-ahead, the music thread's play); the synthesiser is made ahead on a
// thread of its own, the piece opened and played on the game's music
// thread; mixmusic runs on SDL's audio thread; the synthesiser writes its
// messages from any of them. What the audio thread reads is changed under
// the device's lock.
#include <fluidsynth.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/regularfile.h"
#include "platform/sdl_side.h"

namespace {

// Every FluidSynth function the platform calls. The synthesiser, with the
// dozens of libraries it pulls in, is loaded when the music is first read,
// on the thread that reads it ahead, instead of by the loader before the
// game's first line; the game is not linked with it.
#define ORBIVANE_FLUID_FUNCTIONS(X)                                                                            \
    X(fluid_set_log_function) X(new_fluid_settings) X(fluid_settings_setint) X(fluid_settings_setnum)          \
    X(new_fluid_synth) X(fluid_synth_sfload) X(fluid_synth_set_gain) X(fluid_synth_write_float)                \
    X(new_fluid_player) X(delete_fluid_player) X(fluid_player_add_mem) X(fluid_player_play)                    \
    X(fluid_player_stop) X(fluid_player_set_loop) X(fluid_player_get_status) X(fluid_player_get_current_tick) \
    X(fluid_player_get_total_ticks) X(new_fluid_defsfloader) X(fluid_sfloader_set_callbacks)                   \
    X(fluid_synth_add_sfloader)

// FluidSynth's functions, all found or none: set once by synthready(), and
// only called once it has said yes.
struct Fluid {
#define ORBIVANE_FLUID_POINTER(name) decltype(&::name) name = nullptr;
    ORBIVANE_FLUID_FUNCTIONS(ORBIVANE_FLUID_POINTER)
#undef ORBIVANE_FLUID_POINTER
};
Fluid fluid;

// The synthesiser the music plays through, made once with its General MIDI
// soundfont, whichever thread first asks (the read-ahead, or the music
// thread's play), after the device; false for good when the library, the
// device or every soundfont is missing. It may wait on the device for ever:
// no thread that must not wait calls it.
bool synthready();
fluid_synth_t* synth = nullptr;  // set by synthready(); the audio thread renders it

// The music player the audio thread renders, and how its rounds go. Any
// thread but the audio one changes it only under the device's lock
// (lockaudio). A round ends when the player's position goes back to the
// start: it plays the piece once more, on the same frame, with no gap.
struct Musicplay {
    fluid_player_t* player = nullptr;  // the piece playing; null when none
    bool over = false;                 // the player gave up (a piece it cannot read): silence
    bool looping = false;              // the next round is asked for, so the piece goes on seamlessly
    int lasttick = -1;                 // its position after the last block rendered
    Uint64 startframe = 0;             // the frame the player was started on
};
Musicplay musicplay;

// Raised by the audio thread at each round's end and when the player gives
// up; roundsended counts both, lastroundfail says which the last one was.
SDL_sem* roundended = nullptr;
std::atomic<unsigned> roundsended{0};
std::atomic<bool> lastroundfailed{false};
std::atomic<Uint64> lastroundframe{0};  // the frame it happened on

// The library the synthesiser is taken from: FluidSynth 2, whose player
// loops a piece on the very frame it ends.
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

// The music's level in the mix, set by measure with the explosion's (see
// sdl_mixer.cpp): 31 steps of 128 on a scale whose top is the synthesiser's
// gain of 1.2.
constexpr float musicgain = 31 * 1.2f / 128;

// FluidSynth writes its messages to standard error on its own: a line for
// each piece it rejects, and for a piece it plays but finds too dense,
// hundreds of lines a second for as long as it plays; the libraries it
// brings write theirs through GLib's log, a couple of lines for each file
// that is no soundfont. They come to the game instead, which passes on the
// first few and then says once a minute how many it held back.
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

void passon(const char* message) {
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

void synthesisermessage(int level, const char* message, void*) {
    if (level == FLUID_DBG || message == nullptr) return;
    passon(message);
}

// GLib's log, as the synthesiser's libraries write to it: a handler for
// every message no domain of theirs has one for. GLib is not the game's:
// it comes with the synthesiser, and is found through its library.
using Glibmessage = void (*)(const char* domain, int level, const char* message, void* data);
using Glibsethandler = Glibmessage (*)(Glibmessage handler, void* data);
constexpr int glibdebug = 1 << 7;  // GLib's level of debugging notes, never shown

void librarymessage(const char*, int level, const char* message, void*) {
    if ((level & glibdebug) != 0 || message == nullptr) return;
    passon(message);
}

// Loads the synthesiser and takes every function the platform calls from
// it, then sends its messages, and those of the libraries it brings, to the
// game. No library, or one that lacks a function (calling through a missing
// one would end the game), is no synthesiser at all, said once in one line.
bool loadfluid() {
    void* library = SDL_LoadObject(fluidlibraryname);
    if (library == nullptr) {
        std::fprintf(stderr, "orbivane: no synthesiser plays the music (%s); the game plays without it\n",
                     SDL_GetError());
        return false;
    }
    Fluid found;
    const char* missing = nullptr;
#define ORBIVANE_FLUID_TAKE(name)                                                          \
    found.name = reinterpret_cast<decltype(found.name)>(SDL_LoadFunction(library, #name)); \
    if (found.name == nullptr && missing == nullptr) missing = #name;
    ORBIVANE_FLUID_FUNCTIONS(ORBIVANE_FLUID_TAKE)
#undef ORBIVANE_FLUID_TAKE
    if (missing != nullptr) {
        std::fprintf(stderr,
                     "orbivane: no synthesiser plays the music (%s has no %s); the game plays without it\n",
                     fluidlibraryname, missing);
        SDL_UnloadObject(library);
        return false;
    }
    fluid = found;
    for (int level : {FLUID_PANIC, FLUID_ERR, FLUID_WARN, FLUID_INFO, FLUID_DBG})
        fluid.fluid_set_log_function(level, synthesisermessage, nullptr);
    if (auto sethandler = reinterpret_cast<Glibsethandler>(SDL_LoadFunction(library, "g_log_set_default_handler")))
        sethandler(librarymessage, nullptr);
    return true;
}

// A user's list of soundfonts is loaded whole, each over the last, within
// these bounds: the first 16 names, of at most 1 GiB together. A General
// MIDI soundfont is one file of a few to a few hundred megabytes; a list
// past them costs memory and start-up time without end.
constexpr std::size_t soundfontsmost = 16;
constexpr std::uintmax_t soundfontbytesmost = std::uintmax_t{1} << 30;

// The soundfonts to try, in order: the user's list, or the usual places.
std::vector<std::string> soundfontfiles(bool* asked) {
    std::vector<std::string> files;
    *asked = false;
    if (const char* list = std::getenv("SDL_SOUNDFONTS")) {
        *asked = true;
        const std::string names = list;
        std::size_t from = 0;
        for (;;) {
            const std::size_t colon = names.find(':', from);
            std::string one = names.substr(from, colon == std::string::npos ? std::string::npos : colon - from);
            if (!one.empty()) files.push_back(std::move(one));
            if (colon == std::string::npos) break;
            from = colon + 1;
        }
        return files;
    }
    for (const char* path : soundfonts) files.emplace_back(path);
    return files;
}

// The synthesiser's own reading of a soundfont, its samples included as it
// loads them: only a regular file is opened, and never with a wait, so a
// soundfont's place taken by a pipe or a device holds nothing.
void* soundfontopen(const char* path) {
    std::FILE* file = openregularstream(path);
    if (file == nullptr) return nullptr;
    SDL_RWops* stream = SDL_RWFromFP(file, SDL_TRUE);
    if (stream == nullptr) std::fclose(file);
    return stream;
}
int soundfontread(void* buffer, fluid_long_long_t count, void* stream) {
    if (count <= 0) return FLUID_OK;
    const auto n = static_cast<std::size_t>(count);
    return SDL_RWread(static_cast<SDL_RWops*>(stream), buffer, 1, n) == n ? FLUID_OK : FLUID_FAILED;
}
int soundfontseek(void* stream, fluid_long_long_t offset, int origin) {
    return SDL_RWseek(static_cast<SDL_RWops*>(stream), offset, origin) < 0 ? FLUID_FAILED : FLUID_OK;
}
fluid_long_long_t soundfonttell(void* stream) { return SDL_RWtell(static_cast<SDL_RWops*>(stream)); }
int soundfontclose(void* stream) { return SDL_RWclose(static_cast<SDL_RWops*>(stream)) == 0 ? FLUID_OK : FLUID_FAILED; }

// Loads the soundfonts into the synthesiser: the first of the usual places
// that loads, or the user's list within its bounds. Only regular files are
// tried: a missing one, a folder, a pipe or a device is passed over without
// a word. False when none loaded, said once in one line.
bool loadsoundfonts(fluid_synth_t* made) {
    bool asked = false;
    const std::vector<std::string> files = soundfontfiles(&asked);
    std::size_t looked = 0;
    std::uintmax_t total = 0;
    bool loaded = false, passedover = false;
    for (const std::string& file : files) {
        if (looked == soundfontsmost) {
            passedover = true;
            break;
        }
        ++looked;
        std::uintmax_t size = 0;
        if (pathkind(file.c_str(), &size, nullptr) != Pathkind::regular) continue;
        if (size > soundfontbytesmost - total) {
            passedover = true;
            continue;
        }
        if (fluid.fluid_synth_sfload(made, file.c_str(), 1) == FLUID_FAILED) continue;
        loaded = true;
        total += size;
        if (!asked) break;
    }
    if (passedover)
        std::fprintf(stderr,
                     "orbivane: more than %zu soundfonts, or more than %ju MiB of them, are named; the music "
                     "plays without the rest\n",
                     soundfontsmost, soundfontbytesmost >> 20);
    if (!loaded)
        std::fprintf(stderr, "orbivane: no soundfont to play the music with (%s); the game plays without it\n",
                     asked ? "none that SDL_SOUNDFONTS names loads" : "none of the usual places holds one");
    return loaded;
}

void holdsynthesiser() {
    const std::lock_guard<std::mutex> hold(synthesiser.lock);
    synthesiser.holding = true;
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

}  // namespace

bool mixmusic(float* left, float* right, int n, Uint64 end) {
    if (musicplay.player == nullptr || musicplay.over) return false;
    fluid.fluid_synth_write_float(synth, n, left, 0, 1, right, 0, 1);
    followround(end);
    return true;
}

// The mix's silence mutes the synthesiser with the rest.
void mutemusic(bool) {}

namespace {

// How far the synthesiser's making has got, for those that must not wait.
enum class Synth { unknown, made, none };
std::atomic<Synth> synthstate{Synth::unknown};

// Makes the synthesiser with its soundfonts, after the device.
bool makesynth() {
    if (!audioready() || !loadfluid()) return false;
    roundended = SDL_CreateSemaphore(0);
    if (roundended == nullptr) return false;
    fluid_settings_t* settings = fluid.new_fluid_settings();
    if (settings == nullptr) return false;
    fluid.fluid_settings_setnum(settings, "synth.sample-rate", devicerate);
    // A soundfont's samples are all loaded with it, here, beside the game.
    // Loaded as the piece selects its instruments, they would be loaded on
    // the audio thread, the device's lock held, at its program changes, and
    // again at each round's start, where the player resets the synthesiser
    // and so lets them go. The usual soundfont holds 6 MB of them.
    fluid.fluid_settings_setint(settings, "synth.dynamic-sample-loading", 0);
    // The game's piece sounds 29 voices at most; 64 leave it room twice
    // over, and the synthesiser's voices take 2 MB fewer than its 256.
    fluid.fluid_settings_setint(settings, "synth.polyphony", 64);
    fluid_synth_t* made = fluid.new_fluid_synth(settings);
    if (made == nullptr) return false;
    // Soundfonts are read through the game's own opening of files, tried
    // before the synthesiser's usual one.
    if (fluid_sfloader_t* loader = fluid.new_fluid_defsfloader(settings)) {
        fluid.fluid_sfloader_set_callbacks(loader, soundfontopen, soundfontread, soundfontseek, soundfonttell,
                                           soundfontclose);
        fluid.fluid_synth_add_sfloader(made, loader);
    }
    if (!loadsoundfonts(made)) return false;
    fluid.fluid_synth_set_gain(made, musicgain);
    synth = made;
    return true;
}

bool synthready() {
    static std::once_flag once;
    std::call_once(once, [] { synthstate = makesynth() ? Synth::made : Synth::none; });
    return synthstate == Synth::made;
}

// Music files are small: the game's own is a few kilobytes. One over this is
// not read at all, so a file of gigabytes costs neither memory nor time.
constexpr std::size_t musicfilelimit = std::size_t{16} << 20;

// A piece of music: the file's bytes, read once; the player plays from a
// copy of them.
struct Piece {
    std::vector<unsigned char> bytes;
    bool ready = false;  // read; played once the synthesiser is there
};

// Reads a MIDI file within the bound; it never waits, and needs no synthesiser.
Piece readpiece(const std::string& file) {
    Piece piece;
    bool toolarge = false;
    std::optional<std::vector<unsigned char>> bytes = readregularfile(file.c_str(), musicfilelimit, &toolarge);
    if (toolarge)
        std::fprintf(stderr, "orbivane: %s is larger than %zu MiB, more than any music; the game plays without it\n",
                     file.c_str(), musicfilelimit >> 20);
    if (!bytes || bytes->empty()) return piece;
    piece.bytes = std::move(*bytes);
    piece.ready = true;
    return piece;
}

// The piece the music thread opened; that thread alone touches it.
Piece current;

// A round that ends this soon after its player started, other than by the
// piece's own end, was a piece the player could not play: 150 ms.
constexpr Uint64 atonce = devicerate * 150 / 1000;

// Stops and lets go of the player, if any. The caller holds the device's lock.
void dropplayer() {
    if (musicplay.player == nullptr) return;
    fluid.fluid_player_stop(musicplay.player);
    fluid.delete_fluid_player(musicplay.player);
    musicplay = Musicplay{};
}

}  // namespace

void readmusicahead(const char*) {
    static std::once_flag once;
    std::call_once(once, [] {
        // Opening the device, making the synthesiser and loading its soundfont
        // are most of the music's start, and may wait on a sound server that
        // never answers or a device whose opening never returns: a thread of
        // their own. On two cores it would take half the window's making from
        // the main thread: it yields to it instead, and takes the time the
        // main thread waits. The device was opened at the usual priority,
        // which its own thread keeps.
        const auto run = [](void*) -> int {
            if (audioready()) SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
            synthready();
            return 0;
        };
        // An SDL thread: SDL frees what it kept for the thread when the
        // thread ends. Without one, the music thread's play makes the synthesiser.
        if (SDL_Thread* thread = SDL_CreateThread(run, "music ahead", nullptr)) SDL_DetachThread(thread);
    });
}

bool openmusic(const char* file) {
    // Without a device or a synthesiser known already, nothing is read.
    if (synthstate == Synth::none) return false;
    // A player exists only once the synthesiser, and so the device, is there.
    if (musicplay.player != nullptr) {
        lockaudio();
        dropplayer();
        unlockaudio();
    }
    current = readpiece(file);
    return current.ready;
}

bool playmusic() {
    if (!current.ready) return false;
    // The synthesiser is made beside the game, and the first play waits for it.
    if (!synthready()) return false;
    // The thread sleeps through the piece and must be told of its end
    // however busy the machine: it asks once to be run before the game's
    // other threads. Refused without the right, it runs as before.
    static const bool raised = SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH) == 0;
    static_cast<void>(raised);
    // A round that has just ended has already gone on into the next one, on
    // the same frame: that one is waited for. Otherwise the piece starts.
    lockaudio();
    const unsigned seen = roundsended;
    if (musicplay.player == nullptr || musicplay.over) {
        dropplayer();
        fluid_player_t* player = fluid.new_fluid_player(synth);
        if (player == nullptr ||
            fluid.fluid_player_add_mem(player, current.bytes.data(), current.bytes.size()) != FLUID_OK ||
            fluid.fluid_player_play(player) != FLUID_OK) {
            if (player != nullptr) fluid.delete_fluid_player(player);
            unlockaudio();
            return false;
        }
        musicplay.player = player;
        musicplay.startframe = mixedframes;
    }
    const Uint64 startframe = musicplay.startframe;
    unlockaudio();
    while (roundsended == seen) SDL_SemWaitTimeout(roundended, 100);
    while (SDL_SemTryWait(roundended) == 0) {
    }
    if (!lastroundfailed) return true;
    // The player gave up on the piece (not a MIDI file after all, or one
    // cut short). Ended within 150 ms, it counts as a piece that cannot be
    // played: the caller waits before the next try instead of starting it
    // again at once, and the synthesiser's complaint is heard only once.
    const Uint64 end = lastroundframe;
    lockaudio();
    dropplayer();
    unlockaudio();
    if (end - startframe < atonce) {
        holdsynthesiser();
        return false;
    }
    return true;
}
