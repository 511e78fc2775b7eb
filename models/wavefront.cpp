// Reading a model from its OBJ/MTL pair: materials first, then positions,
// normals and triangles, scaling the positions and growing the bounding box
// as they come. Failures go to the error box and leave what was read so far.
#include "models/wavefront.h"

#include "platform/platform.h"

namespace {

// The bounds a model without positions keeps: every lower bound above every
// upper bound, so the first position read sets all six.
constexpr Box emptybox{9999999.0f, -9999999.0f, 9999999.0f, -9999999.0f, 9999999.0f, -9999999.0f};

}  // namespace

Wavefront::Wavefront(const char* objfile, const char* mtlfile, float scale) : box{0, 0, 0, 0, 0, 0} {
    loadfile(objfile, mtlfile, scale);
}

void Wavefront::loadfile(const char* objfile, const char* mtlfile, float scale) {
    {
        // Only a regular file is read: anything else cannot be opened.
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
    // The sentinels are in place before the geometry file is opened, so a
    // missing geometry file leaves an empty box rather than a zero one.
    box = emptybox;
    Objfile obj = openregular(objfile);
    if (!obj) {
        showerror("could not open file");
        namefile("could not open file", objfile);
        return;
    }
    bool longline = false;
    readgeometry(obj.get(), scale, &longline);
    // The file is read as every file is; what a line cut in pieces gave is
    // kept, and the player is told which file it was.
    if (longline) namefile(longlinetext, objfile);
}

bool Wavefront::readmaterials(std::FILE* mtl, bool* longline) { return readobjmaterials(mtl, materials, longline); }

void Wavefront::readgeometry(std::FILE* obj, float scale, bool* longline) {
    box = emptybox;
    Objreader reader(obj, materials, scale);
    for (;;) {
        switch (reader.next()) {
        case Objreader::Line::position: {
            const Vector& p = reader.point;
            // Only strictly larger or smaller values move a bound.
            if (p[0] > box.maxx) box.maxx = p[0];
            if (p[1] > box.maxy) box.maxy = p[1];
            if (p[2] > box.maxz) box.maxz = p[2];
            if (p[0] < box.minx) box.minx = p[0];
            if (p[1] < box.miny) box.miny = p[1];
            if (p[2] < box.minz) box.minz = p[2];
            vertices.push_back(p);
            break;
        }
        case Objreader::Line::normal:
            // Normals keep the lengths the file gives them; scale is for positions.
            normals.push_back(reader.point);
            break;
        case Objreader::Line::face:
            faces.push_back(reader.face);
            break;
        case Objreader::Line::end: {
            // A model's face may name positions and normals given further
            // down the file, so indexes are checked once the whole file is
            // in: a face that names something the files do not hold is
            // dropped, and drawing never reaches outside the arrays.
            std::size_t kept = 0;
            for (const Face& f : faces)
                if (faceheld(f, vertices.size(), normals.size(), materials.size())) faces[kept++] = f;
            faces.resize(kept);
            if (longline != nullptr && reader.longline) *longline = true;
            return;
        }
        }
    }
}
