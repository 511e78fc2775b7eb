// The enemy saucers, the mothership and their damaged forms. Each kind has
// its own outline and colours: the silver dome saucer (ufo), the green ring
// (ufo2), the golden bell on three pods (ufo3), the crimson gunship (ufo4)
// and the gunmetal mothership. Model units; the game scales them by 0.002,
// 0.001, 0.002, 0.004 and 0.005.
#include <cmath>

#include "tools/modelgen/models.h"

namespace {

const double pi = 3.14159265358979323846;

// Seen from the side and a little above, lit from above and in front.
Mesh saucermesh() {
    Mesh m;
    m.light = normalised({-0.3, 0.85, 0.45});
    m.ambient = 0.55;
    return m;
}

// The angle (from +x towards +z) that faces the player: the bite of a damaged
// saucer goes a little to one side of it.
const double front = pi / 2;

// A point on a saucer's shell at radius r, height y, angle a.
V3 onshell(double r, double y, double a) { return {r * std::cos(a), y, r * std::sin(a)}; }

// A flat plate reaching straight out from the axis at angle a, from radius r0
// to r1, centred at height y, width w across and thickness t.
void spoke(Mesh& m, double a, double r0, double r1, double y, double w, double t, const Paint& paint) {
    const V3 out{std::cos(a), 0, std::sin(a)};
    const V3 across{-std::sin(a), 0, std::cos(a)};
    std::vector<V3> top, bottom;
    for (V3 p : {out * r0 - across * (w / 2), out * r1 - across * (w / 2), out * r1 + across * (w / 2),
                 out * r0 + across * (w / 2)}) {
        top.push_back(p + V3{0, y + t / 2, 0});
        bottom.push_back(p + V3{0, y - t / 2, 0});
    }
    slab(m, top, bottom, paint, paint, paint);
}

}  // namespace

Mesh buildufo(bool damaged) {
    Mesh m = saucermesh();
    const Paint glass = shaded("dome", 0.45, 0.9, 1.0);
    const Paint gold = shaded("collar", 1.0, 0.82, 0.3);
    const Paint silver = shaded("hull", 0.88, 0.9, 0.98);
    const Paint panel = shaded("panel", 0.74, 0.78, 0.9);
    const Paint steel = shaded("belly", 0.62, 0.66, 0.78);
    const Paint yellow = glowing("lampyellow", 1.0, 0.92, 0.35);
    const Paint red = glowing("lampred", 1.0, 0.26, 0.2);
    const Paint beam = glowing("beam", 0.45, 1.0, 0.55);
    const std::vector<RY> profile = {{0, 17},    {5.2, 15.8}, {9.4, 12.2}, {11, 9},   {11.6, 6},
                                     {13.5, 5.0}, {21, 2.7},   {28.5, 0.9},  {30, 0.2}, {30, -3.0},
                                     {24, -5.2},  {12, -7.6},  {11, -8.2},   {0, -8.8}};
    // A band of lamps round the rim, two lit sectors to one dark. Twelve
    // sectors keep corners on the x and z axes, where the rim is widest.
    lathe(m, identityframe(), profile, 12, 0, [&](int seg, int sector) {
        if (seg < 4) return glass;
        if (seg == 4) return gold;
        if (seg < 8) return sector % 2 ? panel : silver;
        if (seg == 8) return sector % 3 == 2 ? steel : (sector % 3 ? red : yellow);
        if (seg < 12) return steel;
        return beam;
    });
    if (damaged) {
        applydamage(m, {1001u,
                        {onshell(8, 13, front + 0.5), onshell(26, 1.5, front - 0.2), onshell(20, -6, front + 1.4),
                         onshell(24, 2, front + 2.6)},
                        8.0, 3.2, front + 0.35, 18.0, 0.45, 3.0, 0.2, 0.25, 3849280041u});
    }
    return m;
}

Mesh buildufo2() {
    Mesh m = saucermesh();
    const Paint lime = shaded("ring", 0.55, 1.0, 0.3);
    const Paint green = shaded("ringside", 0.35, 0.8, 0.3);
    const Paint teal = shaded("ringinner", 0.25, 0.6, 0.5);
    const Paint magenta = glowing("lamp", 1.0, 0.3, 0.85);
    const Paint orb = shaded("orb", 1.0, 0.42, 0.9);
    const Paint strut = shaded("strut", 0.5, 0.7, 0.55);
    // The ring's cross-section, a hexagon run clockwise from its upper outer
    // corner, with a corner on the outer rim at the height of the disc.
    std::vector<RY> ring;
    for (int i = 0; i <= 6; ++i) {
        const double t = pi / 3 - 2 * pi * i / 6;
        ring.push_back({40 + 9 * std::cos(t), 10 * std::sin(t)});
    }
    // The ring turns through 80 and 100 degrees, where it reaches furthest in z.
    lathe(m, identityframe(), ring, turnthrough({0, 80, 100, 180, 260, 280}, 30), [&](int seg, int sector) {
        if (seg == 0) return sector % 2 ? green : magenta;
        if (seg == 5) return lime;
        if (seg == 1) return green;
        return teal;
    });
    // The orb stands well clear of the ring, so it shows even edge on.
    sphere(m, {{0, 0, 0}, {15, 0, 0}, {0, 20, 0}, {0, 0, 15}}, 5, 8, orb);
    lathe(m, {{0, 19, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 8}, {1.2, 0}}, 5, 0, strut);
    sphere(m, {{0, 27.5, 0}, {2, 0, 0}, {0, 2, 0}, {0, 0, 2}}, 2, 4, magenta);
    for (int k = 0; k < 3; ++k) spoke(m, pi / 6 + k * 2 * pi / 3, 11, 33, 0, 4, 3, strut);
    return m;
}

Mesh buildufo3(bool damaged) {
    Mesh m = saucermesh();
    const Paint gold = shaded("hull", 1.0, 0.74, 0.26);
    const Paint bronze = shaded("hullshade", 0.85, 0.52, 0.2);
    const Paint window = glowing("porthole", 0.55, 1.0, 1.0);
    const Paint red = shaded("rim", 1.0, 0.32, 0.16);
    const Paint under = shaded("belly", 0.72, 0.46, 0.24);
    const Paint glow = glowing("pod", 1.0, 0.62, 0.22);
    const Paint cupola = shaded("cupola", 1.0, 0.9, 0.5);
    const std::vector<RY> profile = {{0, 22},  {4.5, 20}, {5.5, 18},   {9, 16.5},  {10, 12},
                                     {17, 9},  {24, 3.2}, {35, -0.4}, {35, -2},   {0, -5}};
    // The hull turns through 80 and 100 degrees, where it reaches furthest in z.
    lathe(m, identityframe(), profile, turnthrough({0, 80, 100, 180, 260, 280}, 30), [&](int seg, int sector) {
        if (seg < 2) return cupola;
        if (seg == 2) return red;
        if (seg == 3) return sector % 2 ? window : gold;
        if (seg == 4) return gold;
        if (seg < 7) return sector % 2 ? bronze : gold;
        if (seg == 7) return red;
        return under;
    });
    // The three pods it rides on.
    for (int k = 0; k < 3; ++k) {
        const V3 c = onshell(17, -8.5, front + k * 2 * pi / 3);
        sphere(m, {c, {6.5, 0, 0}, {0, 6.5, 0}, {0, 0, 6.5}}, 3, 6, glow);
    }
    if (damaged) {
        applydamage(m, {3003u,
                        {onshell(9, 15, front - 0.6), onshell(28, 1.5, front + 0.3), onshell(20, 5, front + 2.3),
                         onshell(30, 0, front - 2.0)},
                        9.0, 3.2, front - 0.3, 22.0, 0.5, 3.0, 0.2, 0.25, 1185665131u});
    }
    return m;
}

Mesh buildufo4(bool damaged) {
    Mesh m = saucermesh();
    const Paint crimson = shaded("hull", 1.0, 0.2, 0.18);
    const Paint black = shaded("plate", 0.4, 0.33, 0.36);
    const Paint vent = glowing("vent", 1.0, 0.6, 0.12);
    const Paint bridge = glowing("bridge", 1.0, 0.85, 0.3);
    const Paint under = shaded("belly", 0.6, 0.34, 0.34);
    const Paint steel = shaded("gun", 0.6, 0.6, 0.68);
    // Eight flat facets: a hard, angular hull unlike the round saucers.
    const std::vector<RY> profile = {{0, 9},   {3, 9},     {4.5, 7},  {5, 5.5},   {6.5, 5},   {9, 4},
                                     {16, 1.2}, {17, 0.4}, {17, -0.8}, {16, -1.8}, {11, -3.4}, {0, -4.6}};
    lathe(m, identityframe(), profile, 8, pi / 8, [&](int seg, int sector) {
        if (seg == 0) return black;
        if (seg == 1) return crimson;
        if (seg == 2) return bridge;
        if (seg < 7) return (seg + sector) % 2 ? black : crimson;
        if (seg == 7) return sector % 2 ? vent : black;
        return under;
    });
    // Four guns reaching past the rim, and two masts on the bridge.
    for (int k = 0; k < 4; ++k) spoke(m, k * pi / 2, 12, 20, -0.6, 1.4, 1.2, steel);
    for (int side : {1, -1}) {
        const double x = side * 2.0;
        slab(m, {{x - 0.4, 9, -0.4}, {x + 0.4, 9, -0.4}, {x + 0.4, 9, 0.4}, {x - 0.4, 9, 0.4}},
             {{x - 0.2, 14, -0.2}, {x + 0.2, 14, -0.2}, {x + 0.2, 14, 0.2}, {x - 0.2, 14, 0.2}}, crimson, crimson,
             black);
        sphere(m, {{x, 14.3, 0}, {0.8, 0, 0}, {0, 0.8, 0}, {0, 0, 0.8}}, 2, 4, vent);
    }
    // Engines under the hull.
    for (int k = 0; k < 4; ++k) {
        const V3 c = onshell(9, -3.6, pi / 4 + k * pi / 2);
        // Open at the top, which lies inside the hull.
        lathe(m, {c, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{2.4, 0.5}, {2.0, -2.2}, {0, -2.2}}, 4, 0,
              [&](int seg, int) { return seg == 1 ? vent : black; });
    }
    if (damaged) {
        applydamage(m, {4004u, {onshell(5, 7, front), onshell(15, 1.5, front + 0.5), onshell(12, -3, front - 1.2)},
                        4.5, 1.6, front - 0.4, 11.0, 0.45, 2.0, 0.2, 0.25, 4258482300u});
    }
    return m;
}

Mesh buildmothership(bool damaged) {
    Mesh m = saucermesh();
    const Paint steel = shaded("hull", 0.7, 0.72, 0.82);
    const Paint panel = shaded("panel", 0.56, 0.58, 0.7);
    const Paint glass = shaded("bridge", 0.78, 0.45, 1.0);
    const Paint window = glowing("window", 1.0, 0.9, 0.4);
    const Paint red = shaded("stripe", 1.0, 0.2, 0.18);
    const Paint lamp = glowing("lamp", 1.0, 0.25, 0.2);
    const Paint amber = glowing("lampamber", 1.0, 0.75, 0.2);
    const Paint belly = shaded("belly", 0.5, 0.52, 0.62);
    const Paint core = glowing("core", 1.0, 0.55, 0.12);
    const Paint corehot = glowing("corehot", 1.0, 0.88, 0.45);
    const std::vector<RY> profile = {{0, 22},     {3, 21.5},  {9, 16.5}, {12, 11}, {16, 10},  {16.5, 8.5}, {30, 4.6},
                                     {36, 3.0},   {44, 0.6},  {45, -0.3}, {45, -2.2}, {22, -6.6}, {16, -8}, {0, -9.8}};
    // Twenty sectors keep corners on the x and z axes, where the rim is widest.
    lathe(m, identityframe(), profile, 20, 0, [&](int seg, int sector) {
        if (seg == 0) return steel;
        if (seg < 3) return glass;
        if (seg == 3) return red;
        if (seg == 4) return sector % 2 ? steel : window;
        if (seg == 6) return red;
        if (seg < 8) return sector % 4 < 2 ? steel : panel;
        if (seg == 9) return sector % 2 ? belly : (sector % 4 ? amber : lamp);
        if (seg < 11) return belly;
        if (seg == 11) return core;
        return corehot;
    });
    // A spire on the bridge, its foot inside the hull.
    lathe(m, {{0, 21.5, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{0, 7}, {0.8, 0}}, 6, 0, red);
    sphere(m, {{0, 28.6, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, 2, 4, lamp);
    // Eight turrets on the upper deck, guns out.
    for (int k = 0; k < 8; ++k) {
        const double a = pi / 8 + k * pi / 4;
        const V3 c = onshell(31, 4.3, a);
        sphere(m, {c, {3, 0, 0}, {0, 2.6, 0}, {0, 0, 3}}, 3, 6, panel);
        spoke(m, a, 32, 38.5, 5.6, 1.0, 1.0, steel);
    }
    // Six prongs jutting from the rim.
    for (int k = 0; k < 6; ++k) {
        const double a = k * pi / 3;
        const V3 out{std::cos(a), 0, std::sin(a)};
        const V3 across{-std::sin(a), 0, std::cos(a)};
        std::vector<V3> top, bottom;
        for (V3 p : {out * 43 - across * 3, out * 49.5 - across * 0.3, out * 49.5 + across * 0.3, out * 43 + across * 3}) {
            top.push_back(p + V3{0, 0.4, 0});
            bottom.push_back(p + V3{0, -1.9, 0});
        }
        slab(m, top, bottom, red, red, red);
    }
    if (damaged) {
        applydamage(m, {5005u,
                        {onshell(10, 15, front + 0.4), onshell(38, 2, front - 0.3), onshell(30, 4.5, front + 0.9),
                         onshell(42, -1, front + 1.9), onshell(26, -6, front - 1.0), onshell(34, 3, front - 2.3)},
                        11.0, 3.5, front + 0.2, 30.0, 0.45, 3.0, 0.2, 0.25, 656693869u});
    }
    return m;
}
