// sfcut's cut on a small soundfont and pieces made here byte by byte: which
// presets, zones and samples a piece keeps (melodic and drum channels, the
// stand-ins for missing programs, the defaults, the second round), the
// records renumbered and each sample's points moved whole, and damaged
// soundfonts and pieces refused with one line.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "tools/sfcut/cut.h"
#include "tools/sfcut/piece.h"
#include "tools/sfcut/soundfont.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, unsigned v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
void putname(Bytes& b, const std::string& name) {
    for (std::size_t i = 0; i < 20; ++i) b.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
}
Bytes chunk(const char* id, const Bytes& content) {
    Bytes b(id, id + 4);
    put32(b, static_cast<std::uint32_t>(content.size()));
    b.insert(b.end(), content.begin(), content.end());
    if (content.size() % 2) b.push_back(0);
    return b;
}
Bytes list(const char* type, const std::vector<Bytes>& chunks) {
    Bytes content(type, type + 4);
    for (const Bytes& c : chunks) content.insert(content.end(), c.begin(), c.end());
    return chunk("LIST", content);
}

// The fixture's records, as a soundfont's author writes them.
constexpr unsigned keys(int lo, int hi) { return static_cast<unsigned>(lo | hi << 8); }
struct Fzone {
    std::vector<std::pair<unsigned, unsigned>> generators;
    int modulators = 0;  // each one a distinct ten bytes
};
struct Frecord {
    std::string name;
    int bank, program;  // presets only
    std::vector<Fzone> zones;
};
struct Fsample {
    std::string name;
    std::uint32_t length, loopstart, loopend;  // loop from the sample's start
    std::uint16_t type = 1, link = 0;
};

// Every sample's points are its number times 1000 plus the point's place,
// so that each point shows which sample it came from.
std::int16_t point(std::size_t sample, std::size_t i) { return static_cast<std::int16_t>(sample * 1000 + i + 1); }

// A fixture of three melodic presets, one drum kit and one unused preset;
// the instruments and samples stand in an order the cut must renumber.
const std::vector<Fsample> fixturesamples = {
    {"pad", 30, 4, 20},  {"low", 40, 8, 30},    {"soft", 24, 2, 20},   {"loud", 26, 2, 22},
    {"kick", 50, 0, 50}, {"snare", 36, 10, 30}, {"piano", 64, 16, 60},
};
const std::vector<Frecord> fixtureinstruments = {
    {"Pad", 0, 0, {{{{gensampleid, 0}}}}},
    {"Lead",
     0,
     0,
     {{{{17, 100}}, 1},  // a global zone: pan, and a modulator
      {{{genkeyrange, keys(0, 59)}, {gensampleid, 1}}},
      {{{genkeyrange, keys(60, 127)}, {genvelrange, keys(0, 63)}, {gensampleid, 2}}, 2},
      {{{genkeyrange, keys(60, 127)}, {genvelrange, keys(64, 127)}, {gensampleid, 3}}}}},
    // A key range after another generator, which FluidSynth ignores: the
    // zone holds every key.
    {"Piano", 0, 0, {{{{17, 5}, {genkeyrange, keys(0, 10)}, {gensampleid, 6}}}}},
    {"Kit",
     0,
     0,
     {{{{genkeyrange, keys(36, 36)}, {gensampleid, 4}}}, {{{genkeyrange, keys(38, 38)}, {gensampleid, 5}}}}},
};
const std::vector<Frecord> fixturepresets = {
    {"Pads", 0, 7, {{{{geninstrument, 0}}}}},
    {"Kit", 128, 0, {{{{geninstrument, 3}}}}},
    {"Lead", 0, 5, {{{{8, 9000}}}, {{{genkeyrange, keys(0, 119)}, {geninstrument, 1}}, 1}}},
    {"Bright", 1, 5, {{{{geninstrument, 0}}}}},
    {"Piano", 0, 0, {{{{geninstrument, 2}}}}},
};

// The zones of records as bag, generator and modulator tables.
void zonetables(const std::vector<Frecord>& records, Bytes* bags, Bytes* gens, Bytes* mods,
                std::vector<unsigned>* firsts) {
    unsigned g = 0, m = 0, z = 0;
    for (const Frecord& r : records) {
        firsts->push_back(z);
        for (const Fzone& zone : r.zones) {
            put16(*bags, g);
            put16(*bags, m);
            ++z;
            for (auto [oper, amount] : zone.generators) {
                put16(*gens, oper);
                put16(*gens, amount);
                ++g;
            }
            for (int i = 0; i < zone.modulators; ++i, ++m)
                for (int k = 0; k < 10; ++k) mods->push_back(static_cast<std::uint8_t>(m * 10 + k + 1));
        }
    }
    firsts->push_back(z);
    put16(*bags, g);
    put16(*bags, m);
    gens->insert(gens->end(), 4, 0);
    mods->insert(mods->end(), 10, 0);
}

// The low eight bits of a 24-bit point, for a fixture with them (sm24).
std::uint8_t lowbits(std::size_t sample, std::size_t i) { return static_cast<std::uint8_t>(sample * 7 + i + 1); }

// lowpoints: how many low bytes the sm24 chunk holds, none when 0.
Bytes makesoundfont(const std::vector<Frecord>& presets = fixturepresets,
                    const std::vector<Frecord>& instruments = fixtureinstruments,
                    const std::vector<Fsample>& samples = fixturesamples, std::size_t lowpoints = 0) {
    Bytes smpl, shdr, sm24;
    for (std::size_t s = 0; s < samples.size(); ++s) {
        const std::uint32_t start = static_cast<std::uint32_t>(smpl.size() / 2);
        for (std::size_t i = 0; i < samples[s].length; ++i) {
            put16(smpl, static_cast<std::uint16_t>(point(s, i)));
            sm24.push_back(lowbits(s, i));
        }
        smpl.insert(smpl.end(), 2 * samplepadding, 0);
        sm24.insert(sm24.end(), samplepadding, 0);
        putname(shdr, samples[s].name);
        put32(shdr, start);
        put32(shdr, start + samples[s].length);
        put32(shdr, start + samples[s].loopstart);
        put32(shdr, start + samples[s].loopend);
        put32(shdr, 22050);
        shdr.push_back(60);
        shdr.push_back(0);
        put16(shdr, samples[s].link);
        put16(shdr, samples[s].type);
    }
    putname(shdr, "EOS");
    shdr.insert(shdr.end(), 26, 0);

    Bytes pbag, pgen, pmod, ibag, igen, imod, phdr, inst;
    std::vector<unsigned> pfirst, ifirst;
    zonetables(presets, &pbag, &pgen, &pmod, &pfirst);
    zonetables(instruments, &ibag, &igen, &imod, &ifirst);
    for (std::size_t i = 0; i <= presets.size(); ++i) {
        putname(phdr, i < presets.size() ? presets[i].name : "EOP");
        put16(phdr, i < presets.size() ? presets[i].program : 0);
        put16(phdr, i < presets.size() ? presets[i].bank : 0);
        put16(phdr, pfirst[i]);
        phdr.insert(phdr.end(), 12, 0);
    }
    for (std::size_t i = 0; i <= instruments.size(); ++i) {
        putname(inst, i < instruments.size() ? instruments[i].name : "EOI");
        put16(inst, ifirst[i]);
    }
    const Bytes version = {2, 0, static_cast<std::uint8_t>(lowpoints ? 4 : 1), 0};
    std::vector<Bytes> sdta = {chunk("smpl", smpl)};
    if (lowpoints) {
        sm24.resize(lowpoints);
        sdta.push_back(chunk("sm24", sm24));
    }
    const std::string comment = "Made by the test.";
    const std::string name = "Fixture";
    Bytes content = {'s', 'f', 'b', 'k'};
    for (const Bytes& l : {list("INFO", {chunk("ifil", version), chunk("INAM", Bytes(name.begin(), name.end() + 1)),
                                         chunk("ICMT", Bytes(comment.begin(), comment.end() + 1))}),
                           chunk("junk", Bytes(7, 0x55)), list("sdta", sdta),
                           list("pdta", {chunk("phdr", phdr), chunk("pbag", pbag), chunk("pmod", pmod),
                                         chunk("pgen", pgen), chunk("inst", inst), chunk("ibag", ibag),
                                         chunk("imod", imod), chunk("igen", igen), chunk("shdr", shdr)})})
        content.insert(content.end(), l.begin(), l.end());
    return chunk("RIFF", content);
}

// A piece: each track a list of (tick, event bytes), at 480 ticks a quarter.
struct Mevent {
    std::uint32_t tick;
    Bytes bytes;
};
Bytes makepiece(const std::vector<std::vector<Mevent>>& tracks) {
    Bytes file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, static_cast<std::uint8_t>(tracks.size()), 1, 0xE0};
    for (const std::vector<Mevent>& track : tracks) {
        Bytes data;
        std::uint32_t now = 0;
        for (const Mevent& e : track) {
            std::uint32_t delta = e.tick - now;
            Bytes var = {static_cast<std::uint8_t>(delta & 0x7F)};
            while ((delta >>= 7) != 0) var.insert(var.begin(), static_cast<std::uint8_t>(0x80 | (delta & 0x7F)));
            data.insert(data.end(), var.begin(), var.end());
            data.insert(data.end(), e.bytes.begin(), e.bytes.end());
            now = e.tick;
        }
        data.insert(data.end(), {0, 0xFF, 0x2F, 0});
        file.insert(file.end(), {'M', 'T', 'r', 'k'});
        for (int s = 24; s >= 0; s -= 8) file.push_back(static_cast<std::uint8_t>(data.size() >> s));
        file.insert(file.end(), data.begin(), data.end());
    }
    return file;
}
Mevent program(std::uint32_t tick, int channel, int number) {
    return {tick, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(number)}};
}
Mevent bank(std::uint32_t tick, int channel, int number) {
    return {tick, {static_cast<std::uint8_t>(0xB0 | channel), 0, static_cast<std::uint8_t>(number)}};
}
Mevent note(std::uint32_t tick, int channel, int key, int velocity) {
    return {tick,
            {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(key),
             static_cast<std::uint8_t>(velocity)}};
}

std::optional<std::size_t> target(const Zone& zone, std::uint16_t last) {
    for (const Generator& g : zone.generators)
        if (g.oper == last) return g.amount;
    return std::nullopt;
}

// The cut in words, every index followed to the record it names: each
// preset's zones ("global", or the instrument with its zones in braces,
// each a sample's name or "global").
std::string describe(const Soundfont& font) {
    std::string out;
    for (const Preset& p : font.presets) {
        if (!out.empty()) out += "; ";
        out += recordname(p.name) + ":";
        for (const Zone& z : p.zones) {
            const std::optional<std::size_t> i = target(z, geninstrument);
            if (!i) {
                out += " global";
                continue;
            }
            const Instrument& instrument = font.instruments.at(*i);
            out += " " + recordname(instrument.name) + "{";
            std::string inner;
            for (const Zone& iz : instrument.zones) {
                const std::optional<std::size_t> s = target(iz, gensampleid);
                inner += std::string(inner.empty() ? "" : ", ") +
                         (s ? recordname(font.samples.at(*s).name) : std::string("global"));
            }
            out += inner + "}";
        }
    }
    return out;
}

// The fixture cut for the piece, written, and read back as any reader would;
// cut again for the same piece, it is the same file (its comment says once
// that it was cut).
Soundfont cutfor(const Bytes& piecebytes) {
    std::string why;
    const std::optional<Soundfont> whole = readsoundfont(makesoundfont(), &why);
    EXPECT_TRUE(whole) << why;
    const std::optional<std::vector<Pieceevent>> piece = readpiece(piecebytes, &why);
    EXPECT_TRUE(piece) << why;
    if (!whole || !piece) return {};
    const std::optional<Bytes> written = writesoundfont(cutsoundfont(*whole, *piece), &why);
    EXPECT_TRUE(written) << why;
    if (!written) return {};
    std::optional<Soundfont> back = readsoundfont(*written, &why);
    EXPECT_TRUE(back) << "the cut is refused on reading it back: " << why;
    if (!back) return {};
    EXPECT_EQ(writesoundfont(cutsoundfont(*back, *piece), &why), written) << "cut again, the cut changes";
    return *back;
}

struct Cutcase {
    const char* name;
    std::vector<std::vector<Mevent>> tracks;
    const char* kept;
};

const Cutcase cutcases[] = {
    // A melodic channel's program and notes, soft and low; the drums on
    // channel 10 from the drum bank without a program change. The loud
    // zone, the snare and every other preset go.
    {"MelodicAndDrums",
     {{program(0, 0, 5), note(0, 0, 50, 100), note(240, 0, 70, 40)}, {note(0, 9, 36, 100)}},
     "Kit: Kit{kick}; Lead: global Lead{global, low, soft}"},
    // The same program on channel 10 is the drum bank's, which lacks it:
    // the kit stands in. Program 0 on channel 2 is the piano.
    {"DrumChannelTakesTheDrumBank",
     {{program(0, 9, 5), note(10, 9, 38, 90)}, {program(0, 1, 0), note(10, 1, 60, 90)}},
     "Kit: Kit{snare}; Piano: Piano{piano}"},
    // A program no bank holds falls back to bank 0's program 0; a bank
    // chosen by controller 0 holds its own program 5; one that lacks it
    // gives bank 0's.
    {"StandInsAndBanks",
     {{program(0, 0, 9), note(10, 0, 60, 90)},
      {bank(0, 1, 1), program(0, 1, 5), note(10, 1, 60, 90)},
      {bank(0, 2, 2), program(0, 2, 5), note(10, 2, 30, 90)}},
     "Lead: global Lead{global, low}; Bright: Pad{pad}; Piano: Piano{piano}"},
    // A channel playing before any program change plays the default; in
    // the second round it starts with the program the first ended on, so
    // its first note sounds the lead's loud zone too.
    {"DefaultsAndTheNextRound",
     {{note(0, 3, 70, 100), program(480, 3, 5), note(960, 3, 30, 80)}},
     "Lead: global Lead{global, low, loud}; Piano: Piano{piano}"},
    // A note past the preset's key range sounds no instrument; one in an
    // instrument's range but in none of its zones, no sample.
    {"NotesOutsideEveryZone",
     {{program(0, 0, 5), note(10, 0, 125, 100)}, {note(10, 9, 40, 100)}},
     "Kit: Kit{}; Lead: global"},
    // A note with velocity 0 is a note's end: the preset is selected, and
    // nothing sounds.
    {"SilentNoteOn", {{program(0, 0, 5), note(10, 0, 70, 0)}}, "Lead: global"},
    // A program change in one track and notes in another may reach the
    // synthesiser in either order: both programs are kept.
    {"ProgramFromAnotherTrack",
     {{program(100, 0, 5)}, {note(100, 0, 70, 100)}},
     "Lead: global Lead{global, loud}; Piano: Piano{piano}"},
};

class Cut : public testing::TestWithParam<Cutcase> {};

TEST_P(Cut, KeepsWhatThePiecePlays) {
    const Cutcase& c = GetParam();
    EXPECT_EQ(describe(cutfor(makepiece(c.tracks))), c.kept);
}

INSTANTIATE_TEST_SUITE_P(Pieces, Cut, testing::ValuesIn(cutcases),
                         [](const testing::TestParamInfo<Cutcase>& info) { return std::string(info.param.name); });

std::int16_t pointat(const Soundfont& font, std::size_t i) {
    return static_cast<std::int16_t>(font.points.at(2 * i) | font.points.at(2 * i + 1) << 8);
}

// Each sample kept carries its own points, in their order, its loop the same
// points in, and silence after it; every generator but the instrument's and
// the sample's, and every modulator, stays as it was.
TEST(Cutfile, MovesEachSampleWholeAndKeepsItsZones) {
    const Soundfont cut = cutfor(makepiece({{program(0, 0, 5), note(0, 0, 50, 100), note(240, 0, 70, 40)}}));
    ASSERT_EQ(cut.samples.size(), 2u);
    std::uint32_t next = 0;
    for (const Sample& s : cut.samples) {
        std::size_t source = 0;
        while (fixturesamples[source].name != recordname(s.name)) ++source;
        const Fsample& f = fixturesamples[source];
        EXPECT_EQ(s.start, next) << f.name;
        ASSERT_EQ(s.end - s.start, f.length) << f.name;
        EXPECT_EQ(s.loopstart - s.start, f.loopstart) << f.name;
        EXPECT_EQ(s.loopend - s.start, f.loopend) << f.name;
        for (std::uint32_t i = 0; i < f.length; ++i) ASSERT_EQ(pointat(cut, s.start + i), point(source, i)) << f.name;
        for (std::uint32_t i = 0; i < samplepadding; ++i) ASSERT_EQ(pointat(cut, s.end + i), 0) << f.name;
        next = s.end + samplepadding;
    }
    EXPECT_EQ(cut.points.size(), 2u * next);

    ASSERT_EQ(cut.presets.size(), 1u);
    const Preset& lead = cut.presets[0];
    EXPECT_EQ(lead.bank, 0);
    EXPECT_EQ(lead.program, 5);
    ASSERT_EQ(lead.zones.size(), 2u);
    ASSERT_EQ(lead.zones[0].generators.size(), 1u);
    EXPECT_EQ(lead.zones[0].generators[0].oper, 8);
    EXPECT_EQ(lead.zones[0].generators[0].amount, 9000);
    ASSERT_EQ(lead.zones[1].modulators.size(), 1u);
    EXPECT_EQ(lead.zones[1].modulators[0].bytes[0], 1);
    ASSERT_EQ(cut.instruments.size(), 1u);
    const Instrument& instrument = cut.instruments[0];
    ASSERT_EQ(instrument.zones.size(), 3u);
    EXPECT_EQ(instrument.zones[0].generators[0].oper, 17);
    // The instrument's modulators: the global zone's first, then the soft zone's two.
    ASSERT_EQ(instrument.zones[0].modulators.size(), 1u);
    ASSERT_EQ(instrument.zones[2].modulators.size(), 2u);
    EXPECT_EQ(instrument.zones[0].modulators[0].bytes[0], 1);
    EXPECT_EQ(instrument.zones[2].modulators[1].bytes[9], 30);
}

// A soundfont of 24-bit points: each sample kept carries its low bytes too.
TEST(Cutfile, MovesTheLowBitsWithTheirPoints) {
    std::size_t points = 0;
    for (const Fsample& f : fixturesamples) points += f.length + samplepadding;
    std::string why;
    const std::optional<Soundfont> whole =
        readsoundfont(makesoundfont(fixturepresets, fixtureinstruments, fixturesamples, points), &why);
    ASSERT_TRUE(whole) << why;
    const std::optional<std::vector<Pieceevent>> piece = readpiece(makepiece({{note(0, 9, 38, 100)}}), &why);
    ASSERT_TRUE(piece) << why;
    const Soundfont cut = cutsoundfont(*whole, *piece);
    ASSERT_EQ(cut.samples.size(), 1u);
    ASSERT_EQ(cut.low.size(), cut.points.size() / 2);
    const Sample& snare = cut.samples[0];
    for (std::uint32_t i = 0; i < snare.end - snare.start; ++i) ASSERT_EQ(cut.low[snare.start + i], lowbits(5, i)) << i;
    for (std::uint32_t i = 0; i < samplepadding; ++i) ASSERT_EQ(cut.low[snare.end + i], 0) << i;
}

// The file written: its RIFF size its own, the INFO list kept with the cut's
// line added to the comment, the chunk of no soundfont's dropped, and the
// tables closed by their terminal records.
TEST(Cutfile, IsAWholeSoundfont) {
    std::string why;
    const std::optional<Soundfont> whole = readsoundfont(makesoundfont(), &why);
    ASSERT_TRUE(whole) << why;
    const std::optional<std::vector<Pieceevent>> piece = readpiece(makepiece({{note(0, 9, 36, 100)}}), &why);
    ASSERT_TRUE(piece) << why;
    const std::optional<Bytes> written = writesoundfont(cutsoundfont(*whole, *piece), &why);
    ASSERT_TRUE(written) << why;
    const Bytes& b = *written;
    ASSERT_GE(b.size(), 12u);
    EXPECT_EQ(std::string(b.begin(), b.begin() + 4), "RIFF");
    EXPECT_EQ(b[4] | b[5] << 8 | b[6] << 16 | b[7] << 24, static_cast<int>(b.size() - 8));
    const std::string text(b.begin(), b.end());
    EXPECT_EQ(text.find("junk"), std::string::npos);
    EXPECT_NE(text.find(std::string("INAM") + std::string("\x08\0\0\0Fixture", 11)), std::string::npos);
    EXPECT_NE(text.find(std::string("Made by the test.\n") + cutnote), std::string::npos);
    // The closing records name the ends of the tables after them.
    const std::size_t phdr = text.find("phdr"), eop = text.find("EOP"), eos = text.find("EOS");
    ASSERT_NE(phdr, std::string::npos);
    ASSERT_NE(eop, std::string::npos);
    ASSERT_NE(eos, std::string::npos);
    EXPECT_EQ(eop, phdr + 8 + 38);  // one preset, then the closing record
    EXPECT_EQ(b[eop + 24], 1);      // after the kit's one zone
    EXPECT_EQ(b.size(), eos + 46);  // the last record of the file
}

// A damage done to the fixture's bytes, and what the refusal must say.
struct Damage {
    const char* name;
    Bytes (*make)();
    const char* says;
};

// The place of a chunk's content in the bytes: just after its id and size.
std::size_t contentof(const Bytes& b, const char* id) {
    const std::string text(b.begin(), b.end());
    return text.find(id) + 8;
}
void set16(Bytes& b, std::size_t at, unsigned v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
Bytes withsample(std::uint32_t length, std::uint32_t loopstart, std::uint32_t loopend) {
    std::vector<Fsample> samples = fixturesamples;
    samples[2] = {"soft", length, loopstart, loopend};
    return makesoundfont(fixturepresets, fixtureinstruments, samples);
}

const Damage damages[] = {
    {"CutShortInTheTables",
     [] {
         Bytes b = makesoundfont();
         b.resize(b.size() - 30);
         return b;
     },
     "cut short"},
    {"CutShortInTheSamples",
     [] {
         Bytes b = makesoundfont();
         b.resize(contentof(b, "smpl") + 100);
         return b;
     },
     "cut short"},
    {"CutShortInItsHeader",
     [] {
         Bytes b = makesoundfont();
         b.resize(11);
         return b;
     },
     "no SoundFont"},
    // The outer size made to agree with the cut, so only the chunks' own
    // sizes tell.
    {"CutShortWithinItsOwnSize",
     [] {
         Bytes b = makesoundfont();
         b.resize(contentof(b, "igen") + 6);
         const std::size_t size = b.size() - 8;
         for (int i = 0; i < 4; ++i) b[4 + i] = static_cast<std::uint8_t>(size >> (8 * i));
         return b;
     },
     "cut short"},
    {"InstrumentPastTheLast",
     [] {
         std::vector<Frecord> presets = fixturepresets;
         presets[2].zones[1].generators[1].second = 4;
         return makesoundfont(presets);
     },
     "names instrument 4, past the last of 4"},
    {"SamplePastTheLast",
     [] {
         std::vector<Frecord> instruments = fixtureinstruments;
         instruments[3].zones[1].generators[1].second = 700;
         return makesoundfont(fixturepresets, instruments);
     },
     "names sample 700, past the last of 7"},
    {"PresetZonesPastTheBags",
     [] {
         Bytes b = makesoundfont();
         set16(b, contentof(b, "phdr") + 5 * 38 + 24, 40);  // the closing record's first zone
         return b;
     },
     "starts at zone 40"},
    {"ZoneGeneratorsPastTheTable",
     [] {
         Bytes b = makesoundfont();
         const std::size_t ibag = contentof(b, "ibag");
         set16(b, ibag + 2 * 4, 60000);  // the Lead's first sounding zone
         return b;
     },
     "starts at generator 60000"},
    {"LoopEndPastTheSample", [] { return withsample(24, 2, 25); }, "outside the sample's own"},
    {"LoopStartBeforeTheSample",
     [] {
         Bytes b = withsample(24, 2, 20);
         const std::size_t shdr = contentof(b, "shdr") + 2 * 46;
         const std::uint32_t start = b[shdr + 20] | b[shdr + 21] << 8;
         set16(b, shdr + 28, start - 1);
         return b;
     },
     "outside the sample's own"},
    {"LoopBackwards", [] { return withsample(24, 20, 10); }, "outside the sample's own"},
    {"SamplePastTheData",
     [] {
         Bytes b = makesoundfont();
         set16(b, contentof(b, "shdr") + 6 * 46 + 24, 0xFFF0);  // the last sample's end
         return b;
     },
     "outside the"},
    {"StereoLinkPastTheLast",
     [] {
         std::vector<Fsample> samples = fixturesamples;
         samples[0].type = sampleleftside;
         samples[0].link = 7;
         return makesoundfont(fixturepresets, fixtureinstruments, samples);
     },
     "links to sample 7"},
    {"TableOfBrokenRecords",
     [] {
         Bytes b = makesoundfont();
         const std::size_t size = contentof(b, "pbag") - 4;
         b[size] = static_cast<std::uint8_t>(b[size] - 1);  // one byte less, the rest read as the next chunk
         return b;
     },
     "pbag table is 27 bytes"},
    {"LowBitsFewerThanThePoints", [] { return makesoundfont(fixturepresets, fixtureinstruments, fixturesamples, 100); },
     "sm24 chunk holds 100 bytes"},
    {"NoSoundfont", [] { return Bytes(64, 'x'); }, "no SoundFont"},
    {"SoundfontThree",
     [] {
         Bytes b = makesoundfont();
         b[contentof(b, "ifil")] = 3;
         return b;
     },
     "SoundFont 3"},
};

class Damaged : public testing::TestWithParam<Damage> {};

TEST_P(Damaged, SoundfontIsRefusedInOneLine) {
    std::string why;
    EXPECT_FALSE(readsoundfont(GetParam().make(), &why));
    EXPECT_NE(why.find(GetParam().says), std::string::npos) << why;
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(Soundfonts, Damaged, testing::ValuesIn(damages),
                         [](const testing::TestParamInfo<Damage>& info) { return std::string(info.param.name); });

// The fixture itself is whole: what the damages break is their own.
TEST(Fixture, IsReadWhole) {
    std::string why;
    const std::optional<Soundfont> font = readsoundfont(makesoundfont(), &why);
    ASSERT_TRUE(font) << why;
    EXPECT_EQ(font->presets.size(), fixturepresets.size());
    EXPECT_EQ(font->instruments.size(), fixtureinstruments.size());
    EXPECT_EQ(font->samples.size(), fixturesamples.size());
}

// Pieces damaged: each refused in one line, whatever byte it ends on.
struct Piecedamage {
    const char* name;
    Bytes bytes;
    const char* says;
};

Bytes goodpiece() { return makepiece({{program(0, 0, 5), note(0, 0, 60, 100), note(480, 0, 62, 100)}}); }
Bytes piecewith(const Bytes& events) {
    Bytes file = {'M', 'T', 'h',  'd', 0,   0,   0,   6, 0, 0, 0,
                  1,   1,   0xE0, 'M', 'T', 'r', 'k', 0, 0, 0, static_cast<std::uint8_t>(events.size())};
    file.insert(file.end(), events.begin(), events.end());
    return file;
}

const Piecedamage piecedamages[] = {
    {"NoHeader", Bytes(20, 'x'), "no MIDI file"},
    {"TrackPastTheFile",
     [] {
         Bytes b = goodpiece();
         b.resize(b.size() - 3);
         return b;
     }(),
     "cut short"},
    {"NoRunningStatus", piecewith({0, 60, 100}), "no status before it"},
    {"RunningStatusEndsAtAMetaEvent", piecewith({0, 0x90, 60, 100, 0, 0xFF, 0x01, 0, 0, 62, 100}), "no status"},
    {"MetaPastTheTrack", piecewith({0, 0xFF, 0x01, 40, 'a'}), "meta event runs past"},
    {"SystemExclusivePastTheTrack", piecewith({0, 0xF0, 0x7F, 1}), "system exclusive"},
    {"TimeOfFiveBytes", piecewith({0x81, 0x81, 0x81, 0x81, 0x01, 0x90, 60, 100}), "four bytes"},
    {"EventCutShort", piecewith({0, 0x90, 60}), "cut short"},
    {"DataByteOver127", piecewith({0, 0x90, 60, 0x90}), "over 127"},
};

class Damagedpiece : public testing::TestWithParam<Piecedamage> {};

TEST_P(Damagedpiece, IsRefusedInOneLine) {
    std::string why;
    EXPECT_FALSE(readpiece(GetParam().bytes, &why));
    EXPECT_NE(why.find(GetParam().says), std::string::npos) << why;
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(Pieces, Damagedpiece, testing::ValuesIn(piecedamages),
                         [](const testing::TestParamInfo<Piecedamage>& info) { return std::string(info.param.name); });

// Every prefix of a whole soundfont and of a whole piece is refused or
// read, never read past: the sanitizer builds of the test command watch.
TEST(Prefixes, AreRefusedNeverReadPast) {
    const Bytes font = makesoundfont(), piece = goodpiece();
    std::string why;
    for (std::size_t n = 0; n < font.size(); ++n)
        ASSERT_FALSE(readsoundfont(Bytes(font.begin(), font.begin() + static_cast<std::ptrdiff_t>(n)), &why)) << n;
    std::size_t read = 0;
    for (std::size_t n = 0; n < piece.size(); ++n)
        if (readpiece(Bytes(piece.begin(), piece.begin() + static_cast<std::ptrdiff_t>(n)), &why)) ++read;
    // Only a prefix ending where a chunk ends is a whole file.
    EXPECT_LE(read, 2u);
}

}  // namespace
