// The recording's bytes, in memory: what is written reads back the same and
// writes back the same bytes; anything else, a cut, a flipped bit, another
// format or version, counts past any game, is refused with a line saying why.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "sim/recording.h"
#include "tests/support/casename.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

Readrecording decode(const Bytes& b) { return decoderecording(b.data(), b.size()); }

// A small recording of every kind of run: short ones, the longest short one,
// and long ones on both sides of a length byte's edge.
Recording sample() {
    Recording r;
    r.version = "1.0.0";
    r.start = Startstate{12345u, 700, -3, 42};
    r.runs = {{4, 1}, {5, 7}, {13, 8}, {4, 135}, {22, 136}, {0, 3}, {0, 2}};
    r.summary = Summary{1 + 7 + 8 + 135 + 136 + 3 + 2, 70, Ending::left};
    return r;
}

struct Roundtrip {
    const char* name;
    Recording recording;
};

Recording noticks() {
    Recording r = sample();
    r.runs.clear();
    r.summary = Summary{0, 100, Ending::left};
    return r;
}

Recording everycode() {
    Recording r = sample();
    r.runs.clear();
    for (std::uint8_t c = 0; c <= lasttickcode; ++c)
        if ((c >> 3) != 3) r.runs.push_back({c, 1});
    r.summary = Summary{r.runs.size(), 0, Ending::lost};
    return r;
}

Recording mostofall() {
    Recording r = sample();
    r.version = std::string(32, 'v');
    r.start = Startstate{0xFFFFFFFFu, 1u << 24, 6, INT_MAX};
    r.runs = {{7, mostticks}};
    r.summary = Summary{mostticks, 100, Ending::won};
    return r;
}

class RecordingRoundtrip : public ::testing::TestWithParam<Roundtrip> {};

TEST_P(RecordingRoundtrip, ReadsBackAndWritesBackTheSame) {
    const Recording& want = GetParam().recording;
    const Bytes bytes = encoderecording(want);
    const std::string line = "orbivane-replay 1\n";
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
};
INSTANTIATE_TEST_SUITE_P(Recordings, RecordingRoundtrip, ::testing::ValuesIn(roundtrips), casename::byname());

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
Bytes header() { return encodeheader("1.0.0", sample().start); }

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

// A summary of ticks, health and ending, with a checksum that matches.
Bytes closed(Bytes b, std::uint64_t ticks, int health, int ending) {
    b = b + Bytes{0xFF} + varint(ticks) + Bytes{static_cast<std::uint8_t>(health), static_cast<std::uint8_t>(ending)};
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
    const Bytes h = header();
    return text(firstline) + Bytes(h.begin() + 18, h.end());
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
    {"format version 2", closed(withheader("orbivane-replay 2\n"), 0, 100, 2), "format version 2; this game reads version 1"},
    {"format version 10", closed(withheader("orbivane-replay 10\n"), 0, 100, 2), "format version 10"},
    {"a version with a leading zero", closed(withheader("orbivane-replay 01\n"), 0, 100, 2), "does not know"},
    {"a version that is not a number", closed(withheader("orbivane-replay x\n"), 0, 100, 2), "does not know"},
    {"a run of ten to the twelfth ticks", closed(header() + Bytes{0xE4} + varint(1000000000000 - 8), 1000000000000, 50, 1),
     "1000000000000 ticks or more, more than any game"},
    {"runs past the most ticks", closed(header() + Bytes{0xE4} + varint(mostticks - 8) + Bytes{0x04}, mostticks + 1, 50, 1),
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
    {"a bank of 7", closed(encodeheader("1.0.0", Startstate{1, 0, 7, 0}) + Bytes{0x04}, 1, 50, 2), "a bank of 7"},
    {"a clock past where the float counts", closed(encodeheader("1.0.0", Startstate{1, (1u << 24) + 1, 0, 0}), 0, 50, 2),
     "a clock of 16777217"},
    {"an empty game version", closed(text("orbivane-replay 1\n") + Bytes{0}, 0, 50, 2), "a game version of 0 bytes"},
    {"a game version with a line break", closed(text("orbivane-replay 1\n") + Bytes{2, '1', '\n'}, 0, 50, 2),
     "not plain text"},
    {"bytes after its end", closed(header() + Bytes{0x04}, 1, 50, 2) + Bytes{1, 2, 3}, "goes on for 3 bytes"},
    {"a tick changed", flipped(closed(header() + Bytes{0x04, 0x04}, 2, 50, 2), header().size()), "checksum"},
    {"a summary with no checksum", header() + Bytes{0x04, 0xFF, 0x01, 50, 2}, "cut short after 1 ticks"},
};
INSTANTIATE_TEST_SUITE_P(Bytes, RecordingRefused, ::testing::ValuesIn(hostiles), casename::byname());

// A recording cut anywhere (a run killed before its end leaves one) is
// refused as cut, never taken for a shorter game; the line counts the ticks
// it still holds.
TEST(RecordingCut, EveryCutIsRefusedAsCut) {
    const Bytes whole = encoderecording(sample());
    for (std::size_t size = 1; size < whole.size(); ++size) {
        const Readrecording got = decoderecording(whole.data(), size);
        const bool cut = got.fault.find("cut short after") != std::string::npos ||
                         got.fault.find("too short for one") != std::string::npos;
        EXPECT_TRUE(cut) << "cut to " << size << " bytes it said: " << got.fault;
    }
    const Readrecording late = decoderecording(whole.data(), whole.size() - 1);
    EXPECT_NE(late.fault.find("after " + std::to_string(sample().summary.ticks) + " ticks"), std::string::npos)
        << late.fault;
}

// The checksum, or the reading before it, catches every bit flipped anywhere.
TEST(RecordingDamage, EveryFlippedBitIsRefused) {
    const Bytes whole = encoderecording(sample());
    for (std::size_t at = 0; at < whole.size(); ++at) {
        for (int bit = 0; bit < 8; ++bit) {
            Bytes b = whole;
            b[at] ^= static_cast<std::uint8_t>(1 << bit);
            EXPECT_NE(decode(b).fault, "") << "byte " << at << " bit " << bit;
        }
    }
}

}  // namespace
