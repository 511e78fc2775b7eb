// Draws the game's window icon, a flying saucer, and writes it as a 48 by 48
// Windows icon with 256 palette colours and a transparency mask, or as a
// square PNG of any size for the desktop's icon themes, or as a maskable
// PNG for the page's manifest (opaque black, the saucer inside the middle
// circle that every mask keeps):
//   icongen OUT.ico [OUT.xpm]
//   icongen --png SIZE OUT.png
//   icongen --maskable-png SIZE OUT.png
// Each pixel is sampled sixteen times; its colour comes from the part of the
// saucer most of its samples fall on, shaded along a ramp of the palette.
// The saucer is drawn on a 48-unit square, stretched to the size asked for.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int drawing = 48;  // the side of the square the saucer is drawn on
constexpr int oversample = 4;  // samples per pixel along each axis

// The parts of the saucer, each painted from a ramp of the palette.
enum Part { none, hull, glass, lamp, keel, partcount };

struct Ramp {
    int first, count;           // palette entries
    std::array<double, 3> dark;  // colour at shade 0
    std::array<double, 3> light; // colour at shade 1
};
const Ramp ramps[partcount] = {
    {0, 1, {0, 0, 0}, {0, 0, 0}},                    // none: transparent, black underneath
    {1, 64, {38, 42, 52}, {236, 240, 248}},          // hull: brushed metal
    {65, 64, {8, 36, 78}, {200, 250, 255}},          // glass: the dome
    {129, 32, {130, 64, 0}, {255, 244, 140}},        // lamp: the lights round the rim
    {161, 32, {40, 20, 60}, {170, 120, 210}},        // keel: the underside
};

struct Sample {
    Part part;
    double shade;  // 0 dark to 1 light
};

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// What lies at (x, y), in pixels from the top left corner.
Sample saucer(double x, double y) {
    // Lights: five round lamps along the rim, in front of everything.
    for (int i = -2; i <= 2; ++i) {
        const double lx = 24 + i * 7.5, ly = 28.2 - 0.5 * std::abs(i) * std::abs(i) * 0.35;
        const double d = std::hypot(x - lx, y - ly);
        if (d < 2.1) return {lamp, clamp01(1.0 - d / 2.6)};
    }
    // The dome: the top half of a circle standing on the hull.
    {
        const double nx = (x - 24) / 10.5, ny = (y - 22) / 11.0;
        if (ny <= 0.15 && nx * nx + ny * ny <= 1.0) {
            const double highlight = std::exp(-((nx + 0.35) * (nx + 0.35) + (ny + 0.55) * (ny + 0.55)) * 9.0);
            return {glass, clamp01(0.25 + 0.45 * (1.0 - std::hypot(nx, ny)) + 0.7 * highlight)};
        }
    }
    // The hull: a wide flat ellipse, lit from above and a little to the left.
    {
        const double nx = (x - 24) / 23.0, ny = (y - 26.5) / 6.8;
        if (nx * nx + ny * ny <= 1.0) {
            const double band = std::exp(-((ny + 0.45) * (ny + 0.45)) * 10.0);
            const double rim = ny > 0.05 && ny < 0.45 ? -0.18 : 0.0;
            return {hull, clamp01(0.62 - 0.32 * ny - 0.15 * nx + 0.35 * band + rim)};
        }
    }
    // The keel: a smaller dish underneath.
    {
        const double nx = (x - 24) / 11.5, ny = (y - 32.5) / 4.0;
        if (nx * nx + ny * ny <= 1.0) return {keel, clamp01(0.75 - 0.45 * ny - 0.2 * std::fabs(nx))};
    }
    return {none, 0};
}

void put16(std::vector<std::uint8_t>& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xff));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put16(out, v & 0xffff);
    put16(out, v >> 16);
}

using Palette = std::array<std::array<std::uint8_t, 3>, 256>;

// The picture at size by size pixels: a palette index a pixel, top row
// first, and whether each pixel is shown.
struct Picture {
    int size = 0;
    std::vector<std::uint8_t> index;
    std::vector<bool> opaque;
};

Palette makepalette() {
    // Every ramp spread over its entries, the rest black.
    Palette palette{};
    for (const Ramp& r : ramps)
        for (int i = 0; i < r.count; ++i) {
            const double t = r.count > 1 ? static_cast<double>(i) / (r.count - 1) : 0.0;
            for (int c = 0; c < 3; ++c)
                palette[r.first + i][c] =
                    static_cast<std::uint8_t>(std::lround(r.dark[c] + t * (r.light[c] - r.dark[c])));
        }
    return palette;
}

Picture draw(int size) {
    Picture pic;
    pic.size = size;
    std::vector<std::uint8_t> index(size * size, 0);
    std::vector<bool> opaque(size * size, false);
    const double unit = static_cast<double>(drawing) / size;  // drawing units a pixel
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            int count[partcount] = {};
            double shade[partcount] = {};
            for (int sy = 0; sy < oversample; ++sy)
                for (int sx = 0; sx < oversample; ++sx) {
                    const Sample s = saucer((px + (sx + 0.5) / oversample) * unit,
                                            (py + (sy + 0.5) / oversample) * unit);
                    ++count[s.part];
                    shade[s.part] += s.shade;
                }
            // Shown when at least half of it is covered, in the colour of its largest part.
            if (count[none] * 2 > oversample * oversample) continue;
            int part = hull;
            for (int p = hull; p < partcount; ++p)
                if (count[p] > count[part]) part = p;
            const Ramp& r = ramps[part];
            const double s = shade[part] / count[part];
            index[py * size + px] = static_cast<std::uint8_t>(r.first + std::lround(s * (r.count - 1)));
            opaque[py * size + px] = true;
        }
    // A dark outline keeps the saucer clear on a light title bar: a pixel
    // wide at 48 pixels, as wide again for every further 48.
    const int width = std::max(1, static_cast<int>(std::lround(static_cast<double>(size) / drawing)));
    const auto shown = [&](int x, int y) { return x >= 0 && y >= 0 && x < size && y < size && opaque[y * size + x]; };
    pic.index = index;
    for (int py = 0; py < size; ++py)
        for (int px = 0; px < size; ++px) {
            if (!opaque[py * size + px]) continue;
            bool edge = false;
            for (int d = 1; d <= width && !edge; ++d)
                edge = !shown(px - d, py) || !shown(px + d, py) || !shown(px, py - d) || !shown(px, py + d);
            if (edge) pic.index[py * size + px] = static_cast<std::uint8_t>(ramps[hull].first + 2);
        }
    pic.opaque = opaque;
    return pic;
}

// The PNG file's checks: CRC-32 over each chunk, Adler-32 over the image data.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= p[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putbig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& png, const char* type, const std::vector<std::uint8_t>& data) {
    putbig32(png, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), data.begin(), data.end());
    putbig32(png, crc32(png.data() + start, png.size() - start));
}

// The picture as a PNG of 8-bit palette indices, the transparent entry 0
// marked in its transparency chunk unless every pixel is shown. The rows are kept in the zlib stream
// uncompressed, in stored blocks: no library is needed, and the largest
// icon is some 66 KB.
std::vector<std::uint8_t> png(const Picture& pic, const Palette& palette) {
    const int size = pic.size;
    std::vector<std::uint8_t> rows;
    for (int py = 0; py < size; ++py) {
        rows.push_back(0);  // no filter
        for (int px = 0; px < size; ++px) rows.push_back(pic.opaque[py * size + px] ? pic.index[py * size + px] : 0);
    }
    std::vector<std::uint8_t> z = {0x78, 0x01};
    for (std::size_t at = 0; at < rows.size() || at == 0;) {
        const std::size_t n = std::min<std::size_t>(rows.size() - at, 65535);
        z.push_back(at + n == rows.size() ? 1 : 0);  // the last block says so
        put16(z, static_cast<unsigned>(n));
        put16(z, static_cast<unsigned>(~n & 0xffff));
        z.insert(z.end(), rows.begin() + static_cast<long>(at), rows.begin() + static_cast<long>(at + n));
        at += n;
        if (n == 0) break;
    }
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : rows) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putbig32(z, (b << 16) | a);

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    std::vector<std::uint8_t> header;
    putbig32(header, static_cast<std::uint32_t>(size));
    putbig32(header, static_cast<std::uint32_t>(size));
    header.insert(header.end(), {8, 3, 0, 0, 0});  // 8 bits, palette, the usual methods, not interlaced
    chunk(out, "IHDR", header);
    std::vector<std::uint8_t> colours;
    for (const auto& c : palette) colours.insert(colours.end(), c.begin(), c.end());
    chunk(out, "PLTE", colours);
    bool clear = false;
    for (bool shown : pic.opaque) clear = clear || !shown;
    if (clear) chunk(out, "tRNS", {0});
    chunk(out, "IDAT", z);
    chunk(out, "IEND", {});
    return out;
}

// A launcher's mask keeps at least the circle of 40 % of the side around
// the middle; the saucer reaches 23 units of its 48 from the middle (the
// hull's ends), so drawn on four fifths of the side it stays inside, on
// black that fills the rest.
Picture maskable(int size) {
    const int inner = std::max(1, size * 4 / 5);
    const int at = (size - inner) / 2;
    const Picture saucer = draw(inner);
    Picture pic;
    pic.size = size;
    pic.index.assign(size * size, 0);
    pic.opaque.assign(size * size, true);
    for (int py = 0; py < inner; ++py)
        for (int px = 0; px < inner; ++px)
            if (saucer.opaque[py * inner + px]) pic.index[(py + at) * size + px + at] = saucer.index[py * inner + px];
    return pic;
}

bool writefile(const char* path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path, "wb");
    const bool written = f != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    const bool closed = f != nullptr && std::fclose(f) == 0;
    if (written && closed) return true;
    std::fprintf(stderr, "icongen: cannot write %s\n", path);
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool maskwanted = argc == 4 && std::string(argv[1]) == "--maskable-png";
    const bool pngwanted = maskwanted || (argc == 4 && std::string(argv[1]) == "--png");
    if (!pngwanted && argc != 2 && argc != 3) {
        std::fprintf(stderr, "usage: icongen OUT.ico [OUT.xpm]\n       icongen --png SIZE OUT.png\n"
                             "       icongen --maskable-png SIZE OUT.png\n");
        return 2;
    }
    const Palette palette = makepalette();
    if (pngwanted) {
        const int size = std::atoi(argv[2]);
        if (size < 1 || size > 1024) {
            std::fprintf(stderr, "icongen: a PNG icon is 1 to 1024 pixels a side, not %s\n", argv[2]);
            return 2;
        }
        return writefile(argv[3], png(maskwanted ? maskable(size) : draw(size), palette)) ? 0 : 1;
    }
    const Picture pic = draw(drawing);
    constexpr int size = drawing;
    const std::vector<std::uint8_t>& outlined = pic.index;
    const std::vector<bool>& opaque = pic.opaque;

    // The mask has one bit a pixel, set where the pixel is transparent, in
    // rows padded to four bytes.
    constexpr int maskrow = ((size + 31) / 32) * 4;
    const std::uint32_t imagebytes = 40 + 256 * 4 + size * size + maskrow * size;
    std::vector<std::uint8_t> file;
    put16(file, 0);  // reserved
    put16(file, 1);  // an icon
    put16(file, 1);  // one image
    file.push_back(size);
    file.push_back(size);
    file.push_back(0);  // 0 stands for 256 colours
    file.push_back(0);
    put16(file, 1);  // planes
    put16(file, 8);  // bits a pixel
    put32(file, imagebytes);
    put32(file, 22);  // the image follows this directory
    // The bitmap's header counts the colour image and the mask as one, twice as high.
    put32(file, 40);
    put32(file, size);
    put32(file, size * 2);
    put16(file, 1);
    put16(file, 8);
    put32(file, 0);  // no compression
    put32(file, size * size + maskrow * size);
    put32(file, 0);
    put32(file, 0);
    put32(file, 256);
    put32(file, 0);
    for (const auto& c : palette) {
        file.push_back(c[2]);
        file.push_back(c[1]);
        file.push_back(c[0]);
        file.push_back(0);
    }
    // Rows are stored bottom row first.
    for (int py = size - 1; py >= 0; --py)
        for (int px = 0; px < size; ++px) file.push_back(outlined[py * size + px]);
    for (int py = size - 1; py >= 0; --py) {
        std::vector<std::uint8_t> row(maskrow, 0);
        for (int px = 0; px < size; ++px)
            if (!opaque[py * size + px]) row[px / 8] |= static_cast<std::uint8_t>(0x80 >> (px % 8));
        file.insert(file.end(), row.begin(), row.end());
    }

    if (!writefile(argv[1], file)) return 1;

    // The same picture as an XPM, the desktop entry's icon: two hex digits a
    // palette entry, two blanks where the saucer is not.
    if (argc == 3) {
        std::FILE* x = std::fopen(argv[2], "w");
        if (x == nullptr) {
            std::fprintf(stderr, "icongen: cannot write %s\n", argv[2]);
            return 1;
        }
        std::fprintf(x, "/* XPM */\nstatic char* orbivane[] = {\n\"%d %d 257 2\",\n\"   c None\",\n", size, size);
        for (int i = 0; i < 256; ++i)
            std::fprintf(x, "\"%02x c #%02x%02x%02x\",\n", i, palette[i][0], palette[i][1], palette[i][2]);
        for (int py = 0; py < size; ++py) {
            std::fputc('"', x);
            for (int px = 0; px < size; ++px) {
                if (opaque[py * size + px]) std::fprintf(x, "%02x", outlined[py * size + px]);
                else std::fputs("  ", x);
            }
            std::fputs(py + 1 < size ? "\",\n" : "\"\n};\n", x);
        }
        if (std::fclose(x) != 0) return 1;
    }
    return 0;
}
