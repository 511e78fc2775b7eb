// Makes the game's glyph font: reads the outlines of a TrueType face with
// FreeType, flattens their curves, fills them with flat triangles through
// GLU's tessellator and writes one glyph per horizontal band into an OBJ/MTL pair.
//   fontgen FONT.ttf OUT.obj OUT.mtl [EM]
// Glyph g lies between y = -g and y = -(g + 1), in the order of the game's
// character map; EM is the height of the face's em square in band units.
#include <GL/glu.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// The characters in glyph order: the game's character map gives A to Z
// glyphs 0 to 25, a to z 26 to 51, the digits 52 to 61, then the six signs.
const char glyphorder[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789;!.:$%";

// Curves are flattened until no chord strays further than this from the
// curve, in em units: under half a pixel even at the largest text, where
// one band is about 260 pixels high.
constexpr double tolerance = 0.0008;

// Room left free at the bottom of each band, in band units, so that no
// corner can fall on a band's edge.
constexpr double bottommargin = 0.015;

struct Point {
    double x, y;
};

// The outline of one glyph as closed polygons, in font units.
struct Outline {
    std::vector<std::vector<Point>> contours;
    double tolerance;  // in font units
};

Point at(const FT_Vector* v) { return {static_cast<double>(v->x), static_cast<double>(v->y)}; }

int segments(double deviation, double tol) {
    // A parabola's largest distance from its chord falls with the square of
    // the number of pieces it is cut into.
    const int n = static_cast<int>(std::ceil(std::sqrt(deviation / (8.0 * tol))));
    return std::clamp(n, 1, 64);
}

int moveto(const FT_Vector* to, void* user) {
    auto* o = static_cast<Outline*>(user);
    o->contours.push_back({at(to)});
    return 0;
}

int lineto(const FT_Vector* to, void* user) {
    static_cast<Outline*>(user)->contours.back().push_back(at(to));
    return 0;
}

int conicto(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* o = static_cast<Outline*>(user);
    auto& c = o->contours.back();
    const Point p0 = c.back(), p1 = at(control), p2 = at(to);
    const double dev = std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y);
    const int n = segments(dev, o->tolerance);
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        c.push_back({u * u * p0.x + 2 * u * t * p1.x + t * t * p2.x, u * u * p0.y + 2 * u * t * p1.y + t * t * p2.y});
    }
    return 0;
}

int cubicto(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user) {
    auto* o = static_cast<Outline*>(user);
    auto& c = o->contours.back();
    const Point p0 = c.back(), p1 = at(c1), p2 = at(c2), p3 = at(to);
    const double dev = 6.0 * std::max(std::hypot(p0.x - 2 * p1.x + p2.x, p0.y - 2 * p1.y + p2.y),
                                      std::hypot(p1.x - 2 * p2.x + p3.x, p1.y - 2 * p2.y + p3.y));
    const int n = segments(dev, o->tolerance);
    for (int i = 1; i <= n; ++i) {
        const double t = static_cast<double>(i) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, d = 3 * u * t * t, e = t * t * t;
        c.push_back({a * p0.x + b * p1.x + d * p2.x + e * p3.x, a * p0.y + b * p1.y + d * p2.y + e * p3.y});
    }
    return 0;
}

// What the tessellator hands back: triangles as triples of points.
struct Tessellation {
    std::vector<Point> corners;           // three per triangle
    std::vector<Point*> made;             // points the tessellator asked for at crossings
    bool failed = false;
};

void GLAPIENTRY tessbegin(GLenum, void*) {}
void GLAPIENTRY tessend(void*) {}
// Asking for edge flags makes the tessellator give plain triangles only,
// never fans or strips.
void GLAPIENTRY tessedgeflag(GLboolean, void*) {}
void GLAPIENTRY tessvertex(void* vertex, void* user) {
    static_cast<Tessellation*>(user)->corners.push_back(*static_cast<Point*>(vertex));
}
void GLAPIENTRY tesscombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* user) {
    auto* t = static_cast<Tessellation*>(user);
    auto* p = new Point{coords[0], coords[1]};
    t->made.push_back(p);
    *out = p;
}
void GLAPIENTRY tesserror(GLenum, void* user) { static_cast<Tessellation*>(user)->failed = true; }

std::vector<Point> triangulate(const Outline& outline, bool* ok) {
    Tessellation t;
    GLUtesselator* tess = gluNewTess();
    gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(tessbegin));
    gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(tessend));
    gluTessCallback(tess, GLU_TESS_EDGE_FLAG_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(tessedgeflag));
    gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(tessvertex));
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(tesscombine));
    gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<void(GLAPIENTRY*)()>(tesserror));
    // TrueType fills by the non-zero rule: a counter (the hole of an O) runs
    // the other way round from the outline around it.
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    gluTessNormal(tess, 0, 0, 1);

    std::vector<std::vector<GLdouble>> coords;
    for (const auto& c : outline.contours) coords.emplace_back(c.size() * 3);
    gluTessBeginPolygon(tess, &t);
    for (std::size_t i = 0; i < outline.contours.size(); ++i) {
        const auto& c = outline.contours[i];
        // The flattened contour repeats its first point at the end.
        std::size_t n = c.size();
        if (n > 1 && c.front().x == c.back().x && c.front().y == c.back().y) --n;
        if (n < 3) continue;
        gluTessBeginContour(tess);
        for (std::size_t k = 0; k < n; ++k) {
            GLdouble* p = &coords[i][k * 3];
            p[0] = c[k].x;
            p[1] = c[k].y;
            p[2] = 0;
            gluTessVertex(tess, p, const_cast<Point*>(&c[k]));
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
    gluDeleteTess(tess);
    for (Point* p : t.made) delete p;
    *ok = !t.failed && t.corners.size() % 3 == 0;
    return t.corners;
}

struct Glyph {
    std::vector<Point> corners;  // font units, three per triangle, counter-clockwise
    double miny = 0, maxy = 0;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 && argc != 5) {
        std::fprintf(stderr, "usage: fontgen FONT.ttf OUT.obj OUT.mtl [EM]\n");
        return 2;
    }
    const double em = argc == 5 ? std::atof(argv[4]) : 0.68;

    FT_Library library;
    FT_Face face;
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, argv[1], 0, &face) != 0) {
        std::fprintf(stderr, "fontgen: cannot read %s\n", argv[1]);
        return 1;
    }
    const double units = face->units_per_EM;

    const FT_Outline_Funcs funcs = {moveto, lineto, conicto, cubicto, 0, 0};
    std::vector<Glyph> glyphs;
    double lowest = 0, highest = 0;
    for (const char* c = glyphorder; *c != '\0'; ++c) {
        if (FT_Load_Char(face, static_cast<FT_ULong>(*c), FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) != 0 ||
            face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
            std::fprintf(stderr, "fontgen: no outline for '%c'\n", *c);
            return 1;
        }
        Outline outline{{}, tolerance * units};
        FT_Outline_Decompose(&face->glyph->outline, &funcs, &outline);
        bool ok = false;
        Glyph g;
        g.corners = triangulate(outline, &ok);
        if (!ok || g.corners.empty()) {
            std::fprintf(stderr, "fontgen: cannot fill '%c'\n", *c);
            return 1;
        }
        for (std::size_t i = 0; i < g.corners.size(); i += 3) {
            Point* t = &g.corners[i];
            const double area = (t[1].x - t[0].x) * (t[2].y - t[0].y) - (t[2].x - t[0].x) * (t[1].y - t[0].y);
            if (area < 0) std::swap(t[1], t[2]);
        }
        g.miny = g.maxy = g.corners[0].y;
        for (const Point& p : g.corners) {
            g.miny = std::min(g.miny, p.y);
            g.maxy = std::max(g.maxy, p.y);
        }
        lowest = std::min(lowest, g.miny);
        highest = std::max(highest, g.maxy);
        glyphs.push_back(std::move(g));
    }

    // Every glyph sits on one baseline, placed so that the deepest descender
    // just clears the bottom of the band.
    const double scale = em / units;
    const double baseline = bottommargin - lowest * scale;
    if (baseline + highest * scale >= 1.0 - bottommargin) {
        std::fprintf(stderr, "fontgen: an em of %g does not fit the band\n", em);
        return 1;
    }

    std::FILE* mtl = std::fopen(argv[3], "w");
    if (mtl == nullptr) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", argv[3]);
        return 1;
    }
    std::fprintf(mtl, "# Orbivane glyph font: one material; text takes the colour it is drawn in.\n");
    std::fprintf(mtl, "newmtl glyph\nKa 1.000000 1.000000 1.000000\nKd 1.000000 1.000000 1.000000\n");
    std::fclose(mtl);

    std::FILE* obj = std::fopen(argv[2], "w");
    if (obj == nullptr) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", argv[2]);
        return 1;
    }
    std::fprintf(obj, "# Orbivane glyph font from %s %s, made by fontgen.\n", face->family_name, face->style_name);
    std::fprintf(obj, "# Glyph g lies between y = -g and y = -(g + 1); one unit is one text line.\n");
    // Every corner shares one normal along -z. The game folds its perspective
    // into the model-view matrix, which turns normals round; this one leaves
    // text drawn under the lights at the ambient grey the screens expect,
    // where a normal towards the viewer would light it to full white.
    std::fprintf(obj, "mtllib myfont.mtl\nvn 0.000000 0.000000 -1.000000\nusemtl glyph\n");
    int written = 0;
    std::size_t triangles = 0;
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
        std::fprintf(obj, "g glyph%zu_%c\n", g, glyphorder[g]);
        // Shared corners are written once per glyph.
        std::map<std::pair<double, double>, int> index;
        std::vector<int> faces;
        const double bandbottom = -static_cast<double>(g) - 1.0;
        for (const Point& p : glyphs[g].corners) {
            auto [it, fresh] = index.try_emplace({p.x, p.y}, written + 1);
            if (fresh) {
                std::fprintf(obj, "v %.6f %.6f 0.000000\n", p.x * scale, bandbottom + baseline + p.y * scale);
                ++written;
            }
            faces.push_back(it->second);
        }
        for (std::size_t i = 0; i < faces.size(); i += 3)
            std::fprintf(obj, "f %d//1 %d//1 %d//1\n", faces[i], faces[i + 1], faces[i + 2]);
        triangles += faces.size() / 3;
    }
    std::fclose(obj);
    std::printf("fontgen: %zu glyphs, %d corners, %zu triangles, baseline %.4f above each band's bottom\n",
                glyphs.size(), written, triangles, baseline);
    FT_Done_Face(face);
    FT_Done_FreeType(library);
    return 0;
}
