// Drawing a model: its triangles at the current transform, one flat colour
// per triangle from its material, under whatever lighting the screen has set
// up. Sent to GL once into a display list, then replayed every frame.
#include <GL/gl.h>

#include "models/wavefront.h"

bool drawcompiled = true;
unsigned compiledcontext = 1;

void forgetcompiledgeometry() { ++compiledcontext; }

void Wavefront::sendfaces() const {
    glBegin(GL_TRIANGLES);
    // Reading only checked faces: every index names an entry of its array.
    for (const Face& f : faces) {
        const Material& m = materials[f.material];
        glColor3f(m.ambient[0], m.ambient[1], m.ambient[2]);
        for (int i = 0; i < 3; ++i) {
            const Vector& n = normals[f.normal[i]];
            const Vector& v = vertices[f.vertex[i]];
            glNormal3f(n[0], n[1], n[2]);
            glVertex3f(v[0], v[1], v[2]);
        }
    }
    glEnd();
}

void Wavefront::draw() const {
    // The colour of each triangle becomes its ambient and diffuse reflectance
    // (OpenGL's default colour-material mode). Never switched off again, so
    // it holds for everything drawn after the first model.
    glEnable(GL_COLOR_MATERIAL);
    if (!drawcompiled) {
        sendfaces();
        return;
    }
    // Nothing to draw, so nothing to compile: an empty batch changes no state.
    if (faces.empty()) return;
    if (list == 0 || listcontext != compiledcontext) {
        list = glGenLists(1);
        listcontext = compiledcontext;
        // No list to be had (no current context): send the faces as they are.
        if (list == 0) {
            sendfaces();
            return;
        }
        // Compiled only: replaying it below is what draws, the first time too.
        glNewList(list, GL_COMPILE);
        sendfaces();
        glEndList();
    }
    // Replaying leaves the last face's colour and the last corner's normal
    // current, exactly as sending them does.
    glCallList(list);
}
