// Box moves, scales and overlap tests used by the collision rules.
#include "geom/box.h"

namespace geom {
float min(float a, float b) { return b > a ? a : b; }
float max(float a, float b) { return a > b ? a : b; }
}  // namespace geom

Box movebox(Box b, float dx, float dy, float dz) {
    b.minx += dx;
    b.maxx += dx;
    b.miny += dy;
    b.maxy += dy;
    b.minz += dz;
    b.maxz += dz;
    return b;
}

Box scalebox(Box b, float sx, float sy, float sz) {
    b.minx *= sx;
    b.maxx *= sx;
    b.miny *= sy;
    b.maxy *= sy;
    b.minz *= sz;
    b.maxz *= sz;
    return b;
}

bool intersect(const Box& a, const Box& b) {
    // Strict comparisons in a fixed order: boxes that only touch overlap.
    if (a.minx > b.maxx) return false;
    if (b.minx > a.maxx) return false;
    if (a.miny > b.maxy) return false;
    if (b.miny > a.maxy) return false;
    if (a.minz > b.maxz) return false;
    if (b.minz > a.maxz) return false;
    return true;
}

Box isection(const Box& a, const Box& b) {
    return Box{geom::max(a.minx, b.minx), geom::min(a.maxx, b.maxx), geom::max(a.miny, b.miny),
               geom::min(a.maxy, b.maxy), geom::max(a.minz, b.minz), geom::min(a.maxz, b.maxz)};
}
