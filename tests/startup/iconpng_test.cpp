// icongen's PNG icons read back: the plain one a saucer on a clear ground,
// the maskable one (the page's, for a phone's launcher) opaque all over with
// the whole saucer inside the middle circle that any launcher's mask keeps,
// so that no mask cuts it.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

struct Png {
    int width = 0, height = 0;
    bool clearentry = false;           // a transparency chunk marks palette entry 0 clear
    std::vector<std::uint8_t> pixels;  // a palette index a pixel, top row first
};

std::uint32_t big32(const std::vector<std::uint8_t>& b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 | b[at + 3];
}

// icongen's PNG: 8-bit palette indices, unfiltered rows, in stored zlib blocks.
Png readpng(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> b{std::istreambuf_iterator<char>(in), {}};
    Png png;
    std::vector<std::uint8_t> z;
    for (std::size_t at = 8; at + 12 <= b.size();) {
        const std::uint32_t length = big32(b, at);
        const std::string type(b.begin() + static_cast<long>(at) + 4, b.begin() + static_cast<long>(at) + 8);
        if (type == "IHDR") {
            png.width = static_cast<int>(big32(b, at + 8));
            png.height = static_cast<int>(big32(b, at + 12));
        }
        if (type == "tRNS") png.clearentry = length >= 1 && b[at + 8] == 0;
        if (type == "IDAT") z.insert(z.end(), b.begin() + static_cast<long>(at) + 8, b.begin() + static_cast<long>(at + 8 + length));
        at += 12 + length;
    }
    std::vector<std::uint8_t> rows;
    for (std::size_t at = 2; at + 5 <= z.size();) {
        const bool last = z[at] & 1;
        const std::size_t n = z[at + 1] | z[at + 2] << 8;
        rows.insert(rows.end(), z.begin() + static_cast<long>(at) + 5, z.begin() + static_cast<long>(at + 5 + n));
        at += 5 + n;
        if (last) break;
    }
    for (int y = 0; y < png.height; ++y)
        for (int x = 0; x < png.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * (png.width + 1) + 1 + x;
            png.pixels.push_back(i < rows.size() ? rows[i] : 0);
        }
    return png;
}

struct Icon {
    const char* name;
    const char* option;
    int size;
    bool maskable;
};

const Icon icons[] = {
    {"plain192", "--png", 192, false},
    {"maskable192", "--maskable-png", 192, true},
    {"maskable512", "--maskable-png", 512, true},
};

class Iconpng : public testing::TestWithParam<Icon> {};

TEST_P(Iconpng, SaucerStandsWhereEveryMaskKeepsIt) {
    const Icon& icon = GetParam();
    std::string folder = (std::filesystem::temp_directory_path() / "orbivane-icon.XXXXXX").string();
    ASSERT_NE(::mkdtemp(folder.data()), nullptr);
    const std::string out = folder + "/icon.png";
    const std::string command = std::string("'") + ICONGEN + "' " + icon.option + " " + std::to_string(icon.size) +
                                " '" + out + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const Png png = readpng(out);
    std::filesystem::remove_all(folder);

    ASSERT_EQ(png.width, icon.size);
    ASSERT_EQ(png.height, icon.size);
    ASSERT_EQ(png.pixels.size(), static_cast<std::size_t>(icon.size) * icon.size);
    // A maskable icon has no clear pixel for a mask to show the launcher through.
    EXPECT_EQ(png.clearentry, !icon.maskable);
    // The saucer's pixels (any entry but the ground's 0): the farthest from
    // the middle, and how wide it stands.
    const double middle = icon.size / 2.0;
    double farthest = 0;
    int left = icon.size, right = -1;
    for (int y = 0; y < icon.size; ++y)
        for (int x = 0; x < icon.size; ++x) {
            if (png.pixels[static_cast<std::size_t>(y) * icon.size + x] == 0) continue;
            // The pixel's far corner from the middle.
            const double dx = std::max(std::fabs(x - middle), std::fabs(x + 1 - middle));
            const double dy = std::max(std::fabs(y - middle), std::fabs(y + 1 - middle));
            farthest = std::max(farthest, std::hypot(dx, dy));
            left = std::min(left, x);
            right = std::max(right, x);
        }
    ASSERT_GE(right, left) << "no saucer drawn";
    if (icon.maskable) {
        EXPECT_LE(farthest, 0.4 * icon.size) << "a round mask cuts the saucer";
    }
    // Not shrunk to nothing either: most of the side, as the plain icon's nearly all.
    EXPECT_GE(right - left + 1, icon.maskable ? 0.7 * icon.size : 0.9 * icon.size);
}

INSTANTIATE_TEST_SUITE_P(Icons, Iconpng, testing::ValuesIn(icons),
                         [](const testing::TestParamInfo<Icon>& info) { return std::string(info.param.name); });

}  // namespace
