// The page's GL while it has no renderer of its own: every call the game
// makes is taken and does nothing, so the page runs its game behind a black
// canvas. Names handed out (display lists, textures) are distinct and never
// 0, as a real GL's are.
#include <GL/gl.h>
#include <GL/glu.h>

namespace {
GLuint nextlist = 1;
GLuint nexttexture = 1;
const GLubyte version[] = "1.1 (none)";
}  // namespace

extern "C" {

void glBegin(GLenum) {}
void glEnd() {}
void glVertex3f(GLfloat, GLfloat, GLfloat) {}
void glNormal3f(GLfloat, GLfloat, GLfloat) {}
void glColor3f(GLfloat, GLfloat, GLfloat) {}
void glTexCoord2f(GLfloat, GLfloat) {}

GLuint glGenLists(GLsizei range) {
    const GLuint first = nextlist;
    nextlist += static_cast<GLuint>(range);
    return first;
}
void glNewList(GLuint, GLenum) {}
void glEndList() {}
void glCallList(GLuint) {}

void glGenTextures(GLsizei n, GLuint* textures) {
    for (GLsizei i = 0; i < n; ++i) textures[i] = nexttexture++;
}
void glDeleteTextures(GLsizei, const GLuint*) {}
void glBindTexture(GLenum, GLuint) {}
void glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, const GLvoid*) {}
void glTexParameteri(GLenum, GLenum, GLint) {}

void glEnable(GLenum) {}
void glDisable(GLenum) {}
void glDepthMask(GLboolean) {}
void glHint(GLenum, GLenum) {}
void glLightfv(GLenum, GLenum, const GLfloat*) {}
void glLightModelfv(GLenum, const GLfloat*) {}

void glClearColor(GLclampf, GLclampf, GLclampf, GLclampf) {}
void glClear(GLbitfield) {}
void glViewport(GLint, GLint, GLsizei, GLsizei) {}
void glFlush() {}
const GLubyte* glGetString(GLenum) { return version; }

void glLoadIdentity() {}
void glPushMatrix() {}
void glPopMatrix() {}
void glTranslatef(GLfloat, GLfloat, GLfloat) {}
void glRotatef(GLfloat, GLfloat, GLfloat, GLfloat) {}
void gluPerspective(GLdouble, GLdouble, GLdouble, GLdouble) {}

}  // extern "C"
