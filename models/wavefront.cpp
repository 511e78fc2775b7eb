// Reading a model from its OBJ/MTL pair: materials first, then positions,
// normals and triangles, scaling the positions and growing the bounding box
// as they come. Failures go to the error box and leave what was read so far.
#include "models/wavefront.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "models/objreader.h"
#include "shell/platform.h"

namespace {

// Lines are read in pieces of at most 2047 characters: a longer line is cut
// and the rest of it is looked at as a line of its own.
constexpr int linesize = 2048;

// The bounds a model without positions keeps: every lower bound above every
// upper bound, so the first position read sets all six.
constexpr Box emptybox{9999999.0f, -9999999.0f, 9999999.0f, -9999999.0f, 9999999.0f, -9999999.0f};

bool startswith(const char* line, const char* keyword) {
    return std::strncmp(line, keyword, std::strlen(keyword)) == 0;
}

// A file counts from 1; anything below that (zero, negative, unreadable)
// names nothing.
bool fileindex(int written, int* index) {
    if (written < 1) return false;
    *index = written - 1;
    return true;
}

// Reads the three corners of an "f " line. The line chooses its form by
// whether "//" appears anywhere in it; texture indexes are read and dropped.
// False when the line does not give all three corners' positions and normals.
bool readface(const char* line, Wavefront::Face* face) {
    int v[3], n[3];
    if (std::strstr(line, "//") != nullptr) {
        if (std::sscanf(line + 2, "%d//%d %d//%d %d//%d", &v[0], &n[0], &v[1], &n[1], &v[2], &n[2]) != 6)
            return false;
    } else {
        int t[3];
        if (std::sscanf(line + 2, "%d/%d/%d %d/%d/%d %d/%d/%d", &v[0], &t[0], &n[0], &v[1], &t[1], &n[1], &v[2],
                        &t[2], &n[2]) != 9)
            return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!fileindex(v[i], &face->vertex[i]) || !fileindex(n[i], &face->normal[i])) return false;
    }
    return true;
}

template <class T>
bool inside(int index, const std::vector<T>& list) {
    return index >= 0 && static_cast<std::size_t>(index) < list.size();
}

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
            return;
        }
        if (!readmaterials(mtl.get())) return;
    }
    // The sentinels are in place before the geometry file is opened, so a
    // missing geometry file leaves an empty box rather than a zero one.
    box = emptybox;
    Objfile obj = openregular(objfile);
    if (!obj) {
        showerror("could not open file");
        return;
    }
    readgeometry(obj.get(), scale);
}

bool Wavefront::readmaterials(std::FILE* mtl) {
    // The record under construction: "newmtl " names it, and each "Ka " line
    // appends a copy, so a material exists only once it has a colour. A "Ka "
    // before any name appends a material with an empty name.
    Material current{};
    char line[linesize];
    while (std::fgets(line, linesize, mtl) != nullptr) {
        if (startswith(line, "newmtl ")) {
            // Names are cut at 79 characters so they always fit with their zero byte.
            std::sscanf(line + 7, "%79s", current.name);
        } else if (startswith(line, "Ka ")) {
            // Components a short line does not give are 0, not the last material's.
            current.ambient[0] = current.ambient[1] = current.ambient[2] = 0.0f;
            std::sscanf(line + 3, "%f %f %f", &current.ambient[0], &current.ambient[1], &current.ambient[2]);
            materials.push_back(current);
        }
    }
    if (materials.empty()) {
        showerror("could not find any materials in material file");
        return false;
    }
    return true;
}

void Wavefront::readgeometry(std::FILE* obj, float scale) {
    box = emptybox;
    // Each name leads to the last record of that name, so a "usemtl " line
    // costs one look-up however many materials there are.
    std::unordered_map<std::string, int> bynames;
    for (std::size_t i = 0; i < materials.size(); ++i) bynames[materials[i].name] = static_cast<int>(i);
    int currentmaterial = 0;
    char line[linesize];
    while (std::fgets(line, linesize, obj) != nullptr) {
        if (startswith(line, "v ")) {
            // Numbers a line does not give are 0, so every "v " line still
            // takes its place in the count that faces refer to.
            float x = 0.0f, y = 0.0f, z = 0.0f;
            std::sscanf(line + 2, "%f %f %f", &x, &y, &z);
            x *= scale;
            y *= scale;
            z *= scale;
            // Only strictly larger or smaller values move a bound.
            if (x > box.maxx) box.maxx = x;
            if (y > box.maxy) box.maxy = y;
            if (z > box.maxz) box.maxz = z;
            if (x < box.minx) box.minx = x;
            if (y < box.miny) box.miny = y;
            if (z < box.minz) box.minz = z;
            vertices.push_back(Vector{{x, y, z, 1.0f}});
        } else if (startswith(line, "vn")) {
            // Normals keep the lengths the file gives them; scale is for positions.
            float x = 0.0f, y = 0.0f, z = 0.0f;
            std::sscanf(line + 2, "%f %f %f", &x, &y, &z);
            normals.push_back(Vector{{x, y, z, 0.0f}});
        } else if (startswith(line, "usemtl ")) {
            char name[80];
            if (std::sscanf(line + 7, "%79s", name) == 1) {
                // The last record of that name wins; an unknown name changes nothing.
                const auto found = bynames.find(name);
                if (found != bynames.end()) currentmaterial = found->second;
            }
        } else if (startswith(line, "f ")) {
            // Only the first three corners count: a larger polygon keeps its
            // first triangle. A line that cannot be read is dropped.
            Face face;
            if (readface(line, &face)) {
                face.material = currentmaterial;
                faces.push_back(face);
            }
        }
    }
    // A face may name positions and normals given further down the file, so
    // indexes are checked once the whole file is in: a face that names
    // something the files do not hold is dropped, and drawing never reaches
    // outside the arrays.
    std::size_t kept = 0;
    for (const Face& f : faces) {
        bool good = inside(f.material, materials);
        for (int i = 0; i < 3; ++i) good = good && inside(f.vertex[i], vertices) && inside(f.normal[i], normals);
        if (good) faces[kept++] = f;
    }
    faces.resize(kept);
}
