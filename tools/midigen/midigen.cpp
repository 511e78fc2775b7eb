// Writes the game's background music as a Standard MIDI File: a driving
// tune in A minor at 150 beats a minute, 40 bars (64 seconds) that end on
// the dominant so the piece runs straight back into its start when replayed.
//   midigen OUT.mid
// Format 1, five tracks: tempo, lead, bass, arpeggio and drums, General MIDI sounds.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

constexpr int ticksperquarter = 480;
constexpr int eighth = ticksperquarter / 2;
constexpr int sixteenth = ticksperquarter / 4;
constexpr int bar = ticksperquarter * 4;
constexpr int tempo = 400000;  // microseconds a quarter note: 150 beats a minute
constexpr int rest = -1;

struct Event {
    int tick;
    int order;  // at one tick, note-offs go before note-ons so repeated notes sound again
    std::vector<std::uint8_t> bytes;
};

struct Track {
    std::vector<Event> events;
    void add(int tick, int order, std::vector<std::uint8_t> bytes) {
        events.push_back({tick, order, std::move(bytes)});
    }
    void note(int channel, int tick, int length, int key, int velocity) {
        if (key == rest) return;
        add(tick, 1, {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(key),
                      static_cast<std::uint8_t>(velocity)});
        add(tick + length, 0, {static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(key), 0});
    }
    void control(int channel, int tick, int number, int value) {
        add(tick, 0, {static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(number),
                      static_cast<std::uint8_t>(value)});
    }
    void program(int channel, int number) {
        add(0, 0, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(number)});
    }
};

// A chord by its bass root (in the second octave) and its three tones as
// offsets from the root.
struct Chord {
    int root;
    int third;
    int fifth;
};
const Chord Am{45, 3, 7}, F{41, 4, 7}, C{48, 4, 7}, G{43, 4, 7}, E{40, 4, 7}, Em{40, 3, 7}, Dm{38, 3, 7};

// A melody note: key (or rest) and length in eighths.
struct Note {
    int key;
    int eighths;
};

// The main theme, eight bars over Am F C G Am F G E.
const std::vector<Note> theme = {
    {69, 1}, {72, 1}, {76, 2}, {74, 1}, {72, 1}, {76, 2},  // Am
    {77, 3}, {76, 1}, {72, 2}, {69, 2},                    // F
    {67, 1}, {72, 1}, {76, 1}, {79, 1}, {76, 2}, {72, 2},  // C
    {74, 3}, {71, 1}, {67, 4},                             // G
    {69, 1}, {72, 1}, {76, 2}, {81, 1}, {79, 1}, {76, 2},  // Am
    {77, 1}, {76, 1}, {77, 1}, {81, 1}, {84, 2}, {81, 2},  // F
    {83, 2}, {81, 1}, {79, 1}, {74, 2}, {79, 2},           // G
    {80, 3}, {83, 1}, {76, 4},                             // E
};
const std::vector<Chord> themechords = {Am, F, C, G, Am, F, G, E};

// The middle part, higher and broader, over F G Em Am Dm G C E.
const std::vector<Note> bridge = {
    {84, 4}, {81, 2}, {77, 2},                             // F
    {86, 4}, {83, 2}, {79, 2},                             // G
    {88, 3}, {86, 1}, {83, 2}, {79, 2},                    // Em
    {84, 2}, {83, 2}, {81, 4},                             // Am
    {77, 1}, {81, 1}, {86, 2}, {84, 1}, {81, 1}, {77, 2},  // Dm
    {79, 1}, {83, 1}, {86, 2}, {83, 1}, {79, 1}, {74, 2},  // G
    {76, 1}, {79, 1}, {84, 2}, {88, 3}, {86, 1},           // C
    {83, 2}, {80, 2}, {76, 2}, {rest, 2},                  // E
};
const std::vector<Chord> bridgechords = {F, G, Em, Am, Dm, G, C, E};

// Four bars that fall back towards the start.
const std::vector<Note> turnaround = {
    {81, 2}, {79, 2}, {76, 2}, {72, 2},  // Am
    {77, 4}, {76, 4},                    // F
    {74, 2}, {71, 2}, {67, 4},           // G
    {68, 4}, {71, 2}, {rest, 2},         // E
};
const std::vector<Chord> turnchords = {Am, F, G, E};
const std::vector<Chord> introchords = {Am, Am, F, E};

// Channels, and the General MIDI sounds on them.
constexpr int leadchannel = 0, basschannel = 1, arpchannel = 2, drumchannel = 9;
constexpr int squarelead = 80, synthbass = 38, sawlead = 81;
constexpr int kick = 36, snare = 38, closedhat = 42, openhat = 46, crash = 49;

struct Song {
    Track conductor, lead, bass, arp, drums;
    int tick = 0;  // start of the next section

    void melody(const std::vector<Note>& notes, int velocity, bool doubled) {
        int t = tick;
        for (const Note& n : notes) {
            const int length = n.eighths * eighth;
            // Slightly detached, the way a chip tune plays.
            lead.note(leadchannel, t, length - 30, n.key, velocity);
            if (doubled && n.key != rest) lead.note(leadchannel, t, length - 30, n.key - 12, velocity - 20);
            t += length;
        }
    }

    void accompany(const std::vector<Chord>& chords, bool witharp) {
        int t = tick;
        for (std::size_t b = 0; b < chords.size(); ++b, t += bar) {
            const Chord& c = chords[b];
            // Pumping eighths on the root, jumping an octave on the off-beats of 2 and 4.
            for (int i = 0; i < 8; ++i) {
                const int key = (i == 3 || i == 7) ? c.root + 12 : c.root;
                bass.note(basschannel, t + i * eighth, eighth - 20, key, i % 2 == 0 ? 100 : 80);
            }
            if (witharp) {
                const int tones[4] = {c.root + 24, c.root + 24 + c.third, c.root + 24 + c.fifth, c.root + 36};
                const int pattern[8] = {0, 1, 2, 3, 2, 1, 0, 2};
                for (int i = 0; i < 16; ++i)
                    arp.note(arpchannel, t + i * sixteenth, sixteenth - 10, tones[pattern[i % 8]],
                             i % 4 == 0 ? 62 : 48);
            }
            // Four on the floor with the snare on 2 and 4; the last bar of a
            // section ends in a run of snare sixteenths.
            const bool last = b + 1 == chords.size();
            if (b == 0) drums.note(drumchannel, t, eighth, crash, 100);
            for (int beat = 0; beat < 4; ++beat) {
                const int bt = t + beat * ticksperquarter;
                drums.note(drumchannel, bt, eighth, kick, 110);
                if (last && beat == 3) {
                    for (int s = 0; s < 4; ++s)
                        drums.note(drumchannel, bt + s * sixteenth, sixteenth, snare, 70 + s * 12);
                    continue;
                }
                if (beat % 2 == 1) drums.note(drumchannel, bt, eighth, snare, 105);
                drums.note(drumchannel, bt, eighth, closedhat, 70);
                drums.note(drumchannel, bt + eighth, eighth, beat == 3 ? openhat : closedhat, 55);
            }
        }
    }

    void section(const std::vector<Chord>& chords, const std::vector<Note>* notes, int velocity, bool doubled,
                 bool witharp) {
        if (notes != nullptr) melody(*notes, velocity, doubled);
        accompany(chords, witharp);
        tick += static_cast<int>(chords.size()) * bar;
    }
};

void putvarlen(std::vector<std::uint8_t>& out, std::uint32_t v) {
    std::uint8_t bytes[5];
    int n = 0;
    bytes[n++] = v & 0x7f;
    while ((v >>= 7) != 0) bytes[n++] = static_cast<std::uint8_t>((v & 0x7f) | 0x80);
    while (n > 0) out.push_back(bytes[--n]);
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

std::vector<std::uint8_t> chunk(Track& track, int end, const std::string& name) {
    track.add(0, -1, {});  // placeholder replaced by the name below
    track.events.back().bytes = {0xFF, 0x03, static_cast<std::uint8_t>(name.size())};
    track.events.back().bytes.insert(track.events.back().bytes.end(), name.begin(), name.end());
    std::stable_sort(track.events.begin(), track.events.end(), [](const Event& a, const Event& b) {
        return a.tick != b.tick ? a.tick < b.tick : a.order < b.order;
    });
    std::vector<std::uint8_t> data;
    int now = 0;
    for (const Event& e : track.events) {
        putvarlen(data, static_cast<std::uint32_t>(e.tick - now));
        data.insert(data.end(), e.bytes.begin(), e.bytes.end());
        now = e.tick;
    }
    // Every track ends on the last bar line, so the piece lasts exactly its 40 bars.
    putvarlen(data, static_cast<std::uint32_t>(end - now));
    data.insert(data.end(), {0xFF, 0x2F, 0x00});
    std::vector<std::uint8_t> out = {'M', 'T', 'r', 'k'};
    put32(out, static_cast<std::uint32_t>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: midigen OUT.mid\n");
        return 2;
    }
    Song song;
    song.conductor.add(0, 0, {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(tempo >> 16),
                              static_cast<std::uint8_t>(tempo >> 8), static_cast<std::uint8_t>(tempo)});
    song.conductor.add(0, 0, {0xFF, 0x58, 0x04, 4, 2, 24, 8});  // 4/4
    song.conductor.add(0, 0, {0xFF, 0x59, 0x02, 0, 1});         // A minor

    song.lead.program(leadchannel, squarelead);
    song.bass.program(basschannel, synthbass);
    song.arp.program(arpchannel, sawlead);
    for (auto [track, channel, volume, pan] : {std::tuple{&song.lead, leadchannel, 100, 64},
                                               std::tuple{&song.bass, basschannel, 110, 64},
                                               std::tuple{&song.arp, arpchannel, 60, 40},
                                               std::tuple{&song.drums, drumchannel, 100, 64}}) {
        track->control(channel, 0, 7, volume);
        track->control(channel, 0, 10, pan);
        track->control(channel, 0, 91, 30);  // a little reverb
    }

    song.section(introchords, nullptr, 0, false, false);      // bars 1-4: drums and bass
    song.section(themechords, &theme, 100, false, true);      // 5-12: the theme
    song.section(themechords, &theme, 105, true, true);       // 13-20: the theme, doubled below
    song.section(bridgechords, &bridge, 100, false, true);    // 21-28: the bridge
    song.section(themechords, &theme, 110, true, true);       // 29-36: the theme once more
    song.section(turnchords, &turnaround, 95, false, true);   // 37-40: back to the start
    const int end = song.tick;

    std::vector<std::uint8_t> file = {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 1, 0, 5,
                                      static_cast<std::uint8_t>(ticksperquarter >> 8),
                                      static_cast<std::uint8_t>(ticksperquarter & 0xff)};
    for (auto [track, name] : {std::pair{&song.conductor, "Orbivane"}, std::pair{&song.lead, "Lead"},
                               std::pair{&song.bass, "Bass"}, std::pair{&song.arp, "Arpeggio"},
                               std::pair{&song.drums, "Drums"}}) {
        const std::vector<std::uint8_t> c = chunk(*track, end, name);
        file.insert(file.end(), c.begin(), c.end());
    }

    std::FILE* f = std::fopen(argv[1], "wb");
    if (f == nullptr || std::fwrite(file.data(), 1, file.size(), f) != file.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "midigen: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("midigen: %d bars, %.1f seconds\n", end / bar,
                end / static_cast<double>(ticksperquarter) * tempo / 1e6);
    return 0;
}
