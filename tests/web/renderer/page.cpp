// The renderer test's page side: a WebGL 1 context on the page's canvas, the
// game's font, sky and light made in it, and each screen drawn on request
// from the test's script (drawnamed), which reads the canvas back.
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>

#include "platform/web/renderer.h"
#include "tests/web/renderer/scenes.h"

void readmodelview(float m[16]) {
    const float* top = currentmodelview();
    for (int i = 0; i < 16; ++i) m[i] = top[i];
}

// The matrix walk's floats into the buffer given; the number of steps.
extern "C" EMSCRIPTEN_KEEPALIVE int walkmatrices(float* out, int capacity) { return matrixwalk(out, capacity); }

extern "C" EMSCRIPTEN_KEEPALIVE int drawnamed(const char* name) { return drawscene(name) ? 1 : 0; }

int main() {
    emscripten_set_canvas_element_size("#canvas", 792, 571);
    EmscriptenWebGLContextAttributes a;
    emscripten_webgl_init_context_attributes(&a);
    // The desktop's window has no alpha and no multisampling; the picture
    // stays readable after it is shown.
    a.alpha = false;
    a.depth = true;
    a.stencil = false;
    a.antialias = false;
    a.preserveDrawingBuffer = true;
    a.majorVersion = 1;
    a.minorVersion = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_create_context("#canvas", &a);
    if (context <= 0) {
        std::printf("renderer harness: no WebGL context\n");
        EM_ASM(globalThis.harnessfailed = true;);
        return 1;
    }
    emscripten_webgl_make_context_current(context);
    makegame();
    // The committed whole game rides inside the script beside the models.
    if (!loadgame("/wholegame.replay")) {
        std::printf("renderer harness: the recorded game could not be read\n");
        EM_ASM(globalThis.harnessfailed = true;);
        return 1;
    }
    std::printf("renderer harness ready\n");
    EM_ASM(globalThis.harnessready = true;);
    return 0;
}
