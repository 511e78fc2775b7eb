// A 3D model read from an OBJ/MTL pair: flat-coloured triangles with a normal
// at each corner, and the bounding box the collision rules use.
#pragma once

#include <cstdio>
#include <vector>

#include "geom/box.h"
#include "geom/vecmath.h"
#include "models/objreader.h"

class Wavefront {
public:
    // The records of the reader the font shares (models/objreader.h): a
    // face's indexes name entries of vertices, normals and materials.
    using Face = Objface;
    using Material = Objmaterial;

    // Box is the first member: collision code reads it straight off the model.
    Box box;
    std::vector<Vector> vertices;
    std::vector<Vector> normals;
    std::vector<Face> faces;
    std::vector<Material> materials;

    // Reads both files at once; never fails, though the model may stay empty.
    Wavefront(const char* objfile, const char* mtlfile, float scale);
    Wavefront(const Wavefront&) = delete;
    Wavefront& operator=(const Wavefront&) = delete;

    // Sends the triangles to GL at the current transform and lighting: the
    // first call in a context compiles them into a display list, every call
    // after that replays it (see drawcompiled).
    void draw() const;

    // The two halves of loading, on files already open; tests feed them
    // memory streams. readmaterials shows the error box for a file without
    // materials and returns false, when loading must stop. readgeometry drops
    // faces that name no position, normal or material the model holds.
    // When longline is given, it is set once a line longer than a read
    // takes was met.
    bool readmaterials(std::FILE* mtl, bool* longline = nullptr);
    void readgeometry(std::FILE* obj, float scale, bool* longline = nullptr);

private:
    void loadfile(const char* objfile, const char* mtlfile, float scale);
    // glBegin to glEnd of every face, vertex by vertex.
    void sendfaces() const;

    mutable unsigned list = 0;        // display list of the faces; 0 until compiled
    mutable unsigned listcontext = 0;  // compiledcontext when the list was made
};

// Compiled geometry. Every model and every glyph of the font is handed to GL
// once, as a display list made at its first draw, and replayed from there:
// the same colours, normals and vertices in the same order as sending them
// one by one, so the picture and the state left behind (current colour and
// normal, colour-material tracking) are the same to the last pixel.
//
// Display lists belong to the GL context they were made in, the window's;
// closewindow ends that context and the lists with it. The game has one
// window for its whole run. A program that opens another window after
// closing one (the tests do) calls forgetcompiledgeometry once the new
// context is current, so everything is compiled again there.

// True (the game's way): draw from compiled lists. False: send every vertex
// on every call, the way the screens are proven against.
extern bool drawcompiled;
// Which context the lists being made now belong to; forgetcompiledgeometry raises it.
extern unsigned compiledcontext;
// The context the lists were made in has ended: compile again at the next draw.
void forgetcompiledgeometry();
