// A recorded game as its file holds it (docs/replays.md): the game's version,
// what a fresh game takes over from the one before, the models' digest, the
// keys of every tick with the world's hash at fixed ticks, and the summary
// and hash of its end. Written and read as bytes in memory, so a hostile
// file is tested without a file; reading a file takes only a regular one,
// within a bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/tick.h"

// The format's name and version, the file's first line. Recordings are
// written in format 2; format 1, which has no hashes, is still read.
constexpr const char* recordingmagic = "orbivane-replay ";
constexpr int recordingformat = 2;
constexpr int firstformat = 1;

// The most ticks a recording may hold: about four hours at 14 ms a tick. A
// whole game is 43251 ticks or a few more; a game held up by a stalled
// machine runs its missed ticks in one go and may go past that, never this far.
constexpr std::uint64_t mostticks = 1u << 20;

// A recording of format 2 holds the world's hash (sim/worldhash.h) after
// every `interval` ticks: 64 in those this game writes, 0.9 s of play. A
// reader takes 8 to 71 (a second of play).
constexpr int hashinterval = 64;
constexpr int shortesthashinterval = 8;
constexpr int longesthashinterval = 71;

// The largest file that can hold that many ticks (a byte a tick at worst),
// a hash of 9 bytes every 8 ticks at most, its header and its summary: a
// larger one is refused unread.
constexpr std::size_t largestrecording = mostticks + mostticks / shortesthashinterval * 9 + 256;

// One tick as a recording holds it: the keys it read, and the sign of the
// plane's acceleration at its start (see shipaccel in sim/tick.h).
struct Recordedtick {
    Tickkeys keys;
    int accel = 0;  // -1, 0 or +1
};

// A tick packed into the five bits the file keeps it in, and back; codes
// above lasttickcode name no tick.
std::uint8_t tickcode(const Recordedtick& tick);
Recordedtick tickfromcode(std::uint8_t code);
constexpr std::uint8_t lasttickcode = 2 << 3 | 7;

// Ticks in a row that read the same.
struct Tickrun {
    std::uint8_t code = 0;    // the tick, packed
    std::uint64_t count = 0;  // 1 or more
};

// What a fresh game takes over from the game before it in the same run: the
// random source's state, theta, the bank and the missile counter.
struct Startstate {
    std::uint32_t randstate = 1;
    std::uint32_t theta = 0;  // a whole number of ticks, at most 2^24, where the float stops counting
    int shipangle = 0;        // -6 to 6
    int countsincemissile = 0;
};

// How a game ended: health ran out, the last tick was passed, or the
// player went back to the menu (or closed the window) in play.
enum class Ending : std::uint8_t { lost = 0, won = 1, left = 2 };

// "lost", "won" or "left".
const char* endingname(Ending ending);

// A game's end as a player reads it without replaying.
struct Summary {
    std::uint64_t ticks = 0;
    int health = 100;
    Ending ending = Ending::left;
    bool operator==(const Summary& o) const {
        return ticks == o.ticks && health == o.health && ending == o.ending;
    }
};

// "<ticks> ticks, health <h>%, <won|lost|left>", "1 tick" for one.
std::string summaryline(const Summary& summary);

// "1 tick", "0 ticks", "2 ticks".
std::string tickcount(std::uint64_t ticks);

struct Recording {
    int format = recordingformat;
    std::string version;  // the game's version that recorded it, such as "1.0.0"
    Startstate start;
    // Format 2 only, from here to cut: the models' digest (modelsdigest in
    // sim/worldhash.h) of the game that recorded it, the ticks between two
    // hashes, the world's hash after every interval-th tick in order, and
    // after the last tick.
    std::uint64_t models = 0;
    int interval = hashinterval;
    std::vector<std::uint64_t> hashes;
    std::uint64_t endhash = 0;
    // The file ends before its summary (a game killed, or its disk full, while
    // it was recorded): it holds summary.ticks ticks and the hashes among them;
    // the summary's health and ending mean nothing, and endhash is not there.
    bool cut = false;
    std::vector<Tickrun> runs;
    Summary summary;
};

// The file's beginning: the format's line, the version and the start state;
// in format 2 then the models' digest and the hash interval.
std::vector<std::uint8_t> encodeheader(const std::string& version, const Startstate& start,
                                       std::uint64_t models, int format = recordingformat,
                                       int interval = hashinterval);

// Adds a run's bytes: one byte for up to 7 ticks, a length after it beyond.
// In format 2 a run never goes past a tick whose hash follows.
void appendrun(std::vector<std::uint8_t>& bytes, const Tickrun& run);

// Adds the world's hash after the ticks so far (format 2, at a multiple of
// the interval).
void appendhash(std::vector<std::uint8_t>& bytes, std::uint64_t hash);

// Adds the end of the file to bytes holding the header and every run (and
// hash): the summary, in format 2 the world's hash after the last tick, and
// a checksum of all before it.
void appendsummary(std::vector<std::uint8_t>& bytes, const Summary& summary, std::uint64_t endhash,
                   int format = recordingformat);

// The whole file of a recording; in format 2 a run that goes past a hash's
// tick is split there. A recording cut short is written without its end.
std::vector<std::uint8_t> encoderecording(const Recording& recording);

// What reading a recording found: the recording, or one line saying what is
// wrong with it (and then the recording is not to be used).
struct Readrecording {
    Recording recording;
    std::string fault;
};

// Reads a recording from its bytes. Anything but a whole, undamaged
// recording of format 1 or 2 is refused, whatever the bytes, but for a
// format-2 recording cut short after its header, which is read up to its
// cut: the work and the memory stay within a few times the bytes' size.
Readrecording decoderecording(const std::uint8_t* data, std::size_t size);

// Reads the recording at path: refused when the path names no regular file,
// a file larger than any recording, or one that is not a recording.
Readrecording readrecordingfile(const char* path);

// CRC-32 (the zlib polynomial) of the bytes, continued from crc.
std::uint32_t crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size);
