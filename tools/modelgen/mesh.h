// The model generator's building kit: a triangle soup with a paint per
// triangle, solids of revolution and convex slabs placed by frames, the
// scorching and denting of damaged forms, and the OBJ/MTL writer.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct V3 {
    double x, y, z;
};

V3 operator+(V3 a, V3 b);
V3 operator-(V3 a, V3 b);
V3 operator*(V3 a, double k);
double dot(V3 a, V3 b);
V3 cross(V3 a, V3 b);
double length(V3 a);
V3 normalised(V3 a);
V3 lerp(V3 a, V3 b, double t);

// How a triangle is coloured. A shaded paint is darkened by the light baked
// into the model (the game's own lighting is almost all ambient, so facets
// would otherwise all look alike); a glowing paint keeps its colour on every
// facet. part names the material family in the files.
struct Paint {
    std::string part;
    V3 rgb;
    bool glow;
};
Paint shaded(const std::string& part, double r, double g, double b);
Paint glowing(const std::string& part, double r, double g, double b);

// Local axes placed in the model: local (x, y, z) lands at o + x*ax + y*ay + z*az.
// Axes may be scaled, which stretches what is built in the frame.
struct Frame {
    V3 o, ax, ay, az;
    V3 place(V3 p) const;
    V3 placenormal(V3 n) const;
};
Frame identityframe();
// A frame at o whose y axis points along dir, scaled by the given radii.
Frame axisframe(V3 o, V3 dir, double rx, double ry, double rz);

struct Tri {
    V3 p[3];
    Paint paint;
};

// A model under construction: triangles wound counter-clockwise seen from outside.
struct Mesh {
    std::vector<Tri> tris;
    V3 light;            // direction towards the baked light, in model space
    double ambient = 0.5; // share of a shaded paint that an unlit facet keeps

    // Adds the triangle, turned if needed so that its front faces along
    // outward. Triangles of no area are skipped.
    void add(V3 a, V3 b, V3 c, const Paint& paint, V3 outward);
    void addquad(V3 a, V3 b, V3 c, V3 d, const Paint& paint, V3 outward);
};

// One point of a profile turned about the y axis: radius and height.
struct RY {
    double r, y;
};
// The paint of segment (between profile points seg and seg + 1) and sector.
using Lathepaint = std::function<Paint(int seg, int sector)>;

// A solid of revolution about the frame's y axis: the profile runs from top
// to bottom on the outside (a closed loop runs clockwise in (r, y)), turned
// in sectors steps starting at angle phase (radians, from +x towards +z).
void lathe(Mesh& m, const Frame& f, const std::vector<RY>& profile, int sectors, double phase,
           const Lathepaint& paint);
// The same with one paint everywhere.
void lathe(Mesh& m, const Frame& f, const std::vector<RY>& profile, int sectors, double phase, const Paint& paint);
// The same turned through the given angles (radians, rising, less than a turn
// apart), so a coarse solid still has corners where its outline is widest,
// which is where the model's box is set.
void lathe(Mesh& m, const Frame& f, const std::vector<RY>& profile, const std::vector<double>& angles,
           const Lathepaint& paint);
// Angles from 0 that pass through each of the given stops (degrees, rising,
// the last less than 360) in steps no wider than step degrees.
std::vector<double> turnthrough(const std::vector<double>& stops, double step);

// A flat convex polygon seen from both sides, for plates too thin to need a
// thickness on the screen: the fins of a missile or a bomb.
void plate(Mesh& m, const std::vector<V3>& corners, const Paint& paint);

// A convex solid between two convex polygons of as many corners, given in
// the same turning order: caps and side walls. side paints the walls.
void slab(Mesh& m, const std::vector<V3>& top, const std::vector<V3>& bottom, const Paint& toppaint,
          const Paint& bottompaint, const Paint& side);

// A sphere of radius 1 in the frame, with rings bands and sectors slices.
void sphere(Mesh& m, const Frame& f, int rings, int sectors, const Paint& paint);

// A small fixed-seed generator, so every run makes the same models.
struct Rng {
    std::uint32_t state;
    double next();                       // in [0, 1)
    double range(double lo, double hi);  // in [lo, hi)
};

// What a hit does to a model: dents pressed into its shell, a bite torn out
// of its rim, soot and glowing embers on its paint.
struct Damage {
    std::uint32_t seed;          // for the spread of soot and embers
    std::vector<V3> dents;       // points of the shell where hits landed
    double dentradius;           // reach of one dent, model units
    double dentdepth;            // how far its centre is pressed in
    double bitesector;           // centre angle of the bite (radians from +x towards +z)
    double biteradius;           // radius beyond which the rim is torn back; 0 for no bite
    double bitedepth;            // share of the rim beyond biteradius torn away, 0 to 1
    double shardheight;          // height of the rim where torn plates stand out of the bite
    double soot;                 // share of facets away from the dents turned to soot
    double embers;               // share of facets near the dents left glowing
    std::uint32_t plateseed;     // for the torn plates: a generator apart from the soot's, so the hull's detail does not move them
};
void applydamage(Mesh& m, const Damage& d);

// Writes name.obj and name.mtl into dir; false when a file cannot be written.
bool writemodel(const Mesh& m, const std::string& dir, const std::string& name, const std::string& about);
