// The glyph font: every character is a flat 3D model, all of them read from
// one OBJ/MTL pair in which glyph g lies in its own band of height one,
// between y = -g and y = -(g + 1). Strings are drawn and measured from it.
#pragma once

#include <cstdio>
#include <vector>

#include "geom/vecmath.h"
#include "models/objreader.h"

class Newfont {
public:
    // The models' records (models/objreader.h). A face's material is kept
    // but not drawn: text takes the caller's colour.
    using Face = Objface;
    using Material = Objmaterial;

    // Glyph numbers run from 0 to 99; the character map reaches 0 to 67.
    static constexpr int glyphcount = 100;

    unsigned char charmap[256];  // glyph number of each character code
    float leftx[glyphcount];     // smallest x of each glyph's triangles; 9999999 when it has none
    float rightx[glyphcount];    // largest x of each glyph's triangles; -9999999 when it has none
    std::vector<Vector> vertices;  // scaled positions, y moved into the glyph's own band
    std::vector<Vector> normals;   // normals as read
    std::vector<Face> glyphs[glyphcount];  // each glyph's triangles in file order
    std::vector<Material> materials;

    // Reads both files at once; never fails, though glyphs may stay empty.
    Newfont(const char* objfile, const char* mtlfile, float scale);
    Newfont(const Newfont&) = delete;
    Newfont& operator=(const Newfont&) = delete;

    // Sends glyph g's triangles to GL at the current transform, in the
    // current colour: compiled into a display list at the glyph's first draw
    // in a context, replayed after that, like the models (models/wavefront.h).
    void draw(int glyph);
    // draw() of the character's glyph.
    void drawchar(char c);
    // Draws text with its first glyph's left edge at x = 0 of the current
    // transform; the transform is left as it was.
    void drawstring(const char* text, float spacing, float spacewidth);
    // How far drawstring moves the pen over text, spacing after the last glyph included.
    float getwidth(const char* text, float spacing, float spacewidth);

    // The parts of loading, on files already open; tests feed them memory
    // streams. resetextents comes first, readmaterials returns false when
    // loading must stop, readgeometry reads the faces into their glyphs
    // (dropping those that name a position not read before them, or no
    // normal the file holds) and then moves every position into its band,
    // buildcharmap comes last. When longline is given, it is set once a
    // line longer than a read takes was met.
    void resetextents();
    bool readmaterials(std::FILE* mtl, bool* longline = nullptr);
    void readgeometry(std::FILE* obj, float scale, bool* longline = nullptr);
    void buildcharmap();

private:
    void loadfile(const char* objfile, const char* mtlfile, float scale);
    void addface(const Face& f);
    // glBegin to glEnd of the glyph's usable faces, vertex by vertex.
    void sendglyph(int glyph) const;

    unsigned glyphlists = 0;          // glyphcount display lists, glyph g's at glyphlists + g; 0 until made
    unsigned listscontext = 0;        // compiledcontext when they were made
    bool compiled[glyphcount] = {};   // whether glyph g's list holds its faces yet
};
