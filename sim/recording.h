// A recorded game as its file holds it (docs/replays.md): the game's version,
// what a fresh game takes over from the one before, the keys of every tick
// and the summary of its end. Written and read as bytes in memory, so a
// hostile file is tested without a file; reading a file takes only a
// regular one, within a bound.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "sim/tick.h"

// The format's name and version, the file's first line.
constexpr const char* recordingmagic = "orbivane-replay ";
constexpr int recordingformat = 1;

// The most ticks a recording may hold: about four hours at 14 ms a tick. A
// whole game is 43251 ticks or a few more; a game held up by a stalled
// machine runs its missed ticks in one go and may go past that, never this far.
constexpr std::uint64_t mostticks = 1u << 20;

// The largest file that can hold that many ticks (a byte a tick at worst),
// its header and its summary: a larger one is refused unread.
constexpr std::size_t largestrecording = mostticks + 256;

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

// "<ticks> ticks, health <h>%, <won|lost|left>".
std::string summaryline(const Summary& summary);

struct Recording {
    std::string version;  // the game's version that recorded it, such as "1.0.0"
    Startstate start;
    std::vector<Tickrun> runs;
    Summary summary;
};

// The file's beginning: the format's line, the version and the start state.
std::vector<std::uint8_t> encodeheader(const std::string& version, const Startstate& start);

// Adds a run's bytes: one byte for up to 7 ticks, a length after it beyond.
void appendrun(std::vector<std::uint8_t>& bytes, const Tickrun& run);

// Adds the end of the file to bytes holding the header and every run: the
// summary and a checksum of all before it.
void appendsummary(std::vector<std::uint8_t>& bytes, const Summary& summary);

// The whole file of a recording.
std::vector<std::uint8_t> encoderecording(const Recording& recording);

// What reading a recording found: the recording, or one line saying what is
// wrong with it (and then the recording is not to be used).
struct Readrecording {
    Recording recording;
    std::string fault;
};

// Reads a recording from its bytes. Anything but a whole, undamaged
// recording of this format's version is refused, whatever the bytes: the
// work and the memory stay within a few times the bytes' size.
Readrecording decoderecording(const std::uint8_t* data, std::size_t size);

// Reads the recording at path: refused when the path names no regular file,
// a file larger than any recording, or one that is not a recording.
Readrecording readrecordingfile(const char* path);

// CRC-32 (the zlib polynomial) of the bytes, continued from crc.
std::uint32_t crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size);
