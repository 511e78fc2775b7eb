// Drawing a model: its triangles in immediate mode at the current transform,
// one flat colour per triangle from its material, under whatever lighting the
// screen has set up.
#include <GL/gl.h>

#include "models/wavefront.h"

void Wavefront::draw() const {
    // The colour of each triangle becomes its ambient and diffuse reflectance
    // (OpenGL's default colour-material mode). Never switched off again, so
    // it holds for everything drawn after the first model.
    glEnable(GL_COLOR_MATERIAL);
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
