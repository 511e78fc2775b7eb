// A SoundFont 2 file as sfcut reads and writes it: its INFO chunks, its
// sample data, and its preset, instrument and sample tables, each zone with
// its own generators and modulators and every index as the file gives it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The generators the cut reads; every other one is carried as it is.
constexpr std::uint16_t geninstrument = 41;  // a preset zone's instrument, its last generator
constexpr std::uint16_t genkeyrange = 43;    // low key in the low byte, high key in the high
constexpr std::uint16_t genvelrange = 44;    // the same for velocities
constexpr std::uint16_t gensampleid = 53;    // an instrument zone's sample, its last generator

// Sample types: a stereo half or a linked sample names its partner; one in
// a synthesiser's ROM has no points in the file.
constexpr std::uint16_t samplerightside = 2, sampleleftside = 4, samplelinked = 8, samplecompressed = 0x10,
                        sampleinrom = 0x8000;

// Padding points after each sample's own: the file's rule, so that a
// synthesiser reading a little past a sample's end finds silence.
constexpr std::uint32_t samplepadding = 46;

struct Generator {
    std::uint16_t oper;
    std::uint16_t amount;
};

// Ten bytes carried whole: a modulator names generators, and at most another
// modulator of its own zone by its place there, never a record elsewhere.
struct Modulator {
    std::array<std::uint8_t, 10> bytes;
};

struct Zone {
    std::vector<Generator> generators;
    std::vector<Modulator> modulators;
};

using Recordname = std::array<char, 20>;

struct Preset {
    Recordname name;
    std::uint16_t program;
    std::uint16_t bank;
    std::uint32_t library;
    std::uint32_t genre;
    std::uint32_t morphology;
    std::vector<Zone> zones;
};

struct Instrument {
    Recordname name;
    std::vector<Zone> zones;
};

// Start, end and loop in points from the start of the sample data; end
// and loopend are the first points past the sample and past its loop.
struct Sample {
    Recordname name;
    std::uint32_t start;
    std::uint32_t end;
    std::uint32_t loopstart;
    std::uint32_t loopend;
    std::uint32_t rate;
    std::uint8_t pitch;
    std::int8_t correction;
    std::uint16_t link;
    std::uint16_t type;
};

// One chunk of the INFO list (ifil, INAM, ICMT...), its bytes as the file holds them.
struct Infochunk {
    std::array<char, 4> id;
    std::vector<std::uint8_t> bytes;
};

struct Soundfont {
    std::vector<Infochunk> info;
    std::vector<std::uint8_t> points;  // smpl: 16-bit points, little-endian
    std::vector<std::uint8_t> low;     // sm24: each point's lower eight bits of 24, or empty
    // The tables without their closing records.
    std::vector<Preset> presets;
    std::vector<Instrument> instruments;
    std::vector<Sample> samples;
};

// The soundfont in bytes, every length, offset and index checked before it
// is followed: nothing, with why in one line, when the file is damaged
// (cut short, an index or a sample past the end of its table or of the
// sample data, a loop outside its sample) or is no SoundFont 2.
// Chunks other than the INFO list's, the sample data and the nine tables
// are dropped.
std::optional<Soundfont> readsoundfont(const std::vector<std::uint8_t>& bytes, std::string* why);

// The soundfont as a file, its tables closed by their terminal records and
// every index taken from where its record stands; nothing, with why, when a
// table outgrows the 16-bit indices that name its records.
std::optional<std::vector<std::uint8_t>> writesoundfont(const Soundfont& font, std::string* why);

// The record name as text, without the zeros that pad it.
std::string recordname(const Recordname& name);
