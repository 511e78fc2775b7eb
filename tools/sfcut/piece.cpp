// Reading a Standard MIDI File for sfcut: the header, then each track's
// events with running status, every length and number checked against the
// bytes its track holds.
#include "tools/sfcut/piece.h"

#include <algorithm>
#include <cstring>

namespace {

// Big-endian, as MIDI files store their numbers: 00 00 00 06 reads as 6. The caller makes sure
// that four bytes are there. Each byte is widened to 32 unsigned bits before its shift, so a top
// byte of 0x80 or more cannot overflow a signed int.
std::uint32_t get32be(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
           static_cast<std::uint32_t>(p[2]) << 8 | static_cast<std::uint32_t>(p[3]);
}

bool refuse(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

// One track's bytes, read from the front.
struct Trackreader {
    const std::uint8_t* data;
    std::size_t size;
    // Never past size: byte and skip alone move it, and both check first. The subtraction in skip
    // relies on this, as it would wrap otherwise.
    std::size_t at = 0;

    bool byte(std::uint8_t* out) {
        if (at >= size) return false;
        *out = data[at++];
        return true;
    }
    // A number of at most four bytes, seven bits each, the high bit
    // marking that another follows.
    bool varlen(std::uint32_t* out) {
        // The bytes 81 48 give 1, then 1 << 7 | 0x48, which is 200. Four groups fill 28 bits, so
        // value cannot overflow; a fourth byte with its high bit still set fails just as running
        // out of bytes does.
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b;
            if (!byte(&b)) return false;
            value = value << 7 | (b & 0x7Fu);
            if ((b & 0x80) == 0) {
                *out = value;
                return true;
            }
        }
        return false;
    }
    bool skip(std::uint32_t count) {
        if (count > size - at) return false;
        at += count;
        return true;
    }
};

// Appends the track's kept events to events, while the times of dropped ones still add to tick.
// After a failure the events already appended stay there, and readpiece gives up the whole list.
bool readtrack(const std::uint8_t* data, std::size_t size, std::size_t track, std::vector<Pieceevent>* events,
               std::string* why) {
    const std::string where = "track " + std::to_string(track);
    Trackreader r{data, size};
    std::uint64_t tick = 0;
    std::uint8_t running = 0;
    while (r.at < r.size) {
        std::uint32_t delta;
        if (!r.varlen(&delta)) return refuse(why, where + " is cut short, or a time in it runs past four bytes");
        tick += delta;
        std::uint8_t status;
        if (!r.byte(&status)) return refuse(why, where + " is cut short after a time");
        if (status == 0xFF) {
            std::uint8_t type;
            std::uint32_t length;
            if (!r.byte(&type) || !r.varlen(&length) || !r.skip(length))
                return refuse(why, where + "'s meta event runs past the track's end");
            // Running status ends here, as after a system exclusive message, so a data byte in the
            // next event's status place is refused.
            running = 0;
            if (type == 0x2F) break;  // the end of the track
            continue;
        }
        if (status == 0xF0 || status == 0xF7) {
            std::uint32_t length;
            if (!r.varlen(&length) || !r.skip(length))
                return refuse(why, where + "'s system exclusive message runs past the track's end");
            running = 0;
            continue;
        }
        if (status > 0xF0)
            return refuse(why, where + " holds status byte " + std::to_string(status) + ", no file's event");
        std::uint8_t first;
        if (status < 0x80) {
            if (running == 0) return refuse(why, where + " has a data byte with no status before it");
            // The byte just read was the event's first data byte. After 90 3C 64, a time and then
            // 3E 64 are another note-on on the same channel, with key 0x3E.
            first = status;
            status = running;
        } else {
            running = status;
            if (!r.byte(&first)) return refuse(why, where + " is cut short in an event");
        }
        std::uint8_t second = 0;
        const std::uint8_t kind = status & 0xF0;
        // Program change and channel pressure (0xD0) carry one data byte, the other channel
        // messages two. Events that are not kept must be read in full too, or the next time would
        // start at the wrong byte.
        if (kind != programchange && kind != 0xD0 && !r.byte(&second))
            return refuse(why, where + " is cut short in an event");
        if (first > 0x7F || second > 0x7F) return refuse(why, where + " has a data byte over 127");
        // A note-on of velocity 0 is MIDI's other way to write a note-off, so it is dropped as
        // 0x80 events are.
        const bool sounds = kind == noteon && second > 0;
        if (sounds || kind == programchange || kind == controlchange)
            events->push_back({tick, status, first, second, track});
    }
    return true;
}

}  // namespace

std::optional<std::vector<Pieceevent>> readpiece(const std::vector<std::uint8_t>& bytes, std::string* why) {
    if (bytes.size() < 14 || std::memcmp(bytes.data(), "MThd", 4) != 0 || get32be(&bytes[4]) < 6) {
        refuse(why, "it is no MIDI file (no MThd header)");
        return std::nullopt;
    }
    std::vector<Pieceevent> events;
    // The header's own length is followed, so one longer than 6 bytes still leads to the first
    // chunk.
    std::size_t at = 8 + static_cast<std::size_t>(get32be(&bytes[4]));
    if (at > bytes.size()) {
        refuse(why, "cut short in its header");
        return std::nullopt;
    }
    std::size_t tracks = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 8) {
            refuse(why, "cut short: " + std::to_string(bytes.size() - at) + " stray bytes end it");
            return std::nullopt;
        }
        const std::uint32_t size = get32be(&bytes[at + 4]);
        if (size > bytes.size() - at - 8) {
            refuse(why, "cut short: a chunk claims " + std::to_string(size) + " bytes where " +
                            std::to_string(bytes.size() - at - 8) + " are left");
            return std::nullopt;
        }
        // Chunks other than tracks are left, as players leave them.
        if (std::memcmp(&bytes[at], "MTrk", 4) == 0 && !readtrack(&bytes[at + 8], size, tracks++, &events, why))
            return std::nullopt;
        at += 8 + static_cast<std::size_t>(size);
    }
    // By tick, then by track: each track's events are already in order, and
    // the tracks follow one another.
    std::stable_sort(events.begin(), events.end(),
                     [](const Pieceevent& a, const Pieceevent& b) { return a.tick < b.tick; });
    return events;
}
