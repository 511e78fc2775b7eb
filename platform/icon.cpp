// The window's icon from "ufoicon.ico": the file read only when it is a
// regular file of sensible size, its first image decoded with every offset
// and size checked, so a damaged or lying file costs nothing but the icon.
#include "platform/icon.h"

#include "platform/regularfile.h"

std::optional<Icon> decodeicon(const std::uint8_t* b, std::size_t size) {
    if (b == nullptr) return std::nullopt;
    // The bytes a check allows reading: the whole file at first, then only
    // those the directory gives the image.
    std::size_t end = size;
    // True only when the whole field lies within the allowed bytes.
    const auto fits = [&](std::size_t at, std::size_t bytes) { return at <= end && bytes <= end - at; };
    // Little-endian fields, read only once fits has passed them.
    const auto u16 = [&](std::size_t at) { return static_cast<std::uint32_t>(b[at] | b[at + 1] << 8); };
    const auto u32 = [&](std::size_t at) { return u16(at) | u16(at + 2) << 16; };

    // The file's header (reserved 0, type 1 for an icon, the image count) and
    // its first directory entry: the image's length and where it starts. The
    // entry's own width and height, one byte each, cannot say more than 256;
    // the bitmap's header is what counts.
    if (!fits(0, 22) || u16(0) != 0 || u16(2) != 1 || u16(4) == 0) return std::nullopt;
    const std::size_t length = u32(14), image = u32(18);
    if (!fits(image, length)) return std::nullopt;
    end = image + length;

    // The bitmap's header. Its height counts the colour rows and the mask's.
    if (!fits(image, 40)) return std::nullopt;
    const std::size_t header = u32(image);
    const auto width = static_cast<std::int32_t>(u32(image + 4));
    const auto twice = static_cast<std::int32_t>(u32(image + 8));
    const std::uint32_t bits = u16(image + 14), compression = u32(image + 16), used = u32(image + 32);
    const std::int32_t height = twice / 2;
    if (header < 40 || !fits(image, header)) return std::nullopt;
    if (width < 1 || width > iconsidelimit || height < 1 || height > iconsidelimit || compression != 0)
        return std::nullopt;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return std::nullopt;
    const std::size_t colours = bits > 8 ? 0 : used != 0 ? used : std::size_t{1} << bits;
    if (colours > 256) return std::nullopt;

    // Palette, colour rows and mask rows follow one another, each row padded
    // to whole 32-bit words; each is checked before the next is placed, so no
    // sum can pass the allowed bytes. Width and height are at most 256, so
    // no product overflows.
    const std::size_t rows = static_cast<std::size_t>(height);
    const std::size_t palette = image + header;
    if (!fits(palette, 4 * colours)) return std::nullopt;
    const std::size_t pixels = palette + 4 * colours;
    const std::size_t stride = (static_cast<std::size_t>(width) * bits + 31) / 32 * 4;
    if (!fits(pixels, stride * rows)) return std::nullopt;
    const std::size_t mask = pixels + stride * rows;
    const std::size_t maskstride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
    if (!fits(mask, maskstride * rows)) return std::nullopt;

    Icon icon;
    icon.width = width;
    icon.height = height;
    icon.rgba.resize(static_cast<std::size_t>(width) * rows * 4);
    std::uint8_t* out = icon.rgba.data();
    for (std::size_t y = 0; y < rows; ++y) {
        // Rows are kept bottom up.
        const std::size_t row = pixels + stride * (rows - 1 - y);
        const std::size_t maskrow = mask + maskstride * (rows - 1 - y);
        for (std::size_t x = 0; x < static_cast<std::size_t>(width); ++x, out += 4) {
            std::size_t bgr;  // where the pixel's blue, green and red lie
            std::uint8_t alpha = 255;
            if (bits > 8) {
                bgr = row + x * (bits / 8);
                if (bits == 32) alpha = b[bgr + 3];
            } else {
                const std::size_t bit = x * bits;
                const unsigned index = (b[row + bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                // A palette shorter than the bits can name: an index past it is damage.
                if (index >= colours) return std::nullopt;
                bgr = palette + 4 * index;
            }
            // Set bits of the mask show the desktop through; a 32-bit image
            // carries its own transparency instead.
            if (bits != 32 && (b[maskrow + x / 8] >> (7 - x % 8) & 1)) alpha = 0;
            out[0] = b[bgr + 2];
            out[1] = b[bgr + 1];
            out[2] = b[bgr];
            out[3] = alpha;
        }
    }
    return icon;
}

std::optional<Icon> readicon(const char* file) {
    // Only a regular file of at most iconfilelimit bytes is read, opened so
    // that a pipe with no writer cannot hold start-up: a link to an endless
    // device, a pipe, a folder or a file too large is no icon, as a missing
    // file is. An empty file decodes to nothing.
    const std::optional<std::vector<unsigned char>> bytes = readregularfile(file, iconfilelimit);
    if (!bytes) return std::nullopt;
    return decodeicon(bytes->data(), bytes->size());
}
