// The page's model-view matrix and its stack, kept in single precision and
// multiplied in the order Mesa multiplies, so that the game's translations,
// rotations and perspective land on the same floats as on the desktop.
#include <GL/glu.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/web/renderer.h"

namespace {

// Pi as the desktop's GL and GLU take it.
constexpr double pi = 3.14159265358979323846;

struct Matrix {
    float m[16];
};

const Matrix identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};

Matrix top = identity;
// The pushed matrices; the stack's depth is not bounded here, the game
// always pops what it pushes.
std::vector<Matrix> pushed;

// product = a * b, each element summed left to right in single precision.
Matrix multiply(const Matrix& a, const Matrix& b) {
    Matrix p{};
    for (int i = 0; i < 4; ++i) {
        const float a0 = a.m[i], a1 = a.m[4 + i], a2 = a.m[8 + i], a3 = a.m[12 + i];
        for (int j = 0; j < 4; ++j)
            p.m[j * 4 + i] = a0 * b.m[j * 4] + a1 * b.m[j * 4 + 1] + a2 * b.m[j * 4 + 2] + a3 * b.m[j * 4 + 3];
    }
    return p;
}

// A rotation by the angle in degrees about the axis; rotations about one
// of the three axes are built exactly, as the desktop's GL builds them.
Matrix rotation(float angle, float x, float y, float z) {
    // The sine and cosine of the angle in single precision, of the radians
    // reckoned in double: so the desktop's GL builds its turns.
    const float s = std::sin(static_cast<float>(angle * pi / 180.0));
    const float c = std::cos(static_cast<float>(angle * pi / 180.0));
    Matrix r = identity;
    auto at = [&r](int row, int column) -> float& { return r.m[column * 4 + row]; };
    if (x == 0 && y == 0 && z != 0) {
        at(0, 0) = c;
        at(1, 1) = c;
        at(0, 1) = z < 0 ? s : -s;
        at(1, 0) = z < 0 ? -s : s;
    } else if (x == 0 && y != 0 && z == 0) {
        at(0, 0) = c;
        at(2, 2) = c;
        at(0, 2) = y < 0 ? -s : s;
        at(2, 0) = y < 0 ? s : -s;
    } else if (x != 0 && y == 0 && z == 0) {
        at(1, 1) = c;
        at(2, 2) = c;
        at(1, 2) = x < 0 ? s : -s;
        at(2, 1) = x < 0 ? -s : s;
    } else {
        const float length = std::sqrt(x * x + y * y + z * z);
        // No axis to turn about: nothing changes.
        if (length <= 1.0e-4f) return identity;
        x /= length;
        y /= length;
        z /= length;
        const float xx = x * x, yy = y * y, zz = z * z, xy = x * y, yz = y * z, zx = z * x;
        const float xs = x * s, ys = y * s, zs = z * s, one = 1.0f - c;
        at(0, 0) = (one * xx) + c;
        at(0, 1) = (one * xy) - zs;
        at(0, 2) = (one * zx) + ys;
        at(1, 0) = (one * xy) + zs;
        at(1, 1) = (one * yy) + c;
        at(1, 2) = (one * yz) - xs;
        at(2, 0) = (one * zx) - ys;
        at(2, 1) = (one * yz) + xs;
        at(2, 2) = (one * zz) + c;
    }
    return r;
}

// The inverse by elimination with the largest pivot of each column, in
// single precision; false when the matrix has none.
bool invert(const Matrix& in, Matrix& out) {
    float work[4][8];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            work[r][c] = in.m[c * 4 + r];
            work[r][c + 4] = r == c ? 1.0f : 0.0f;
        }
    for (int c = 0; c < 4; ++c) {
        int best = c;
        for (int r = c + 1; r < 4; ++r)
            if (std::fabs(work[r][c]) > std::fabs(work[best][c])) best = r;
        if (work[best][c] == 0) return false;
        if (best != c)
            for (int k = 0; k < 8; ++k) std::swap(work[best][k], work[c][k]);
        const float pivot = 1.0f / work[c][c];
        for (int k = 0; k < 8; ++k) work[c][k] *= pivot;
        for (int r = 0; r < 4; ++r) {
            if (r == c || work[r][c] == 0) continue;
            const float f = work[r][c];
            for (int k = 0; k < 8; ++k) work[r][k] -= f * work[c][k];
        }
    }
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) out.m[c * 4 + r] = work[r][c + 4];
    return true;
}

}  // namespace

const float* currentmodelview() { return top.m; }

void normalmatrix(const float* modelview, float out[9]) {
    Matrix m;
    std::memcpy(m.m, modelview, sizeof m.m);
    Matrix inverse;
    if (!invert(m, inverse)) inverse = identity;
    // Column c, row r of the transpose is row c, column r of the inverse.
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r) out[c * 3 + r] = inverse.m[r * 4 + c];
}

void transformpoint(const float* m, const float in[4], float out[4]) {
    for (int r = 0; r < 4; ++r) out[r] = m[r] * in[0] + m[4 + r] * in[1] + m[8 + r] * in[2] + m[12 + r] * in[3];
}

extern "C" {

void glLoadIdentity(void) { top = identity; }

void glPushMatrix(void) { pushed.push_back(top); }

void glPopMatrix(void) {
    // A pop with nothing pushed is refused and changes nothing, as in GL.
    if (pushed.empty()) return;
    top = pushed.back();
    pushed.pop_back();
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
    float* m = top.m;
    m[12] = m[0] * x + m[4] * y + m[8] * z + m[12];
    m[13] = m[1] * x + m[5] * y + m[9] * z + m[13];
    m[14] = m[2] * x + m[6] * y + m[10] * z + m[14];
    m[15] = m[3] * x + m[7] * y + m[11] * z + m[15];
}

void glRotatef(GLfloat angle, GLfloat x, GLfloat y, GLfloat z) {
    // A turn by nothing leaves the matrix's floats exactly as they are.
    if (angle == 0) return;
    top = multiply(top, rotation(angle, x, y, z));
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble znear, GLdouble zfar) {
    // In double precision as GLU reckons it, then multiplied in as floats.
    const double radians = fovy / 2 * pi / 180;
    const double depth = zfar - znear;
    const double sine = std::sin(radians);
    if (depth == 0 || sine == 0 || aspect == 0) return;
    const double cotangent = std::cos(radians) / sine;
    Matrix p{};
    p.m[0] = static_cast<float>(cotangent / aspect);
    p.m[5] = static_cast<float>(cotangent);
    p.m[10] = static_cast<float>(-(zfar + znear) / depth);
    p.m[11] = -1;
    p.m[14] = static_cast<float>(-2 * znear * zfar / depth);
    top = multiply(top, p);
}

}  // extern "C"
