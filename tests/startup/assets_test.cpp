// The assets the game is made with: the explosion carried inside the
// program, found by any case of its name and sounding like one; the music,
// a Standard MIDI File of more than a minute; and the icon. That the tools
// make the committed files again byte for byte is madeassets_test's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "platform/resources.h"

namespace {

// A file that can't be opened gives an empty vector, so callers check the size or the header
// before they index into it.
std::vector<std::uint8_t> readfile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Takes up to four bytes, lowest first, by starting at the last one: 2C 01 gives 0x012C, which is
// 300. The WAVE and icon checks read their fields this way.
std::uint32_t le(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | p[i];
    return v;
}

// The same for fields stored highest byte first, as in MIDI files: 01 2C gives 300.
std::uint32_t be(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

TEST(Carriedsound, FoundByAnyCaseOfItsName) {
    const Resource* sound = findresource("EXPLOSION", "WAVE");
    ASSERT_NE(sound, nullptr);
    // Comparing pointers shows that each spelling reaches the very same record, not just an equal
    // one.
    for (const char* name : {"explosion", "Explosion", "eXpLoSiOn"})
        EXPECT_EQ(findresource(name, "WAVE"), sound) << name;
    EXPECT_EQ(findresource("explosion", "wave"), sound);
    // A longer name, a bare beginning and an empty name must all miss, so a prefix match would
    // fail here.
    for (const char* name : {"explosions", "explo", "", "ufoicon"})
        EXPECT_EQ(findresource(name, "WAVE"), nullptr) << name;
    EXPECT_EQ(findresource("explosion", "MIDI"), nullptr);
    EXPECT_EQ(findresource(nullptr, "WAVE"), nullptr);
}

// The samples of the carried sound, after checking its form.
std::vector<double> explosionsamples() {
    // Without the resource the result is empty, and the caller's check of the sample count then
    // fails.
    const Resource* r = findresource("explosion", "wave");
    if (r == nullptr) return {};
    const std::uint8_t* d = r->data;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d), 4), "RIFF");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d + 8), 8), "WAVEfmt ");
    EXPECT_EQ(le(d + 4, 4), r->size - 8);
    EXPECT_EQ(le(d + 20, 2), 1u) << "PCM";
    EXPECT_EQ(le(d + 22, 2), 1u) << "mono";
    EXPECT_EQ(le(d + 24, 4), 22050u);
    EXPECT_EQ(le(d + 34, 2), 16u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(d + 36), 4), "data");
    const std::uint32_t bytes = le(d + 40, 4);
    EXPECT_EQ(bytes, 38144u);
    EXPECT_EQ(r->size, 44u + bytes);
    std::vector<double> s;
    // The first bound drops an odd last byte; the second keeps the reads inside the resource if
    // the data length claims too much. The cast to 16 bits brings back the sign: FF FF becomes -1,
    // not 65535.
    for (std::uint32_t i = 0; i + 1 < bytes && 44 + i + 1 < r->size; i += 2)
        s.push_back(static_cast<std::int16_t>(le(d + 44 + i, 2)) / 32768.0);
    return s;
}

double rms(const std::vector<double>& s, double from, double to) {
    // Turns seconds into sample positions, so 0.1 becomes 2205. The range must not be empty, since
    // its length is the divisor below.
    const std::size_t a = static_cast<std::size_t>(from * 22050), b = static_cast<std::size_t>(to * 22050);
    double sum = 0;
    for (std::size_t i = a; i < b && i < s.size(); ++i) sum += s[i] * s[i];
    return std::sqrt(sum / static_cast<double>(b - a));
}

TEST(Carriedsound, IsAShortPunchyExplosion) {
    const std::vector<double> s = explosionsamples();
    ASSERT_EQ(s.size(), 19072u);
    double peak = 0;
    std::size_t peakat = 0;
    for (std::size_t i = 0; i < s.size(); ++i)
        if (std::fabs(s[i]) > peak) peak = std::fabs(s[i]), peakat = i;
    EXPECT_GT(peak, 0.5) << "loud";
    EXPECT_LT(peakat, 22050u / 10) << "hits at once";
    EXPECT_GT(rms(s, 0.0, 0.1), 5 * rms(s, 0.5, 0.7)) << "dies away";
    EXPECT_GT(rms(s, 0.3, 0.5), 0.01) << "a rumble, not a click";
    // Noise, not a tone: the signal changes sign often in the blast.
    int crossings = 0;
    // Counts neighbouring samples on opposite sides of zero, with zero itself taken as positive. A
    // steady tone would need about 500 Hz to reach 100 crossings in this tenth of a second.
    for (std::size_t i = 1; i < 22050 / 10; ++i) crossings += (s[i - 1] < 0) != (s[i] < 0);
    EXPECT_GT(crossings, 100);
    // It fades out instead of stopping with a click.
    EXPECT_LT(std::fabs(s.back()), 0.001);
    EXPECT_LT(std::fabs(s.front()), 0.05);
}

// Reads a Standard MIDI File and gives its length in seconds, the channels
// that play notes, and whether every note that starts also ends.
struct Midisummary {
    int format = -1, tracks = 0;
    double seconds = 0;
    std::map<int, int> notesbychannel;
    bool balanced = true;
};

// Gathers tempo changes from all tracks by absolute tick and works out the seconds only
// afterwards, because a change in one track governs the others too. Data without the MThd header
// returns the defaults, with format -1.
Midisummary summarise(const std::vector<std::uint8_t>& f) {
    Midisummary m;
    if (f.size() < 14 || std::string(f.begin(), f.begin() + 4) != "MThd") return m;
    m.format = static_cast<int>(be(&f[8], 2));
    m.tracks = static_cast<int>(be(&f[10], 2));
    const double division = be(&f[12], 2);
    std::map<long, double> tempos = {{0, 500000}};  // tick -> microseconds a quarter
    long lasttick = 0;
    std::size_t p = 14;
    for (int t = 0; t < m.tracks && p + 8 <= f.size(); ++t) {
        const std::size_t end = p + 8 + be(&f[p + 4], 4);
        p += 8;
        long tick = 0;
        // Kept from event to event, because an event may leave out its status byte when it repeats
        // the one before.
        int status = 0;
        std::map<int, int> open;
        while (p < end) {
            long delta = 0;
            // Seven bits to a byte, with the top bit set on all but the last: 81 48 gives 1 * 128
            // + 72 = 200 ticks.
            do delta = (delta << 7) | (f[p] & 0x7f); while (f[p++] & 0x80);
            tick += delta;
            if (f[p] & 0x80) status = f[p++];
            if (status == 0xFF) {
                const int type = f[p++];
                const std::size_t len = f[p++];
                if (type == 0x51) tempos[tick] = be(&f[p], 3);
                p += len;
            } else {
                const int kind = status & 0xF0, channel = status & 0x0F;
                // Program change and channel pressure carry one data byte, the other channel
                // messages two.
                const int a = f[p], b = kind == 0xC0 || kind == 0xD0 ? 0 : f[p + 1];
                p += kind == 0xC0 || kind == 0xD0 ? 1 : 2;
                // A note-on with velocity 0 counts as the end of a note, so it falls to the branch
                // below.
                if (kind == 0x90 && b > 0) {
                    ++open[channel * 128 + a];
                    ++m.notesbychannel[channel];
                } else if (kind == 0x80 || kind == 0x90) {
                    --open[channel * 128 + a];
                }
            }
        }
        // A count above zero is a note left sounding, one below zero an end without a start.
        for (const auto& [key, count] : open) m.balanced = m.balanced && count == 0;
        lasttick = std::max(lasttick, tick);
    }
    // Walk the tempo map up to the end of the longest track.
    long at = 0;
    double tempo = 500000;
    // With 480 ticks a quarter, 960 ticks at 500000 and 960 more at 250000 make 1 + 0.5 = 1.5
    // seconds. The entry at tick 0 adds no time and only sets the tempo.
    for (const auto& [tick, value] : tempos) {
        if (tick > lasttick) break;
        m.seconds += (tick - at) / division * tempo / 1e6;
        at = tick;
        tempo = value;
    }
    m.seconds += (lasttick - at) / division * tempo / 1e6;
    return m;
}

TEST(Music, IsAMinuteOrMoreOfTuneAndDrums) {
    const Midisummary m = summarise(readfile("music.mid"));
    EXPECT_EQ(m.format, 1);
    EXPECT_GE(m.tracks, 2);
    EXPECT_GE(m.seconds, 60.0);
    EXPECT_LT(m.seconds, 180.0);
    EXPECT_TRUE(m.balanced) << "every note ends";
    EXPECT_GE(m.notesbychannel.size(), 3u) << "melody, bass and more";
    // Channels count from 0 here, so 9 is the tenth, the General MIDI drum channel.
    EXPECT_GT(m.notesbychannel.count(9) ? m.notesbychannel.at(9) : 0, 100) << "drums";
}

TEST(Icon, IsOne48By48ImageOf256Colours) {
    const std::vector<std::uint8_t> f = readfile("ufoicon.ico");
    // 6 bytes of file header, a 16-byte directory entry and a 40-byte bitmap header; the reads
    // below rely on them.
    ASSERT_GE(f.size(), 22u + 40u);
    EXPECT_EQ(le(&f[0], 2), 0u);
    EXPECT_EQ(le(&f[2], 2), 1u) << "an icon";
    EXPECT_EQ(le(&f[4], 2), 1u) << "one image";
    EXPECT_EQ(f[6], 48);
    EXPECT_EQ(f[7], 48);
    const std::uint32_t offset = le(&f[18], 4);
    ASSERT_LT(offset + 40, f.size());
    EXPECT_EQ(le(&f[offset + 4], 4), 48u);
    EXPECT_EQ(le(&f[offset + 8], 4), 96u) << "colour image and mask";
    EXPECT_EQ(le(&f[offset + 14], 2), 8u) << "256 colours";
    // The image runs exactly to the end of the file, with nothing cut off or left over.
    EXPECT_EQ(le(&f[14], 4) + offset, f.size());
}

}  // namespace
