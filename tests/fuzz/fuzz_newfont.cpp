// Fuzzes the glyph font reader: materials, then geometry, from one input
// split at its first zero byte, then the character map and text measuring.
// Every glyph's triangles must name positions the font holds (drawing checks
// only the normals), and each glyph must be one of the hundred.
#include <cstdlib>

#include "models/newfont.h"
#include "tests/fuzz/splitinput.h"

using fuzzinput::check;
using fuzzinput::nofile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzinput::Parts parts = fuzzinput::split(data, size);
    if (!parts.mtl || !parts.obj) return 0;
    // A font on a missing pair is empty, with its extents reset and its map
    // built; the parts of loading are then run as loading runs them.
    Newfont font(nofile, nofile, 1.0f);
    font.materials.clear();
    font.resetextents();
    if (!font.readmaterials(parts.mtl.get())) return 0;
    font.readgeometry(parts.obj.get(), 0.5f);
    font.buildcharmap();
    const int count = static_cast<int>(font.vertices.size());
    for (int g = 0; g < Newfont::glyphcount; ++g) {
        for (const Newfont::Face& f : font.glyphs[g])
            for (int k = 0; k < 3; ++k) check(f.vertex[k] >= 0 && f.vertex[k] < count);
    }
    for (int c = 0; c < 256; ++c) check(font.charmap[c] < Newfont::glyphcount);
    // Texts the game measures, plus every character code once.
    static const char* const texts[] = {"Orbivane", "Play", "Instructions", "Exit", "Health: 100%",
                                        "Game over", "You win!", "Paused", "Score: $1234.50;!", ""};
    for (const char* t : texts) (void)font.getwidth(t, 0.1f, 0.5f);
    char all[256];
    for (int c = 1; c < 256; ++c) all[c - 1] = static_cast<char>(c);
    all[255] = 0;
    (void)font.getwidth(all, 0.1f, 0.5f);
    return 0;
}
