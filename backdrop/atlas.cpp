// The texture atlas: where each triangle's place lies in the image, and the
// writes that colour it. Two triangles share a cell; cells fill the grid row
// by row.
#include "backdrop/atlas.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

TextureManager::TextureManager(int width, int height, int count)
    : width(width),
      height(height),
      count(count),
      // At least one cell, so an atlas for no triangles does not divide by zero.
      cols(std::max(1, static_cast<int>(std::ceil(std::sqrt(count / 2.0))))),
      rows(cols),
      image(new std::uint8_t[static_cast<std::size_t>(width) * height * 3]()) {
    pixels = image.get();
    cellwidth = width / cols;
    cellheight = height / rows;
}

void TextureManager::copygeometry(const TextureManager& other) {
    width = other.width;
    height = other.height;
    count = other.count;
    cellwidth = other.cellwidth;
    cellheight = other.cellheight;
    cols = other.cols;
    rows = other.rows;
}

void TextureManager::releasepixels() {
    image.reset();
    pixels = nullptr;
}

// Triangles 2k and 2k + 1 share cell k. The even one takes the half along the
// cell's first column and last row, the odd one the half along its first row
// and last column; their long edges run side by side, the odd one's shifted
// right by two texels at the top and one at the bottom.
int TextureManager::cornerx(int i, int k) const {
    const int x = (i / 2) % cols * cellwidth, w = cellwidth;
    const int even[3] = {x + 1, x + w - 2, x + 1};
    const int odd[3] = {x + 3, x + w - 1, x + w - 2};
    return i % 2 == 0 ? even[k] : odd[k];
}

int TextureManager::cornery(int i, int k) const {
    const int y = (i / 2) / cols * cellheight, h = cellheight;
    const int even[3] = {y + 1, y + h - 2, y + h - 2};
    const int odd[3] = {y + 1, y + h - 2, y + 1};
    return i % 2 == 0 ? even[k] : odd[k];
}

int TextureManager::getx0(int i) const { return cornerx(i, 0); }
int TextureManager::getx1(int i) const { return cornerx(i, 1); }
int TextureManager::getx2(int i) const { return cornerx(i, 2); }
int TextureManager::gety0(int i) const { return cornery(i, 0); }
int TextureManager::gety1(int i) const { return cornery(i, 1); }
int TextureManager::gety2(int i) const { return cornery(i, 2); }

// Texel centres as texture coordinates.
float TextureManager::getu0(int i) const { return (getx0(i) + 0.5f) / width; }
float TextureManager::getu1(int i) const { return (getx1(i) + 0.5f) / width; }
float TextureManager::getu2(int i) const { return (getx2(i) + 0.5f) / width; }
float TextureManager::getv0(int i) const { return (gety0(i) + 0.5f) / height; }
float TextureManager::getv1(int i) const { return (gety1(i) + 0.5f) / height; }
float TextureManager::getv2(int i) const { return (gety2(i) + 0.5f) / height; }

TextureManager::Corners TextureManager::corners(int i) const {
    Corners k;
    for (int j = 0; j < 3; ++j) {
        k.x[j] = cornerx(i, j) + 0.5f;
        k.y[j] = cornery(i, j) + 0.5f;
    }
    return k;
}

void TextureManager::setcolor(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::uint8_t* texel = pixels + (static_cast<std::size_t>(y) * width + x) * 3;
    texel[0] = c.r;
    texel[1] = c.g;
    texel[2] = c.b;
}

void TextureManager::setcolor(int i, float a, float b, float c, Color col) {
    if (i < 0 || i >= count) return;
    const int at = texelunder(corners(i), a, b, c);
    if (at < 0) return;
    setcolor(at % width, at / width, col);
}
