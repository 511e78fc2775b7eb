// The player's fighter and missile, the enemy bomb and the explosion burst.
// Sizes are in model units: the game scales the plane by 0.002, the bomb and
// the burst by 0.001 and the missile by 0.0005.
#include <cmath>

#include "tools/modelgen/models.h"

namespace {

const double pi = 3.14159265358979323846;

// A flat plate in the plane of the y axis and the direction out (at right
// angles to y), thickness t across it: fins of a missile or a bomb, given
// as corners (distance out from the axis, y).
void fin(Mesh& m, V3 out, const std::vector<RY>& corners, double t, const Paint& paint) {
    const V3 across = cross(out, V3{0, 1, 0}) * (t / 2);
    std::vector<V3> top, bottom;
    for (const RY& c : corners) {
        const V3 p = out * c.r + V3{0, c.y, 0};
        top.push_back(p + across);
        bottom.push_back(p - across);
    }
    slab(m, top, bottom, paint, paint, paint);
}

// Four fins in a cross, turned by phase about y.
void fins(Mesh& m, const std::vector<RY>& corners, double t, double phase, const Paint& paint) {
    for (int k = 0; k < 4; ++k) {
        const double a = phase + k * pi / 2;
        fin(m, V3{std::cos(a), 0, std::sin(a)}, corners, t, paint);
    }
}

// One spanwise strip of a wing, from t0 to t1 of the way out to the tip.
// lead and trail give the edges at root and tip; the plate thins towards the
// tip, from (roottop, rootbottom) to (tiptop, tipbottom) in z. side is +1 for
// the right wing, -1 for the left.
struct Wing {
    V3 rootlead, tiplead, roottrail, tiptrail;
    double roottop, rootbottom, tiptop, tipbottom;
};

void wingstrip(Mesh& m, const Wing& w, double t0, double t1, int side, const Paint& top, const Paint& under) {
    auto at = [&](V3 root, V3 tip, double t, bool up) {
        V3 p = lerp(root, tip, t);
        p.x *= side;
        p.z = up ? w.roottop + (w.tiptop - w.roottop) * t : w.rootbottom + (w.tipbottom - w.rootbottom) * t;
        return p;
    };
    std::vector<V3> upper, lower;
    for (bool up : {true, false}) {
        std::vector<V3>& poly = up ? upper : lower;
        poly.push_back(at(w.rootlead, w.tiplead, t0, up));
        poly.push_back(at(w.rootlead, w.tiplead, t1, up));
        poly.push_back(at(w.roottrail, w.tiptrail, t1, up));
        poly.push_back(at(w.roottrail, w.tiptrail, t0, up));
    }
    slab(m, upper, lower, top, under, under);
}

// A plate standing on the plane's back: corners (y, z) at x = x0, leaning out
// by lean per unit of height.
void tailfin(Mesh& m, double x0, double lean, const std::vector<RY>& corners, double t, const Paint& paint) {
    std::vector<V3> a, b;
    for (const RY& c : corners) {
        const double x = x0 + lean * (c.r - 2.0);
        a.push_back({x + t / 2, c.y, c.r});
        b.push_back({x - t / 2, c.y, c.r});
    }
    slab(m, a, b, paint, paint, paint);
}

// Evenly spread directions over the sphere, nudged by rng so the burst is not regular.
std::vector<V3> spread(int count, Rng& rng, double jitter) {
    std::vector<V3> dirs;
    const double golden = pi * (3.0 - std::sqrt(5.0));
    for (int i = 0; i < count; ++i) {
        const double y = 1.0 - 2.0 * (i + 0.5) / count;
        const double r = std::sqrt(1.0 - y * y);
        const double a = golden * i;
        const V3 d{r * std::cos(a), y, r * std::sin(a)};
        dirs.push_back(normalised(d + V3{rng.range(-jitter, jitter), rng.range(-jitter, jitter), rng.range(-jitter, jitter)}));
    }
    return dirs;
}

}  // namespace

Mesh buildplane() {
    Mesh m;
    // Light from over the pilot's left shoulder: the top is bright, the sides shade off.
    m.light = normalised({-0.35, 0.35, 0.87});
    m.ambient = 0.55;
    const Paint white = shaded("hull", 0.93, 0.95, 1.0);
    const Paint red = shaded("trim", 1.0, 0.22, 0.16);
    const Paint grey = shaded("intake", 0.5, 0.53, 0.62);
    const Paint dark = shaded("nozzle", 0.38, 0.38, 0.44);
    const Paint glass = shaded("canopy", 0.3, 0.82, 1.0);

    // Fuselage: a body of revolution about y, flattened top to bottom.
    const Frame body{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0.8}};
    const std::vector<RY> fuselage = {{0, 34},   {1.5, 32},  {3, 28},    {4.2, 22}, {5, 14},
                                      {5.4, 4},  {5.4, -8},  {5, -18},   {4.4, -25}, {0, -25}};
    lathe(m, body, fuselage, 12, 0, [&](int seg, int) { return seg < 2 ? red : white; });
    // Canopy, sunk halfway into the back of the fuselage.
    sphere(m, {{0, 12, 3.0}, {2.8, 0, 0}, {0, 8.5, 0}, {0, 0, 3.2}}, 6, 10, glass);
    // Air intakes along both flanks.
    for (int side : {1, -1}) {
        std::vector<V3> top, bottom;
        for (double x : {4.0, 8.2}) {
            top.push_back({side * x, 15 - (x - 4.0) * 0.8, 1.6});
            bottom.push_back({side * x, 15 - (x - 4.0) * 0.8, -2.4});
        }
        top.push_back({side * 8.2, -4, 0.8});
        top.push_back({side * 4.0, -4, 1.6});
        bottom.push_back({side * 8.2, -4, -1.8});
        bottom.push_back({side * 4.0, -4, -2.4});
        slab(m, top, bottom, grey, grey, grey);
    }
    // Swept wings: white with a red band and red tips.
    const Wing wing{{4.5, 9, 0}, {37.5, -12, 0}, {4.5, -19, 0}, {37.5, -17, 0}, 1.3, -1.1, 0.5, -0.3};
    const Paint under = shaded("hullunder", 0.75, 0.78, 0.86);
    for (int side : {1, -1}) {
        wingstrip(m, wing, 0.0, 0.52, side, white, under);
        wingstrip(m, wing, 0.52, 0.62, side, red, under);
        wingstrip(m, wing, 0.62, 0.85, side, white, under);
        wingstrip(m, wing, 0.85, 1.0, side, red, under);
    }
    // Tailplanes.
    const Wing tail{{4.2, -15, 0}, {14.5, -22, 0}, {4.2, -25, 0}, {14.5, -25.5, 0}, 0.8, -0.6, 0.4, -0.3};
    for (int side : {1, -1}) wingstrip(m, tail, 0.0, 1.0, side, white, under);
    // Twin fins, leaning out, with red tops.
    for (int side : {1, -1}) {
        tailfin(m, side * 3.4, side * 0.25, {{2, -11}, {9, -19.5}, {9, -25.5}, {2, -25.5}}, 1.0, white);
        tailfin(m, side * 3.4, side * 0.25, {{9, -19.5}, {12, -23}, {12, -26}, {9, -25.5}}, 1.0, red);
    }
    // Engine nozzle with the afterburner's flame behind it.
    lathe(m, identityframe(), {{4.0, -23}, {3.6, -28.5}, {2.7, -29}, {2.5, -28}, {0, -28}}, 12, 0,
          [&](int seg, int) { return seg < 3 ? dark : glowing("afterburner", 1.0, 0.55, 0.15); });
    lathe(m, identityframe(), {{2.5, -29}, {1.7, -32}, {0, -36}}, 10, 0,
          [&](int seg, int) { return seg == 0 ? glowing("flame", 1.0, 0.85, 0.35) : glowing("flametip", 1.0, 0.5, 0.1); });
    return m;
}

Mesh buildmissile() {
    Mesh m;
    m.light = normalised({-0.5, 0.3, 0.8});
    m.ambient = 0.55;
    const Paint red = shaded("nose", 1.0, 0.24, 0.16);
    const Paint white = shaded("body", 0.95, 0.96, 1.0);
    const Paint yellow = shaded("band", 1.0, 0.85, 0.2);
    const Paint dark = shaded("nozzle", 0.4, 0.4, 0.46);
    const std::vector<RY> body = {{0, 58},    {2, 54},    {3.8, 48},  {4.6, 42},  {4.6, 30},
                                  {4.6, 26},  {4.6, -26}, {4.0, -30}, {0, -30}};
    lathe(m, identityframe(), body, 10, 0, [&](int seg, int) {
        if (seg < 3) return red;
        if (seg == 4) return yellow;
        return seg < 6 ? white : dark;
    });
    fins(m, {{4, -8}, {15, -22}, {15, -30}, {4, -30}}, 1.4, 0, red);
    fins(m, {{4, 36}, {7.5, 32}, {7.5, 29}, {4, 29}}, 1.0, pi / 4, white);
    // The rocket's flame, hottest at the nozzle.
    lathe(m, identityframe(), {{3.4, -30}, {3.9, -34}, {2.6, -46}, {0, -60}}, 10, 0, [&](int seg, int) {
        if (seg == 0) return glowing("flamecore", 1.0, 0.95, 0.6);
        return seg == 1 ? glowing("flame", 1.0, 0.78, 0.2) : glowing("flametip", 1.0, 0.45, 0.06);
    });
    return m;
}

Mesh buildbomb() {
    Mesh m;
    m.light = normalised({-0.4, 0.35, 0.85});
    m.ambient = 0.55;
    const Paint red = shaded("casing", 1.0, 0.22, 0.12);
    const Paint yellow = shaded("band", 1.0, 0.86, 0.18);
    const Paint dark = shaded("cap", 0.42, 0.42, 0.48);
    const std::vector<RY> body = {{0, 10},    {3, 10},     {5, 7},      {7, 2},     {7.4, -1},
                                  {7.4, -3.5}, {6.8, -8},  {5, -12.5},  {2.6, -15}, {0, -16}};
    lathe(m, identityframe(), body, 12, 0, [&](int seg, int) {
        if (seg == 0) return dark;
        if (seg == 4) return yellow;
        return seg >= 7 ? yellow : red;
    });
    fins(m, {{2.5, 5}, {8, 11}, {8, 16}, {2.5, 16}}, 1.2, pi / 4, yellow);
    // The ring that braces the fins.
    lathe(m, identityframe(), {{8.6, 16}, {8.6, 12}, {7.6, 12}, {7.6, 16}, {8.6, 16}}, 12, 0, yellow);
    return m;
}

Mesh buildexplosion() {
    Mesh m;
    m.light = normalised({0, 0, 1});
    Rng rng{20240611u};
    // A hot core, a ring of short yellow tongues and long orange ones that
    // redden at their tips, and a few sparks thrown clear.
    sphere(m, {{0, 0, 0}, {19, 0, 0}, {0, 19, 0}, {0, 0, 19}}, 6, 10, glowing("core", 1.0, 0.96, 0.62));
    auto tongue = [&](V3 dir, double len, double base, const Paint& near, const Paint& tip) {
        const Frame f = axisframe({0, 0, 0}, dir, base, 1, base);
        lathe(m, f, {{0, len}, {0.45, len * 0.6}, {1, 12}, {0, 0}}, 5, rng.range(0, pi),
              [&](int seg, int) { return seg == 0 ? tip : near; });
    };
    const Paint yellow = glowing("fire", 1.0, 0.82, 0.18);
    const Paint orange = glowing("flame", 1.0, 0.5, 0.06);
    const Paint red = glowing("ember", 0.95, 0.2, 0.05);
    for (const V3& d : spread(16, rng, 0.25)) tongue(d, rng.range(28, 36), rng.range(8, 10), yellow, orange);
    for (const V3& d : spread(11, rng, 0.35)) tongue(d, rng.range(42, 50), rng.range(9, 11), orange, red);
    for (const V3& d : spread(9, rng, 0.5)) {
        const V3 c = d * rng.range(38, 47);
        sphere(m, {c, {2.6, 0, 0}, {0, 2.6, 0}, {0, 0, 2.6}}, 2, 4, rng.next() < 0.5 ? yellow : red);
    }
    return m;
}
