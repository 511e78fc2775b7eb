// The renderer test's reference: the same screens drawn by the desktop's GL
// (Mesa under Xvfb) in the game's window, each written as name.ppm into the
// folder given, top row first; the game's screens replay the recording given.
#include <GL/gl.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "tests/web/renderer/scenes.h"

namespace {

// The pixels come as glReadPixels gives them, bottom row first and three bytes each with no
// padding, so the rows are written from h - 1 down to 0 to put the top row first.
bool writeppm(const std::string& path, int w, int h, const std::vector<unsigned char>& bottomup) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    std::fprintf(f, "P6\n%d %d\n255\n", w, h);
    bool ok = true;
    for (int row = h - 1; row >= 0 && ok; --row)
        ok = std::fwrite(&bottomup[static_cast<std::size_t>(row) * w * 3], 1, static_cast<std::size_t>(w) * 3, f) ==
             static_cast<std::size_t>(w) * 3;
    // The close comes first in the test so that the file is closed even after a short write; a
    // failed close counts too, since buffered bytes may only reach the disk then.
    return std::fclose(f) == 0 && ok;
}

}  // namespace

// matrixwalk calls this for each step it keeps, so the walk records GL's own matrix here.
void readmodelview(float m[16]) { glGetFloatv(GL_MODELVIEW_MATRIX, m); }

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s FOLDER RECORDING (run where the game's files are)\n", argv[0]);
        return 2;
    }
    if (!loadgame(argv[2])) return 1;
    void* window = openwindow("Orbivane", 800, 600, nullptr, nullptr);
    if (window == nullptr) {
        std::fprintf(stderr, "no window: is there a display?\n");
        return 1;
    }
    makegame();
    GLint viewport[4];
    // The size asked for is the window's outside, so the picture's size is taken from the
    // viewport.
    glGetIntegerv(GL_VIEWPORT, viewport);
    const int w = viewport[2], h = viewport[3];
    std::vector<unsigned char> pixels(static_cast<std::size_t>(w) * h * 3);
    for (const char* const* name = scenenames; *name != nullptr; ++name) {
        // False also when a replay parts from its recording or ends before its tick, so no picture
        // is written of a wrong moment.
        if (!drawscene(*name)) {
            std::fprintf(stderr, "could not draw %s\n", *name);
            return 1;
        }
        // Rows are otherwise padded to four bytes: at width 790, 2370 bytes would become 2372 and
        // overrun the buffer.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Read before the swap, which may leave the back buffer undefined.
        glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
        const std::string path = std::string(argv[1]) + "/" + *name + ".ppm";
        if (!writeppm(path, w, h, pixels)) {
            std::fprintf(stderr, "could not write %s\n", path.c_str());
            return 1;
        }
        swapbuffers(window);
    }
    GLint depthbits = 0, subpixelbits = 0;
    glGetIntegerv(GL_DEPTH_BITS, &depthbits);
    glGetIntegerv(GL_SUBPIXEL_BITS, &subpixelbits);
    float walk[16 * 32];
    // The walk keeps 12 matrices of the 32 there is room for, so the file holds 12 * 64 = 768
    // bytes.
    const int steps = matrixwalk(walk, 32);
    const std::string matrices = std::string(argv[1]) + "/matrices.bin";
    std::FILE* f = std::fopen(matrices.c_str(), "wb");
    if (f == nullptr || std::fwrite(walk, sizeof(float) * 16, static_cast<std::size_t>(steps), f) !=
                            static_cast<std::size_t>(steps) || std::fclose(f) != 0) {
        std::fprintf(stderr, "could not write %s\n", matrices.c_str());
        return 1;
    }
    std::printf("drew %d by %d, %d depth bits, %d sub-pixel bits, GL %s on %s\n", w, h, depthbits, subpixelbits,
                reinterpret_cast<const char*>(glGetString(GL_VERSION)),
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    closewindow(window);
    return 0;
}
