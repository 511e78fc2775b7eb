// Fuzzes sfcut's readers and its cut: the input's first four bytes give the
// soundfont's length (little-endian, cut to what follows), the soundfont
// follows and the piece after it. A soundfont and a piece both read must
// cut into a file that reads back, and whose own cut is the very same file.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/splitinput.h"
#include "tools/sfcut/cut.h"

using fuzzinput::check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const std::size_t stated = static_cast<std::size_t>(data[0]) | static_cast<std::size_t>(data[1]) << 8 |
                               static_cast<std::size_t>(data[2]) << 16 | static_cast<std::size_t>(data[3]) << 24;
    const std::size_t fontsize = std::min(stated, size - 4);
    const std::vector<std::uint8_t> fontbytes(data + 4, data + 4 + fontsize),
        piecebytes(data + 4 + fontsize, data + size);
    std::string why;
    const std::optional<Soundfont> whole = readsoundfont(fontbytes, &why);
    const std::optional<std::vector<Pieceevent>> piece = readpiece(piecebytes, &why);
    check(!why.empty() || (whole && piece));
    if (!whole || !piece) return 0;
    const std::optional<std::vector<std::uint8_t>> cut = writesoundfont(cutsoundfont(*whole, *piece), &why);
    check(cut.has_value());
    const std::optional<Soundfont> back = readsoundfont(*cut, &why);
    check(back.has_value());
    const std::optional<std::vector<std::uint8_t>> again = writesoundfont(cutsoundfont(*back, *piece), &why);
    check(again.has_value() && *again == *cut);
    return 0;
}
