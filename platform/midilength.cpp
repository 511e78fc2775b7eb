// Reads a Standard MIDI File just far enough to know how long it plays: the
// header's time division, every track's events for their delta times, the
// tempo changes and each track's end. Every read is bounds-checked, so a
// broken or hostile file only ever gives "length unknown".
#include "platform/midilength.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Bytes still to read, never read past.
struct Reader {
    const unsigned char* at;
    std::size_t left;

    bool byte(unsigned& v) {
        if (left == 0) return false;
        v = *at++;
        --left;
        return true;
    }
    bool skip(std::size_t n) {
        if (n > left) return false;
        at += n;
        left -= n;
        return true;
    }
    bool number(std::uint32_t& v, int bytes) {  // big-endian, as the file stores them
        v = 0;
        for (unsigned b = 0; bytes-- > 0;) {
            if (!byte(b)) return false;
            v = v << 8 | b;
        }
        return true;
    }
    // A variable-length quantity: seven bits a byte, at most four bytes.
    bool varlen(std::uint32_t& v) {
        v = 0;
        for (int i = 0; i < 4; ++i) {
            unsigned b = 0;
            if (!byte(b)) return false;
            v = v << 7 | (b & 0x7f);
            if ((b & 0x80) == 0) return true;
        }
        return false;
    }
    bool tag(const char* name) {
        if (left < 4 || !std::equal(name, name + 4, at)) return false;
        return skip(4);
    }
};

struct Tempochange {
    std::uint64_t tick;
    std::uint32_t microsperquarter;
};

constexpr std::uint32_t defaulttempo = 500000;  // 120 beats a minute until the piece says otherwise
// Far beyond any real piece (days at any tempo), yet safe from overflow in the sums below.
constexpr std::uint64_t tickbound = std::uint64_t{1} << 40;
constexpr double longestpiece = 24 * 60 * 60;  // seconds

// Data bytes after a channel status byte: two, but one for a program or channel pressure change.
int databytes(unsigned status) {
    const unsigned kind = status & 0xf0;
    return kind == 0xc0 || kind == 0xd0 ? 1 : 2;
}

// Walks one track to its end-of-track event, adding its tempo changes;
// false when the track is malformed or stops before its end.
bool readtrack(Reader track, std::uint64_t& endtick, std::vector<Tempochange>& tempos) {
    std::uint64_t tick = 0;
    unsigned running = 0;  // the last channel status, for data that comes without one
    for (;;) {
        std::uint32_t delta = 0;
        unsigned status = 0;
        if (!track.varlen(delta) || !track.byte(status)) return false;
        tick += delta;
        if (tick > tickbound) return false;
        if (status < 0x80) {
            // Running status: this byte is already the first data byte.
            if (running == 0) return false;
            if (!track.skip(static_cast<std::size_t>(databytes(running) - 1))) return false;
        } else if (status < 0xf0) {
            running = status;
            for (int i = databytes(status); i > 0; --i) {
                unsigned data = 0;
                if (!track.byte(data) || data >= 0x80) return false;
            }
        } else if (status == 0xff) {
            unsigned type = 0;
            std::uint32_t length = 0;
            if (!track.byte(type) || !track.varlen(length)) return false;
            if (type == 0x2f) {
                endtick = tick;
                return length == 0;
            }
            if (type == 0x51) {
                std::uint32_t tempo = 0;
                if (length != 3 || !track.number(tempo, 3) || tempo == 0) return false;
                tempos.push_back({tick, tempo});
            } else if (!track.skip(length)) {
                return false;
            }
        } else if (status == 0xf0 || status == 0xf7) {
            std::uint32_t length = 0;
            if (!track.varlen(length) || !track.skip(length)) return false;
        } else {
            return false;  // real-time and system common bytes have no place in a file
        }
    }
}

}  // namespace

double midilength(const unsigned char* bytes, std::size_t size) {
    constexpr double unknown = -1;
    if (bytes == nullptr) return unknown;
    Reader file{bytes, size};
    std::uint32_t headerlength = 0, format = 0, tracks = 0, division = 0;
    if (!file.tag("MThd") || !file.number(headerlength, 4) || headerlength < 6) return unknown;
    if (!file.number(format, 2) || !file.number(tracks, 2) || !file.number(division, 2)) return unknown;
    if (!file.skip(headerlength - 6)) return unknown;
    // The third format holds separate songs, not one piece to time.
    if (format > 1 || tracks == 0) return unknown;

    // Ticks a quarter note, or time code: frames a second (29 meaning 29.97) times ticks a frame.
    double tickspersecond = 0;
    std::uint32_t ticksperquarter = 0;
    if (division & 0x8000) {
        const int frames = 256 - static_cast<int>(division >> 8);
        const double framerate = frames == 29 ? 30000.0 / 1001.0 : frames;
        if (frames != 24 && frames != 25 && frames != 29 && frames != 30) return unknown;
        tickspersecond = framerate * (division & 0xff);
    } else {
        ticksperquarter = division;
    }
    if (tickspersecond <= 0 && ticksperquarter == 0) return unknown;

    std::uint64_t endtick = 0;
    std::vector<Tempochange> tempos;
    for (std::uint32_t found = 0; found < tracks;) {
        std::uint32_t length = 0;
        const bool istrack = file.tag("MTrk");
        if (!istrack && !file.skip(4)) return unknown;
        if (!file.number(length, 4) || length > file.left) return unknown;
        if (istrack) {
            std::uint64_t trackend = 0;
            if (!readtrack(Reader{file.at, length}, trackend, tempos)) return unknown;
            endtick = std::max(endtick, trackend);
            ++found;
        }
        file.skip(length);  // other kinds of chunk are passed over
    }

    double seconds = 0;
    if (tickspersecond > 0) {
        // Time code: the tempo changes name beats, but ticks are fixed fractions of a second.
        seconds = static_cast<double>(endtick) / tickspersecond;
    } else {
        std::stable_sort(tempos.begin(), tempos.end(),
                         [](const Tempochange& a, const Tempochange& b) { return a.tick < b.tick; });
        std::uint64_t tick = 0;
        std::uint32_t tempo = defaulttempo;
        for (const Tempochange& t : tempos) {
            if (t.tick >= endtick) break;
            seconds += static_cast<double>(t.tick - tick) * tempo / ticksperquarter / 1e6;
            tick = t.tick;
            tempo = t.microsperquarter;
        }
        seconds += static_cast<double>(endtick - tick) * tempo / ticksperquarter / 1e6;
    }
    // A piece longer than a day is a broken file, not music.
    return seconds > 0 && seconds <= longestpiece ? seconds : unknown;
}
