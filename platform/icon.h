// The window's icon, read from an icon file without an image library: the
// file's first image, kept as a Windows bitmap, as rows of RGBA bytes. A file
// that is damaged, or that claims more than an icon can be, is no icon.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// An icon's picture: red, green, blue and alpha bytes, top row first.
struct Icon {
    int width = 0;                    // in pixels, 1 to 256
    int height = 0;                   // in pixels, 1 to 256
    std::vector<std::uint8_t> rgba;   // width * height * 4 bytes
};

// The most an icon may be on each side, the icon format's own limit.
constexpr int iconsidelimit = 256;
// The largest icon file that is read: a 256 by 256 image of 32 bits with
// its mask takes some 270 KB, so anything over a megabyte is no icon.
constexpr std::size_t iconfilelimit = std::size_t{1} << 20;

// The first image of the icon file held in these bytes: a bitmap of 1, 4 or
// 8 bits with a palette, or of 24 or 32 bits, with its transparency mask.
// Nothing for anything else: an image kept as PNG, one that claims more
// than 256 pixels a side, one whose header, palette, pixels or mask reach
// past the bytes its directory entry gives it or past the file, a palette
// index past the palette. What it reads is bounded by the bytes given.
std::optional<Icon> decodeicon(const std::uint8_t* bytes, std::size_t size);

// Reads and decodes the icon file. Only a regular file of at most
// iconfilelimit bytes is read; it is opened so that a pipe cannot hold the
// caller up, and a device, a folder or a pipe counts as a missing file.
std::optional<Icon> readicon(const char* file);
