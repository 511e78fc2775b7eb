// The game's light: light 1 only, faint and behind the scene, so models show
// mostly the global ambient of one half.
#include "shell/lighting.h"

#include <GL/gl.h>

void setuplighting() {
    glEnable(GL_LIGHTING);
    // Light 0 is never used.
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
