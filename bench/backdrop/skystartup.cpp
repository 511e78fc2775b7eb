// How long the sky holds up start-up, in a real window: the sky box built
// and uploaded, then the first frame with it on screen, from entering main.
// Then the same building steps once more, one by one, to show where the time
// goes; the first build pays for fresh memory, the second mostly does not.
// It draws the sky with the game screen's own step, whose model table loads
// at start: run it in a display from the assets folder, e.g.
//   cd assets && bash ../tests/support/with-xvfb.sh ../build/bench/backdrop/bench_skystartup
#include <GL/gl.h>
#include <GL/glu.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>

#include "backdrop/noise.h"
#include "backdrop/skycube.h"
#include "platform/platform.h"
#include "screens/screens.h"

namespace {

using clock = std::chrono::steady_clock;

// Milliseconds and fresh pages touched since the last mark.
class Stopwatch {
public:
    Stopwatch() : last(clock::now()), faults(minorfaults()) {}
    void mark(const char* what) {
        const clock::time_point now = clock::now();
        const long pages = minorfaults();
        std::printf("%-28s %7.1f ms %6ld pages\n", what, std::chrono::duration<double, std::milli>(now - last).count(),
                    pages - faults);
        last = now;
        faults = pages;
    }

private:
    static long minorfaults() {
        rusage use{};
        getrusage(RUSAGE_SELF, &use);
        return use.ru_minflt;
    }
    clock::time_point last;
    long faults;
};

// The game screen's first step: the sky behind everything, then the swap.
void firstframe(void* window) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    gluPerspective(60.0, 800.0 / 600.0, 0.1f, 100.0);
    glPushMatrix();
    glTranslatef(0, 0, -1);
    drawbackdrop();
    glPopMatrix();
    swapbuffers(window);
    glFinish();
}

}  // namespace

int main() {
    const clock::time_point start = clock::now();
    Stopwatch watch;
    void* window = openwindow("Orbivane", 800, 600, nullptr, defaultwindowproc);
    if (window == nullptr) {
        std::fputs("no window: run in a display\n", stderr);
        return 1;
    }
    watch.mark("window and context");
    skycube = new Skycube;
    glFinish();
    watch.mark("sky built and uploaded");
    firstframe(window);
    watch.mark("first frame with the sky");
    std::printf("%-28s %7.1f ms\n\n", "main to first frame",
                std::chrono::duration<double, std::milli>(clock::now() - start).count());

    std::puts("the same steps again:");
    Stopwatch again;
    init();
    const std::vector<Triangle> triangles = buildskytriangles();
    TextureManager painted(1024, 1024, static_cast<int>(triangles.size()));
    again.mark("cleared image");
    const std::vector<Vector> samples = buildskysamples();
    again.mark("sample list");
    paintsky(painted, triangles, samples);
    again.mark("painting");
    uploadsky(painted);
    glFinish();
    again.mark("upload");
    closewindow(window);
    return 0;
}
