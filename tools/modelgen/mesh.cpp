// The model generator's building kit: vector helpers, solids of revolution,
// convex slabs, damage, and writing a model as an OBJ/MTL pair of
// triangles with one flat colour each.
#include "tools/modelgen/mesh.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace {

const double pi = 3.14159265358979323846;

// Fixed decimals, and never "-0.000", so equal values always print alike.
std::string number(double v, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    std::string s = text;
    // The sign goes only when nothing but zeros and the point follow it: at three decimals -0.0004
    // prints as "-0.000" and becomes "0.000", while "-0.001" keeps its sign.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
    return s;
}

// This text also decides what counts as equal: writemodel merges positions, normals and colours by
// comparing it, so the decimals chosen set how close two values must be to become one.
std::string triple(V3 v, int decimals) {
    return number(v.x, decimals) + " " + number(v.y, decimals) + " " + number(v.z, decimals);
}

double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Steps of baked shading: enough for a smooth turn of a hull, few enough
// that a flat panel reads as one colour.
const int shadesteps = 24;

struct Material {
    std::string name;
    V3 ka;
};

Material materialof(const Mesh& m, const Tri& t) {
    if (t.paint.glow) return {t.paint.part, t.paint.rgb};
    const V3 n = normalised(cross(t.p[1] - t.p[0], t.p[2] - t.p[0]));
    const double lit = std::max(0.0, dot(n, m.light));
    const double shade = m.ambient + (1.0 - m.ambient) * lit;
    const int level = static_cast<int>(std::lround(shade * shadesteps));
    const double k = static_cast<double>(level) / shadesteps;
    char suffix[8];
    std::snprintf(suffix, sizeof suffix, "_%02d", level);
    return {t.paint.part + suffix, V3{clamp01(t.paint.rgb.x * k), clamp01(t.paint.rgb.y * k), clamp01(t.paint.rgb.z * k)}};
}

// Index of key in list, appending it when new; indexes count from 1 as in the file.
int indexof(std::map<std::string, int>& seen, std::vector<std::string>& list, const std::string& key) {
    auto it = seen.find(key);
    if (it != seen.end()) return it->second;
    list.push_back(key);
    // Taken after the push, so the first entry gets 1.
    const int index = static_cast<int>(list.size());
    seen.emplace(key, index);
    return index;
}

// unique_ptr calls its deleter only for a non-null pointer, so a failed fopen never reaches
// fclose.
struct Fileclose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, double k) { return {a.x * k, a.y * k, a.z * k}; }
double dot(V3 a, V3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
V3 cross(V3 a, V3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(V3 a) { return std::sqrt(dot(a, a)); }
// A zero vector comes back as it is instead of dividing by zero; applydamage relies on this for a
// point at the origin.
V3 normalised(V3 a) {
    const double l = length(a);
    return l > 0 ? a * (1.0 / l) : a;
}
V3 lerp(V3 a, V3 b, double t) { return a + (b - a) * t; }

Paint shaded(const std::string& part, double r, double g, double b) { return {part, {r, g, b}, false}; }
Paint glowing(const std::string& part, double r, double g, double b) { return {part, {r, g, b}, true}; }

V3 Frame::place(V3 p) const { return o + ax * p.x + ay * p.y + az * p.z; }

// The result is not of unit length, which is enough for Mesh::add, as it looks only at the sign.
// With az shortened to 0.8, the normal (1, 0, 1) becomes (0.8, 0, 1), leaning towards the
// flattened axis. A mirrored frame would turn the normals inwards.
V3 Frame::placenormal(V3 n) const {
    // The cofactors of the axes: normals stay normal to a stretched surface.
    return cross(ay, az) * n.x + cross(az, ax) * n.y + cross(ax, ay) * n.z;
}

Frame identityframe() { return {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}}; }

// Builds a right-handed frame whose y axis runs along dir, with the three radii folded into the
// axes. A zero dir gives zero axes, so whatever is placed in the frame collapses onto o.
Frame axisframe(V3 o, V3 dir, double rx, double ry, double rz) {
    const V3 y = normalised(dir);
    // The helper must not be parallel to y, or the cross product vanishes; a direction within
    // about 26 degrees of the y axis uses z instead.
    const V3 helper = std::fabs(y.y) < 0.9 ? V3{0, 1, 0} : V3{0, 0, 1};
    const V3 x = normalised(cross(y, helper));
    const V3 z = cross(x, y);
    return {o, x * rx, y * ry, z * rz};
}

// Callers may give the corners in either order: outward needs only to point to the visible side,
// and its length does not matter. The winding settled here also fixes the normal that materialof
// shades by and writemodel writes.
void Mesh::add(V3 a, V3 b, V3 c, const Paint& paint, V3 outward) {
    const V3 n = cross(b - a, c - a);
    // The cross product is twice the area, so this drops triangles with coinciding corners, such
    // as those lathe makes where the profile touches the axis.
    if (length(n) < 1e-9) return;
    if (dot(n, outward) < 0) std::swap(b, c);
    tris.push_back({{a, b, c}, paint});
}

// Corners must go round the edge in order, as the quad is split along a to c. If a meets b, or c
// meets d, one half has no area and is dropped, leaving a single triangle.
void Mesh::addquad(V3 a, V3 b, V3 c, V3 d, const Paint& paint, V3 outward) {
    add(a, b, c, paint, outward);
    add(a, c, d, paint, outward);
}

// Sweeps the profile round the frame's y axis, one quad for each segment and sector. The profile
// must run from high y to low for the surface to face out: from {4.6, 42} to {4.6, -26}, dy is -68
// and the normal points away from the axis. Run upwards, it would face in. Ends are not capped, so
// a closed end needs a point with r = 0.
void lathe(Mesh& m, const Frame& f, const std::vector<RY>& profile, const std::vector<double>& angles,
           const Lathepaint& paint) {
    const int sectors = static_cast<int>(angles.size());
    // The last sector closes on the first angle, a turn further on.
    auto angle = [&](int j) { return j < sectors ? angles[j] : angles[j - sectors] + 2 * pi; };
    auto point = [&](int i, int j) {
        const double a = angle(j);
        return f.place({profile[i].r * std::cos(a), profile[i].y, profile[i].r * std::sin(a)});
    };
    for (int i = 0; i + 1 < static_cast<int>(profile.size()); ++i) {
        const double dr = profile[i + 1].r - profile[i].r;
        const double dy = profile[i + 1].y - profile[i].y;
        for (int j = 0; j < sectors; ++j) {
            // The middle of the sector. This is why the closing angle must be a full turn further
            // on: between 315 and 360 degrees the middle is 337.5, but between 315 and 0 it would
            // be 157.5, on the far side, and the last sector would be wound inside out.
            const double a = (angle(j) + angle(j + 1)) / 2;
            const V3 outward = f.placenormal({-dy * std::cos(a), dr, -dy * std::sin(a)});
            m.addquad(point(i, j), point(i, j + 1), point(i + 1, j + 1), point(i + 1, j), paint(i, j), outward);
        }
    }
}

void lathe(Mesh& m, const Frame& f, const std::vector<RY>& profile, int sectors, double phase,
           const Lathepaint& paint) {
    std::vector<double> angles;
    for (int j = 0; j < sectors; ++j) angles.push_back(phase + 2 * pi * j / sectors);
    lathe(m, f, profile, angles, paint);
}

// Takes ascending stops in degrees and returns radians for lathe. Each stop is kept as an angle,
// and the gap after it is divided evenly into steps no wider than step: with stops 0 and 50 and
// step 20, the first gap gets 3 steps and the remaining 310 degrees get 16. A repeated stop adds
// nothing.
std::vector<double> turnthrough(const std::vector<double>& stops, double step) {
    std::vector<double> angles;
    for (std::size_t k = 0; k < stops.size(); ++k) {
        const double from = stops[k];
        const double to = k + 1 < stops.size() ? stops[k + 1] : stops[0] + 360;
        // The small allowance stops a quotient that should be whole, but comes out a hair above
        // it, from gaining an extra step.
        const int steps = static_cast<int>(std::ceil((to - from) / step - 1e-9));
        for (int s = 0; s < steps; ++s) angles.push_back((from + (to - from) * s / steps) * pi / 180);
    }
    return angles;
}

// Draws a flat convex polygon as two fans wound opposite ways, so it shows from both sides. It
// needs at least three corners, and the first three must not lie in a line, because they give the
// facing.
void plate(Mesh& m, const std::vector<V3>& corners, const Paint& paint) {
    const V3 facing = cross(corners[1] - corners[0], corners[2] - corners[0]);
    for (std::size_t i = 1; i + 1 < corners.size(); ++i) {
        m.add(corners[0], corners[i], corners[i + 1], paint, facing);
        m.add(corners[0], corners[i], corners[i + 1], paint, facing * -1.0);
    }
}

void lathe(Mesh& m, const Frame& f, const std::vector<RY>& profile, int sectors, double phase, const Paint& paint) {
    lathe(m, f, profile, sectors, phase, [&](int, int) { return paint; });
}

// Joins two outlines of equal length, where top[i] must stand over bottom[i]. Each face is turned
// away from the common centre, which holds for convex shapes only; in return the outlines may run
// either way round.
void slab(Mesh& m, const std::vector<V3>& top, const std::vector<V3>& bottom, const Paint& toppaint,
          const Paint& bottompaint, const Paint& side) {
    const int n = static_cast<int>(top.size());
    V3 centre{0, 0, 0};
    for (int i = 0; i < n; ++i) centre = centre + top[i] + bottom[i];
    // The sum holds 2n corners, hence 0.5 / n.
    centre = centre * (0.5 / n);
    auto cap = [&](const std::vector<V3>& p, const Paint& paint) {
        V3 mid{0, 0, 0};
        for (const V3& q : p) mid = mid + q;
        mid = mid * (1.0 / n);
        for (int i = 1; i + 1 < n; ++i) m.add(p[0], p[i], p[i + 1], paint, mid - centre);
    };
    cap(top, toppaint);
    cap(bottom, bottompaint);
    for (int i = 0; i < n; ++i) {
        const int k = (i + 1) % n;
        const V3 mid = (top[i] + top[k] + bottom[i] + bottom[k]) * 0.25;
        m.addquad(top[i], top[k], bottom[k], bottom[i], side, mid - centre);
    }
}

// A unit circle's half outline, pole to pole from y = 1 down to -1 as lathe needs; the frame's
// axes supply the radii, so unequal axes give an ellipsoid. rings counts bands: 4 rings use 5
// profile points.
void sphere(Mesh& m, const Frame& f, int rings, int sectors, const Paint& paint) {
    std::vector<RY> profile;
    for (int i = 0; i <= rings; ++i) {
        const double a = pi * i / rings;
        profile.push_back({std::sin(a), std::cos(a)});
    }
    lathe(m, f, profile, sectors, 0, paint);
}

double Rng::next() {
    // Unsigned arithmetic wraps round, so the sequence is the same on every platform.
    state = state * 1664525u + 1013904223u;
    // Drops the low 8 bits, the least random ones in this kind of generator, and divides the 24
    // left of a 32-bit state by 2^24, giving at least 0 and less than 1.
    return (state >> 8) / 16777216.0;
}

// Uses exactly one draw, so adding or removing a call shifts all later values from the same Rng.
double Rng::range(double lo, double hi) { return lo + (hi - lo) * next(); }

// Works in a fixed order: dent and bite the corners, repaint each facet, then add loose plates,
// which are therefore neither bent nor sooted themselves.
void applydamage(Mesh& m, const Damage& d) {
    Rng rng{d.seed};
    const std::vector<V3>& dents = d.dents;
    double rim = 0;
    for (const Tri& t : m.tris)
        for (const V3& p : t.p) rim = std::max(rim, std::sqrt(p.x * p.x + p.z * p.z));
    // Every position moves by a function of where it is, so corners that
    // triangles share stay shared and the shell does not crack open.
    auto move = [&](V3 p) {
        // Each dent pushes towards the origin, at full depth at its centre and about 37% of it one
        // dentradius away. Later dents measure from the point already moved, so their order
        // matters.
        for (const V3& c : dents) {
            const double r = length(p - c) / d.dentradius;
            p = p - normalised(p) * (d.dentdepth * std::exp(-r * r));
        }
        const double rho = std::sqrt(p.x * p.x + p.z * p.z);
        if (d.biteradius > 0 && rho > d.biteradius) {
            double gap = std::atan2(p.z, p.x) - d.bitesector;
            // Brings the difference into -pi to pi, so a bite lying across the seam of atan2 stays
            // whole: -3.1 against 3.1 gives about 0.08, not -6.2.
            gap = std::remainder(gap, 2 * pi);
            // A torn edge: the bite is deepest at its centre, ragged along its length.
            const double reach = 1.0 - std::fabs(gap) / 0.55 + 0.25 * std::sin(gap * 23.0);
            if (reach > 0) {
                const double pull = d.bitedepth * std::min(1.0, reach);
                // Only the part beyond biteradius shrinks. With biteradius 10, rho 20 and pull 0.6
                // the new radius is 14, so k is 0.7. rho is above a positive biteradius here, so
                // the division is sound.
                const double k = (d.biteradius + (rho - d.biteradius) * (1.0 - pull)) / rho;
                p.x *= k;
                p.z *= k;
            }
        }
        return p;
    };
    std::vector<Tri> out;
    for (Tri t : m.tris) {
        // Taken before the corners move, so the soot pattern follows the undamaged shape.
        const V3 mid = (t.p[0] + t.p[1] + t.p[2]) * (1.0 / 3);
        for (V3& p : t.p) p = move(p);
        // Soot gathers around the dents and lies in patches over the rest of
        // the hull: a smooth field about a dent wide, roughened per facet.
        const V3 q = mid * (1.0 / d.dentradius);
        const double patches = std::sin(1.3 * q.x + 0.4 * q.y + 1.1) * std::sin(1.1 * q.z - 0.5 * q.y + 0.3) +
                                0.5 * std::sin(2.3 * q.x - 1.7 * q.z + 2.0);
        double burn = 0.3 + 0.3 * patches + 0.15 * rng.next();
        // At a dent's centre burn reaches at least 1; one dentradius away it is still at least
        // about 0.7.
        for (const V3& c : dents) {
            const double r = length(mid - c) / (1.7 * d.dentradius);
            burn = std::max(burn, std::exp(-r * r) + 0.2 * rng.next());
        }
        // Drawn before the branches, so every facet uses the same number of draws whatever its
        // paint, and a repainted part does not change the pattern on the others.
        const double roll = rng.next();
        if (t.paint.glow) {
            // Lights and windows near a hit are smashed dark.
            if (burn > 0.5) t.paint = shaded("smashed", 0.22, 0.22, 0.26);
        } else if (burn > 0.75 && roll < d.embers) {
            // The lower half of the ember range burns orange, the upper half red: with embers at
            // 0.2, rolls below 0.1 are orange and the rest up to 0.2 red.
            t.paint = roll < d.embers * 0.5 ? glowing("ember", 1.0, 0.52, 0.1) : glowing("emberred", 1.0, 0.24, 0.06);
        } else {
            // Three depths of soot, so each keeps one material per shade.
            const int depth = burn > 0.8 || roll > 1.0 - d.soot ? 3 : (burn > 0.55 ? 2 : 1);
            // The share of the old colour that survives at each depth. At depth 3 a red of 1.0
            // becomes 0.16 + 0.84 * 0.3 = 0.412.
            const double keep[] = {1.0, 0.82, 0.6, 0.3};
            const V3 soot{0.16, 0.13, 0.12};
            t.paint.rgb = lerp(soot, t.paint.rgb, keep[depth]);
            // The name must change along with the colour, because writemodel refuses one material
            // name with two colours.
            t.paint.part += "burnt" + std::to_string(depth);
        }
        out.push_back(t);
    }
    m.tris = out;
    // Torn plates standing out of the bite.
    if (d.biteradius > 0) {
        // A separate generator keeps the plates the same when the number of triangles or dents
        // changes.
        Rng platerng{d.plateseed};
        const Paint plate = shaded("tornplate", 0.85, 0.82, 0.78);
        const double size = 0.3 * rim;
        // How far out the rim still reaches at the bite's deepest; the plates start at 85 to 95%
        // of this.
        const double torn = d.biteradius + (rim - d.biteradius) * (1.0 - d.bitedepth);
        for (int k = 0; k < 3; ++k) {
            // Three plates about 0.28 radians apart, at most 0.36 from the bite's centre and so
            // within its 0.55 half-width.
            const double a = d.bitesector + (k - 1) * 0.28 + platerng.range(-0.08, 0.08);
            const V3 out{std::cos(a), 0, std::sin(a)};
            const V3 across{-std::sin(a), 0, std::cos(a)};
            const V3 base = out * (torn * platerng.range(0.85, 0.95)) + V3{0, d.shardheight, 0};
            const V3 tip = base + out * (size * platerng.range(0.5, 0.9)) + V3{0, size * platerng.range(0.4, 0.9), 0} +
                           across * (size * platerng.range(-0.3, 0.3));
            const V3 left = base - across * (size * 0.35), right = base + across * (size * 0.35);
            const V3 thick = normalised(cross(right - left, tip - base)) * (size * 0.05);
            slab(m, {left + thick, right + thick, tip + thick}, {left - thick, right - thick, tip - thick}, plate, plate,
                 plate);
        }
    }
}

// Sorts and checks everything in memory first, so a clash of colours returns false before either
// file is opened.
bool writemodel(const Mesh& m, const std::string& dir, const std::string& name, const std::string& about) {
    // Materials in order of first use, faces grouped by material so that the
    // file switches colour as seldom as it can.
    std::vector<Material> materials;
    std::map<std::string, int> materialindex;
    // Runs parallel to materials, and points into m.tris, which must stay unchanged until the
    // faces are built.
    std::vector<std::vector<const Tri*>> groups;
    for (const Tri& t : m.tris) {
        const Material mat = materialof(m, t);
        auto it = materialindex.find(mat.name);
        if (it == materialindex.end()) {
            it = materialindex.emplace(mat.name, static_cast<int>(materials.size())).first;
            materials.push_back(mat);
            groups.emplace_back();
        } else if (triple(materials[it->second].ka, 3) != triple(mat.ka, 3)) {
            // Reached when one part name is painted with two base colours and both land on the
            // same shade level, or both glow.
            std::fprintf(stderr, "modelgen: %s: material %s has two colours\n", name.c_str(), mat.name.c_str());
            return false;
        }
        groups[it->second].push_back(&t);
    }

    std::vector<std::string> positions, normals;
    // Shared by all groups, because OBJ indexes count through the whole file and do not restart at
    // usemtl.
    std::map<std::string, int> positionindex, normalindex;
    // Faces are gathered as text first: building them fills the position and normal lists, which
    // have to be counted and written ahead of them.
    std::string faces;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        faces += "usemtl " + materials[g].name + "\n";
        for (const Tri* t : groups[g]) {
            const std::string n = triple(normalised(cross(t->p[1] - t->p[0], t->p[2] - t->p[0])), 4);
            const int ni = indexof(normalindex, normals, n);
            faces += "f";
            // The double slash leaves out the texture coordinate, as in "f 1//1 2//1 3//1"; all
            // three corners share the facet's normal.
            for (const V3& p : t->p) faces += " " + std::to_string(indexof(positionindex, positions, triple(p, 3))) + "//" + std::to_string(ni);
            faces += "\n";
        }
    }

    // Binary mode prevents newline conversion, so the bytes match on every platform. fopen does
    // not create the folder.
    std::unique_ptr<std::FILE, Fileclose> obj(std::fopen((dir + "/" + name + ".obj").c_str(), "wb"));
    std::unique_ptr<std::FILE, Fileclose> mtl(std::fopen((dir + "/" + name + ".mtl").c_str(), "wb"));
    if (!obj || !mtl) return false;
    std::fprintf(obj.get(), "# Orbivane: %s\n# Made by tools/modelgen; edit the generator, not this file.\n", about.c_str());
    std::fprintf(obj.get(), "# %zu positions, %zu normals, %zu triangles, %zu materials\n", positions.size(),
                 normals.size(), m.tris.size(), materials.size());
    // Written in list order, since a line's place in the file is its index.
    for (const std::string& p : positions) std::fprintf(obj.get(), "v %s\n", p.c_str());
    for (const std::string& n : normals) std::fprintf(obj.get(), "vn %s\n", n.c_str());
    std::fputs(faces.c_str(), obj.get());
    std::fprintf(mtl.get(), "# Orbivane: materials of %s\n# Made by tools/modelgen; edit the generator, not this file.\n",
                 about.c_str());
    for (const Material& mat : materials)
        std::fprintf(mtl.get(), "newmtl %s\nKa %s\n", mat.name.c_str(), triple(mat.ka, 3).c_str());
    return std::ferror(obj.get()) == 0 && std::ferror(mtl.get()) == 0;
}
