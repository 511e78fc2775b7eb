// The sound and the music on SDL2: the explosion the program carries,
// decoded once into the device's format and handed to the mixer, and the
// MIDI piece, read ahead with the synthesiser and its soundfont, played
// round after round by the synthesiser's own player, each round ending on
// the frame the piece ends.
// Threads: sounds are started on the main thread and warmed up on a thread
// of their own; the music is read ahead on one thread and opened and played
// on the game's music thread. What the audio thread reads is changed under
// the device's lock.
#include <cstdio>
#include <future>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/regularfile.h"
#include "platform/resources.h"
#include "platform/sdl_side.h"

namespace {

// Each carried sound, decoded on its first play and kept for the whole run;
// empty for one that could not be decoded, which is then not tried again on
// every explosion. A sound is never freed: the mixer may be playing it until
// the program's end.
std::map<const Resource*, std::vector<Sint16>> sounds;  // under soundslock
std::mutex soundslock;

// The carried sound as the device plays it: 44.1 kHz 16-bit stereo samples.
std::vector<Sint16> decode(const Resource* r) {
    SDL_AudioSpec waveinfo{};
    Uint8* wave = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(SDL_RWFromConstMem(r->data, static_cast<int>(r->size)), 1, &waveinfo, &wave, &length) ==
        nullptr)
        return {};
    std::vector<Sint16> samples;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, waveinfo.format, waveinfo.channels, waveinfo.freq, AUDIO_S16SYS, 2, devicerate) >= 0 &&
        length > 0) {
        std::vector<Uint8> work(static_cast<std::size_t>(length) * static_cast<std::size_t>(cvt.len_mult));
        SDL_memcpy(work.data(), wave, length);
        cvt.buf = work.data();
        cvt.len = static_cast<int>(length);
        if (SDL_ConvertAudio(&cvt) == 0) {
            samples.resize(static_cast<std::size_t>(cvt.len_cvt) / sizeof(Sint16) / 2 * 2);
            SDL_memcpy(samples.data(), work.data(), samples.size() * sizeof(Sint16));
        }
    }
    SDL_FreeWAV(wave);
    return samples;
}

// The carried sound decoded for the device, made once and kept.
const std::vector<Sint16>& decoded(const Resource* r) {
    const std::lock_guard<std::mutex> hold(soundslock);
    const auto found = sounds.find(r);
    if (found != sounds.end()) return found->second;
    return sounds.emplace(r, decode(r)).first->second;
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

bool hassound(const char* name) {
    const Resource* r = findresource(name, "WAVE");
    if (r == nullptr) return false;
    // Opening the device and decoding the sound take a thread of their own
    // beside the window's making, so the first explosion waits for neither.
    const auto warm = [](void* sound) -> int {
        if (audioready()) decoded(static_cast<const Resource*>(sound));
        return 0;
    };
    if (SDL_Thread* thread = SDL_CreateThread(warm, "sound ahead", const_cast<Resource*>(r)))
        SDL_DetachThread(thread);
    else
        warm(const_cast<Resource*>(r));
    return true;
}

void playsound(const char* name) {
    if (headless) return;
    const Resource* r = findresource(name, "WAVE");
    if (r == nullptr || !audioready()) return;
    const std::vector<Sint16>& samples = decoded(r);
    if (samples.empty()) return;
    // One sound at a time: a new start cuts off the one still playing.
    lockaudio();
    soundplay.samples = samples.data();
    soundplay.frames = static_cast<Uint32>(samples.size() / 2);
    soundplay.played = 0;
    unlockaudio();
}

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
