// Reading and writing SoundFont 2 files for sfcut: the RIFF chunks walked
// with every size checked against what holds it, the nine tables read into
// zones, and written back with their indices taken from where records stand.
#include "tools/sfcut/soundfont.h"

#include <cstring>
#include <limits>

namespace {

// Little-endian, as RIFF stores numbers: bytes 34 12 give 0x1234. Neither this nor get32 checks
// bounds; the callers have measured the chunk or table first.
std::uint16_t get16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | p[1] << 8); }
std::uint32_t get32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// The result is false whatever the text, so a failed check can report and return in one statement.
// A null why drops the text.
bool refuse(std::string* why, const std::string& text) {
    if (why) *why = text;
    return false;
}

// Unprintable bytes become '?', which keeps error lines readable but means that the text may
// differ from the id in the file.
std::string idtext(const std::uint8_t* p) {
    std::string text;
    for (int i = 0; i < 4; ++i) text += (p[i] >= 32 && p[i] < 127) ? static_cast<char>(p[i]) : '?';
    return text;
}

// A chunk's id and where its content lies in the file.
struct Chunk {
    std::string id;
    // Past the eight bytes of id and size, so the id's raw bytes stand at at - 8.
    std::size_t at;
    std::size_t size;
};

// The chunks one after another in [from, to) of the file, each content
// within it; a pad byte after an odd size may be missing at the very end.
bool chunksin(const std::vector<std::uint8_t>& bytes, std::size_t from, std::size_t to, const std::string& where,
              std::vector<Chunk>* chunks, std::string* why) {
    std::size_t at = from;
    while (at < to) {
        if (to - at < 8) return refuse(why, "cut short: " + std::to_string(to - at) + " stray bytes end the " + where);
        const std::uint32_t size = get32(&bytes[at + 4]);
        // The claim is compared with what is left rather than added to at, so a huge size cannot
        // wrap round. The check for eight bytes above keeps the subtraction from going below zero.
        if (size > to - at - 8)
            return refuse(why, "cut short: the " + where + "'s chunk " + idtext(&bytes[at]) + " claims " +
                                   std::to_string(size) + " bytes where " + std::to_string(to - at - 8) + " are left");
        chunks->push_back({idtext(&bytes[at]), at + 8, size});
        at += 8 + static_cast<std::size_t>(size);
        // The pad byte is not counted in the size. A chunk at 12 with size 5 has its content at 20
        // to 24 and its pad at 25, so the next chunk starts at 26.
        if (size % 2 == 1 && at < to) ++at;
    }
    return true;
}

// The one chunk with this id among chunks, or null; two are refused.
const Chunk* findchunk(const std::vector<Chunk>& chunks, const std::string& id, bool* twice) {
    const Chunk* found = nullptr;
    for (const Chunk& c : chunks) {
        if (c.id != id) continue;
        // The flag is set here and never cleared, so one flag can serve several searches. The
        // caller has to test it before using the result, which is then the last match.
        if (found) *twice = true;
        found = &c;
    }
    return found;
}

// A table of the pdta list: its records of a fixed size, the closing one among them.
struct Table {
    const std::uint8_t* data = nullptr;
    // Counts the closing record, so the real ones are 0 to count - 2: an shdr table of 138 bytes
    // has three 46-byte records and describes two samples.
    std::size_t count = 0;
    std::size_t recordsize = 0;
    const std::uint8_t* record(std::size_t i) const { return data + i * recordsize; }
};

// Fills font in one pass: read finds the three lists, then readinfo, readsamplesdata and
// readtables run in that order. The first failure sets why and stops the rest, leaving font half
// filled, so font counts only once read has returned true. The file's bytes are held by reference
// and must outlive the Reader, and the tables point straight into them.
struct Reader {
    const std::vector<std::uint8_t>& bytes;
    std::string* why;
    Soundfont font;

    bool readinfo(const Chunk& list) {
        std::vector<Chunk> chunks;
        // The list's first four bytes are its type, already matched by read, which also made sure
        // that they are there. The chunks start after them.
        if (!chunksin(bytes, list.at + 4, list.at + list.size, "INFO list", &chunks, why)) return false;
        bool version = false;
        for (const Chunk& c : chunks) {
            Infochunk kept;
            // Taken from the file and not from c.id, in which idtext may have replaced bytes.
            std::memcpy(kept.id.data(), &bytes[c.at - 8], 4);
            kept.bytes.assign(bytes.begin() + static_cast<std::ptrdiff_t>(c.at),
                              bytes.begin() + static_cast<std::ptrdiff_t>(c.at + c.size));
            if (c.id == "ifil") {
                if (c.size < 4) return refuse(why, "its version (ifil) is " + std::to_string(c.size) + " bytes, not 4");
                // Two 16-bit numbers, major then minor: 02 00 01 00 is version 2.1. Any minor
                // version passes, and the chunk itself is kept below like the others.
                const unsigned major = get16(&bytes[c.at]), minor = get16(&bytes[c.at + 2]);
                if (major == 3) return refuse(why, "it is a SoundFont 3, with compressed samples, which is not cut");
                if (major != 2)
                    return refuse(why, "its version is " + std::to_string(major) + "." + std::to_string(minor) +
                                           ", no SoundFont 2");
                version = true;
            }
            font.info.push_back(std::move(kept));
        }
        if (!version) return refuse(why, "its INFO list names no version (ifil)");
        return true;
    }

    bool readsamplesdata(const Chunk& list) {
        std::vector<Chunk> chunks;
        if (!chunksin(bytes, list.at + 4, list.at + list.size, "sdta list", &chunks, why)) return false;
        bool twice = false;
        const Chunk* points = findchunk(chunks, "smpl", &twice);
        const Chunk* low = findchunk(chunks, "sm24", &twice);
        if (twice) return refuse(why, "its sample data holds two smpl or two sm24 chunks");
        if (!points) return refuse(why, "it holds no sample data (smpl)");
        const auto begin = bytes.begin() + static_cast<std::ptrdiff_t>(points->at);
        // A stray last byte is no point of 16 bits, and is left.
        font.points.assign(begin, begin + static_cast<std::ptrdiff_t>(points->size / 2 * 2));
        if (low) {
            // sm24 holds one byte for each 16-bit point, the low eight bits of a 24-bit one. With
            // 1000 bytes of smpl there are 500 points, so 499 bytes are refused, while of 501 the
            // last is left out. font.low is therefore either empty or exactly one byte per point.
            if (low->size < points->size / 2)
                return refuse(why, "its sm24 chunk holds " + std::to_string(low->size) + " bytes for " +
                                       std::to_string(points->size / 2) + " points");
            const auto lowbegin = bytes.begin() + static_cast<std::ptrdiff_t>(low->at);
            font.low.assign(lowbegin, lowbegin + static_cast<std::ptrdiff_t>(points->size / 2));
        }
        return true;
    }

    // Finds one table and checks its shape. Since an empty table is refused, count is at least 1
    // in each table that passes, and the count - 1 in headerbags, baglists and readtables cannot
    // wrap below zero.
    bool table(const std::vector<Chunk>& chunks, const std::string& id, std::size_t recordsize, Table* out) {
        bool twice = false;
        const Chunk* c = findchunk(chunks, id, &twice);
        if (twice) return refuse(why, "its pdta list holds two " + id + " tables");
        if (!c) return refuse(why, "its pdta list has no " + id + " table");
        if (c->size % recordsize != 0 || c->size == 0)
            return refuse(why, "its " + id + " table is " + std::to_string(c->size) + " bytes, no whole number of " +
                                   std::to_string(recordsize) + "-byte records with the closing one");
        *out = {&bytes[c->at], c->size / recordsize, recordsize};
        return true;
    }

    // The bag indices of a table of headers (offset into each record), each
    // at most the next, the closing record's at most the last bag's.
    bool headerbags(const Table& headers, std::size_t offset, const Table& bags, const std::string& what) {
        for (std::size_t i = 0; i < headers.count; ++i) {
            const std::size_t bag = get16(headers.record(i) + offset);
            // Headers starting at zones 0, 2 and 5 with six bag records pass, as 0 <= 2 <= 5 <= 5.
            // Because the starts never fall and the last is bounded, all of them lie within the
            // bag table, so only neighbours need comparing.
            const std::size_t next = i + 1 < headers.count ? get16(headers.record(i + 1) + offset) : bags.count - 1;
            if (bag > next)
                return refuse(why, "its " + what + " table's record " + std::to_string(i) + " starts at zone " +
                                       std::to_string(bag) + ", past " + std::to_string(next) +
                                       (i + 1 < headers.count ? ", where the next starts" : ", the last zone"));
        }
        return true;
    }

    // The same for a bag table's generator and modulator indices.
    bool baglists(const Table& bags, const Table& gens, const Table& mods, const std::string& what) {
        for (int which = 0; which < 2; ++which) {
            const Table& list = which == 0 ? gens : mods;
            for (std::size_t j = 0; j < bags.count; ++j) {
                // A bag record is two 16-bit indices, the generator's at byte 0 and the
                // modulator's at byte 2, hence 2 * which.
                const std::size_t first = get16(bags.record(j) + 2 * which);
                const std::size_t next = j + 1 < bags.count ? get16(bags.record(j + 1) + 2 * which) : list.count - 1;
                if (first > next)
                    return refuse(why, "its " + what + " zone " + std::to_string(j) + " starts at " +
                                           (which == 0 ? "generator " : "modulator ") + std::to_string(first) +
                                           ", past " + std::to_string(next));
            }
        }
        return true;
    }

    // Builds the zones of bags firstbag up to, but not including, endbag. It checks nothing
    // itself: headerbags and baglists must have passed, which makes endbag at most the closing
    // bag, so that record j + 1 exists for each j. Equal bounds give no zones.
    static std::vector<Zone> zones(std::size_t firstbag, std::size_t endbag, const Table& bags, const Table& gens,
                                   const Table& mods) {
        std::vector<Zone> out;
        for (std::size_t j = firstbag; j < endbag; ++j) {
            Zone zone;
            // A zone's list ends where the next zone's begins: starts of 3 and 7 give generators 3
            // to 6, and two equal starts give an empty list.
            for (std::size_t g = get16(bags.record(j)); g < get16(bags.record(j + 1)); ++g)
                zone.generators.push_back({get16(gens.record(g)), get16(gens.record(g) + 2)});
            for (std::size_t m = get16(bags.record(j) + 2); m < get16(bags.record(j + 1) + 2); ++m) {
                Modulator mod;
                std::memcpy(mod.bytes.data(), mods.record(m), mod.bytes.size());
                zone.modulators.push_back(mod);
            }
            out.push_back(std::move(zone));
        }
        return out;
    }

    // Every generator naming a record of the next table names one there.
    bool indices(const std::vector<Zone>& zones, std::uint16_t oper, std::size_t count, const std::string& owner,
                 const std::string& what) {
        // A zone with no such generator passes, as a global zone has none. With a count of 10 the
        // highest index let through is 9.
        for (const Zone& zone : zones)
            for (const Generator& g : zone.generators)
                if (g.oper == oper && g.amount >= count)
                    return refuse(why, owner + " names " + what + " " + std::to_string(g.amount) +
                                           ", past the last of " + std::to_string(count));
        return true;
    }

    bool readtables(const Chunk& list) {
        std::vector<Chunk> chunks;
        if (!chunksin(bytes, list.at + 4, list.at + list.size, "pdta list", &chunks, why)) return false;
        Table phdr, pbag, pmod, pgen, inst, ibag, imod, igen, shdr;
        // The numbers are the record sizes in bytes that SoundFont 2 fixes for each table. All
        // nine tables must be found before a record of any is read.
        if (!table(chunks, "phdr", 38, &phdr) || !table(chunks, "pbag", 4, &pbag) ||
            !table(chunks, "pmod", 10, &pmod) || !table(chunks, "pgen", 4, &pgen) ||
            !table(chunks, "inst", 22, &inst) || !table(chunks, "ibag", 4, &ibag) ||
            !table(chunks, "imod", 10, &imod) || !table(chunks, "igen", 4, &igen) || !table(chunks, "shdr", 46, &shdr))
            return false;
        // These checks must come before the calls to zones below, which follow the indices without
        // looking at bounds.
        if (!headerbags(phdr, 24, pbag, "preset") || !headerbags(inst, 20, ibag, "instrument") ||
            !baglists(pbag, pgen, pmod, "preset") || !baglists(ibag, igen, imod, "instrument"))
            return false;

        // A point takes two bytes. This needs font.points filled already, so readsamplesdata has
        // to run before this method.
        const std::size_t pointcount = font.points.size() / 2;
        for (std::size_t i = 0; i + 1 < shdr.count; ++i) {
            const std::uint8_t* r = shdr.record(i);
            Sample s;
            std::memcpy(s.name.data(), r, 20);
            s.start = get32(r + 20);
            s.end = get32(r + 24);
            s.loopstart = get32(r + 28);
            s.loopend = get32(r + 32);
            s.rate = get32(r + 36);
            s.pitch = r[40];
            // A signed byte: 0xFE is a correction of -2.
            s.correction = static_cast<std::int8_t>(r[41]);
            s.link = get16(r + 42);
            s.type = get16(r + 44);
            const std::string which = "sample " + std::to_string(i) + " (" + recordname(s.name) + ")";
            if (s.type & samplecompressed) return refuse(why, which + " is compressed, which is not cut");
            // The link means something only for the stereo and linked types, so for others it is
            // not looked at. With three records, two of them samples, link 1 passes (2 >= 3 is
            // false) and link 2, the closing record, is refused.
            if (s.type & (samplerightside | sampleleftside | samplelinked) && s.link + std::size_t{1} >= shdr.count)
                return refuse(why, which + " links to sample " + std::to_string(s.link) + ", past the last of " +
                                       std::to_string(shdr.count - 1));
            // A sample in a synthesiser's ROM has no points here; none is
            // ever played from a file, so none is cut into one.
            if (s.type & sampleinrom) {
                // Still added, without the range checks, because generators and links name samples
                // by their place: leaving it out would shift the index of each later sample.
                font.samples.push_back(s);
                continue;
            }
            // Positions count points from the start of smpl, not bytes. The end is one past the
            // last point, so it may equal pointcount, and a sample with start equal to end passes
            // as empty.
            if (s.start > s.end || s.end > pointcount)
                return refuse(why, which + " runs from point " + std::to_string(s.start) + " to " +
                                       std::to_string(s.end) + ", outside the " + std::to_string(pointcount) +
                                       " points of sample data");
            // The loop must lie within the sample in the order start, loopstart, loopend, end.
            // Equal neighbours pass, so a loop of no length is accepted.
            if (s.loopstart < s.start || s.loopstart > s.loopend || s.loopend > s.end)
                return refuse(why, which + " loops from point " + std::to_string(s.loopstart) + " to " +
                                       std::to_string(s.loopend) + ", outside the sample's own " +
                                       std::to_string(s.start) + " to " + std::to_string(s.end));
            font.samples.push_back(s);
        }

        for (std::size_t i = 0; i + 1 < inst.count; ++i) {
            Instrument instrument;
            std::memcpy(instrument.name.data(), inst.record(i), 20);
            instrument.zones = zones(get16(inst.record(i) + 20), get16(inst.record(i + 1) + 20), ibag, igen, imod);
            // The samples are complete by now, so their number is the bound. Presets come last for
            // the same reason: their zones are checked against the finished instruments.
            if (!indices(instrument.zones, gensampleid, font.samples.size(),
                         "instrument " + std::to_string(i) + " (" + recordname(instrument.name) + ")", "sample"))
                return false;
            font.instruments.push_back(std::move(instrument));
        }

        for (std::size_t i = 0; i + 1 < phdr.count; ++i) {
            const std::uint8_t* r = phdr.record(i);
            Preset preset;
            std::memcpy(preset.name.data(), r, 20);
            preset.program = get16(r + 20);
            preset.bank = get16(r + 22);
            preset.library = get32(r + 26);
            preset.genre = get32(r + 30);
            preset.morphology = get32(r + 34);
            preset.zones = zones(get16(r + 24), get16(phdr.record(i + 1) + 24), pbag, pgen, pmod);
            if (!indices(preset.zones, geninstrument, font.instruments.size(),
                         "preset " + std::to_string(i) + " (" + recordname(preset.name) + ")", "instrument"))
                return false;
            font.presets.push_back(std::move(preset));
        }
        return true;
    }

    bool read() {
        if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(&bytes[8], "sfbk", 4) != 0)
            return refuse(why, "it is no SoundFont (no RIFF sfbk header)");
        const std::uint32_t riffsize = get32(&bytes[4]);
        // The claimed size counts the four bytes of sfbk, hence at least 4. The file has 12 bytes
        // or more here, so the subtraction cannot wrap.
        if (riffsize < 4 || riffsize > bytes.size() - 8)
            return refuse(why, "cut short: its header claims " + std::to_string(riffsize) + " bytes where " +
                                   std::to_string(bytes.size() - 8) + " follow");
        std::vector<Chunk> top;
        // Starts after RIFF, the size and sfbk, and stops where the header says the content ends,
        // so bytes after that are ignored.
        if (!chunksin(bytes, 12, 8 + static_cast<std::size_t>(riffsize), "file", &top, why)) return false;
        const Chunk* lists[3] = {nullptr, nullptr, nullptr};
        const char* const names[3] = {"INFO", "sdta", "pdta"};
        for (const Chunk& c : top) {
            if (c.id != "LIST" || c.size < 4) continue;  // anything else is dropped
            for (int k = 0; k < 3; ++k) {
                if (std::memcmp(&bytes[c.at], names[k], 4) != 0) continue;
                if (lists[k]) return refuse(why, std::string("it holds two ") + names[k] + " lists");
                // Points into top, which must not grow from here on, or the pointer would dangle.
                lists[k] = &c;
            }
        }
        for (int k = 0; k < 3; ++k)
            if (!lists[k]) return refuse(why, std::string("it has no ") + names[k] + " list");
        return readinfo(*lists[0]) && readsamplesdata(*lists[1]) && readtables(*lists[2]);
    }
};

// Bytes in the file's order, each chunk's size filled in once its content is written.
struct Writer {
    // Grows at the end only, apart from the size fields that end fills in. Chunks may nest, and an
    // inner one has to be ended before the one around it, whose size counts all that was written
    // up to its own end.
    std::vector<std::uint8_t> bytes;
    void put8(std::uint8_t v) { bytes.push_back(v); }
    void put16(std::uint16_t v) {
        put8(static_cast<std::uint8_t>(v));
        put8(static_cast<std::uint8_t>(v >> 8));
    }
    void put32(std::uint32_t v) {
        put16(static_cast<std::uint16_t>(v));
        put16(static_cast<std::uint16_t>(v >> 16));
    }
    void putid(const char* id) { bytes.insert(bytes.end(), id, id + 4); }
    void putname(const Recordname& name) { bytes.insert(bytes.end(), name.begin(), name.end()); }
    void putbytes(const std::vector<std::uint8_t>& b) { bytes.insert(bytes.end(), b.begin(), b.end()); }
    // Starts a chunk and returns where its size goes.
    std::size_t begin(const char* id) {
        putid(id);
        put32(0);
        return bytes.size() - 4;
    }
    std::size_t beginlist(const char* type) {
        const std::size_t at = begin("LIST");
        putid(type);
        return at;
    }
    void end(std::size_t at) {
        // Measured before the pad byte is added: five bytes of content give a size of 5 and then
        // one zero byte. That pad does count in the size of the list around it, which is ended
        // later.
        const std::size_t size = bytes.size() - at - 4;
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(size >> (8 * i));
        if (size % 2 == 1) put8(0);
    }
};

// The highest 16-bit index, 65535. A closing bag or header record stores the count of what came
// before it as an index, so that count must itself fit.
constexpr std::size_t indexmost = std::numeric_limits<std::uint16_t>::max();

// The bag, generator and modulator tables of one level (presets' or
// instruments'), with their closing records.
struct Zonetables {
    Writer bags, gens, mods;
    std::size_t bagcount = 0, gencount = 0, modcount = 0;
    // Appends one zone's bag, then its generators and modulators. The bag takes the counts as they
    // stand before the zone's own are added, which is where its lists begin: zones of 3 and 2
    // generators get generator starts 0 and 3, and close then writes 5.
    void add(const Zone& zone) {
        bags.put16(static_cast<std::uint16_t>(gencount));
        bags.put16(static_cast<std::uint16_t>(modcount));
        ++bagcount;
        for (const Generator& g : zone.generators) {
            gens.put16(g.oper);
            gens.put16(g.amount);
        }
        gencount += zone.generators.size();
        for (const Modulator& m : zone.modulators) mods.bytes.insert(mods.bytes.end(), m.bytes.begin(), m.bytes.end());
        modcount += zone.modulators.size();
    }
    // Has to be asked before the tables are used, as add and close cut the counts down to 16 bits
    // without a check.
    bool fits() const { return bagcount <= indexmost && gencount <= indexmost && modcount <= indexmost; }
    // To be called once, after the last add. The closing bag marks where the last zone's lists
    // end, and the generator and modulator tables each get one record of zeros, 4 and 10 bytes
    // long.
    void close() {
        bags.put16(static_cast<std::uint16_t>(gencount));
        bags.put16(static_cast<std::uint16_t>(modcount));
        gens.put32(0);
        mods.bytes.insert(mods.bytes.end(), 10, 0);
    }
};

void putchunk(Writer& out, const char* id, const Writer& content) {
    const std::size_t at = out.begin(id);
    out.putbytes(content.bytes);
    out.end(at);
}

}  // namespace

// Stops at the first zero byte; a name that fills its whole field without one is taken in full.
std::string recordname(const Recordname& name) {
    std::string text;
    for (char c : name) {
        if (c == '\0') break;
        text += c;
    }
    return text;
}

std::optional<Soundfont> readsoundfont(const std::vector<std::uint8_t>& bytes, std::string* why) {
    Reader reader{bytes, why, {}};
    if (!reader.read()) return std::nullopt;
    // Moved out, as the sample data can be very large and the reader is finished with it.
    return std::move(reader.font);
}

std::optional<std::vector<std::uint8_t>> writesoundfont(const Soundfont& font, std::string* why) {
    // Instruments and samples are named by index from 0, so 65536 of them still fit in 16 bits.
    // Their closing records store no count of them, unlike those of the zone tables, which is why
    // one more is allowed here.
    if (font.instruments.size() > indexmost + 1 || font.samples.size() > indexmost + 1 ||
        font.points.size() / 2 > std::numeric_limits<std::uint32_t>::max()) {
        refuse(why, "too many instruments, samples or points for a SoundFont 2");
        return std::nullopt;
    }
    Writer phdr, inst, shdr;
    Zonetables presetzones, instrumentzones;
    for (const Preset& p : font.presets) {
        phdr.putname(p.name);
        phdr.put16(p.program);
        phdr.put16(p.bank);
        // Taken before this preset's zones are added, so it is the index of its first one.
        // Instruments below do the same with their own tables.
        phdr.put16(static_cast<std::uint16_t>(presetzones.bagcount));
        phdr.put32(p.library);
        phdr.put32(p.genre);
        phdr.put32(p.morphology);
        for (const Zone& z : p.zones) presetzones.add(z);
    }
    for (const Instrument& i : font.instruments) {
        inst.putname(i.name);
        inst.put16(static_cast<std::uint16_t>(instrumentzones.bagcount));
        for (const Zone& z : i.zones) instrumentzones.add(z);
    }
    // The zone indices already written may have been cut to 16 bits, so this test must come before
    // anything is returned.
    if (!presetzones.fits() || !instrumentzones.fits()) {
        refuse(why, "too many zones, generators or modulators for a SoundFont 2's 16-bit indices");
        return std::nullopt;
    }
    // The names SoundFont 2 gives the closing records, the rest of each field being zeros.
    const Recordname eop{'E', 'O', 'P'}, eoi{'E', 'O', 'I'}, eos{'E', 'O', 'S'};
    phdr.putname(eop);
    phdr.put16(0);
    phdr.put16(0);
    // The closing record's zone index is where the last preset's zones end, as a reader takes each
    // end from the next record.
    phdr.put16(static_cast<std::uint16_t>(presetzones.bagcount));
    // Library, genre and morphology, four bytes each, which bring the record to its 38 bytes.
    phdr.bytes.insert(phdr.bytes.end(), 12, 0);
    inst.putname(eoi);
    inst.put16(static_cast<std::uint16_t>(instrumentzones.bagcount));
    presetzones.close();
    instrumentzones.close();
    for (const Sample& s : font.samples) {
        shdr.putname(s.name);
        shdr.put32(s.start);
        shdr.put32(s.end);
        shdr.put32(s.loopstart);
        shdr.put32(s.loopend);
        shdr.put32(s.rate);
        shdr.put8(s.pitch);
        shdr.put8(static_cast<std::uint8_t>(s.correction));
        // Written as it stands, so the font passed in must already have its links, like its
        // generators' indices, matching the order of its records.
        shdr.put16(s.link);
        shdr.put16(s.type);
    }
    shdr.putname(eos);
    // The fields after the name, all zero: 20 and 26 bytes make a 46-byte record.
    shdr.bytes.insert(shdr.bytes.end(), 26, 0);

    Writer out;
    const std::size_t riff = out.begin("RIFF");
    out.putid("sfbk");
    const std::size_t info = out.beginlist("INFO");
    for (const Infochunk& c : font.info) {
        const std::size_t at = out.begin(c.id.data());
        out.putbytes(c.bytes);
        out.end(at);
    }
    out.end(info);
    const std::size_t sdta = out.beginlist("sdta");
    const std::size_t smpl = out.begin("smpl");
    out.putbytes(font.points);
    out.end(smpl);
    // Without low bytes the chunk is left out altogether, and readsamplesdata reads such a file as
    // plain 16-bit points.
    if (!font.low.empty()) {
        const std::size_t sm24 = out.begin("sm24");
        out.putbytes(font.low);
        out.end(sm24);
    }
    out.end(sdta);
    // The nine tables follow in the order that SoundFont 2 lays down. Both sets of zone tables
    // must be closed by now.
    const std::size_t pdta = out.beginlist("pdta");
    putchunk(out, "phdr", phdr);
    putchunk(out, "pbag", presetzones.bags);
    putchunk(out, "pmod", presetzones.mods);
    putchunk(out, "pgen", presetzones.gens);
    putchunk(out, "inst", inst);
    putchunk(out, "ibag", instrumentzones.bags);
    putchunk(out, "imod", instrumentzones.mods);
    putchunk(out, "igen", instrumentzones.gens);
    putchunk(out, "shdr", shdr);
    out.end(pdta);
    out.end(riff);
    // The move is spelled out because a member of a local is not moved on return by itself, and
    // the whole file would be copied.
    return std::move(out.bytes);
}
