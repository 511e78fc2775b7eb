// The music on Linux: the MIDI piece read ahead with FluidSynth, loaded when
// the music is first read, and its General MIDI soundfont, played round after
// round by the synthesiser's own player through the game's mix, each round
// ending on the frame the piece ends; the synthesiser's messages passed on
// within a budget.
// Threads: synthready is called by whichever thread first wants music (the
// read-ahead, the music thread's open); the music is read ahead on one thread
// and opened and played on the game's music thread; mixmusic runs on SDL's
// audio thread; the synthesiser writes its messages from any of them. What
// the audio thread reads is changed under the device's lock.
#include <fluidsynth.h>

#include <cstdio>
#include <cstdlib>
#include <future>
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
    X(fluid_player_get_total_ticks)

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
// thread's open), after the device; false for good when the library, the
// device or every soundfont is missing.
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

// The music's level in the mix, set by measure with the explosion's (see
// sdl_mixer.cpp): 31 steps of 128 on a scale whose top is the synthesiser's
// gain of 1.2.
constexpr float musicgain = 31 * 1.2f / 128;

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

bool synthready() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] {
        if (!audioready() || !loadfluid()) return;
        roundended = SDL_CreateSemaphore(0);
        if (roundended == nullptr) return;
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

// Music files are small: the game's own is a few kilobytes. One over this is
// not read at all, so a file of gigabytes costs neither memory nor time.
constexpr std::size_t musicfilelimit = std::size_t{16} << 20;

// A piece of music: the file's bytes, read once; the player plays from a
// copy of them.
struct Piece {
    std::vector<unsigned char> bytes;
    bool ready = false;  // read, and the synthesiser is there to play it
};

// Reads a MIDI file within the bound, with the synthesiser and its
// soundfont made first: that is most of the time it takes.
Piece readpiece(const std::string& file) {
    Piece piece;
    if (!synthready()) return piece;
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

// A piece being read ahead and the file it comes from: set by the main
// thread before the music thread starts, taken by the music thread's open.
std::string aheadfile;
std::future<Piece> aheadpiece;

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

void readmusicahead(const char* file) {
    if (aheadpiece.valid()) return;
    // Making the synthesiser and loading its soundfont is the longest part
    // of opening the music; the thread opens the device first. On two cores
    // it would take half the window's making from the main thread: it
    // yields to it instead, and takes the time the main thread waits. The
    // device was opened at the usual priority, which its own thread keeps.
    using Reading = std::packaged_task<Piece()>;
    auto* task = new Reading([name = std::string(file)] {
        if (audioready()) SDL_SetThreadPriority(SDL_THREAD_PRIORITY_LOW);
        return readpiece(name);
    });
    std::future<Piece> result = task->get_future();
    // An SDL thread: SDL frees what it kept for the thread when the thread ends.
    const auto run = [](void* data) -> int {
        auto* reading = static_cast<Reading*>(data);
        (*reading)();
        delete reading;
        return 0;
    };
    SDL_Thread* thread = SDL_CreateThread(run, "music ahead", task);
    if (thread == nullptr) {
        delete task;  // no thread to spare: the open reads the piece itself
        return;
    }
    SDL_DetachThread(thread);
    aheadfile = file;
    aheadpiece = std::move(result);
}

bool openmusic(const char* file) {
    if (!synthready()) return false;
    lockaudio();
    dropplayer();
    unlockaudio();
    // The piece read ahead from this file is taken as it came out, waiting
    // for the rest of the reading when it has not finished yet.
    if (aheadpiece.valid() && aheadfile == file)
        current = aheadpiece.get();
    else
        current = readpiece(file);
    return current.ready;
}

bool playmusic() {
    if (!current.ready) return false;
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
