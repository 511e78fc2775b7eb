// The cut itself: the piece played through, channel by channel, to find the
// presets it selects and the notes each sounds, then the zones those notes
// reach, and the new soundfont with its sample data and indices laid anew.
#include "tools/sfcut/cut.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

namespace {

constexpr int channelcount = 16;
constexpr int drumchannel = 9;  // channel 10, counted from 1
constexpr int drumbank = 128;
constexpr std::uint8_t bankselect = 0;  // controller 0: the bank's high part, all of it in GS selection

using Presetkey = std::pair<int, int>;  // bank, program
using Note = std::pair<int, int>;       // key, velocity

// A zone's keys and velocities, both bounds inclusive.
struct Range {
    int keylo = 0, keyhi = 127, vello = 0, velhi = 127;
    bool holds(const Note& n) const {
        return keylo <= n.first && n.first <= keyhi && vello <= n.second && n.second <= velhi;
    }
};

// The ranges FluidSynth takes from a zone: a key range only as its first
// generator, a velocity range only first or right after the key range; one
// anywhere else it ignores, and so the zone holds every key or velocity.
Range zonerange(const Zone& zone, std::uint16_t last) {
    Range r;
    int level = 0;
    for (const Generator& g : zone.generators) {
        if (g.oper == last) break;
        if (g.oper == genkeyrange) {
            if (level == 0) {
                r.keylo = g.amount & 0xFF;
                r.keyhi = g.amount >> 8;
                level = 1;
            }
        } else if (g.oper == genvelrange) {
            if (level <= 1) {
                r.vello = g.amount & 0xFF;
                r.velhi = g.amount >> 8;
                level = 2;
            }
        } else {
            level = 2;
        }
    }
    return r;
}

// Where the zone's instrument (or sample) generator stands: the first, the
// one FluidSynth reads; nothing for a zone without one.
std::optional<std::size_t> terminal(const Zone& zone, std::uint16_t last) {
    for (std::size_t i = 0; i < zone.generators.size(); ++i)
        if (zone.generators[i].oper == last) return i;
    return std::nullopt;
}

// The preset FluidSynth gives a channel asked for this bank and program:
// that one, or its stand-in, or none.
std::optional<Presetkey> choose(const std::set<Presetkey>& presets, int bank, int program, bool drums) {
    if (presets.count({bank, program})) return Presetkey{bank, program};
    if (drums) {
        if (presets.count({drumbank, 0})) return Presetkey{drumbank, 0};
        return std::nullopt;
    }
    if (presets.count({0, program})) return Presetkey{0, program};
    if (program != 0 && presets.count({0, 0})) return Presetkey{0, 0};
    return std::nullopt;
}

// What the piece selects and which notes each preset sounds.
struct Heard {
    std::set<Presetkey> selected;
    std::map<Presetkey, std::set<Note>> notes;
    void note(const Presetkey& preset, const Pieceevent& e) {
        selected.insert(preset);
        notes[preset].insert({e.first, e.second});
    }
};

// One channel's events heard in the order a player sends them, twice: the
// first round from the defaults (as after a reset), the second from where
// the first left the channel (as a player looping without one does).
void listenalone(const std::set<Presetkey>& presets, const std::vector<Pieceevent>& piece, int c, Heard* heard) {
    const bool drums = c == drumchannel;
    int bank = 0;  // the melodic bank the next program change takes
    std::optional<Presetkey> preset = choose(presets, drums ? drumbank : 0, 0, drums);
    for (int round = 0; round < 2; ++round) {
        for (const Pieceevent& e : piece) {
            if ((e.status & 0x0F) != c) continue;
            const std::uint8_t kind = e.status & 0xF0;
            if (kind == programchange) {
                preset = choose(presets, drums ? drumbank : bank, e.first, drums);
                if (preset) heard->selected.insert(*preset);
            } else if (kind == controlchange && e.first == bankselect && !drums) {
                bank = e.second;
            } else if (kind == noteon && preset) {
                heard->note(*preset, e);
            }
        }
    }
}

// A channel whose events come from several tracks: a player sends each
// track's events up to the time it has reached, one track after another,
// so a note may come before or after another track's program change of
// about the same time. Each of its notes is heard with every preset the
// channel may have: the default, and each program change with each bank
// the channel ever selects.
void listenacross(const std::set<Presetkey>& presets, const std::vector<Pieceevent>& piece, int c, Heard* heard) {
    const bool drums = c == drumchannel;
    std::set<int> banks = {drums ? drumbank : 0};
    for (const Pieceevent& e : piece)
        if (e.status == (controlchange | c) && e.first == bankselect && !drums) banks.insert(e.second);
    std::set<Presetkey> chosen;
    if (const std::optional<Presetkey> p = choose(presets, drums ? drumbank : 0, 0, drums)) chosen.insert(*p);
    for (const Pieceevent& e : piece)
        if (e.status == (programchange | c))
            for (int bank : banks)
                if (const std::optional<Presetkey> p = choose(presets, bank, e.first, drums)) {
                    chosen.insert(*p);
                    heard->selected.insert(*p);
                }
    for (const Pieceevent& e : piece)
        if (e.status == (noteon | c))
            for (const Presetkey& p : chosen) heard->note(p, e);
}

Heard listen(const std::set<Presetkey>& presets, const std::vector<Pieceevent>& piece) {
    std::array<std::set<std::size_t>, channelcount> tracks;
    for (const Pieceevent& e : piece) tracks[e.status & 0x0F].insert(e.track);
    Heard heard;
    for (int c = 0; c < channelcount; ++c) {
        if (tracks[c].size() > 1)
            listenacross(presets, piece, c, &heard);
        else
            listenalone(presets, piece, c, &heard);
    }
    return heard;
}

// The zones of one record that sound: its global zone (the first without an
// instrument or sample, set first as FluidSynth sets it; any other such zone
// it drops) and each zone whose ranges hold one of the notes, ending at its
// instrument or sample. notes are the notes the record is played with; each
// zone kept hands the notes it holds to the record it names, in reached.
std::vector<Zone> soundingzones(const std::vector<Zone>& zones, std::uint16_t last, const std::set<Note>& notes,
                                std::map<std::size_t, std::set<Note>>* reached,
                                const std::vector<bool>* playable = nullptr) {
    std::vector<Zone> kept;
    bool global = false;
    for (const Zone& zone : zones) {
        const std::optional<std::size_t> end = terminal(zone, last);
        if (!end) {
            if (!global) kept.insert(kept.begin(), zone);
            global = true;
            continue;
        }
        const std::size_t target = zone.generators[*end].amount;
        if (playable && !(*playable)[target]) continue;
        const Range range = zonerange(zone, last);
        bool sounds = false;
        for (const Note& n : notes) {
            if (!range.holds(n)) continue;
            sounds = true;
            (*reached)[target].insert(n);
        }
        if (!sounds) continue;
        Zone trimmed = zone;
        trimmed.generators.resize(*end + 1);
        kept.push_back(std::move(trimmed));
    }
    return kept;
}

// The record each kept zone names, by its new number.
void renumber(std::vector<Zone>* zones, std::uint16_t last, const std::map<std::size_t, std::size_t>& numbers) {
    for (Zone& zone : *zones)
        if (const std::optional<std::size_t> end = terminal(zone, last))
            zone.generators[*end].amount = static_cast<std::uint16_t>(numbers.at(zone.generators[*end].amount));
}

// The INFO chunks with cutnote on a line of its own at the end of the
// comment (once: cutting a cut again changes nothing), which stays within
// the 65536 bytes a comment may hold.
std::vector<Infochunk> notedinfo(const std::vector<Infochunk>& info) {
    std::vector<Infochunk> out;
    std::string comment;
    for (const Infochunk& c : info) {
        if (std::string(c.id.data(), 4) != "ICMT") {
            out.push_back(c);
            continue;
        }
        for (std::uint8_t b : c.bytes) {
            if (b == 0) break;
            comment += static_cast<char>(b);
        }
    }
    // A soundfont cut before says so once.
    const std::string line = cutnote;
    const bool noted =
        comment.size() >= line.size() && comment.compare(comment.size() - line.size(), line.size(), line) == 0;
    if (!noted) comment = comment.empty() ? line : comment + "\n" + line;
    if (comment.size() + 2 > 65536) comment = cutnote;
    Infochunk note{{'I', 'C', 'M', 'T'}, std::vector<std::uint8_t>(comment.begin(), comment.end())};
    // Closed by a zero, and an even size, as every INFO text.
    note.bytes.push_back(0);
    if (note.bytes.size() % 2 == 1) note.bytes.push_back(0);
    out.push_back(std::move(note));
    return out;
}

}  // namespace

Soundfont cutsoundfont(const Soundfont& whole, const std::vector<Pieceevent>& piece) {
    std::set<Presetkey> presets;
    for (const Preset& p : whole.presets) presets.insert({p.bank, p.program});
    const Heard heard = listen(presets, piece);

    Soundfont cut;
    cut.info = notedinfo(whole.info);

    // Every preset of a (bank, program) selected, in case the file holds two.
    std::map<std::size_t, std::set<Note>> instrumentnotes;
    const std::set<Note> none;
    for (const Preset& p : whole.presets) {
        const Presetkey key{p.bank, p.program};
        if (!heard.selected.count(key)) continue;
        const auto notes = heard.notes.find(key);
        Preset kept = p;
        kept.zones =
            soundingzones(p.zones, geninstrument, notes == heard.notes.end() ? none : notes->second, &instrumentnotes);
        cut.presets.push_back(std::move(kept));
    }

    // Samples in a synthesiser's ROM are never played from a file.
    std::vector<bool> playable(whole.samples.size());
    for (std::size_t s = 0; s < whole.samples.size(); ++s) playable[s] = !(whole.samples[s].type & sampleinrom);
    std::map<std::size_t, std::size_t> instrumentnumbers;
    std::map<std::size_t, std::set<Note>> samplenotes;
    for (const auto& [i, notes] : instrumentnotes) {
        instrumentnumbers[i] = cut.instruments.size();
        Instrument kept = whole.instruments[i];
        kept.zones = soundingzones(kept.zones, gensampleid, notes, &samplenotes, &playable);
        cut.instruments.push_back(std::move(kept));
    }

    // The samples played, with the other half of each stereo pair.
    std::set<std::size_t> wanted;
    for (const auto& entry : samplenotes) wanted.insert(entry.first);
    for (std::set<std::size_t> more = wanted; !more.empty();) {
        std::set<std::size_t> next;
        for (std::size_t s : more) {
            const Sample& sample = whole.samples[s];
            if ((sample.type & (samplerightside | sampleleftside | samplelinked)) && playable[sample.link] &&
                wanted.insert(sample.link).second)
                next.insert(sample.link);
        }
        more = std::move(next);
    }
    std::map<std::size_t, std::size_t> samplenumbers;
    for (std::size_t s : wanted) {
        samplenumbers[s] = cut.samples.size();
        Sample sample = whole.samples[s];
        const std::uint32_t at = static_cast<std::uint32_t>(cut.points.size() / 2);
        const auto from = whole.points.begin() + 2 * static_cast<std::ptrdiff_t>(sample.start);
        cut.points.insert(cut.points.end(), from, from + 2 * static_cast<std::ptrdiff_t>(sample.end - sample.start));
        cut.points.insert(cut.points.end(), 2 * samplepadding, 0);
        if (!whole.low.empty()) {
            const auto lowfrom = whole.low.begin() + static_cast<std::ptrdiff_t>(sample.start);
            cut.low.insert(cut.low.end(), lowfrom, lowfrom + static_cast<std::ptrdiff_t>(sample.end - sample.start));
            cut.low.insert(cut.low.end(), samplepadding, 0);
        }
        sample.loopstart = at + (sample.loopstart - sample.start);
        sample.loopend = at + (sample.loopend - sample.start);
        sample.end = at + (sample.end - sample.start);
        sample.start = at;
        cut.samples.push_back(sample);
    }
    // A link names the other half by its new number; a sample alone, or
    // one whose other half is in ROM, names none.
    for (Sample& sample : cut.samples) {
        const auto other = samplenumbers.find(sample.link);
        const bool linked = sample.type & (samplerightside | sampleleftside | samplelinked);
        sample.link = linked && other != samplenumbers.end() ? static_cast<std::uint16_t>(other->second) : 0;
    }

    for (Preset& p : cut.presets) renumber(&p.zones, geninstrument, instrumentnumbers);
    for (Instrument& i : cut.instruments) renumber(&i.zones, gensampleid, samplenumbers);
    return cut;
}
