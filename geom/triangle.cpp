// The sky box's triangle record, and distances, Heron areas and barycentric
// weights in the plane. Intermediate sums and products are formed
// in double precision and rounded to single precision only where a value is
// kept, so the sky's sample weights come out the same on every build.
#include "geom/triangle.h"

#include <cmath>

Triangle::Triangle(Vector first, Vector second, Vector third) : vertex{first, second, third}, normal{} {}

void Triangle::setnormal(Vector n) { normal = n; }

void Triangle::setnormal(float x, float y, float z) { normal = buildvector(x, y, z); }

float dist(float x1, float y1, float x2, float y2) {
    const double dx = static_cast<float>(x2 - x1);
    const double dy = static_cast<float>(y2 - y1);
    return static_cast<float>(std::sqrt(dx * dx + dy * dy));
}

float triarea(float a, float b, float c) {
    const double s = static_cast<float>((static_cast<double>(a) + b + c) / 2);
    // Sides that cannot make a triangle turn the product negative: NaN.
    return static_cast<float>(std::sqrt(s * (s - a) * (s - b) * (s - c)));
}

void barycent(float x1, float y1, float x2, float y2, float x3, float y3, float px, float py, float* a, float* b,
              float* c) {
    const float d12 = dist(x1, y1, x2, y2);
    const float d23 = dist(x2, y2, x3, y3);
    const float d31 = dist(x3, y3, x1, y1);
    const float whole = triarea(d12, d23, d31);
    const float d1p = dist(x1, y1, px, py);
    const float d2p = dist(x2, y2, px, py);
    const float d3p = dist(x3, y3, px, py);
    // Each weight is the area of the part of the triangle facing its corner.
    *a = triarea(d23, d2p, d3p) / whole;
    *b = triarea(d31, d1p, d3p) / whole;
    *c = triarea(d12, d1p, d2p) / whole;
}
