// Axis-aligned boxes: every model's bounds and every collision test.
// min and max live in their own namespace because their tie and NaN rules
// (the second argument wins) differ from the standard library's.
#pragma once

struct Box {
    float minx, maxx;
    float miny, maxy;
    float minz, maxz;
};

namespace geom {
// a when b > a, else b: on a tie or a NaN the second argument is returned.
float min(float a, float b);
// a when a > b, else b: on a tie or a NaN the second argument is returned.
float max(float a, float b);
}  // namespace geom

// b moved by (dx, dy, dz).
Box movebox(Box b, float dx, float dy, float dz);

// b scaled about the origin, not about its own centre.
Box scalebox(Box b, float sx, float sy, float sz);

// True unless some axis separates the boxes; touching boxes overlap, and a
// NaN bound never separates.
bool intersect(const Box& a, const Box& b);

// The overlap of a and b, bound by bound; only meaningful after intersect.
Box isection(const Box& a, const Box& b);
