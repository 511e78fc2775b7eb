// The recording's bytes: writing a game's header, runs of ticks and summary,
// and reading them back with every field checked before it is used.
#include "sim/recording.h"


#include <array>
#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "platform/regularfile.h"

namespace {

constexpr std::uint8_t summarymark = 0xFF;  // no run starts with it: its low bits name no tick
constexpr std::uint8_t hashmark = 0xFE;     // nor with this, which a world's hash follows
constexpr int mostversionbytes = 32;
constexpr std::uint32_t largesttheta = 1u << 24;
// The byte's top three bits hold the count less one, so 0 to 6 mean 1 to 7 ticks; the value 7 says
// that a varint follows.
constexpr int longestshort = 7;  // a run's byte holds up to 7 ticks; longer runs carry a length
constexpr int longestvarint = 9; // 63 bits

// Works out at compile time what each of the 256 byte values does to a CRC, eight shifts each, so
// that crc32 takes one lookup a byte.
constexpr std::array<std::uint32_t, 256> crctable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        std::uint32_t c = i;
        for (int k = 0; k < 8; ++k) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[i] = c;
    }
    return table;
}
constexpr std::array<std::uint32_t, 256> crcs = crctable();

// Lowest byte first, by shifting rather than copying memory, so the file is the same whatever the
// machine's byte order. Reader::word reads it back.
void put32(std::vector<std::uint8_t>& bytes, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

void put64(std::vector<std::uint8_t>& bytes, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) bytes.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// Seven bits a byte, lowest first, the top bit set on all but the last.
void putvarint(std::vector<std::uint8_t>& bytes, std::uint64_t v) {
    // 300 gives AC 02: its low seven bits, 0x2C, go out with the top bit set, then 300 >> 7 = 2
    // ends it. Zero skips the loop and is the single byte 00.
    while (v >= 0x80) {
        bytes.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    bytes.push_back(static_cast<std::uint8_t>(v));
}

std::string magicline(int format) { return recordingmagic + std::to_string(format) + "\n"; }

// Reads the bytes front to back; the first fault found stops it and is kept.
class Reader {
public:
    // Keeps only the pointer, so the bytes must outlive the Reader.
    Reader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    // The fault's text is also the flag, so a message given to fail must never be empty.
    bool failed() const { return !fault.empty(); }
    const std::string& why() const { return fault; }
    std::size_t at() const { return pos; }
    std::size_t left() const { return size - pos; }

    void fail(const std::string& why) {
        if (fault.empty()) fault = why;
    }

    // Ran out of bytes: the file was cut off (a game whose run was killed
    // leaves such a file, whole up to about the last second).
    void cut() {
        // A fault already held wins: ranout must stay false then, or decoderecording would take a
        // damaged file for one merely cut short.
        if (failed()) return;
        ranout = true;
        fail("it is cut short after " + tickcount(ticksread) + ": the rest and its summary are missing");
    }

    // The other reads are all built on this one, so its bounds check covers them, and after a
    // fault none of them moves on. On failure *out is left as it was.
    bool byte(std::uint8_t* out) {
        if (failed()) return false;
        if (pos >= size) {
            cut();
            return false;
        }
        *out = data[pos++];
        return true;
    }

    bool word64(std::uint64_t* out) {
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) {
            std::uint8_t b = 0;
            if (!byte(&b)) return false;
            v |= static_cast<std::uint64_t>(b) << (8 * i);
        }
        *out = v;
        return true;
    }

    bool word(std::uint32_t* out) {
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint8_t b = 0;
            if (!byte(&b)) return false;
            v |= static_cast<std::uint32_t>(b) << (8 * i);
        }
        *out = v;
        return true;
    }

    // A length or a count: in its fewest bytes, at most 63 bits.
    bool varint(std::uint64_t* out) {
        // Undoes putvarint: AC 02 gives 0x2C + (2 << 7) = 44 + 256 = 300.
        std::uint64_t v = 0;
        for (int i = 0; i < longestvarint; ++i) {
            std::uint8_t b = 0;
            if (!byte(&b)) return false;
            v |= static_cast<std::uint64_t>(b & 0x7F) << (7 * i);
            if ((b & 0x80) == 0) {
                // A final zero byte after others adds nothing to the value, so 80 00 is refused
                // while a lone 00 is zero. Each number then has just one spelling, and what was
                // read writes back the same.
                if (b == 0 && i > 0) return damaged("a number written longer than it needs");
                *out = v;
                return true;
            }
        }
        // Reached when the ninth byte still has its top bit set, since nine bytes of seven bits
        // make 63.
        return damaged("a number of more than 63 bits");
    }

    bool damaged(const std::string& what) {
        // pos already stands past the last byte taken, so a fault in the file's first byte would
        // be reported at byte 1.
        fail("it is damaged at byte " + std::to_string(pos) + ": " + what);
        return false;
    }

    // Counted here rather than in the Recording so that cut() can name it; readruns adds to it,
    // and readsummary and decoderecording use the total.
    std::uint64_t ticksread = 0;
    bool ranout = false;  // the fault is that the bytes ended

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos = 0;
    std::string fault;
};

std::string toomanyticks(std::uint64_t ticks) {
    return "it holds " + std::to_string(ticks) + " ticks or more, more than any game (at most " +
           std::to_string(mostticks) + ", about four hours)";
}

bool readheader(Reader& in, Recording& r) {
    // The format's line: its name, then its version up to the line's end.
    const std::string magic = recordingmagic;
    for (std::size_t i = 0; i < magic.size(); ++i) {
        std::uint8_t b = 0;
        // Tested ahead of byte(), which would report a cut recording: a file that ends inside the
        // name has not shown that it is a recording at all. It also means the byte() below cannot
        // fail.
        if (in.left() == 0) {
            in.fail(i == 0 ? "it is empty" : "it is not an Orbivane recording (it is too short for one)");
            return false;
        }
        in.byte(&b);
        if (b != static_cast<std::uint8_t>(magic[i])) {
            in.fail("it is not an Orbivane recording");
            return false;
        }
    }
    std::uint64_t format = 0;
    int digits = 0;
    for (;;) {
        std::uint8_t b = 0;
        if (!in.byte(&b)) return false;
        if (b == '\n' && digits > 0) break;
        // Refuses a line with no digits, a seventh digit, and any digit after a leading 0, so "02"
        // is not another way to write 2. Six digits at most also keep the number far from
        // overflowing.
        if (b < '0' || b > '9' || digits == 6 || (digits == 1 && format == 0)) {
            in.fail("it is an Orbivane recording of a format this game does not know");
            return false;
        }
        format = format * 10 + (b - '0');
        ++digits;
    }
    if (format < static_cast<std::uint64_t>(firstformat) || format > static_cast<std::uint64_t>(recordingformat)) {
        in.fail("it is a recording of format version " + std::to_string(format) + "; this game reads versions " +
                std::to_string(firstformat) + " to " + std::to_string(recordingformat));
        return false;
    }
    r.format = static_cast<int>(format);

    std::uint8_t length = 0;
    if (!in.byte(&length)) return false;
    if (length == 0 || length > mostversionbytes) return in.damaged("a game version of " + std::to_string(length) + " bytes");
    for (int i = 0; i < length; ++i) {
        std::uint8_t c = 0;
        if (!in.byte(&c)) return false;
        if (c <= ' ' || c > '~') return in.damaged("a game version that is not plain text");
        // Appends, so the recording passed in must start with an empty version.
        r.version += static_cast<char>(c);
    }

    std::uint32_t theta = 0;
    std::uint8_t angle = 0;
    std::uint64_t count = 0;
    if (!in.word(&r.start.randstate) || !in.word(&theta)) return false;
    if (theta > largesttheta) return in.damaged("a clock of " + std::to_string(theta) + " ticks at the start");
    r.start.theta = theta;
    if (!in.byte(&angle)) return false;
    // The byte is a signed one: 0xFA is a bank of -6. Without the int8_t step it would read as
    // 250.
    const int bank = static_cast<std::int8_t>(angle);
    if (bank < -6 || bank > 6) return in.damaged("a bank of " + std::to_string(bank));
    r.start.shipangle = bank;
    if (!in.varint(&count)) return false;
    // Checked while still 64 bits wide, because the counter is kept in an int and a larger value
    // would not survive the cast below.
    if (count > 0x7FFFFFFF) return in.damaged("a missile counter of " + std::to_string(count));
    r.start.countsincemissile = static_cast<int>(count);
    // A format 1 header ends here; models and interval keep the defaults of a fresh Recording.
    if (r.format == 1) return true;
    std::uint8_t interval = 0;
    if (!in.word64(&r.models) || !in.byte(&interval)) return false;
    // The lower bound also keeps zero out of readruns, which divides by the interval.
    if (interval < shortesthashinterval || interval > longesthashinterval)
        return in.damaged("a hash every " + tickcount(interval));
    r.interval = interval;
    return true;
}

// In format 2 a run ends at every multiple of the interval, where the
// world's hash follows; a hash anywhere else is damage.
bool readruns(Reader& in, Recording& r) {
    const bool hashed = r.format >= 2;
    // True from the run that reaches a multiple of the interval until its hash is read; meanwhile
    // nothing but a hash is accepted.
    bool hashdue = false;
    for (;;) {
        std::uint8_t b = 0;
        // The bytes may end here, between runs. Every run and hash stored so far is whole, which
        // is what lets decoderecording keep a cut format 2 file.
        if (!in.byte(&b)) return false;
        if (hashed && b == hashmark) {
            if (!hashdue) return in.damaged("a world's hash where none belongs");
            std::uint64_t hash = 0;
            if (!in.word64(&hash)) return false;
            r.hashes.push_back(hash);
            hashdue = false;
            continue;
        }
        // Stands before the summary's test on purpose: a game that ends right on a multiple of the
        // interval must still have that hash before its summary.
        if (hashdue) return in.damaged("no world's hash after tick " + std::to_string(in.ticksread));
        // Must come before the code test, which would refuse this mark's low bits. The mark is
        // used up here, so readsummary starts at the tick count.
        if (b == summarymark) return true;
        // For example 0x45 is 010 00101: code 5, right and fire with no acceleration, for 2 + 1 =
        // 3 ticks.
        const std::uint8_t code = b & 0x1F;
        if (code > lasttickcode) return in.damaged("a tick that names no keys");
        std::uint64_t count = (b >> 5) + 1u;
        // The long form: E5 02 is code 5 with a count of 7 + 1 + 2 = 10. The varint holds only
        // what goes beyond 8, so a short run cannot be written the long way.
        if (count > static_cast<std::uint64_t>(longestshort)) {
            std::uint64_t more = 0;
            if (!in.varint(&more)) return false;
            // Bounded before it is added to anything, so the sums below cannot wrap and slip under
            // the limit.
            if (more > mostticks) {
                in.fail(toomanyticks(in.ticksread + longestshort + 1 + more));
                return false;
            }
            count = longestshort + 1 + more;
        }
        // With an interval of 64 and 60 ticks read, a run of 4 reaches the hash's place and is
        // taken; a run of 5 would step over it and is refused.
        if (hashed && in.ticksread % static_cast<std::uint64_t>(r.interval) + count > static_cast<std::uint64_t>(r.interval))
            return in.damaged("a run of ticks past the place of a world's hash");
        in.ticksread += count;
        if (in.ticksread > mostticks) {
            in.fail(toomanyticks(in.ticksread));
            return false;
        }
        hashdue = hashed && in.ticksread % static_cast<std::uint64_t>(r.interval) == 0;
        // A run split where the recorder flushed it is taken as it is, so
        // that the bytes read write back the same.
        r.runs.push_back(Tickrun{code, count});
    }
}

// Takes the start of the data as well, since the checksum covers the whole file and not just the
// summary.
bool readsummary(Reader& in, const std::uint8_t* data, Recording& r) {
    std::uint64_t ticks = 0;
    std::uint8_t health = 0, ending = 0;
    if (!in.varint(&ticks)) return false;
    if (ticks > mostticks) {
        in.fail("its summary says " + tickcount(ticks) + ", more than any game (at most " +
                std::to_string(mostticks) + ")");
        return false;
    }
    if (!in.byte(&health)) return false;
    if (health > 100) return in.damaged("a health of " + std::to_string(health) + "%");
    if (!in.byte(&ending)) return false;
    // Checked before the cast further down, so that the enum never holds a value outside its three
    // names. Ending::left is the highest.
    if (ending > static_cast<std::uint8_t>(Ending::left)) return in.damaged("an ending that is none of lost, won or left");
    if (r.format >= 2 && !in.word64(&r.endhash)) return false;
    // Noted before the stored checksum is read, as the sum covers all the bytes up to it but not
    // itself.
    const std::size_t summed = in.at();
    std::uint32_t stored = 0;
    if (!in.word(&stored)) return false;
    // Tested before the checksum, so that a file with bytes added after a good end gets a line
    // saying just that.
    if (in.left() != 0) {
        const char* bytes = in.left() == 1 ? " byte" : " bytes";
        in.fail("it goes on for " + std::to_string(in.left()) + bytes + " after its end");
        return false;
    }
    if (crc32(0, data, summed) != stored) {
        in.fail("it is damaged: its checksum does not match what it holds");
        return false;
    }
    // The checksum has matched by now, so a difference here was already in the bytes it was
    // computed over.
    if (ticks != in.ticksread) {
        in.fail("its summary says " + tickcount(ticks) + ", but it holds " + std::to_string(in.ticksread));
        return false;
    }
    // Set only once every check has passed; until then the recording keeps its default summary.
    r.summary = Summary{ticks, health, static_cast<Ending>(ending)};
    return true;
}

}  // namespace

// Bits 0 to 2 are right, left and fire; bits 3 and 4 are the acceleration, 1 for plus and 2 for
// minus. Left and fire while accelerating left give 2 + 4 + 16 = 22, and the largest code possible
// is 23, lasttickcode.
std::uint8_t tickcode(const Recordedtick& tick) {
    const int keys = (tick.keys.right ? 1 : 0) | (tick.keys.left ? 2 : 0) | (tick.keys.fire ? 4 : 0);
    const int accel = tick.accel > 0 ? 1 : tick.accel < 0 ? 2 : 0;
    return static_cast<std::uint8_t>(accel << 3 | keys);
}

// Does not refuse a bad code: an acceleration field of 3 reads as 0 and higher bits are ignored.
// Codes from outside must be held against lasttickcode first, as readruns does.
Recordedtick tickfromcode(std::uint8_t code) {
    Recordedtick t;
    t.keys.right = (code & 1) != 0;
    t.keys.left = (code & 2) != 0;
    t.keys.fire = (code & 4) != 0;
    const int accel = (code >> 3) & 3;
    t.accel = accel == 1 ? 1 : accel == 2 ? -1 : 0;
    return t;
}

const char* endingname(Ending ending) {
    switch (ending) {
    case Ending::lost:
        return "lost";
    case Ending::won:
        return "won";
    default:
        return "left";
    }
}

std::string summaryline(const Summary& s) {
    return tickcount(s.ticks) + ", health " + std::to_string(s.health) + "%, " + endingname(s.ending);
}

std::string tickcount(std::uint64_t ticks) {
    return std::to_string(ticks) + (ticks == 1 ? " tick" : " ticks");
}

// The inversions on entry and on return cancel between calls, so the result for one piece can be
// passed as crc for the next and gives the sum of both joined. Start with 0.
std::uint32_t crc32(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) crc = crcs[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

// The fields must keep the order and widths that readheader expects, since nothing in the file
// labels them.
std::vector<std::uint8_t> encodeheader(const std::string& version, const Startstate& start, std::uint64_t models,
                                       int format, int interval) {
    const std::string magic = magicline(format);
    std::vector<std::uint8_t> bytes(magic.begin(), magic.end());
    // A longer version is cut to 32 bytes, which fits the length byte and readheader's limit. It
    // must not be empty: readheader refuses a length of 0.
    const std::string v = version.substr(0, mostversionbytes);
    bytes.push_back(static_cast<std::uint8_t>(v.size()));
    bytes.insert(bytes.end(), v.begin(), v.end());
    put32(bytes, start.randstate);
    put32(bytes, start.theta);
    bytes.push_back(static_cast<std::uint8_t>(static_cast<std::int8_t>(start.shipangle)));
    // The counter must be 0 or more: a negative one would turn into a huge unsigned number, beyond
    // what readheader takes.
    putvarint(bytes, static_cast<std::uint64_t>(start.countsincemissile));
    if (format >= 2) {
        put64(bytes, models);
        bytes.push_back(static_cast<std::uint8_t>(interval));
    }
    return bytes;
}

void appendrun(std::vector<std::uint8_t>& bytes, const Tickrun& run) {
    // An empty run has no form in the file, and count - 1 below would wrap.
    if (run.count == 0) return;
    if (run.count <= static_cast<std::uint64_t>(longestshort)) {
        bytes.push_back(static_cast<std::uint8_t>((run.count - 1) << 5 | run.code));
        return;
    }
    // Ten ticks of code 5 become E5 02, and eight become E5 00.
    bytes.push_back(static_cast<std::uint8_t>(7 << 5 | run.code));
    putvarint(bytes, run.count - longestshort - 1);
}

void appendhash(std::vector<std::uint8_t>& bytes, std::uint64_t hash) {
    bytes.push_back(hashmark);
    put64(bytes, hash);
}

void appendsummary(std::vector<std::uint8_t>& bytes, const Summary& summary, std::uint64_t endhash, int format) {
    bytes.push_back(summarymark);
    putvarint(bytes, summary.ticks);
    bytes.push_back(static_cast<std::uint8_t>(summary.health));
    bytes.push_back(static_cast<std::uint8_t>(summary.ending));
    if (format >= 2) put64(bytes, endhash);
    // The sum is worked out before put32 adds to the vector, so it leaves itself out. It runs from
    // bytes[0], so the vector must still hold the file from its very first byte.
    put32(bytes, crc32(0, bytes.data(), bytes.size()));
}

std::vector<std::uint8_t> encoderecording(const Recording& r) {
    std::vector<std::uint8_t> bytes = encodeheader(r.version, r.start, r.models, r.format, r.interval);
    if (r.format < 2) {
        for (const Tickrun& run : r.runs) appendrun(bytes, run);
        if (!r.cut) appendsummary(bytes, r.summary, 0, r.format);
        return bytes;
    }
    // An interval of zero or less falls back to the default here, so the divisions below never
    // divide by zero.
    const std::uint64_t interval = static_cast<std::uint64_t>(r.interval > 0 ? r.interval : hashinterval);
    std::uint64_t ticks = 0;
    for (const Tickrun& run : r.runs) {
        std::uint64_t left = run.count;
        while (left > 0) {
            // Ticks left before the next hash: at tick 60 with an interval of 64 there is room for
            // 4, so a run of 10 is written as 4, the hash, then 6.
            const std::uint64_t room = interval - ticks % interval;
            const std::uint64_t n = left < room ? left : room;
            appendrun(bytes, Tickrun{run.code, n});
            ticks += n;
            left -= n;
            if (ticks % interval == 0) {
                // The hash after tick 64 is hashes[0], the one after tick 128 is hashes[1]. A
                // recording cut between a run and its hash lacks the last one, and then none is
                // written; a whole recording gets a zero so that its layout still reads.
                const std::uint64_t k = ticks / interval - 1;
                if (k < r.hashes.size()) appendhash(bytes, r.hashes[k]);
                else if (!r.cut) appendhash(bytes, 0);
            }
        }
    }
    if (!r.cut) appendsummary(bytes, r.summary, r.endhash, r.format);
    return bytes;
}

Readrecording decoderecording(const std::uint8_t* data, std::size_t size) {
    Readrecording result;
    Reader in(data, size);
    bool headerread = readheader(in, result.recording);
    // Each part is read only if the one before it succeeded. The last result can be dropped
    // because any fault is kept in the Reader.
    if (headerread && readruns(in, result.recording)) readsummary(in, data, result.recording);
    // A format-2 file that ends early holds every tick and hash it has
    // whole: it is read up to there. Only the checksum's proof is lost,
    // and the hashes stand in for it.
    if (headerread && in.ranout && result.recording.format >= 2) {
        Recording& r = result.recording;
        r.cut = true;
        // Cleared because readsummary may already have stored it before the bytes ended inside the
        // checksum.
        r.endhash = 0;
        r.summary = Summary{in.ticksread, 100, Ending::left};
        return result;
    }
    if (in.failed()) {
        result.fault = in.why();
        // Throws away what was filled in before the fault, so a caller never gets half a
        // recording. A format 1 file that is cut short ends up here too.
        result.recording = Recording{};
    }
    return result;
}

Readrecording readrecordingfile(const char* path) {
    Readrecording result;
    // What the path names is told apart first, without opening it, so that
    // the line says what it is; the read below opens only a regular file.
    std::uintmax_t size = 0;
    std::string why;
    switch (pathkind(path, &size, &why)) {
    case Pathkind::missing: result.fault = "there is no such file"; break;
    case Pathkind::unreadable: result.fault = "it cannot be read: " + why; break;
    case Pathkind::folder: result.fault = "it is a folder, not a recording"; break;
    case Pathkind::pipe: result.fault = "it is a pipe, not a recording"; break;
    case Pathkind::device: result.fault = "it is a device, not a recording"; break;
    case Pathkind::other: result.fault = "it is not a regular file"; break;
    case Pathkind::regular:
        // A regular file of no length is not opened: some the system makes
        // up as they are read (/proc/kmsg) say so and then wait for ever.
        if (size == 0) result.fault = "it is empty";
        else if (size > largestrecording)
            result.fault = "it is " + std::to_string(size) + " bytes, larger than any recording (at most " +
                           std::to_string(largestrecording) + ")";
        break;
    }
    if (!result.fault.empty()) return result;

    // The size seen above may be out of date by the time of the read, so the limit is handed to
    // the read as well.
    bool toolarge = false;
    std::string cannot;
    const auto bytes = readregularfile(path, largestrecording, &toolarge, &cannot);
    if (!bytes) {
        result.fault =
            toolarge ? "it grew larger than any recording while it was read" : "it cannot be read: " + cannot;
        return result;
    }
    // A file emptied since the size check is still handled, as readheader reports no bytes as an
    // empty file.
    return decoderecording(bytes->data(), bytes->size());
}
