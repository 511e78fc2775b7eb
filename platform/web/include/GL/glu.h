// The one GLU call the game makes, for its build in a web page: the frame's
// perspective, computed as GLU computes it, by the page's own renderer.
#ifndef ORBIVANE_WEB_GLU_H
#define ORBIVANE_WEB_GLU_H

#include <GL/gl.h>

#ifdef __cplusplus
extern "C" {
#endif

// Multiplies the current matrix by a perspective of the given vertical field
// of view (degrees), width over height, and near and far planes.
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble znear, GLdouble zfar);

#ifdef __cplusplus
}
#endif

#endif
