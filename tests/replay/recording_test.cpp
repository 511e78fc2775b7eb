// The recording's bytes, in memory, in both formats: what is written reads
// back the same and writes back the same bytes; a format-2 file cut short
// reads up to its cut; anything else, a format-1 cut, a flipped bit, another
// format or version, counts past any game, hashes out of place, is refused
// with a line saying why.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "sim/recording.h"
#include "tests/support/casename.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Readrecording decode(const Bytes& b) { return decoderecording(b.data(), b.size()); }

// The world's hash a sample holds after its k-th interval: any number will
// do, as long as each is its own.
std::uint64_t samplehash(std::size_t k) { return 0x9E3779B97F4A7C15ull * (k + 1); }

// A small recording of every kind of run: short ones, the longest short one,
// and long ones on both sides of a length byte's edge. Written in format 2
// its runs are split at every 64th tick, where the hashes go; the runs
// here are already split so, so that they read back as they are.
Recording sample(int format = recordingformat) {
    Recording r;
    r.format = format;
    r.version = "1.0.0";
    r.start = Startstate{12345u, 700, -3, 42};
    if (format == 1) {
        r.runs = {{4, 1}, {5, 7}, {13, 8}, {4, 135}, {22, 136}, {0, 3}, {0, 2}};
    } else {
        r.models = 0x0123456789ABCDEFull;
        // 1 + 7 + 8 + 48 | 87 + 48 | 16 + 48 | 64 | 8 + 3 + 2
        r.runs = {{4, 1}, {5, 7}, {13, 8}, {4, 48}, {4, 64}, {4, 23}, {22, 41}, {22, 64}, {22, 31}, {0, 3}, {0, 2}};
        for (std::size_t k = 0; k < 4; ++k) r.hashes.push_back(samplehash(k));
        r.endhash = 0xFEEDFACECAFEBEEFull;
    }
    r.summary = Summary{1 + 7 + 8 + 135 + 136 + 3 + 2, 70, Ending::left};
    return r;
}

// Every tick's code, one after another.
std::vector<std::uint8_t> tickcodes(const Recording& r) {
    std::vector<std::uint8_t> codes;
    for (const Tickrun& run : r.runs) codes.insert(codes.end(), run.count, run.code);
    return codes;
}

struct Roundtrip {
    const char* name;
    Recording recording;
};

Recording noticks(int format = recordingformat) {
    Recording r = sample(format);
    r.runs.clear();
    r.hashes.clear();
    r.summary = Summary{0, 100, Ending::left};
    return r;
}

Recording everycode(int format = recordingformat) {
    Recording r = sample(format);
    r.runs.clear();
    r.hashes.clear();
    for (std::uint8_t c = 0; c <= lasttickcode; ++c)
        if ((c >> 3) != 3) r.runs.push_back({c, 1});
    r.summary = Summary{r.runs.size(), 0, Ending::lost};
    return r;
}

// Format 2 at its largest holds a hash after every 8th tick, the shortest
// interval a reader takes.
Recording mostofall(int format = recordingformat) {
    Recording r = sample(format);
    r.version = std::string(32, 'v');
    r.start = Startstate{0xFFFFFFFFu, 1u << 24, 6, INT_MAX};
    r.models = ~0ull;
    r.interval = shortesthashinterval;
    r.hashes.clear();
    if (format == 1) {
        r.runs = {{7, mostticks}};
    } else {
        r.runs.assign(mostticks / shortesthashinterval, Tickrun{7, shortesthashinterval});
        for (std::size_t k = 0; k < r.runs.size(); ++k) r.hashes.push_back(samplehash(k));
    }
    r.endhash = ~0ull;
    r.summary = Summary{mostticks, 100, Ending::won};
    return r;
}

// A game that ends on a hash's tick: the hash, then the summary.
Recording endsonahash() {
    Recording r = sample();
    r.runs = {{3, 60}, {3, 4}, {1, 64}};
    r.hashes = {samplehash(0), samplehash(1)};
    r.summary = Summary{128, 90, Ending::left};
    return r;
}

// The longest interval, a second of play.
Recording longestinterval() {
    Recording r = sample();
    r.interval = longesthashinterval;
    r.runs = {{3, 71}, {2, 71}, {0, 10}};
    r.hashes = {samplehash(0), samplehash(1)};
    r.summary = Summary{152, 40, Ending::lost};
    return r;
}

class RecordingRoundtrip : public ::testing::TestWithParam<Roundtrip> {};

TEST_P(RecordingRoundtrip, ReadsBackAndWritesBackTheSame) {
    const Recording& want = GetParam().recording;
    const Bytes bytes = encoderecording(want);
    const std::string line = "orbivane-replay " + std::to_string(want.format) + "\n";
    ASSERT_GE(bytes.size(), line.size());
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(line.size())), line)
        << "the first line names the format and its version";

    const Readrecording got = decode(bytes);
    ASSERT_EQ(got.fault, "");
    const Recording& r = got.recording;
    EXPECT_EQ(r.version, want.version);
    EXPECT_EQ(r.start.randstate, want.start.randstate);
    EXPECT_EQ(r.start.theta, want.start.theta);
    EXPECT_EQ(r.start.shipangle, want.start.shipangle);
    EXPECT_EQ(r.start.countsincemissile, want.start.countsincemissile);
    EXPECT_EQ(r.format, want.format);
    EXPECT_FALSE(r.cut);
    if (want.format >= 2) {
        EXPECT_EQ(r.models, want.models);
        EXPECT_EQ(r.interval, want.interval);
        EXPECT_EQ(r.hashes, want.hashes);
        EXPECT_EQ(r.endhash, want.endhash);
    }
    ASSERT_EQ(r.runs.size(), want.runs.size());
    for (std::size_t i = 0; i < r.runs.size(); ++i) {
        EXPECT_EQ(r.runs[i].code, want.runs[i].code) << "run " << i;
        EXPECT_EQ(r.runs[i].count, want.runs[i].count) << "run " << i;
    }
    EXPECT_TRUE(r.summary == want.summary) << summaryline(r.summary);
    EXPECT_EQ(encoderecording(r), bytes);
}

const Roundtrip roundtrips[] = {
    {"runs short and long", sample()},
    {"no tick at all", noticks()},
    {"every tick code once", everycode()},
    {"every field at its largest", mostofall()},
    {"a game ending on a hash's tick", endsonahash()},
    {"a hash every second", longestinterval()},
    {"format 1 runs short and long", sample(1)},
    {"format 1 with no tick at all", noticks(1)},
    {"format 1 with every tick code once", everycode(1)},
    {"format 1 with every field at its largest", mostofall(1)},
};
INSTANTIATE_TEST_SUITE_P(Recordings, RecordingRoundtrip, ::testing::ValuesIn(roundtrips), casename::byname());

// Runs that go past a hash's tick are split there as they are written: the
// ticks read back the same, each run within its interval, a hash after
// every 64th tick.
TEST(RecordingHashes, RunsAreSplitWhereTheHashesGo) {
    Recording r = sample();
    r.runs = {{4, 100}, {5, 200}};
    r.summary.ticks = 300;
    const Readrecording got = decode(encoderecording(r));
    ASSERT_EQ(got.fault, "");
    EXPECT_EQ(tickcodes(got.recording), tickcodes(r));
    EXPECT_EQ(got.recording.hashes, r.hashes);
    std::uint64_t ticks = 0;
    for (const Tickrun& run : got.recording.runs) {
        EXPECT_LE(ticks % hashinterval + run.count, static_cast<std::uint64_t>(hashinterval)) << "at tick " << ticks;
        ticks += run.count;
    }
}

// Every key held or not, with every acceleration, packs into its own code
// below the summary's mark and unpacks to itself.
TEST(RecordingTicks, EveryTickHasACodeOfItsOwn) {
    std::vector<int> seen(256, 0);
    for (int keys = 0; keys < 8; ++keys) {
        for (int accel = -1; accel <= 1; ++accel) {
            Recordedtick t;
            t.keys = Tickkeys{(keys & 1) != 0, (keys & 2) != 0, (keys & 4) != 0};
            t.accel = accel;
            const std::uint8_t code = tickcode(t);
            ASSERT_LE(code, lasttickcode);
            EXPECT_EQ(seen[code]++, 0) << "code " << int(code) << " stands for two ticks";
            const Recordedtick back = tickfromcode(code);
            EXPECT_EQ(back.keys.right, t.keys.right);
            EXPECT_EQ(back.keys.left, t.keys.left);
            EXPECT_EQ(back.keys.fire, t.keys.fire);
            EXPECT_EQ(back.accel, accel);
        }
    }
}

// The header of the sample, for the hostile cases to build on.
Bytes header(int format = recordingformat) { return encodeheader("1.0.0", sample().start, 7, format); }

Bytes hashbytes(std::uint64_t hash) {
    Bytes b;
    appendhash(b, hash);
    return b;
}

Bytes varint(std::uint64_t v) {
    Bytes b;
    while (v >= 0x80) {
        b.push_back(static_cast<std::uint8_t>(v | 0x80));
        v >>= 7;
    }
    b.push_back(static_cast<std::uint8_t>(v));
    return b;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// A summary of ticks, health and ending (in format 2 with an end hash), with
// a checksum that matches.
Bytes closed(Bytes b, std::uint64_t ticks, int health, int ending, int format = recordingformat) {
    b = b + Bytes{0xFF} + varint(ticks) + Bytes{static_cast<std::uint8_t>(health), static_cast<std::uint8_t>(ending)};
    if (format >= 2) b = b + Bytes(8, 0x5A);
    const std::uint32_t crc = crc32(0, b.data(), b.size());
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    return b;
}

struct Hostile {
    const char* name;
    Bytes bytes;
    const char* says;  // words of the line that refuses it
};

class RecordingRefused : public ::testing::TestWithParam<Hostile> {};

TEST_P(RecordingRefused, SaysWhyInOneLine) {
    const Readrecording got = decode(GetParam().bytes);
    EXPECT_NE(got.fault.find(GetParam().says), std::string::npos) << "it said: " << got.fault;
    EXPECT_EQ(got.fault.find('\n'), std::string::npos) << got.fault;
    EXPECT_TRUE(got.recording.runs.empty());
}

Bytes withheader(const std::string& firstline) {
    const Bytes h = header(1);
    return text(firstline) + Bytes(h.begin() + 18, h.end());
}

Bytes cutheader() {
    Bytes b = header();
    b.resize(b.size() - 4);
    return b;
}

Bytes flipped(Bytes b, std::size_t at) {
    b[at] ^= 0x01;
    return b;
}

const Hostile hostiles[] = {
    {"empty", {}, "it is empty"},
    {"another format", text("\x89PNG\r\n\x1a\n\0\0\0\rIHDR"), "not an Orbivane recording"},
    {"plain text", text("orbivane replay of my best game\n"), "not an Orbivane recording"},
    {"the format's name alone", text("orbivane-rep"), "too short for one"},
    {"format version 3", closed(withheader("orbivane-replay 3\n"), 0, 100, 2), "format version 3; this game reads versions 1 to 2"},
    {"format version 0", closed(withheader("orbivane-replay 0\n"), 0, 100, 2), "format version 0;"},
    {"format version 10", closed(withheader("orbivane-replay 10\n"), 0, 100, 2), "format version 10"},
    {"a version with a leading zero", closed(withheader("orbivane-replay 01\n"), 0, 100, 2), "does not know"},
    {"a version that is not a number", closed(withheader("orbivane-replay x\n"), 0, 100, 2), "does not know"},
    {"a run of ten to the twelfth ticks", closed(header() + Bytes{0xE4} + varint(1000000000000 - 8), 1000000000000, 50, 1),
     "1000000000000 ticks or more, more than any game"},
    {"runs past the most ticks", closed(header(1) + Bytes{0xE4} + varint(mostticks - 8) + Bytes{0x04}, mostticks + 1, 50, 1, 1),
     "1048577 ticks or more"},
    {"a summary of ten to the twelfth ticks", closed(header() + Bytes{0x04}, 1000000000000, 50, 1),
     "its summary says 1000000000000 ticks, more than any game"},
    {"a summary that counts other ticks", closed(header() + Bytes{0x24}, 5, 50, 2), "summary says 5 ticks, but it holds 2"},
    {"a tick that names no keys", closed(header() + Bytes{0x18}, 1, 50, 2), "damaged at byte"},
    {"a count in more bytes than it needs", closed(header() + Bytes{0xE4, 0x81, 0x00}, 9, 50, 2), "longer than it needs"},
    {"a count of more than 63 bits", closed(header() + Bytes{0xE4} + Bytes(9, 0xFF) + Bytes{0x01}, 9, 50, 2),
     "more than 63 bits"},
    {"a health of 101", closed(header() + Bytes{0x04}, 1, 101, 2), "a health of 101%"},
    {"an ending of 3", closed(header() + Bytes{0x04}, 1, 50, 3), "none of lost, won or left"},
    {"a bank of 7", closed(encodeheader("1.0.0", Startstate{1, 0, 7, 0}, 0) + Bytes{0x04}, 1, 50, 2), "a bank of 7"},
    {"a clock past where the float counts", closed(encodeheader("1.0.0", Startstate{1, (1u << 24) + 1, 0, 0}, 0), 0, 50, 2),
     "a clock of 16777217"},
    {"an empty game version", closed(text("orbivane-replay 1\n") + Bytes{0}, 0, 50, 2), "a game version of 0 bytes"},
    {"a game version with a line break", closed(text("orbivane-replay 1\n") + Bytes{2, '1', '\n'}, 0, 50, 2),
     "not plain text"},
    {"bytes after its end", closed(header() + Bytes{0x04}, 1, 50, 2) + Bytes{1, 2, 3}, "goes on for 3 bytes"},
    {"a byte after its end", closed(header() + Bytes{0x04}, 1, 50, 2) + Bytes{1}, "goes on for 1 byte after"},
    {"a summary of one tick that holds two", closed(header() + Bytes{0x24}, 1, 50, 2), "summary says 1 tick, but it holds 2"},
    {"a tick changed", flipped(closed(header() + Bytes{0x04, 0x04}, 2, 50, 2), header().size()), "checksum"},
    {"format 1: a summary with no checksum", header(1) + Bytes{0x04, 0xFF, 0x01, 50, 2}, "cut short after 1 tick:"},
    {"format 1: a summary with an end hash", closed(header(1) + Bytes{0x04}, 1, 50, 2, 2), "goes on for 8 bytes"},
    {"a hash after tick 5", closed(header() + Bytes{0x84} + hashbytes(1), 5, 50, 2), "a world's hash where none belongs"},
    {"a hash before any tick", closed(header() + hashbytes(1), 0, 50, 2), "a world's hash where none belongs"},
    {"two hashes after tick 64", closed(header() + Bytes{0xE4, 56} + hashbytes(1) + hashbytes(1), 64, 50, 2),
     "a world's hash where none belongs"},
    {"no hash after tick 64", closed(header() + Bytes{0xE4, 56, 0x04} + hashbytes(1), 65, 50, 2),
     "no world's hash after tick 64"},
    {"the summary where the hash of tick 64 belongs", closed(header() + Bytes{0xE4, 56}, 64, 50, 2),
     "no world's hash after tick 64"},
    {"a run across the hash of tick 64", closed(header() + Bytes{0xE4, 57} + hashbytes(1), 65, 50, 2),
     "a run of ticks past the place of a world's hash"},
    {"a hash every 7 ticks", closed(encodeheader("1.0.0", Startstate{}, 0, 2, 7), 0, 50, 2), "a hash every 7 ticks"},
    {"a hash every 72 ticks", closed(encodeheader("1.0.0", Startstate{}, 0, 2, 72), 0, 50, 2), "a hash every 72 ticks"},
    {"a format-2 header cut in its digest", cutheader(), "cut short after 0 ticks"},
};
INSTANTIATE_TEST_SUITE_P(Bytes, RecordingRefused, ::testing::ValuesIn(hostiles), casename::byname());

// One tick is said as one: the summary's line and the count of ticks.
TEST(RecordingLines, OneTickIsSaidInTheSingular) {
    EXPECT_EQ(summaryline(Summary{1, 100, Ending::left}), "1 tick, health 100%, left");
    EXPECT_EQ(summaryline(Summary{0, 100, Ending::left}), "0 ticks, health 100%, left");
    EXPECT_EQ(summaryline(Summary{43253, 60, Ending::won}), "43253 ticks, health 60%, won");
    EXPECT_EQ(tickcount(2), "2 ticks");
}

// A format-1 recording cut anywhere (a run killed before its end leaves
// one) is refused as cut, never taken for a shorter game; the line counts
// the ticks it still holds.
TEST(RecordingCut, EveryFormat1CutIsRefusedAsCut) {
    const Bytes whole = encoderecording(sample(1));
    for (std::size_t size = 1; size < whole.size(); ++size) {
        const Readrecording got = decoderecording(whole.data(), size);
        const bool cut = got.fault.find("cut short after") != std::string::npos ||
                         got.fault.find("too short for one") != std::string::npos;
        EXPECT_TRUE(cut) << "cut to " << size << " bytes it said: " << got.fault;
    }
    const Readrecording late = decoderecording(whole.data(), whole.size() - 1);
    EXPECT_NE(late.fault.find("after " + std::to_string(sample(1).summary.ticks) + " ticks"), std::string::npos)
        << late.fault;
}

// A format-2 recording cut anywhere after its header reads up to its cut:
// every whole run and hash before it, nothing after, never taken for a
// whole game. Cut in its header it is refused as cut.
TEST(RecordingCut, EveryFormat2CutReadsWhatItHolds) {
    const Recording want = sample();
    const Bytes whole = encoderecording(want);
    const std::vector<std::uint8_t> codes = tickcodes(want);
    const std::size_t headersize = header().size();
    std::uint64_t lastticks = 0;
    for (std::size_t size = 1; size < whole.size(); ++size) {
        const Readrecording got = decoderecording(whole.data(), size);
        if (size < headersize) {
            EXPECT_TRUE(got.fault.find("cut short after 0 ticks") != std::string::npos ||
                        got.fault.find("too short for one") != std::string::npos)
                << size << ": " << got.fault;
            continue;
        }
        ASSERT_EQ(got.fault, "") << "cut to " << size << " bytes";
        const Recording& r = got.recording;
        EXPECT_TRUE(r.cut) << size;
        const std::vector<std::uint8_t> held = tickcodes(r);
        EXPECT_EQ(r.summary.ticks, held.size());
        ASSERT_LE(held.size(), codes.size());
        EXPECT_TRUE(std::equal(held.begin(), held.end(), codes.begin())) << "cut to " << size << " bytes";
        EXPECT_GE(held.size(), lastticks) << "a longer cut holds no fewer ticks";
        lastticks = held.size();
        ASSERT_LE(r.hashes.size(), want.hashes.size());
        EXPECT_TRUE(std::equal(r.hashes.begin(), r.hashes.end(), want.hashes.begin()));
        const std::size_t due = held.size() / hashinterval;
        EXPECT_TRUE(r.hashes.size() == due || (held.size() % hashinterval == 0 && due > 0 && r.hashes.size() == due - 1))
            << "cut to " << size << " bytes: " << r.hashes.size() << " hashes after " << held.size()
            << " ticks; every one among them is held, but the one being written at the cut";
    }
    EXPECT_EQ(lastticks, want.summary.ticks) << "cut in its summary, it holds every tick";
}

// A format-2 recording cut anywhere holds exactly the runs and hashes whose
// every byte is before the cut: a run cut in its count, or a hash cut in
// its eight bytes, is not there at all, never a run of the ticks a count's
// first byte would give. What each cut holds is told by writing the file
// piece by piece, as the recorder does.
TEST(RecordingCut, EveryFormat2CutHoldsItsWholePiecesAlone) {
    const Recording games[] = {sample(), endsonahash(), longestinterval()};
    for (const Recording& want : games) {
        // After each piece: the bytes written, the ticks and the hashes they hold.
        struct Piece {
            std::size_t end;
            std::uint64_t ticks;
            std::size_t hashes;
        };
        Bytes bytes = encodeheader(want.version, want.start, want.models, want.format, want.interval);
        const std::size_t headersize = bytes.size();
        std::vector<Piece> pieces = {{headersize, 0, 0}};
        const std::uint64_t interval = static_cast<std::uint64_t>(want.interval);
        std::uint64_t ticks = 0;
        for (const Tickrun& run : want.runs) {
            std::uint64_t left = run.count;
            while (left > 0) {
                const std::uint64_t n = std::min(left, interval - ticks % interval);
                appendrun(bytes, Tickrun{run.code, n});
                ticks += n;
                left -= n;
                pieces.push_back({bytes.size(), ticks, pieces.back().hashes});
                if (ticks % interval == 0) {
                    appendhash(bytes, want.hashes[ticks / interval - 1]);
                    pieces.push_back({bytes.size(), ticks, pieces.back().hashes + 1});
                }
            }
        }
        const Bytes whole = encoderecording(want);
        ASSERT_TRUE(std::equal(bytes.begin(), bytes.end(), whole.begin())) << "written as the recorder writes it";
        std::size_t held = 0;  // the last piece wholly before the cut
        for (std::size_t size = headersize; size < bytes.size(); ++size) {
            while (held + 1 < pieces.size() && pieces[held + 1].end <= size) ++held;
            const Readrecording got = decoderecording(whole.data(), size);
            ASSERT_EQ(got.fault, "") << "cut to " << size << " bytes";
            EXPECT_EQ(got.recording.summary.ticks, pieces[held].ticks) << "cut to " << size << " bytes";
            EXPECT_EQ(tickcodes(got.recording).size(), pieces[held].ticks) << "cut to " << size << " bytes";
            EXPECT_EQ(got.recording.hashes.size(), pieces[held].hashes) << "cut to " << size << " bytes";
        }
    }
}

// The checksum, or the reading before it, catches every bit flipped
// anywhere in a format-1 file.
TEST(RecordingDamage, EveryFlippedBitIsRefused) {
    const Bytes whole = encoderecording(sample(1));
    for (std::size_t at = 0; at < whole.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            Bytes b = whole;
            b[at] ^= static_cast<std::uint8_t>(1 << bit);
            EXPECT_NE(decode(b).fault, "") << "byte " << at << " bit " << bit;
        }
    }
}

// In a format-2 file a flipped bit is refused, or, where it makes a count
// run past the file's end, read as a recording cut short: never taken for a
// whole game (the hashes then check the ticks it holds).
TEST(RecordingDamage, EveryFlippedBitIsRefusedOrCut) {
    const Bytes whole = encoderecording(sample());
    for (std::size_t at = 0; at < whole.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            Bytes b = whole;
            b[at] ^= static_cast<std::uint8_t>(1 << bit);
            const Readrecording got = decode(b);
            EXPECT_TRUE(got.fault != "" || got.recording.cut) << "byte " << at << " bit " << bit;
        }
    }
}

}  // namespace
