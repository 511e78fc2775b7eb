// The music's length read from a MIDI file's bytes: the game's own piece,
// small hand-made files for each rule of the format that moves the end, and
// broken files of every kind, each of which must read as "length unknown".
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/midilength.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The left side is taken by value and returned, so chained sums append strictly left to right and
// leave the named pieces such as quarter unchanged for reuse.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Writes the low bytes of v, highest first, as MIDI files store numbers. The count drops before
// the shift, so be(480, 2) shifts by 8, then by 0, giving 01 E0. Bits above the requested bytes
// are lost, and bytes must not exceed 4, or the shift would be wider than v.
Bytes be(std::uint32_t v, int bytes) {
    Bytes out;
    while (bytes-- > 0) out.push_back(static_cast<unsigned char>(v >> (8 * bytes)));
    return out;
}

// The tag must have at least four characters; its closing null is not copied. The length is always
// taken from the body, so a case that needs a false length, such as TrackLongerThanTheFile, has to
// spell out its chunk header by hand.
Bytes chunk(const char* tag, const Bytes& body) {
    return Bytes(tag, tag + 4) + be(static_cast<std::uint32_t>(body.size()), 4) + body;
}
Bytes track(const Bytes& events) { return chunk("MTrk", events); }

// A whole file: the header, then the chunks as given.
Bytes smf(int format, int tracks, int division, const Bytes& chunks) {
    // The track count is written as given, not counted from the chunks, which lets a case make the
    // two disagree. A division with its top bit set means time code: in 0xE728 the high byte is
    // -25, for 25 frames a second, and the low byte is 40 ticks a frame, so 1000 ticks a second.
    return chunk("MThd", be(format, 2) + be(tracks, 2) + be(division, 2)) + chunks;
}

// Events, each with its delta time in front; 480 ticks is 83 60 as a
// variable-length number, 960 is 87 40, 1000 is 87 68.
const Bytes end0 = {0x00, 0xFF, 0x2F, 0x00};
// The delta is given as already encoded bytes, not as a tick count: {0x81, 0x40} is 1 * 128 + 64 =
// 192 ticks.
Bytes endafter(std::initializer_list<unsigned char> delta) { return Bytes(delta) + Bytes{0xFF, 0x2F, 0x00}; }
// Microseconds a quarter, at most 0xFFFFFF since the event holds three bytes. Its delta is zero,
// so it takes effect at the tick where the event before it stood.
Bytes tempo(std::uint32_t micros) { return Bytes{0x00, 0xFF, 0x51, 0x03} + be(micros, 3); }
const Bytes quarter = {0x00, 0x90, 60, 100, 0x83, 0x60, 0x80, 60, 0};  // one note, 480 ticks long

struct Case {
    const char* name;
    Bytes file;
    double seconds;  // negative: the length must read as unknown
};

// GoogleTest builds the test's name from this, so each name must be unique within its suite and
// use only letters, digits or underscores.
std::string casename(const ::testing::TestParamInfo<Case>& info) { return info.param.name; }
// GoogleTest finds this by argument-dependent lookup; without it, a failure would print the raw
// bytes of the struct.
void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

double lengthof(const Bytes& file) { return midilength(file.data(), file.size()); }

// A file using most of what the reader must walk: two tracks, tempo
// changes, running status, text and system exclusive events.
const Bytes richfile = smf(
    1, 2, 480,
    track(tempo(400000) + Bytes{0x00, 0xFF, 0x03, 0x03, 'O', 'r', 'b'} + Bytes{0x83, 0x60, 0xFF, 0x51, 0x03} + be(600000, 3) +
          end0) +
        track(Bytes{0x00, 0xF0, 0x03, 0x7E, 0x7F, 0xF7} + quarter + Bytes{0x00, 0x90, 64, 90, 0x83, 0x60, 64, 0} +
              endafter({0x83, 0x60})));

}  // namespace

class Midilength : public ::testing::TestWithParam<Case> {};

TEST_P(Midilength, ReadsTheLengthOrKnowsItCannot) {
    const Case& c = GetParam();
    // Any negative answer counts as unknown, not just -1. The tolerance absorbs rounding in sums
    // such as 0.4 + 0.6 + 0.6.
    if (c.seconds < 0)
        EXPECT_LT(lengthof(c.file), 0);
    else
        EXPECT_NEAR(lengthof(c.file), c.seconds, 1e-9);
}

// Lengths follow from ticks and tempo. In TempoInALaterTrackCountsToo, 192 ticks at 96 a quarter
// are two quarters, each one second under the second track's tempo: 2.0. In richfile the second
// track runs three quarters; the first takes 0.4 s, then the first track's change at tick 480
// makes the other two 0.6 s each.
INSTANTIATE_TEST_SUITE_P(
    Wellformed, Midilength,
    ::testing::Values(
        Case{"DefaultTempoIs120BeatsAMinute", smf(0, 1, 480, track(quarter + quarter + end0)), 1.0},
        Case{"TempoChangeTakesEffectWhereItStands",
             smf(0, 1, 480, track(tempo(500000) + quarter + tempo(250000) + quarter + end0)), 0.75},
        Case{"TempoInTheFirstTrackTimesTheOthers",
             smf(1, 2, 480, track(tempo(400000) + end0) + track(quarter + quarter + quarter + end0)), 1.2},
        Case{"TempoInALaterTrackCountsToo",
             smf(1, 2, 96, track(endafter({0x81, 0x40})) + track(tempo(1000000) + end0)), 2.0},
        Case{"LongestTrackEndsThePiece",
             smf(1, 3, 480, track(quarter + end0) + track(quarter + quarter + quarter + quarter + end0) + track(end0)),
             2.0},
        Case{"SilenceBeforeTheEndCounts", smf(0, 1, 480, track(quarter + endafter({0x87, 0x40}))), 1.5},
        Case{"TempoChangeAtOrAfterTheEndIsIgnored",
             smf(1, 2, 480, track(quarter + end0) + track(Bytes{0x83, 0x60, 0xFF, 0x51, 0x03, 0x0F, 0, 0} + end0)),
             0.5},
        Case{"RunningStatusIsWalkedOver",
             smf(0, 1, 480,
                 track(Bytes{0x00, 0x90, 60, 100, 0x00, 64, 100, 0x83, 0x60, 60, 0, 0x00, 0xC0, 5, 0x00, 7, 0x00,
                             0xD0, 3, 0x00, 0xE0, 0, 64} +
                       end0)),
             0.5},
        Case{"OtherChunksArePassedOver", smf(0, 1, 480, chunk("XFIH", Bytes(10, 0xFF)) + track(quarter + end0)), 0.5},
        Case{"LongerHeaderIsPassedOver",
             chunk("MThd", be(0, 2) + be(1, 2) + be(480, 2) + Bytes{1, 2}) + track(quarter + end0), 0.5},
        Case{"BytesAfterTheEndOfTrackAreIgnored", smf(0, 1, 480, track(quarter + end0 + Bytes{0xF1, 0xF1})), 0.5},
        Case{"TimeCodeTicksIgnoreTempo", smf(0, 1, 0xE728, track(tempo(250000) + endafter({0x87, 0x68}))), 1.0},
        Case{"TimeCodeAt2997FramesASecond", smf(0, 1, 0xE301, track(endafter({0x87, 0x68}))), 1000 * 1001 / 30000.0},
        Case{"TwoTracksWithTempoAndSystemEvents", richfile, 0.4 + 0.6 + 0.6}),
    casename);

// These cases pin the limits too: a delta time has at most four bytes, a frame rate byte of 0xE0
// (-32) is refused, and a zero division or zero ticks a frame leaves nothing to divide by. A piece
// of no length is unknown as well, so a known length is always above zero.
INSTANTIATE_TEST_SUITE_P(
    Malformed, Midilength,
    ::testing::Values(
        Case{"Empty", {}, -1},
        Case{"NotAMidiFile", Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 4, 'W', 'A', 'V', 'E'}, -1},
        Case{"HeaderTooShort", chunk("MThd", be(0, 2) + be(1, 2)) + track(quarter + end0), -1},
        Case{"SeparateSongsFormat", smf(2, 1, 480, track(quarter + end0)), -1},
        Case{"UnknownFormat", smf(3, 1, 480, track(quarter + end0)), -1},
        Case{"NoTracks", smf(0, 0, 480, Bytes{}), -1},
        Case{"FewerTracksThanTheHeaderSays", smf(1, 2, 480, track(quarter + end0)), -1},
        Case{"NoTicksAQuarter", smf(0, 1, 0, track(quarter + end0)), -1},
        Case{"UnknownFrameRate", smf(0, 1, 0xE028, track(quarter + end0)), -1},
        Case{"NoTicksAFrame", smf(0, 1, 0xE700, track(quarter + end0)), -1},
        Case{"NoEndOfTrack", smf(0, 1, 480, track(quarter)), -1},
        Case{"EndOfTrackWithData", smf(0, 1, 480, track(quarter + Bytes{0x00, 0xFF, 0x2F, 0x01, 0x00})), -1},
        Case{"TrackLongerThanTheFile", smf(0, 1, 480, Bytes{'M', 'T', 'r', 'k', 0, 0, 1, 0} + quarter + end0), -1},
        Case{"RunningStatusWithNothingToRun", smf(0, 1, 480, track(Bytes{0x00, 60, 100} + end0)), -1},
        Case{"DataByteWithItsTopBitSet", smf(0, 1, 480, track(Bytes{0x00, 0x90, 0xBC, 100} + end0)), -1},
        Case{"FiveByteDeltaTime", smf(0, 1, 480, track(Bytes{0x81, 0x81, 0x81, 0x81, 0x01} + end0)), -1},
        Case{"SystemCommonByteInATrack", smf(0, 1, 480, track(Bytes{0x00, 0xF2, 0, 0} + end0)), -1},
        Case{"TempoOfTwoBytes", smf(0, 1, 480, track(Bytes{0x00, 0xFF, 0x51, 0x02, 0x07, 0xA1} + quarter + end0)), -1},
        Case{"TempoOfZero", smf(0, 1, 480, track(tempo(0) + quarter + end0)), -1},
        Case{"MetaEventLongerThanTheTrack", smf(0, 1, 480, track(Bytes{0x00, 0xFF, 0x01, 0x7F, 'x'} + end0)), -1},
        Case{"PieceOfNoLength", smf(0, 1, 480, track(end0)), -1},
        Case{"PieceOfMoreThanADay",  // 0FFFFFFF quarters of almost 17 seconds each
             smf(0, 1, 1, track(tempo(0xFFFFFF) + endafter({0xFF, 0xFF, 0xFF, 0x7F}))),
             -1}),
    casename);

TEST(Midilengthfile, EveryFileCutShortIsUnknown) {
    // Shows that the whole file reads well, or the cuts below could all pass for some other
    // reason.
    ASSERT_GT(lengthof(richfile), 0);
    // Only the size passed shrinks; the vector keeps its bytes, so a reader that ignored the size
    // would find the sound remainder and return a length. The last cut removes just the zero
    // length byte of the final end of track.
    for (std::size_t size = 0; size < richfile.size(); ++size)
        EXPECT_LT(midilength(richfile.data(), size), 0) << "cut to " << size << " bytes";
}

TEST(Midilengthfile, DamagedFilesGiveUnknownOrAPlainLength) {
    // Bytes overwritten at random: whatever the reader makes of them, it
    // stays inside the file and answers with a length of at most a day or "unknown".
    std::mt19937 random(11);
    // The fixed seed repeats the same damage on every run, so a failing round can be reproduced.
    for (int round = 0; round < 20000; ++round) {
        // A fresh copy each round keeps damage from piling up: at most four bytes differ from the
        // sound file, fewer when a position is hit twice.
        Bytes damaged = richfile;
        for (int hits = 1 + static_cast<int>(random() % 4); hits > 0; --hits)
            damaged[random() % damaged.size()] = static_cast<unsigned char>(random());
        const double seconds = lengthof(damaged);
        // Written as ranges so that zero, infinity and NaN all fail; a NaN makes every comparison
        // false.
        ASSERT_TRUE(seconds < 0 || (seconds > 0 && seconds <= 24 * 60 * 60)) << seconds;
    }
}

TEST(Midilengthfile, TheGamesPieceLastsItsFortyBars) {
    // 40 bars of four quarters at 150 beats a minute.
    std::ifstream in("music.mid", std::ios::binary);
    // The path is relative, so the test must run in the assets folder. Stopping here keeps a
    // missing file from showing up as a wrong length.
    ASSERT_TRUE(in) << "music.mid not found in the assets folder";
    const Bytes file{std::istreambuf_iterator<char>(in), {}};
    // 160 quarters of 0.4 seconds each make 64.
    EXPECT_DOUBLE_EQ(lengthof(file), 64.0);
}
