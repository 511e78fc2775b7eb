// The sky box: a unit cube around the viewer, textured at start-up with
// noise-made shades of blue, drawn behind the game and turned a little every
// tick so the sky drifts down the screen; the game's one sky box.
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

    // Paints and uploads the texture; needs a current GL context. The image
    // painted ahead by paintskyahead is taken when there is one.
    Skycube();
    // Deletes the texture when a GL context is current, which must be the one
    // it was made in; with none current (its window closed) the texture went
    // with its context. The game keeps its sky box to the end and never
    // destroys it; tests do.
    ~Skycube();
    Skycube(const Skycube&) = delete;
    Skycube& operator=(const Skycube&) = delete;

    // Draws the cube around the eye, turned by the scroll angle.
    void draw();
    // One tick's turn of the sky.
    void scrolldown();
};

extern Skycube* skycube;  // the one sky box the game draws and turns; built by start-up, null in headless runs

// Starts painting the sky's image on one thread of its own and returns at once,
// so that the Skycube built later in start-up finds the image ready (or
// waits for the rest of it) instead of painting it then. Painting needs no
// window, so it can run while the window and its context are being made.
// Call it once, before the Skycube is built; calling it is optional.
void paintskyahead();

// The steps of building the sky, apart so they can be tried without a window.

// The twelve triangles of the unit cube (0 or 1 on each axis), two per face,
// each with its outward normal; triangle i is painted into atlas place i.
std::vector<Triangle> buildskytriangles();

// The barycentric weights (a, b, c, 1) of a grid of points over the
// reference triangle (0, 0), (0, 1), (1, 1), in row order, with a thin margin
// beyond it so neighbouring places leave no gaps; one list serves every
// triangle.
std::vector<Vector> buildskysamples();

// Paints every triangle's place, one sample after another in list order, so
// a later write to a texel replaces an earlier one; texels no sample reaches
// stay black. The plain one-thread painter, kept as the yardstick for
// paintsky, whose image is this one mended by mendsky. Needs init().
void paintskyreference(TextureManager& atlas, const std::vector<Triangle>& triangles,
                       const std::vector<Vector>& samples);

// Paints the same image, texel for texel, faster, then mends it for the
// triangles given: it finds the last sample to land on each texel first and
// works out only those colours, spread over the machine's cores, or over as
// many threads as asked for. The game's sky. Needs init().
void paintsky(TextureManager& atlas, const std::vector<Triangle>& triangles, const std::vector<Vector>& samples,
              int threads = 0);

// Fills the holes that drawing would show: every black texel that the drawn
// triangles 0 to drawn - 1 reach (a texel is reached when any point of the
// triangle with insettexcoords' corners, edges included, lies in it) takes
// the mean colour of its painted side neighbours, or of its painted corner
// neighbours when it has none; a hole among holes waits until those around
// it are mended. Painted texels and texels no drawn triangle reaches are left
// as they are. Painted means not black: every colour of the sky has blue 255.
void mendsky(TextureManager& atlas, int drawn);

// Uploads a painted image as a new texture with nearest filtering and
// leaves it bound; returns its GL name. Needs a current GL context.
unsigned uploadsky(const TextureManager& painted);

// Texture coordinates of triangle i's corners as drawn: each corner texel's
// centre pulled 0.75 per cent of the way toward the triangle's centroid, so
// the drawn triangle stays about a texel inside its place, clear of nearly
// all the unpainted texels along the places' edges; mendsky fills the few it
// still reaches.
void insettexcoords(const TextureManager& atlas, int i, float s[3], float t[3]);
