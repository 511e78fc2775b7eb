// A 3D model read from an OBJ/MTL pair: flat-coloured triangles with a normal
// at each corner, and the bounding box the collision rules use.
#pragma once

#include <cstdio>
#include <vector>

#include "geom/box.h"
#include "geom/vecmath.h"

class Wavefront {
public:
    struct Face {
        int vertex[3];  // corners' positions in vertices, from 0
        int normal[3];  // corners' normals in normals, from 0
        int material;   // index into materials
    };
    struct Material {
        char name[80];     // at most 79 characters and a zero byte
        float ambient[3];  // red, green, blue of the "Ka " line
    };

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

    // Sends the triangles to GL at the current transform and lighting.
    void draw() const;

    // The two halves of loading, on files already open; tests feed them
    // memory streams. readmaterials shows the error box for a file without
    // materials and returns false, when loading must stop. readgeometry drops
    // faces that name no position, normal or material the model holds.
    bool readmaterials(std::FILE* mtl);
    void readgeometry(std::FILE* obj, float scale);

private:
    void loadfile(const char* objfile, const char* mtlfile, float scale);
};
