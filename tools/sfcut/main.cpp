// sfcut: writes a SoundFont 2 holding only what one MIDI piece plays of
// another, for the page's music, which fetches the soundfont before it sounds.
//   sfcut WHOLE.sf2 PIECE.mid CUT.sf2
// A damaged or hostile file is refused with one line and status 1.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/sfcut/cut.h"

namespace {

// General MIDI soundfonts run from a few to a few hundred megabytes, a
// piece to a few kilobytes: a file past its bound is no such file.
constexpr std::size_t soundfontmost = std::size_t{1} << 30;
constexpr std::size_t piecemost = std::size_t{16} << 20;

bool readfile(const char* path, std::size_t most, std::vector<std::uint8_t>* out, std::string* why) {
    std::FILE* f = std::fopen(path, "rb");
    if (!f) {
        *why = "cannot be opened";
        return false;
    }
    std::vector<std::uint8_t> bytes;
    std::uint8_t buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, f)) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + got);
        if (bytes.size() > most) break;
    }
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed) {
        *why = "cannot be read";
        return false;
    }
    if (bytes.size() > most) {
        *why = "is larger than " + std::to_string(most >> 20) + " MiB";
        return false;
    }
    *out = std::move(bytes);
    return true;
}

int refused(const char* path, const std::string& why) {
    std::fprintf(stderr, "sfcut: %s: %s\n", path, why.c_str());
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: sfcut WHOLE.sf2 PIECE.mid CUT.sf2\n");
        return 2;
    }
    std::string why;
    std::vector<std::uint8_t> fontbytes, piecebytes;
    if (!readfile(argv[1], soundfontmost, &fontbytes, &why)) return refused(argv[1], why);
    const std::optional<Soundfont> whole = readsoundfont(fontbytes, &why);
    if (!whole) return refused(argv[1], why);
    if (!readfile(argv[2], piecemost, &piecebytes, &why)) return refused(argv[2], why);
    const std::optional<std::vector<Pieceevent>> piece = readpiece(piecebytes, &why);
    if (!piece) return refused(argv[2], why);

    const Soundfont cut = cutsoundfont(*whole, *piece);
    const std::optional<std::vector<std::uint8_t>> out = writesoundfont(cut, &why);
    if (!out) return refused(argv[3], why);
    std::FILE* f = std::fopen(argv[3], "wb");
    if (!f || std::fwrite(out->data(), 1, out->size(), f) != out->size() || std::fclose(f) != 0)
        return refused(argv[3], "cannot be written");
    std::printf("sfcut: %zu of %zu presets, %zu of %zu instruments, %zu of %zu samples: %zu bytes of %zu\n",
                cut.presets.size(), whole->presets.size(), cut.instruments.size(), whole->instruments.size(),
                cut.samples.size(), whole->samples.size(), out->size(), fontbytes.size());
    return 0;
}
