// The player's fighter and missile, the enemy bomb and the explosion burst.
// Sizes are in model units: the game scales the plane by 0.002, the bomb and
// the burst by 0.001 and the missile by 0.0005.
#include <cmath>

#include "tools/modelgen/models.h"

namespace {

const double pi = 3.14159265358979323846;

// Four flat fins in a cross on the x and z axes, seen from both sides, given
// as corners (distance out from the axis, y). A fin is a few pixels across in
// play, too thin for a thickness to show.
void fins(Mesh& m, const std::vector<RY>& corners, const Paint& paint) {
    for (int k = 0; k < 4; ++k) {
        const double a = k * pi / 2;
        const V3 out{std::cos(a), 0, std::sin(a)};
        std::vector<V3> p;
        for (const RY& c : corners) p.push_back(out * c.r + V3{0, c.y, 0});
        plate(m, p, paint);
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

// A point of the wing's edge from root to tip, t of the way out, on its top or underside.
V3 wingpoint(const Wing& w, V3 root, V3 tip, double t, bool up, int side) {
    V3 p = lerp(root, tip, t);
    p.x *= side;
    p.z = up ? w.roottop + (w.tiptop - w.roottop) * t : w.rootbottom + (w.tipbottom - w.rootbottom) * t;
    return p;
}

void wingstrip(Mesh& m, const Wing& w, double t0, double t1, int side, const Paint& top, const Paint& under) {
    auto at = [&](V3 root, V3 tip, double t, bool up) { return wingpoint(w, root, tip, t, up, side); };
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

// A whole wing in one piece: its top painted in spanwise bands (band k from
// breaks[k] to breaks[k + 1] of the way out), its underside and edges in one
// paint. The bands share their edges, so no walls stand between them.
void wing(Mesh& m, const Wing& w, const std::vector<double>& breaks, const std::vector<Paint>& bands, int side,
          const Paint& under) {
    auto at = [&](V3 root, V3 tip, double t, bool up) { return wingpoint(w, root, tip, t, up, side); };
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
        const double t0 = breaks[k], t1 = breaks[k + 1];
        m.addquad(at(w.rootlead, w.tiplead, t0, true), at(w.rootlead, w.tiplead, t1, true),
                  at(w.roottrail, w.tiptrail, t1, true), at(w.roottrail, w.tiptrail, t0, true), bands[k], {0, 0, 1});
    }
    const V3 lead[] = {at(w.rootlead, w.tiplead, 0, true), at(w.rootlead, w.tiplead, 1, true),
                       at(w.rootlead, w.tiplead, 1, false), at(w.rootlead, w.tiplead, 0, false)};
    const V3 trail[] = {at(w.roottrail, w.tiptrail, 0, true), at(w.roottrail, w.tiptrail, 1, true),
                        at(w.roottrail, w.tiptrail, 1, false), at(w.roottrail, w.tiptrail, 0, false)};
    V3 centre{0, 0, 0};
    for (int i = 0; i < 4; ++i) centre = centre + lead[i] * 0.125 + trail[i] * 0.125;
    auto wall = [&](V3 a, V3 b, V3 c, V3 d) { m.addquad(a, b, c, d, under, (a + b + c + d) * 0.25 - centre); };
    wall(lead[3], lead[2], trail[2], trail[3]);  // underside
    wall(lead[0], lead[1], lead[2], lead[3]);    // leading edge
    wall(trail[0], trail[1], trail[2], trail[3]);
    wall(lead[1], trail[1], trail[2], lead[2]);  // tip
    wall(lead[0], trail[0], trail[3], lead[3]);  // root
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
    // Eight sides keep corners on the x and z axes, where the fuselage is
    // widest. It is open at the tail, which faces away from the player and
    // which the nozzle fills.
    const std::vector<RY> fuselage = {{0, 34}, {2.2, 30.5}, {4.2, 22}, {5.2, 12}, {5.4, -2}, {5, -17}, {4.4, -25}};
    lathe(m, body, fuselage, 8, 0, [&](int seg, int) { return seg < 2 ? red : white; });
    // Canopy, sunk halfway into the back of the fuselage.
    sphere(m, {{0, 12, 3.0}, {2.8, 0, 0}, {0, 8.5, 0}, {0, 0, 3.2}}, 4, 6, glass);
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
    const Wing mainwing{{4.5, 9, 0}, {37.5, -12, 0}, {4.5, -19, 0}, {37.5, -17, 0}, 1.3, -1.1, 0.5, -0.3};
    const Paint under = shaded("hullunder", 0.75, 0.78, 0.86);
    for (int side : {1, -1}) wing(m, mainwing, {0.0, 0.52, 0.62, 0.85, 1.0}, {white, red, white, red}, side, under);
    // Tailplanes.
    const Wing tail{{4.2, -15, 0}, {14.5, -22, 0}, {4.2, -25, 0}, {14.5, -25.5, 0}, 0.8, -0.6, 0.4, -0.3};
    for (int side : {1, -1}) wingstrip(m, tail, 0.0, 1.0, side, white, under);
    // Twin fins, leaning out, with red tops.
    for (int side : {1, -1}) {
        tailfin(m, side * 3.4, side * 0.25, {{2, -11}, {9, -19.5}, {9, -25.5}, {2, -25.5}}, 1.0, white);
        tailfin(m, side * 3.4, side * 0.25, {{9, -19.5}, {12, -23}, {12, -26}, {9, -25.5}}, 1.0, red);
    }
    // Engine nozzle with the afterburner's flame behind it.
    lathe(m, identityframe(), {{4.0, -23}, {3.6, -28.5}, {0, -28.5}}, 8, 0,
          [&](int seg, int) { return seg == 0 ? dark : glowing("afterburner", 1.0, 0.55, 0.15); });
    lathe(m, identityframe(), {{2.5, -29}, {1.7, -32}, {0, -36}}, 6, 0,
          [&](int seg, int) { return seg == 0 ? glowing("flame", 1.0, 0.85, 0.35) : glowing("flametip", 1.0, 0.5, 0.1); });
    return m;
}

Mesh buildmissile() {
    Mesh m;
    m.light = normalised({-0.5, 0.3, 0.8});
    m.ambient = 0.55;
    const Paint red = shaded("nose", 1.0, 0.24, 0.16);
    const Paint white = shaded("body", 0.95, 0.96, 1.0);
    const Paint dark = shaded("nozzle", 0.4, 0.4, 0.46);
    // Red nose, white body, dark nozzle, then the rocket's flame, hottest at
    // the nozzle: the body is two or three pixels across in play, so five
    // sides will do.
    const std::vector<RY> body = {{0, 58}, {4.6, 42}, {4.6, -26}, {3.6, -30}, {3.9, -36}, {0, -60}};
    lathe(m, identityframe(), body, 5, pi / 2, [&](int seg, int) {
        if (seg == 0) return red;
        if (seg == 1) return white;
        if (seg == 2) return dark;
        return seg == 3 ? glowing("flamecore", 1.0, 0.95, 0.6) : glowing("flame", 1.0, 0.78, 0.2);
    });
    fins(m, {{3, -8}, {15, -30}, {3, -30}}, red);
    return m;
}

Mesh buildbomb() {
    Mesh m;
    m.light = normalised({-0.4, 0.35, 0.85});
    m.ambient = 0.55;
    const Paint red = shaded("casing", 1.0, 0.22, 0.12);
    const Paint yellow = shaded("band", 1.0, 0.86, 0.18);
    const Paint dark = shaded("cap", 0.42, 0.42, 0.48);
    // About fifteen pixels tall in play: six sides, and the tail's ring a
    // band of four faces, its corners on the fins.
    const std::vector<RY> body = {{0, 10}, {4.5, 8.5}, {7.4, -1}, {7.4, -3.5}, {4.5, -12.5}, {0, -16}};
    lathe(m, identityframe(), body, 6, 0, [&](int seg, int) {
        if (seg == 0) return dark;
        if (seg == 2) return yellow;
        return seg == 4 ? yellow : red;
    });
    fins(m, {{2.5, 4}, {8.6, 12}, {2.5, 16}}, yellow);
    // The ring that braces the fins.
    lathe(m, identityframe(), {{8.6, 16}, {8.6, 12}}, 4, 0, yellow);
    return m;
}

Mesh buildexplosion() {
    Mesh m;
    m.light = normalised({0, 0, 1});
    Rng rng{20240611u};
    // A hot core, short yellow tongues and long orange ones, and a few sparks
    // thrown clear. About fifty pixels across in play and all of one glow, so
    // a tongue is a three-sided spike rising from inside the core, and a spark
    // a diamond facing the player with a point behind.
    sphere(m, {{0, 0, 0}, {19, 0, 0}, {0, 19, 0}, {0, 0, 19}}, 3, 6, glowing("core", 1.0, 0.96, 0.62));
    auto tongue = [&](V3 dir, double len, double base, const Paint& paint) {
        const Frame f = axisframe({0, 0, 0}, dir, base, 1, base);
        lathe(m, f, {{0, len}, {1.2, 4}}, 3, rng.range(0, pi), paint);
    };
    const Paint yellow = glowing("fire", 1.0, 0.82, 0.18);
    const Paint orange = glowing("flame", 1.0, 0.5, 0.06);
    const Paint red = glowing("ember", 0.95, 0.2, 0.05);
    // Each tongue draws its base, then its length: named in turn, so that
    // every compiler makes the same burst.
    for (const V3& d : spread(16, rng, 0.25)) {
        const double base = rng.range(8, 10);
        tongue(d, rng.range(28, 36), base, yellow);
    }
    // The long ones burn orange and red by turns.
    int k = 0;
    for (const V3& d : spread(11, rng, 0.35)) {
        const double base = rng.range(9, 11);
        tongue(d, rng.range(42, 50), base, k++ % 2 ? red : orange);
    }
    for (const V3& d : spread(9, rng, 0.5)) {
        const V3 c = d * rng.range(38, 47);
        const Paint& paint = rng.next() < 0.5 ? yellow : red;
        const V3 diamond[] = {c + V3{2.6, 0, 0}, c + V3{0, 2.6, 0}, c + V3{-2.6, 0, 0}, c + V3{0, -2.6, 0}};
        const V3 back = c + V3{0, 0, -2.6};
        m.addquad(diamond[0], diamond[1], diamond[2], diamond[3], paint, {0, 0, 1});
        for (int k = 0; k < 4; ++k) {
            const V3 a = diamond[k], b = diamond[(k + 1) % 4];
            m.add(a, b, back, paint, (a + b) * 0.5 - c);
        }
    }
    return m;
}
