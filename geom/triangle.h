// Triangles, byte colours and barycentric weights: what the sky box is built
// from. Lengths, areas and weights are worked out in double precision and
// kept in single precision.
#pragma once

#include <cstdint>

#include "geom/vecmath.h"

// One texel: red, green, blue, with nothing between them.
struct Color {
    std::uint8_t r, g, b;
    Color() = default;
    // Each channel in [0, 1] times 255, truncated toward zero. Defined here
    // because the sky calls it for every texel it paints.
    Color(float red, float green, float blue) : r(channel(red)), g(channel(green)), b(channel(blue)) {}

private:
    // The product is exact in double precision, so a value just under one
    // third gives 84, not 85.
    static std::uint8_t channel(float v) {
        return static_cast<std::uint8_t>(static_cast<int>(static_cast<double>(v) * 255));
    }
};

struct Triangle {
    Vector vertex[3];  // corner k goes with corner k of the triangle's atlas place
    Vector normal;     // the face normal, shared by all three corners

    Triangle(Vector first, Vector second, Vector third);
    void setnormal(Vector n);
    void setnormal(float x, float y, float z);
};

// Distance between (x1, y1) and (x2, y2).
float dist(float x1, float y1, float x2, float y2);
// Area of a triangle with sides a, b and c (Heron's formula); NaN for impossible sides.
float triarea(float a, float b, float c);
// Weights of (px, py) for the corners (x1, y1), (x2, y2), (x3, y3), written
// to *a, *b and *c. Areas are unsigned, so outside the triangle no weight goes
// negative and their sum exceeds 1.
void barycent(float x1, float y1, float x2, float y2, float x3, float y3, float px, float py, float* a, float* b,
              float* c);
