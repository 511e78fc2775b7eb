// Reading the glyph font from its OBJ/MTL pair, and drawing and measuring
// text with it. The files are read by the models' own reader, with the same
// line and field rules; the band a face lies in names its glyph.
#include "models/newfont.h"

#include <GL/gl.h>

#include <cmath>
#include <cstring>

#include "models/objreader.h"
#include "models/wavefront.h"
#include "platform/platform.h"

namespace {

constexpr float nomin = 9999999.0f;
constexpr float nomax = -9999999.0f;

// The character map: letters, digits and six signs have glyphs of their own;
// every other code falls back to glyph 0, the A.
void fillcharmap(unsigned char (&charmap)[256]) {
    std::memset(charmap, 0, sizeof charmap);
    for (int i = 0; i < 26; ++i) {
        charmap['A' + i] = static_cast<unsigned char>(i);
        charmap['a' + i] = static_cast<unsigned char>(26 + i);
    }
    for (int i = 0; i < 10; ++i) charmap['0' + i] = static_cast<unsigned char>(52 + i);
    const unsigned char signs[] = ";!.:$%";
    for (int i = 0; i < 6; ++i) charmap[signs[i]] = static_cast<unsigned char>(62 + i);
}

// Moves y into the band around 0: y minus its integer part, then plus a half,
// each step in single precision. A glyph drawn between -g and -(g + 1) ends
// between -0.5 and 0.5.
float bandy(float y) {
    const float fraction = y - std::trunc(y);
    return fraction + 0.5f;
}

}  // namespace

Newfont::Newfont(const char* objfile, const char* mtlfile, float scale) { loadfile(objfile, mtlfile, scale); }

void Newfont::resetextents() {
    for (int g = 0; g < glyphcount; ++g) {
        leftx[g] = nomin;
        rightx[g] = nomax;
    }
}

void Newfont::loadfile(const char* objfile, const char* mtlfile, float scale) {
    resetextents();
    // The map is built whatever happens below, so that text drawn after a
    // failed load looks up glyphs that exist (they are merely empty).
    buildcharmap();

    // Only regular files are read: anything else cannot be opened.
    {
        Objfile mtl = openregular(mtlfile);
        if (!mtl) {
            showerror("could not open material file");
            namefile("could not open material file", mtlfile);
            return;
        }
        bool longline = false;
        const bool read = readmaterials(mtl.get(), &longline);
        if (longline) namefile(longlinetext, mtlfile);
        if (!read) {
            namefile("no materials in material file", mtlfile);
            return;
        }
    }
    Objfile obj = openregular(objfile);
    if (!obj) {
        showerror("could not open file");
        namefile("could not open file", objfile);
        return;
    }
    bool longline = false;
    readgeometry(obj.get(), scale, &longline);
    if (longline) namefile(longlinetext, objfile);
}

bool Newfont::readmaterials(std::FILE* mtl, bool* longline) { return readobjmaterials(mtl, materials, longline); }

void Newfont::readgeometry(std::FILE* obj, float scale, bool* longline) {
    Objreader reader(obj, materials, scale);
    for (Objreader::Line line = reader.next(); line != Objreader::Line::end; line = reader.next()) {
        if (line == Objreader::Line::position)
            vertices.push_back(reader.point);
        else if (line == Objreader::Line::normal)
            normals.push_back(reader.point);
        else
            addface(reader.face);
    }
    // Normals, as for the models, may come after the faces that use them, so
    // they are checked once the whole file is in; a face naming a normal the
    // file does not hold is dropped from its glyph (its extents, taken as it
    // was read, stay).
    for (std::vector<Face>& glyph : glyphs) {
        std::size_t kept = 0;
        for (const Face& f : glyph)
            if (faceheld(f, vertices.size(), normals.size(), materials.size())) glyph[kept++] = f;
        glyph.resize(kept);
    }
    for (Vector& v : vertices) v[1] = bandy(v[1]);
    if (longline != nullptr && reader.longline) *longline = true;
}

void Newfont::addface(const Face& f) {
    // Unlike a model's face, which may name positions given further down the
    // file and is checked once the file is in, a glyph's face is placed as it
    // is read: its second corner's band names the glyph and its corners widen
    // that glyph's extents there and then. So its corners' positions must
    // come before it in the file; a face naming a corner that comes later
    // (or none at all) cannot be placed and is left out.
    const int count = static_cast<int>(vertices.size());
    for (int k = 0; k < 3; ++k)
        if (f.vertex[k] < 0 || f.vertex[k] >= count) return;
    // The second corner's band is the glyph number; there is no glyph 100
    // or beyond. The test is made on the float so that no huge value is
    // ever converted to an integer.
    const float band = std::fabs(vertices[f.vertex[1]][1]);
    if (!(band < static_cast<float>(glyphcount))) return;
    const int g = static_cast<int>(band);
    for (int k = 0; k < 3; ++k) {
        const float x = vertices[f.vertex[k]][0];
        if (x > rightx[g]) rightx[g] = x;
    }
    for (int k = 0; k < 3; ++k) {
        const float x = vertices[f.vertex[k]][0];
        if (x < leftx[g]) leftx[g] = x;
    }
    glyphs[g].push_back(f);
}

void Newfont::buildcharmap() { fillcharmap(charmap); }

void Newfont::sendglyph(int glyph) const {
    const int normalcount = static_cast<int>(normals.size());
    glBegin(GL_TRIANGLES);
    for (const Face& f : glyphs[glyph]) {
        // Normals may come after the face in the file, so they are checked
        // here, once everything is read; a face without them is left out.
        bool usable = true;
        for (int k = 0; k < 3; ++k) usable = usable && f.normal[k] >= 0 && f.normal[k] < normalcount;
        if (!usable) continue;
        for (int k = 0; k < 3; ++k) {
            const Vector& n = normals[f.normal[k]];
            const Vector& p = vertices[f.vertex[k]];
            glNormal3f(n[0], n[1], n[2]);
            glVertex3f(p[0], p[1], p[2]);
        }
    }
    glEnd();
}

void Newfont::draw(int glyph) {
    if (glyph < 0 || glyph >= glyphcount) return;
    if (!drawcompiled) {
        sendglyph(glyph);
        return;
    }
    if (glyphlists == 0 || listscontext != compiledcontext) {
        // One block of names for all glyphs; each is filled at its first draw.
        glyphlists = glGenLists(glyphcount);
        listscontext = compiledcontext;
        for (bool& c : compiled) c = false;
    }
    // No lists to be had (no current context): send the glyph as it is.
    if (glyphlists == 0) {
        sendglyph(glyph);
        return;
    }
    // A glyph without triangles draws nothing and its list stays empty.
    if (glyphs[glyph].empty()) return;
    const unsigned list = glyphlists + static_cast<unsigned>(glyph);
    if (!compiled[glyph]) {
        glNewList(list, GL_COMPILE);
        sendglyph(glyph);
        glEndList();
        compiled[glyph] = true;
    }
    // Replaying leaves the last corner's normal current, as sending it does.
    glCallList(list);
}

void Newfont::drawchar(char c) { draw(charmap[static_cast<unsigned char>(c)]); }

void Newfont::drawstring(const char* text, float spacing, float spacewidth) {
    glPushMatrix();
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == ' ') {
            glTranslatef(spacewidth, 0, 0);
            continue;
        }
        // The glyph's left edge goes to the pen; the pen then moves past its
        // right edge and on by the letter spacing, after the last glyph too.
        const int g = charmap[static_cast<unsigned char>(*c)];
        glTranslatef(-leftx[g], 0, 0);
        drawchar(*c);
        glTranslatef(rightx[g], 0, 0);
        glTranslatef(spacing, 0, 0);
    }
    glPopMatrix();
}

float Newfont::getwidth(const char* text, float spacing, float spacewidth) {
    // Summed step by step in single precision, in the order drawstring moves the pen.
    float w = 0;
    for (const char* c = text; *c != '\0'; ++c) {
        if (*c == ' ') {
            w = w + spacewidth;
            continue;
        }
        const int g = charmap[static_cast<unsigned char>(*c)];
        w = w - leftx[g];
        w = w + rightx[g];
        w = w + spacing;
    }
    return w;
}
