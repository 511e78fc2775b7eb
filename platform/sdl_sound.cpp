// The sound and the music on SDL2: the explosion the program carries,
// decoded once and played on a channel of its own, and the MIDI piece, read
// ahead with its soundfont, played round after round to its exact length.
// Threads: sounds are started on the main thread and warmed up on a thread
// of their own; the music is read ahead on one thread and opened and played
// on the game's music thread. Every mixer call holds mixerlock.
#include <cstdio>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/midilength.h"
#include "platform/regularfile.h"
#include "platform/resources.h"
#include "platform/sdl_side.h"

namespace {

// Each carried sound, decoded on its first play and kept for the whole run;
// null for one that could not be decoded, which is then not tried again on
// every explosion. A sound is never freed: the mixer may be playing it until
// the program's end. (A piece of music is freed only when another is opened
// in its place.)
std::map<const Resource*, Mix_Chunk*> chunks;  // under mixerlock

// The carried sound decoded for the device, made once and kept. The caller
// holds mixerlock.
Mix_Chunk* decoded(const Resource* r) {
    const auto found = chunks.find(r);
    if (found != chunks.end()) return found->second;
    Mix_Chunk* chunk = mixer.Mix_LoadWAV_RW(SDL_RWFromConstMem(r->data, static_cast<int>(r->size)), 1);
    chunks.emplace(r, chunk);
    return chunk;
}

// Music files are small: the game's own is a few kilobytes. One over this is
// not read at all, so a file of gigabytes costs neither memory nor time.
constexpr std::size_t musicfilelimit = std::size_t{16} << 20;

// A piece of music: the file's bytes, read once, and what was made of them.
struct Piece {
    std::vector<unsigned char> bytes;  // the mixer's piece plays from these
    Mix_Music* music = nullptr;        // null when it could not be made
    Uint64 frames = 0;                 // its length in frames of the device; 0 when unknown
};

// Reads a MIDI file within the bound and makes the mixer's piece and its
// length from the very bytes read, so a file swapped meanwhile cannot slip
// in. Loading the piece loads the whole soundfont.
Piece readpiece(const std::string& file) {
    Piece piece;
    if (!audioready()) return piece;
    bool toolarge = false;
    std::optional<std::vector<unsigned char>> bytes = readregularfile(file.c_str(), musicfilelimit, &toolarge);
    if (toolarge)
        std::fprintf(stderr, "orbivane: %s is larger than %zu MiB, more than any music; the game plays without it\n",
                     file.c_str(), musicfilelimit >> 20);
    if (!bytes || bytes->empty()) return piece;
    piece.bytes = std::move(*bytes);
    const double seconds = midilength(piece.bytes.data(), piece.bytes.size());
    piece.frames = seconds > 0 ? static_cast<Uint64>(seconds * devicerate + 0.5) : 0;
    const std::lock_guard<std::mutex> hold(mixerlock);
    piece.music = mixer.Mix_LoadMUSType_RW(
        SDL_RWFromConstMem(piece.bytes.data(), static_cast<int>(piece.bytes.size())), MUS_MID, 1);
    return piece;
}

// The piece the music thread opened; that thread alone touches it.
Piece current;

// A piece being read ahead and the file it comes from: set by the main
// thread before the music thread starts, taken by the music thread's open.
std::string aheadfile;
std::future<Piece> aheadpiece;

}  // namespace

bool hassound(const char* name) {
    const Resource* r = findresource(name, "WAVE");
    if (r == nullptr) return false;
    // Loading the mixer, opening the device and decoding the sound take a
    // thread of their own beside the window's making. The music thread's
    // open waits for the device, so all is ready before the first frame and
    // the first explosion waits for none of it.
    const auto warm = [](void* sound) -> int {
        if (!audioready()) return 0;
        const std::lock_guard<std::mutex> hold(mixerlock);
        decoded(static_cast<const Resource*>(sound));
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
    const std::lock_guard<std::mutex> hold(mixerlock);
    if (Mix_Chunk* chunk = decoded(r)) mixer.Mix_PlayChannel(0, chunk, 0);
}

void readmusicahead(const char* file) {
    if (aheadpiece.valid()) return;
    // Reading the piece loads the whole soundfont, the longest part of
    // opening it; the thread waits for the mixer and the device first. On
    // two cores it would take half the window's making from the main thread:
    // it yields to it instead, and takes the time the main thread waits. The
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
    if (!audioready()) return false;
    if (current.music != nullptr) {
        const std::lock_guard<std::mutex> hold(mixerlock);
        mixer.Mix_FreeMusic(current.music);
    }
    // The piece read ahead from this file is taken as it came out, waiting
    // for the rest of the reading when it has not finished yet.
    if (aheadpiece.valid() && aheadfile == file)
        current = aheadpiece.get();
    else
        current = readpiece(file);
    return current.music != nullptr;
}

bool playmusic() {
    if (current.music == nullptr) return false;
    // The thread sleeps through the piece and must start the next round the
    // moment the last one ends, however busy the machine: it asks once to be
    // run before the game's other threads. Refused without the right, it
    // runs as before.
    static const bool raised = SDL_SetThreadPriority(SDL_THREAD_PRIORITY_HIGH) == 0;
    static_cast<void>(raised);
    // A round ends when the mixer has made the piece's length in frames: the
    // MIDI player goes on reporting the piece as playing for seconds after
    // its last note, and waiting for it would leave a silence between rounds.
    // Where the length is unknown, the player's own end is waited for.
    musicendframe = never;
    while (SDL_SemTryWait(musicended) == 0) {
    }
    // Once through (SDL_mixer plays a count of 1 once), then back to the
    // caller, which starts it again.
    const auto locked = [](auto call) {
        const std::lock_guard<std::mutex> hold(mixerlock);
        return call();
    };
    musicstopframe = never;
    const Uint64 startframe = mixedframes;
    if (locked([] { return mixer.Mix_PlayMusic(current.music, 1); }) != 0) return false;
    if (current.frames > 0) musicendframe = mixedframes + current.frames;
    for (;;) {
        if (SDL_SemWaitTimeout(musicended, 10) == 0) {
            locked([] { return mixer.Mix_HaltMusic(); });
            return true;
        }
        if (!locked([] { return mixer.Mix_PlayingMusic(); })) break;
    }
    musicendframe = never;
    // A piece the synthesiser rejects (not a MIDI file after all, or one cut
    // short) opens and starts like any other, then ends within a buffer or
    // two. Ended within 150 ms by the mixer's clock (within half its length
    // for a piece known to be shorter), it counts as a piece that cannot be
    // played: the caller waits before the next try instead of starting it
    // again at once, and the synthesiser's complaint is heard only once.
    const Uint64 stopframe = musicstopframe != never ? musicstopframe.load() : mixedframes.load();
    const Uint64 played = stopframe > startframe ? stopframe - startframe : 0;
    Uint64 atonce = devicerate * 150 / 1000;
    if (current.frames > 0 && current.frames / 2 < atonce) atonce = current.frames / 2;
    if (played < atonce) {
        holdsynthesiser();
        return false;
    }
    return true;
}
