// The OBJ/MTL reading the models and the glyph font share: opening only
// regular files, the material file, and the lines of the geometry file
// (positions, normals, "usemtl " and faces) with their field rules.
//
// Numbers are read the same whatever the program's locale: blanks (spaces,
// tabs) may stand before each, it may carry a '+' or '-' sign, and a float's
// decimal point is always '.', in plain or exponent notation. A number out
// of range, one its type cannot hold (an index beyond 2147483647 either way,
// a float beyond 3.4e38 either way or so near 0 that it would read as 0),
// is read as no number at all: a face line with one is dropped, as one that
// does not give its three corners is, and a position, normal or colour line
// reads 0 from there on, keeping its place, as when it stops short.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "geom/vecmath.h"

// One triangle as a face line gives it.
struct Objface {
    int vertex[3];  // corners' positions, from 0
    int normal[3];  // corners' normals, from 0
    int material;   // index into the materials
};

// One material as the material file gives it.
struct Objmaterial {
    char name[80];     // at most 79 characters and a zero byte
    float ambient[3];  // red, green, blue of the "Ka " line
};

struct Objclose {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
// An open file, closed when the holder goes.
using Objfile = std::unique_ptr<std::FILE, Objclose>;

// Opens path for reading when it names a regular file; anything else (a
// folder, a device such as /dev/zero that never ends, a pipe that may never
// be written) gives null, as a file that cannot be opened does. The opening
// itself never waits, and the file checked is the one opened.
Objfile openregular(const char* path);

// Says on standard error which file a box about a missing or broken file
// was about, the box's own text kept as it is: "orbivane: <what>: <path>",
// the path from the working folder the file was looked for in.
void namefile(const char* what, const char* file);

// What standard error says, with the file's name, of a file holding a line
// longer than a read takes: it is read in pieces, each looked at as a line
// of its own, so that the file gives little or nothing of what it holds.
constexpr const char* longlinetext = "a line of more than 2047 characters, read in pieces";

// Reads a material file, appending to materials. "newmtl " names the record
// being built and each "Ka " line appends a copy of it with its colour, so a
// material exists only once it has a colour; components a short "Ka " line
// does not give are 0. A "newmtl " line without a name leaves the name as
// it was. Shows
// the error box and returns false when materials is still empty afterwards:
// loading must stop. When longline is given, it is set once a line longer
// than a read takes was met.
bool readobjmaterials(std::FILE* mtl, std::vector<Objmaterial>& materials, bool* longline = nullptr);

// Walks a geometry file line by line and hands out what each line gives.
// "usemtl " lines are taken on the way: the current material becomes the
// last of that name, and an unknown or unreadable name changes nothing.
// The materials must stay as they are while the reader lives.
class Objreader {
public:
    enum class Line { end, position, normal, face };

    Objreader(std::FILE* obj, const std::vector<Objmaterial>& materials, float scale);

    // Reads on to the next line giving a position, a normal or a readable
    // face, and says which; end once the file is read.
    Line next();

    // The position, scaled, or the normal, as the file gives it; numbers a
    // line does not give (it stops short, or something that is no number
    // comes first, or a number out of range) are 0, so the line still takes
    // its place in the count faces refer to.
    Vector point{};
    // The face: its first three corners' indexes, from 0, and the current
    // material. Texture indexes are read and dropped.
    Objface face{};
    // Set once a line longer than a read takes was met (see longlinetext).
    bool longline = false;

private:
    std::FILE* file;
    float scale;
    int current = 0;
    std::unordered_map<std::string, int> bynames;  // each name's last record
};

// Whether every index of the face names an entry of lists of these sizes.
bool faceheld(const Objface& f, std::size_t vertices, std::size_t normals, std::size_t materials);
