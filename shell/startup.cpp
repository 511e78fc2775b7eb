// Start-up in its fixed order (window and context, timer, light, music) and
// the teardown after the main loop has ended.
#include "shell/startup.h"

#include <GL/gl.h>

#include "shell/game.h"
#include "shell/globals.h"
#include "shell/platform.h"

namespace {

// Paces the music thread's retries when the piece cannot be played, so a
// missing file or device does not spin a core.
constexpr int musicretryms = 1000;

void setuplighting() {
    glEnable(GL_LIGHTING);
    // Light 0 is never used. The position is given while the model-view
    // matrix is the identity, so the light stays at that point of eye space.
    const GLfloat ambient[] = {0, 0, 0, 1};
    const GLfloat diffuse[] = {0.04f, 0.04f, 0.04f, 1};
    const GLfloat position[] = {0, 0, -100, 1};
    glLightfv(GL_LIGHT1, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT1, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT1, GL_POSITION, position);
    glEnable(GL_LIGHT1);
    const GLfloat globalambient[] = {0.5f, 0.5f, 0.5f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, globalambient);
}

}  // namespace

void MusicThread() {
    openmusic("music.mid");
    musicrolling = true;
    for (;;) {
        if (!playmusic()) sleepms(musicretryms);
    }
}

int orbivanemain() {
    void* window = openwindow("Orbivane", window_width, window_height, "ufoicon.ico", WndProc);
    if (window == nullptr) {
        showerror("could not open the game window");
        return 1;
    }
    startticker(14, cbFunct);
    setuplighting();
    startthread(MusicThread);
    while (!musicrolling) sleepms(1);

    const int code = mainloop(window);

    closewindow(window);
    return code;
}
