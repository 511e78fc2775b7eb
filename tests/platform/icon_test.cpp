// The window's icon read from its file: sound icons of every kind the reader
// takes, and icons that lie about their size or are damaged, made here byte
// by byte, none of which may cost more than the icon. Each decode gets a
// buffer of exactly the file's size, so a read past it shows under
// AddressSanitizer. Then the file itself: only a regular file is read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/icon.h"
#include "tests/support/casename.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    put16(b, at, v & 0xffff);
    put16(b, at + 2, v >> 16);
}

// Where the fields lie: the directory entry's image length and offset, and
// the bitmap (at 22 in every file made here) with its width, doubled height
// and colours used.
constexpr std::size_t entrylength = 14, entryoffset = 18, bitmap = 22;
constexpr std::size_t bmpwidth = bitmap + 4, bmpheight = bitmap + 8, bmpused = bitmap + 32;
constexpr std::size_t palettestart = bitmap + 40;

// The colour a made icon gives pixel (x, y), as red, green, blue, alpha.
struct Rgba {
    int r, g, b, a;
};

Rgba madepixel(int bits, unsigned colours, int x, int y) {
    // The mask hides the leftmost column of every image but a 32-bit one,
    // which carries its own alpha instead: half on every odd column.
    if (bits > 8) return {(x ^ y) & 255, y & 255, x & 255, bits == 32 ? (x % 2 == 1 ? 128 : 255) : x == 0 ? 0 : 255};
    const unsigned i = static_cast<unsigned>(x + y) % colours;
    return {static_cast<int>(i / 2), static_cast<int>(255 - i), static_cast<int>(i), x == 0 ? 0 : 255};
}

// A sound icon file of one width by height image of the given bits, with a
// palette of `colours` entries when it has one.
Bytes makeicon(int width, int height, int bits, unsigned colours = 0) {
    if (bits <= 8 && colours == 0) colours = 1u << bits;
    if (bits > 8) colours = 0;
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    const std::size_t maskstride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    const std::size_t pixels = palettestart + 4 * colours;
    const std::size_t mask = pixels + stride * height;
    Bytes b(mask + maskstride * height, 0);
    put16(b, 2, 1);
    put16(b, 4, 1);
    b[6] = static_cast<std::uint8_t>(width & 255);  // 0 stands for 256
    b[7] = static_cast<std::uint8_t>(height & 255);
    b[8] = static_cast<std::uint8_t>(colours & 255);
    put16(b, 10, 1);
    put16(b, 12, bits);
    put32(b, entrylength, static_cast<std::uint32_t>(b.size() - bitmap));
    put32(b, entryoffset, bitmap);
    put32(b, bitmap, 40);
    put32(b, bmpwidth, width);
    put32(b, bmpheight, 2 * height);
    put16(b, bitmap + 12, 1);
    put16(b, bitmap + 14, bits);
    put32(b, bitmap + 20, static_cast<std::uint32_t>(stride * height));
    put32(b, bmpused, bits <= 8 && colours != (1u << bits) ? colours : 0);
    for (unsigned i = 0; i < colours; ++i) {
        b[palettestart + 4 * i] = static_cast<std::uint8_t>(i);            // blue
        b[palettestart + 4 * i + 1] = static_cast<std::uint8_t>(255 - i);  // green
        b[palettestart + 4 * i + 2] = static_cast<std::uint8_t>(i / 2);    // red
    }
    for (int y = 0; y < height; ++y) {
        const std::size_t row = pixels + stride * (height - 1 - y), maskrow = mask + maskstride * (height - 1 - y);
        b[maskrow] |= 0x80;  // the leftmost column shows the desktop
        for (int x = 0; x < width; ++x) {
            if (bits <= 8) {
                const unsigned i = static_cast<unsigned>(x + y) % colours;
                const std::size_t bit = static_cast<std::size_t>(x) * bits;
                b[row + bit / 8] |= static_cast<std::uint8_t>(i << (8 - bits - bit % 8));
            } else {
                const Rgba c = madepixel(bits, 0, x, y);
                std::uint8_t* at = &b[row + static_cast<std::size_t>(x) * (bits / 8)];
                at[0] = static_cast<std::uint8_t>(c.b);
                at[1] = static_cast<std::uint8_t>(c.g);
                at[2] = static_cast<std::uint8_t>(c.r);
                if (bits == 32) at[3] = static_cast<std::uint8_t>(c.a);
            }
        }
    }
    return b;
}

// makeicon with one change made to its bytes.
Bytes changed(Bytes b, const std::function<void(Bytes&)>& change) {
    change(b);
    return b;
}

// The icon of the issue: 126 bytes whose bitmap claims 32768 by 32768.
Bytes lyingicon() {
    Bytes b = makeicon(4, 4, 32);
    b.resize(126);
    put32(b, entrylength, 126 - bitmap);
    put32(b, bmpwidth, 32768);
    put32(b, bmpheight, 65536);
    return b;
}

std::optional<Icon> decode(const Bytes& b) {
    // A copy of exactly the file's size, so any read past it is out of bounds.
    const std::unique_ptr<std::uint8_t[]> exact(new std::uint8_t[b.size()]);
    std::copy(b.begin(), b.end(), exact.get());
    return decodeicon(exact.get(), b.size());
}

struct Readcase {
    std::string name;
    Bytes file;
    int bits;          // of a sound icon, whose every pixel is checked
    unsigned colours;
    int width, height;
};

class Soundicon : public ::testing::TestWithParam<Readcase> {};

TEST_P(Soundicon, ReadsEveryPixelAndItsTransparency) {
    const Readcase& c = GetParam();
    const std::optional<Icon> icon = decode(c.file);
    ASSERT_TRUE(icon.has_value());
    ASSERT_EQ(icon->width, c.width);
    ASSERT_EQ(icon->height, c.height);
    ASSERT_EQ(icon->rgba.size(), static_cast<std::size_t>(c.width) * c.height * 4);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            const Rgba want = madepixel(c.bits, c.colours, x, y);
            const std::uint8_t* got = &icon->rgba[(static_cast<std::size_t>(y) * c.width + x) * 4];
            ASSERT_EQ(got[0], want.r) << x << ", " << y;
            ASSERT_EQ(got[1], want.g) << x << ", " << y;
            ASSERT_EQ(got[2], want.b) << x << ", " << y;
            ASSERT_EQ(got[3], want.a) << x << ", " << y;
        }
}

INSTANTIATE_TEST_SUITE_P(Icon, Soundicon,
    ::testing::Values(
        Readcase{"48 by 48 of 256 colours, as the game's", makeicon(48, 48, 8), 8, 256, 48, 48},
        Readcase{"256 by 256 of 32 bits, the largest", makeicon(256, 256, 32), 32, 0, 256, 256},
        Readcase{"1 by 1 of 24 bits", makeicon(1, 1, 24), 24, 0, 1, 1},
        Readcase{"33 by 20 of 2 colours", makeicon(33, 20, 1), 1, 2, 33, 20},
        Readcase{"20 by 7 of 16 colours", makeicon(20, 7, 4), 4, 16, 20, 7},
        Readcase{"16 by 16 of 8 bits using 40 colours", makeicon(16, 16, 8, 40), 8, 40, 16, 16}),
    casename::byname());

struct Brokencase {
    std::string name;
    Bytes file;
};

class Brokenicon : public ::testing::TestWithParam<Brokencase> {};

TEST_P(Brokenicon, IsNoIcon) { EXPECT_FALSE(decode(GetParam().file).has_value()); }

INSTANTIATE_TEST_SUITE_P(Icon, Brokenicon,
    ::testing::Values(
        Brokencase{"126 bytes claiming 32768 by 32768", lyingicon()},
        Brokencase{"257 by 257 held in full", makeicon(257, 257, 32)},
        Brokencase{"257 wide, 1 high", makeicon(257, 1, 24)},
        Brokencase{"1 wide, 257 high", makeicon(1, 257, 24)},
        Brokencase{"width claims 32768 in a 48 by 48 file",
                   changed(makeicon(48, 48, 8), [](Bytes& b) { put32(b, bmpwidth, 32768); })},
        Brokencase{"height claims 2 to the 31st",
                   changed(makeicon(48, 48, 8), [](Bytes& b) { put32(b, bmpheight, 0x80000000u); })},
        Brokencase{"rows top down, a negative height",
                   changed(makeicon(48, 48, 8), [](Bytes& b) { put32(b, bmpheight, static_cast<std::uint32_t>(-96)); })},
        Brokencase{"no width", changed(makeicon(48, 48, 8), [](Bytes& b) { put32(b, bmpwidth, 0); })},
        Brokencase{"an empty file", Bytes{}},
        Brokencase{"the header alone", changed(makeicon(4, 4, 8), [](Bytes& b) { b.resize(6); })},
        Brokencase{"no images", changed(makeicon(4, 4, 8), [](Bytes& b) { put16(b, 4, 0); })},
        Brokencase{"a cursor file, not an icon", changed(makeicon(4, 4, 8), [](Bytes& b) { put16(b, 2, 2); })},
        Brokencase{"image offset past the end",
                   changed(makeicon(48, 48, 8), [](Bytes& b) { put32(b, entryoffset, static_cast<std::uint32_t>(b.size() + 1)); })},
        Brokencase{"image offset 4 GB on",
                   changed(makeicon(48, 48, 8), [](Bytes& b) { put32(b, entryoffset, 0xfffffff0u); })},
        Brokencase{"image length one byte past the end",
                   changed(makeicon(48, 48, 8), [](Bytes& b) { put32(b, entrylength, static_cast<std::uint32_t>(b.size() - bitmap + 1)); })},
        Brokencase{"image length claims 4 GB",
                   changed(makeicon(48, 48, 8), [](Bytes& b) { put32(b, entrylength, 0xffffffffu); })},
        Brokencase{"image length too short for its mask",
                   changed(makeicon(48, 48, 8), [](Bytes& b) { put32(b, entrylength, static_cast<std::uint32_t>(b.size() - bitmap - 1)); })},
        Brokencase{"image length zero", changed(makeicon(48, 48, 8), [](Bytes& b) { put32(b, entrylength, 0); })},
        Brokencase{"bitmap header claims 4 GB",
                   changed(makeicon(48, 48, 8), [](Bytes& b) { put32(b, bitmap, 0xffffffffu); })},
        Brokencase{"bitmap header shorter than 40 bytes",
                   changed(makeicon(48, 48, 8), [](Bytes& b) { put32(b, bitmap, 12); })},
        Brokencase{"palette cut short",
                   changed(makeicon(48, 48, 8), [](Bytes& b) {
                       b.resize(palettestart + 100);
                       put32(b, entrylength, static_cast<std::uint32_t>(b.size() - bitmap));
                   })},
        Brokencase{"palette claims 257 colours",
                   changed(makeicon(48, 48, 8), [](Bytes& b) { put32(b, bmpused, 257); })},
        Brokencase{"palette index past a palette of 40",
                   changed(makeicon(16, 16, 8, 40), [](Bytes& b) { b[palettestart + 4 * 40 + 15 * 16 + 3] = 40; })},
        Brokencase{"mask cut short by a byte",
                   changed(makeicon(48, 48, 8), [](Bytes& b) {
                       b.pop_back();
                       put32(b, entrylength, static_cast<std::uint32_t>(b.size() - bitmap));
                   })},
        Brokencase{"an image kept as PNG",
                   changed(makeicon(48, 48, 32), [](Bytes& b) {
                       const std::uint8_t png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
                       std::copy(png, png + 8, b.begin() + bitmap);
                   })},
        Brokencase{"16 bits a pixel", changed(makeicon(16, 16, 24), [](Bytes& b) { put16(b, bitmap + 14, 16); })},
        Brokencase{"compressed", changed(makeicon(16, 16, 8), [](Bytes& b) { put32(b, bitmap + 16, 1); })}),
    casename::byname());

// Every length the game's own kind of icon can be cut to, and every byte of
// its headers set to each of a few values, is decoded within the bytes it
// has: a picture of at most 256 a side, or nothing.
TEST(Icondamage, EveryCutAndEveryHeaderByteStaysInBounds) {
    const Bytes sound = makeicon(48, 48, 8);
    for (std::size_t length = 0; length < sound.size(); ++length) {
        const Bytes cut(sound.begin(), sound.begin() + static_cast<std::ptrdiff_t>(length));
        ASSERT_FALSE(decode(cut).has_value()) << "cut to " << length << " bytes";
    }
    for (std::size_t at = 0; at < palettestart; ++at)
        for (const std::uint8_t value : {0x00, 0x01, 0x7f, 0x80, 0xff}) {
            Bytes b = sound;
            b[at] = value;
            const std::optional<Icon> icon = decode(b);
            if (!icon) continue;
            EXPECT_LE(icon->width, iconsidelimit) << "byte " << at << " set to " << int{value};
            EXPECT_LE(icon->height, iconsidelimit) << "byte " << at << " set to " << int{value};
            EXPECT_EQ(icon->rgba.size(), static_cast<std::size_t>(icon->width) * icon->height * 4);
        }
}

// The file itself, in a folder of the test's own.
class Iconfile : public ::testing::Test {
protected:
    void SetUp() override {
        char name[] = "/tmp/orbivane-icon-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = name;
    }
    void TearDown() override {
        for (const char* f : {"icon.ico", "big.ico", "fifo.ico", "zero.ico", "random.ico", "folder.ico"}) {
            const std::string path = dir + "/" + f;
            unlink(path.c_str());
            rmdir(path.c_str());
        }
        rmdir(dir.c_str());
    }
    std::string write(const char* name, const Bytes& b) {
        const std::string path = dir + "/" + name;
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(b.data()),
                                                    static_cast<std::streamsize>(b.size()));
        return path;
    }
    std::string dir;
};

TEST_F(Iconfile, TheGamesOwnIconReadsAs48By48WithATransparentBackground) {
    // The tests run in the assets folder.
    const std::optional<Icon> icon = readicon("ufoicon.ico");
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->width, 48);
    EXPECT_EQ(icon->height, 48);
    const auto alpha = [&](int x, int y) { return icon->rgba[(static_cast<std::size_t>(y) * 48 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 0), 0) << "corner shows through";
    EXPECT_EQ(alpha(47, 47), 0);
    EXPECT_EQ(alpha(24, 26), 255) << "the saucer's middle is solid";
}

TEST_F(Iconfile, ASoundFileIsRead) {
    const std::optional<Icon> icon = readicon(write("icon.ico", makeicon(32, 32, 4)).c_str());
    ASSERT_TRUE(icon.has_value());
    EXPECT_EQ(icon->width, 32);
}

TEST_F(Iconfile, AFileOverAMegabyteIsNotRead) {
    Bytes b = makeicon(32, 32, 4);
    b.resize(iconfilelimit + 1);
    EXPECT_TRUE(decode(b).has_value()) << "the bytes themselves hold an icon";
    EXPECT_FALSE(readicon(write("big.ico", b).c_str()).has_value());
}

// None of these may block or read for ever: each counts as a missing file.
TEST_F(Iconfile, WhatIsNotARegularFileCountsAsMissing) {
    EXPECT_FALSE(readicon((dir + "/missing.ico").c_str()).has_value());
    const std::string fifo = dir + "/fifo.ico", zero = dir + "/zero.ico", random = dir + "/random.ico",
                      folder = dir + "/folder.ico";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    ASSERT_EQ(symlink("/dev/urandom", random.c_str()), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    for (const std::string& path : {fifo, zero, random, folder})
        EXPECT_FALSE(readicon(path.c_str()).has_value()) << path;
}

}  // namespace
