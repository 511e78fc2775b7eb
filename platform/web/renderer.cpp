// The page's renderer: the game's fixed-function GL 1.1 calls drawn over
// WebGL 1. Triangles batched between begin and end, display lists kept as
// static vertex buffers, the one light and colour material lit per corner
// as the desktop's GL lights them, the one texture, depth and culling.
#include <GLES2/gl2.h>
#include <emscripten/html5.h>
#include <webgl/webgl1.h>

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/web/renderer.h"

// The game's own gl names are defined here, so WebGL's are called by their
// emscripten_ names.
namespace {

// What GL 1.1 has and WebGL lacks, numbered as the GL registry numbers them.
constexpr GLenum lightingcap = 0x0B50;
constexpr GLenum colourmaterialcap = 0x0B57;
constexpr GLenum texturecap = 0x0DE1;
constexpr GLenum light1 = 0x4001;
constexpr GLenum ambientparam = 0x1200;
constexpr GLenum diffuseparam = 0x1201;
constexpr GLenum positionparam = 0x1203;
constexpr GLenum modelambientparam = 0x0B53;
constexpr GLint rgbcomponents = 3;

// One corner as it goes to WebGL. The flags say which of colour, normal and
// texture coordinate the corner carries itself: a display list that sets
// none before a corner leaves it the one current when the list is replayed.
struct Corner {
    float position[3];
    float normal[3];
    float colour[3];
    float texcoord[2];
    float given[3];  // colour, normal, texture coordinate: 1 carried, 0 current
};

struct Displaylist {
    GLuint buffer = 0;
    std::vector<Corner> corners;
    // What replaying it leaves current: the last colour, normal and texture
    // coordinate it sets, for those it sets.
    bool setscolour = false, setsnormal = false, setstexcoord = false;
    float colour[3]{}, normal[3]{}, texcoord[2]{};
};

// The values a corner takes when it is made: GL's current colour, normal
// and texture coordinate, and whether each has been set (always, outside a
// list).
struct Current {
    float colour[3] = {1, 1, 1};
    float normal[3] = {0, 0, 1};
    float texcoord[2] = {0, 0};
    bool colourset = true, normalset = true, texcoordset = true;
};

Current current;
// While a list is compiled: what its own calls have set so far.
Current compiling;
std::vector<Displaylist> lists;  // list n is lists[n - 1]
GLuint compilinglist = 0;        // 0: none is being compiled
bool inbatch = false;
std::vector<Corner> batch;

// The switches GL 1.1 keeps that WebGL does not.
bool lighting = false, light1on = false, colourmaterial = false, texturing = false;
// Lighting as GL's defaults start it; light 1's colours start black.
float matambient[4] = {0.2f, 0.2f, 0.2f, 1};
float matdiffuse[4] = {0.8f, 0.8f, 0.8f, 1};
float sceneambient[4] = {0.2f, 0.2f, 0.2f, 1};
float lightambient[4] = {0, 0, 0, 1};
float lightdiffuse[4] = {0, 0, 0, 1};
float lightposition[4] = {0, 0, 1, 0};  // where it is, as the matrix stood when it was given

// Per corner, in the space the model-view matrix takes it to (the frame's
// perspective included, as on the desktop). The light comes from its point
// when it has one (w not 0), from its direction otherwise. Only what the
// game's light uses is reckoned: no specular colour, no attenuation.
const char* vertexshader = R"(
attribute vec3 position;
attribute vec3 normal;
attribute vec3 colour;
attribute vec2 texcoord;
attribute vec3 given;
uniform mat4 modelview;
uniform mat3 normalmatrix;
uniform bool lighting;
uniform bool light1;
uniform bool colourmaterial;
uniform vec3 currentcolour;
uniform vec3 currentnormal;
uniform vec2 currenttexcoord;
uniform vec4 matambient;
uniform vec4 matdiffuse;
uniform vec4 sceneambient;
uniform vec4 lightambient;
uniform vec4 lightdiffuse;
uniform vec4 lightposition;
varying vec4 shade;
varying vec2 texel;
void main() {
    vec3 c = mix(currentcolour, colour, given.x);
    vec3 n = mix(currentnormal, normal, given.y);
    texel = mix(currenttexcoord, texcoord, given.z);
    vec4 eye = modelview * vec4(position, 1.0);
    gl_Position = eye;
    if (!lighting) {
        shade = vec4(c, 1.0);
        return;
    }
    vec4 ambient = colourmaterial ? vec4(c, 1.0) : matambient;
    vec4 diffuse = colourmaterial ? vec4(c, 1.0) : matdiffuse;
    vec3 sum = sceneambient.rgb * ambient.rgb;
    if (light1) {
        vec3 tolight = lightposition.w != 0.0 ? lightposition.xyz - eye.xyz : lightposition.xyz;
        tolight = tolight * inversesqrt(dot(tolight, tolight));
        float facing = dot(normalmatrix * n, tolight);
        sum += lightambient.rgb * ambient.rgb;
        if (facing > 0.0) sum += facing * lightdiffuse.rgb * diffuse.rgb;
    }
    shade = vec4(clamp(sum, 0.0, 1.0), diffuse.a);
}
)";

// The texture, where on, modulates the shade (GL's default texture mode).
const char* fragmentshader = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform bool texturing;
uniform sampler2D picture;
varying vec4 shade;
varying vec2 texel;
void main() {
    gl_FragColor = texturing ? shade * texture2D(picture, texel) : shade;
}
)";

const char* attributes[] = {"position", "normal", "colour", "texcoord", "given"};
const int attributesizes[] = {3, 3, 3, 2, 3};
const std::size_t attributeoffsets[] = {offsetof(Corner, position), offsetof(Corner, normal), offsetof(Corner, colour),
                                        offsetof(Corner, texcoord), offsetof(Corner, given)};

enum Uniform {
    umodelview, unormalmatrix, ulighting, ulight1, ucolourmaterial, ucurrentcolour, ucurrentnormal, ucurrenttexcoord,
    umatambient, umatdiffuse, usceneambient, ulightambient, ulightdiffuse, ulightposition, utexturing, upicture,
    uniformcount
};
const char* uniformnames[uniformcount] = {
    "modelview", "normalmatrix", "lighting", "light1", "colourmaterial", "currentcolour", "currentnormal",
    "currenttexcoord", "matambient", "matdiffuse", "sceneambient", "lightambient", "lightdiffuse",
    "lightposition", "texturing", "picture"};

// What is made once in each context: the program and the buffer that
// batches stream through.
struct Made {
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    GLuint program = 0;
    GLuint stream = 0;
    GLint uniforms[uniformcount]{};
};
Made made;

GLuint compile(GLenum kind, const char* source) {
    const GLuint shader = emscripten_glCreateShader(kind);
    emscripten_glShaderSource(shader, 1, &source, nullptr);
    emscripten_glCompileShader(shader);
    return shader;
}

// True when a context is current, with the program made in it.
bool ready() {
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    if (context == 0) return false;
    if (context == made.context) return true;
    made = Made{};
    made.context = context;
    made.program = emscripten_glCreateProgram();
    emscripten_glAttachShader(made.program, compile(GL_VERTEX_SHADER, vertexshader));
    emscripten_glAttachShader(made.program, compile(GL_FRAGMENT_SHADER, fragmentshader));
    for (int a = 0; a < 5; ++a) emscripten_glBindAttribLocation(made.program, a, attributes[a]);
    emscripten_glLinkProgram(made.program);
    emscripten_glUseProgram(made.program);
    for (int u = 0; u < uniformcount; ++u) made.uniforms[u] = emscripten_glGetUniformLocation(made.program, uniformnames[u]);
    emscripten_glUniform1i(made.uniforms[upicture], 0);
    emscripten_glGenBuffers(1, &made.stream);
    // Lists made in another context hold buffers of that one.
    for (Displaylist& l : lists) l.buffer = 0;
    return true;
}

void setuniforms() {
    const GLint* u = made.uniforms;
    const float* modelview = currentmodelview();
    emscripten_glUniformMatrix4fv(u[umodelview], 1, GL_FALSE, modelview);
    emscripten_glUniform1i(u[ulighting], lighting);
    emscripten_glUniform1i(u[utexturing], texturing);
    emscripten_glUniform3fv(u[ucurrentcolour], 1, current.colour);
    emscripten_glUniform3fv(u[ucurrentnormal], 1, current.normal);
    emscripten_glUniform2fv(u[ucurrenttexcoord], 1, current.texcoord);
    if (!lighting) return;
    float normals[9];
    normalmatrix(modelview, normals);
    emscripten_glUniformMatrix3fv(u[unormalmatrix], 1, GL_FALSE, normals);
    emscripten_glUniform1i(u[ulight1], light1on);
    emscripten_glUniform1i(u[ucolourmaterial], colourmaterial);
    emscripten_glUniform4fv(u[umatambient], 1, matambient);
    emscripten_glUniform4fv(u[umatdiffuse], 1, matdiffuse);
    emscripten_glUniform4fv(u[usceneambient], 1, sceneambient);
    emscripten_glUniform4fv(u[ulightambient], 1, lightambient);
    emscripten_glUniform4fv(u[ulightdiffuse], 1, lightdiffuse);
    emscripten_glUniform4fv(u[ulightposition], 1, lightposition);
}

// Draws count corners, as triangles, from the buffer bound to GL_ARRAY_BUFFER.
void drawbound(GLsizei count) {
    emscripten_glUseProgram(made.program);
    setuniforms();
    for (int a = 0; a < 5; ++a) {
        emscripten_glEnableVertexAttribArray(a);
        emscripten_glVertexAttribPointer(a, attributesizes[a], GL_FLOAT, GL_FALSE, sizeof(Corner),
                                         reinterpret_cast<const void*>(attributeoffsets[a]));
    }
    emscripten_glDrawArrays(GL_TRIANGLES, 0, count);
}

// With colour material on, the colour made current becomes the material's
// ambient and diffuse reflectance.
void trackcolour() {
    if (!colourmaterial) return;
    for (int i = 0; i < 3; ++i) matambient[i] = matdiffuse[i] = current.colour[i];
    matambient[3] = matdiffuse[3] = 1;
}

Current& target() { return compilinglist != 0 ? compiling : current; }

void setswitch(GLenum cap, bool on) {
    switch (cap) {
    case lightingcap: lighting = on; break;
    case light1: light1on = on; break;
    case colourmaterialcap:
        colourmaterial = on;
        trackcolour();
        break;
    case texturecap: texturing = on; break;
    default:
        if (!ready()) return;
        if (on)
            emscripten_glEnable(cap);
        else
            emscripten_glDisable(cap);
    }
}

void copy4(float* to, const GLfloat* from) { std::memcpy(to, from, 4 * sizeof(float)); }

}  // namespace

extern "C" {

void glBegin(GLenum) {
    // Only triangles are drawn by the game; every batch is taken as such.
    inbatch = true;
    if (compilinglist == 0) batch.clear();
}

void glEnd(void) {
    if (!inbatch) return;
    inbatch = false;
    if (compilinglist != 0 || batch.empty() || !ready()) return;
    emscripten_glBindBuffer(GL_ARRAY_BUFFER, made.stream);
    emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(Corner)), batch.data(),
                            GL_STREAM_DRAW);
    drawbound(static_cast<GLsizei>(batch.size()));
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
    if (!inbatch) return;
    const Current& c = target();
    Corner k{{x, y, z},
             {c.normal[0], c.normal[1], c.normal[2]},
             {c.colour[0], c.colour[1], c.colour[2]},
             {c.texcoord[0], c.texcoord[1]},
             {c.colourset ? 1.0f : 0.0f, c.normalset ? 1.0f : 0.0f, c.texcoordset ? 1.0f : 0.0f}};
    if (compilinglist != 0)
        lists[compilinglist - 1].corners.push_back(k);
    else
        batch.push_back(k);
}

void glNormal3f(GLfloat nx, GLfloat ny, GLfloat nz) {
    Current& c = target();
    c.normal[0] = nx;
    c.normal[1] = ny;
    c.normal[2] = nz;
    c.normalset = true;
}

void glColor3f(GLfloat red, GLfloat green, GLfloat blue) {
    Current& c = target();
    c.colour[0] = red;
    c.colour[1] = green;
    c.colour[2] = blue;
    c.colourset = true;
    if (compilinglist == 0) trackcolour();
}

void glTexCoord2f(GLfloat s, GLfloat t) {
    Current& c = target();
    c.texcoord[0] = s;
    c.texcoord[1] = t;
    c.texcoordset = true;
}

GLuint glGenLists(GLsizei range) {
    // Without a context there are no lists to be had, as in GL.
    if (range <= 0 || !ready()) return 0;
    const GLuint first = static_cast<GLuint>(lists.size()) + 1;
    lists.resize(lists.size() + static_cast<std::size_t>(range));
    return first;
}

void glNewList(GLuint list, GLenum) {
    // Compiled only (GL_COMPILE): the game replays a list to draw it.
    if (list == 0 || list > lists.size() || compilinglist != 0) return;
    compilinglist = list;
    Displaylist& l = lists[list - 1];
    l = Displaylist{};
    compiling = Current{};
    compiling.colourset = compiling.normalset = compiling.texcoordset = false;
}

void glEndList(void) {
    if (compilinglist == 0) return;
    Displaylist& l = lists[compilinglist - 1];
    compilinglist = 0;
    l.setscolour = compiling.colourset;
    l.setsnormal = compiling.normalset;
    l.setstexcoord = compiling.texcoordset;
    std::memcpy(l.colour, compiling.colour, sizeof l.colour);
    std::memcpy(l.normal, compiling.normal, sizeof l.normal);
    std::memcpy(l.texcoord, compiling.texcoord, sizeof l.texcoord);
}

void glCallList(GLuint list) {
    if (list == 0 || list > lists.size() || !ready()) return;
    Displaylist& l = lists[list - 1];
    if (!l.corners.empty()) {
        if (l.buffer == 0) {
            emscripten_glGenBuffers(1, &l.buffer);
            emscripten_glBindBuffer(GL_ARRAY_BUFFER, l.buffer);
            emscripten_glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(l.corners.size() * sizeof(Corner)),
                                    l.corners.data(), GL_STATIC_DRAW);
        } else {
            emscripten_glBindBuffer(GL_ARRAY_BUFFER, l.buffer);
        }
        drawbound(static_cast<GLsizei>(l.corners.size()));
    }
    // What the list set stays current after it, as after the calls themselves.
    if (l.setscolour) {
        std::memcpy(current.colour, l.colour, sizeof l.colour);
        trackcolour();
    }
    if (l.setsnormal) std::memcpy(current.normal, l.normal, sizeof l.normal);
    if (l.setstexcoord) std::memcpy(current.texcoord, l.texcoord, sizeof l.texcoord);
}

void glLightfv(GLenum light, GLenum pname, const GLfloat* params) {
    if (light != light1) return;
    if (pname == ambientparam) copy4(lightambient, params);
    if (pname == diffuseparam) copy4(lightdiffuse, params);
    // Kept where the model-view matrix puts it at the time of the call.
    if (pname == positionparam) transformpoint(currentmodelview(), params, lightposition);
}

void glLightModelfv(GLenum pname, const GLfloat* params) {
    if (pname == modelambientparam) copy4(sceneambient, params);
}

void glEnable(GLenum cap) { setswitch(cap, true); }

void glDisable(GLenum cap) { setswitch(cap, false); }

void glDepthMask(GLboolean flag) {
    if (ready()) emscripten_glDepthMask(flag);
}

// Perspective-correct texturing is all WebGL does.
void glHint(GLenum, GLenum) {}

void glGenTextures(GLsizei n, GLuint* textures) {
    if (ready()) {
        emscripten_glGenTextures(n, textures);
        return;
    }
    for (GLsizei i = 0; i < n; ++i) textures[i] = 0;
}

void glBindTexture(GLenum target, GLuint texture) {
    if (ready()) emscripten_glBindTexture(target, texture);
}

void glDeleteTextures(GLsizei n, const GLuint* textures) {
    if (ready()) emscripten_glDeleteTextures(n, textures);
}

void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const GLvoid* pixels) {
    if (!ready()) return;
    // GL 1.1 takes a count of components for the kept format; WebGL wants
    // the format itself, the same as the one given.
    if (internalformat == rgbcomponents) internalformat = GL_RGB;
    emscripten_glTexImage2D(target, level, internalformat, width, height, border, format, type, pixels);
}

void glTexParameteri(GLenum target, GLenum pname, GLint param) {
    if (ready()) emscripten_glTexParameteri(target, pname, param);
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
    if (ready()) emscripten_glClearColor(red, green, blue, alpha);
}

void glClear(GLbitfield mask) {
    if (ready()) emscripten_glClear(mask);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    if (ready()) emscripten_glViewport(x, y, width, height);
}

void glFlush(void) {
    if (ready()) emscripten_glFlush();
}

const GLubyte* glGetString(GLenum name) {
    // Nothing without a context, as in GL: the sky's texture is let go only
    // where one is current.
    if (emscripten_webgl_get_current_context() == 0) return nullptr;
    switch (name) {
    case GL_VENDOR: return reinterpret_cast<const GLubyte*>("Orbivane");
    case GL_RENDERER: return reinterpret_cast<const GLubyte*>("Orbivane's renderer over WebGL 1");
    case GL_VERSION: return reinterpret_cast<const GLubyte*>("1.1 Orbivane WebGL");
    case GL_EXTENSIONS: return reinterpret_cast<const GLubyte*>("");
    default: return nullptr;
    }
}

}  // extern "C"
