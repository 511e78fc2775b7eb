// The sky box: a unit cube around the viewer, textured at start-up with
// noise-made shades of blue, drawn behind the game and turned a little every
// tick so the sky drifts down the screen.
#pragma once

#include <vector>

#include "backdrop/atlas.h"
#include "geom/triangle.h"

class Skycube {
public:
    std::vector<Triangle> triangles;  // the cube's twelve triangles
    TextureManager atlas;             // the atlas's geometry; its pixels are gone after the upload
    unsigned texture;                 // GL name of the sky texture
    float angle;                      // scroll angle in degrees, grows by 0.2 per tick

    // Paints and uploads the texture; needs a current GL context.
    Skycube();
    Skycube(const Skycube&) = delete;
    Skycube& operator=(const Skycube&) = delete;

    // Draws the cube around the eye, turned by the scroll angle.
    void draw();
    // One tick's turn of the sky.
    void scrolldown();
};
