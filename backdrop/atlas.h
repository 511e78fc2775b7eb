// A texture atlas: one square RGB image cut into a grid of cells, each cell
// holding two triangles at fixed places. It tells where a triangle's corners
// lie, as texels and as texture coordinates, and colours the texel under a
// point given by barycentric weights.
#pragma once

#include <cstdint>
#include <memory>

#include "geom/triangle.h"

class TextureManager {
public:
    int width = 0;                    // image width in texels
    int height = 0;                   // image height in texels
    int count = 0;                    // triangles held, numbered from 0
    std::uint8_t* pixels = nullptr;   // width * height RGB texels, row 0 first, held by image; null once released
    int cellwidth = 0;                // width / cols
    int cellheight = 0;               // height / rows
    int cols = 0;                     // cell columns: ceil(sqrt(count / 2))
    int rows = 0;                     // cell rows, always cols

    TextureManager() = default;
    // A cleared (black) image for count triangles.
    TextureManager(int width, int height, int count);
    TextureManager(const TextureManager&) = delete;
    TextureManager& operator=(const TextureManager&) = delete;

    // Takes over another atlas's geometry, without its pixels.
    void copygeometry(const TextureManager& other);
    // Frees the image; the geometry stays and still answers every get call.
    void releasepixels();

    // Texel coordinates of corner 0, 1 or 2 of triangle i's place.
    int getx0(int i) const;
    int getx1(int i) const;
    int getx2(int i) const;
    int gety0(int i) const;
    int gety1(int i) const;
    int gety2(int i) const;
    // Texture coordinates of those corners' texel centres.
    float getu0(int i) const;
    float getu1(int i) const;
    float getu2(int i) const;
    float getv0(int i) const;
    float getv1(int i) const;
    float getv2(int i) const;

    // Sets texel (x, y); positions outside the image are dropped.
    void setcolor(int x, int y, Color c);
    // Sets the texel under the point with weights a, b, c in triangle i's
    // place; nothing for a triangle the atlas does not hold.
    void setcolor(int i, float a, float b, float c, Color col);

    // The centres of a triangle's three corner texels, in texels.
    struct Corners {
        float x[3], y[3];
    };
    Corners corners(int i) const;
    // The texel, as y * width + x, under the point with weights a, b, c among
    // the corners; -1 when it falls outside the image. The weighted setcolor
    // writes exactly here.
    int texelunder(const Corners& k, float a, float b, float c) const {
        const double x = weigh(k.x, a, b, c), y = weigh(k.y, a, b, c);
        // Tested before the conversion, which is undefined for NaN and for
        // values beyond int: x in (-1, width) truncates into [0, width).
        if (!(x > -1 && x < width && y > -1 && y < height)) return -1;
        return static_cast<int>(y) * width + static_cast<int>(x);
    }

private:
    // Owns the texels pixels points to; empty once released or for geometry alone.
    std::unique_ptr<std::uint8_t[]> image;

    // a * at[0] + b * at[1] + c * at[2], left to right in double precision,
    // with the first product and the sum of the first two rounded to single
    // precision: which texel a sample lands on hangs on these roundings.
    static double weigh(const float at[3], float a, float b, float c) {
        const float first = static_cast<float>(static_cast<double>(a) * at[0]);
        const float firsttwo = static_cast<float>(first + static_cast<double>(b) * at[1]);
        return firsttwo + static_cast<double>(c) * at[2];
    }
    // Texel x or y of corner k (0, 1 or 2) of triangle i's place.
    int cornerx(int i, int k) const;
    int cornery(int i, int k) const;
};
