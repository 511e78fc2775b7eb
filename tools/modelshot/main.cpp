// modelshot: draws the game's thirteen models with the game's projection and
// lighting, a scene as play shows them and a close-up of each, and writes the
// picture as a binary PPM. Prints one "x y text" line per label for the script
// that turns the picture into docs/models.png.
#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "models/wavefront.h"
#include "platform/platform.h"
#include "shell/lighting.h"

namespace {

const int screenw = 800, screenh = 600;  // the game's window, outside; also its aspect
int clientw = 0, clienth = 0;            // the part of it drawn in, read once it is open
const int cell = 160;        // side of one close-up, pixels
const int columns = 5;       // close-ups per row
const double pi = 3.14159265358979323846;

// The thirteen models in the game's table order, with the pose the game
// draws each in: enemies rock about x, the plane banks about y, missiles spin.
struct Entry {
    const char* name;
    const char* file;
    float scale;
    float rotx, roty;  // degrees
};
const Entry entries[] = {
    {"planemesh", "plane", 0.002f, 0, 20},
    {"ufo", "ufo", 0.002f, 17, 0},
    {"ufodamaged", "ufodamaged", 0.002f, 17, 0},
    {"ufo2", "ufo2", 0.001f, 17, 0},
    {"ufo3", "ufo3", 0.002f, 17, 0},
    {"ufo3damaged", "ufo3damaged", 0.002f, 17, 0},
    {"ufo4", "ufo4", 0.004f, 17, 0},
    {"ufo4damaged", "ufo4damaged", 0.004f, 17, 0},
    {"bombmesh", "bomb", 0.001f, 0, 0},
    {"bigufo", "mothership", 0.005f, 17, 0},
    {"bigufodamaged", "mothershipdamaged", 0.005f, 17, 0},
    {"explodemesh", "explosion", 0.001f, 0, 0},
    {"missile", "missile", 0.0005f, 0, 30},
};
const int modelcount = sizeof entries / sizeof entries[0];

struct Image {
    int w, h;
    std::vector<std::uint8_t> rgb;
};

// Clears to the sky, pale at the top and deeper blue below, the range the
// game's sky box spans.
void clearsky() {
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_LIGHTING);
    glDisable(GL_DEPTH_TEST);
    glLoadIdentity();
    glBegin(GL_QUADS);
    glColor3ub(70, 70, 255);
    glVertex2f(-1, -1);
    glVertex2f(1, -1);
    glColor3ub(118, 118, 255);
    glVertex2f(1, 1);
    glVertex2f(-1, 1);
    glEnd();
    glEnable(GL_LIGHTING);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
}

// The frame's projection as the game sets it, narrowed by zoom and turned to
// look at height y of the play plane, so a close-up shows what play shows, larger.
void projection(double zoom, double y) {
    glLoadIdentity();
    const double fovy = 2.0 * std::atan(std::tan(pi / 6.0) / zoom) * 180.0 / pi;
    gluPerspective(fovy, static_cast<double>(screenw) / screenh, static_cast<double>(0.1f), 100.0);
    glRotated(-std::atan(y) * 180.0 / pi, 1, 0, 0);
    glTranslatef(0, 0, -1);
}

void drawat(const Wavefront& model, const Entry& e, float x, float y) {
    glPushMatrix();
    glTranslatef(x, y, 0);
    glRotatef(e.roty, 0, 1, 0);
    glRotatef(e.rotx, 1, 0, 0);
    model.draw();
    glPopMatrix();
}

// Copies the w by h pixels around (cx, cy), counted from the top left of the
// window's client area, into the picture at (x, y).
void grab(Image& img, int cx, int cy, int w, int h, int x, int y) {
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(w) * h * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(cx - w / 2, clienth - (cy + h / 2), w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    for (int row = 0; row < h; ++row) {
        const std::uint8_t* src = &pixels[static_cast<std::size_t>(h - 1 - row) * w * 3];
        std::copy(src, src + w * 3, &img.rgb[(static_cast<std::size_t>(y + row) * img.w + x) * 3]);
    }
}

bool writeppm(const Image& img, const char* path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path, "wb"), std::fclose);
    if (!f) return false;
    std::fprintf(f.get(), "P6\n%d %d\n255\n", img.w, img.h);
    return std::fwrite(img.rgb.data(), 1, img.rgb.size(), f.get()) == img.rgb.size();
}

bool readable(const std::string& path) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> f(std::fopen(path.c_str(), "r"), std::fclose);
    return f != nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: modelshot <assets folder> <out.ppm>\n");
        return 2;
    }
    const std::string dir = argv[1];
    // Checked first: a model that fails to load would raise an error box,
    // which nobody is there to close.
    for (const Entry& e : entries) {
        for (const char* ext : {".obj", ".mtl"}) {
            if (!readable(dir + "/" + e.file + ext)) {
                std::fprintf(stderr, "modelshot: cannot read %s/%s%s\n", dir.c_str(), e.file, ext);
                return 1;
            }
        }
    }
    void* window = openwindow("modelshot", screenw, screenh, nullptr, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "modelshot: no window\n");
        return 1;
    }
    GLint viewport[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    clientw = viewport[2];
    clienth = viewport[3];
    std::vector<std::unique_ptr<Wavefront>> models;
    for (const Entry& e : entries)
        models.push_back(std::make_unique<Wavefront>((dir + "/" + e.file + ".obj").c_str(),
                                                     (dir + "/" + e.file + ".mtl").c_str(), e.scale));
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    setuplighting();

    const int rows = (modelcount + columns - 1) / columns;
    Image img{screenw, clienth + rows * cell, {}};
    img.rgb.assign(static_cast<std::size_t>(img.w) * img.h * 3, 24);

    // A moment of play at the game's own size: the mothership overhead,
    // saucers of every kind, bombs, missiles, a hit and the plane banking.
    clearsky();
    projection(1.0, 0.0);
    struct Placed {
        int model;
        float x, y, rotx, roty;
    };
    const Placed scene[] = {
        {9, 0.0f, 0.4f, 14, 0},     {1, -0.5f, 0.18f, 24, 0},   {3, 0.46f, 0.22f, 8, 0},
        {4, -0.18f, 0.02f, 30, 0},  {6, 0.34f, -0.04f, 18, 0},  {5, -0.56f, -0.16f, 12, 0},
        {11, 0.08f, 0.1f, 0, 0},    {8, 0.36f, -0.16f, 0, 0},   {8, -0.2f, -0.14f, 0, 0},
        {8, 0.0f, 0.28f, 0, 0},     {12, 0.1f, -0.12f, 0, 40},  {12, 0.1f, -0.28f, 0, 125},
        {0, 0.1f, -0.4f, 0, 22},
    };
    for (const Placed& p : scene) {
        Entry pose = entries[p.model];
        pose.rotx = p.rotx;
        pose.roty = p.roty;
        drawat(*models[p.model], pose, p.x, p.y);
    }
    grab(img, clientw / 2, clienth / 2, clientw, clienth, (screenw - clientw) / 2, 0);
    std::printf("8 18 In play, at the game's size\n");

    // One close-up per model, in table order, each zoomed to fill its cell.
    for (int i = 0; i < modelcount; ++i) {
        const Box& b = models[i]->box;
        const double size = std::fmax(b.maxx - b.minx, std::fmax(b.maxy - b.miny, b.maxz - b.minz));
        const double zoom = 0.68 * cell / (size * clienth / (2.0 * std::tan(pi / 6.0)));
        clearsky();
        const float y = entries[i].name == std::string("planemesh") ? -0.4f : 0.0f;
        projection(zoom, y);
        drawat(*models[i], entries[i], 0, y);
        const int x = (i % columns) * cell, top = clienth + (i / columns) * cell;
        grab(img, clientw / 2, clienth / 2, cell, cell, x, top);
        std::printf("%d %d %s x%.1f\n", x + 5, top + cell - 6, entries[i].name, zoom);
    }
    // Plain sky in the cells the last row leaves over.
    clearsky();
    for (int i = modelcount; i < rows * columns; ++i)
        grab(img, clientw / 2, clienth / 2, cell, cell, (i % columns) * cell, clienth + (i / columns) * cell);
    closewindow(window);
    return writeppm(img, argv[2]) ? 0 : 1;
}
