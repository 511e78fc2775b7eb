// Vectors and column-major 4x4 matrices: building, multiplying and writing
// them as text. Every sum is formed in single precision, term by term in
// index order, so results match a float-by-float hand calculation.
#include "geom/vecmath.h"

#include <cmath>

namespace {

// Element at row r, column c of the column-major array.
float at(const Matrix& m, int r, int c) { return m[4 * c + r]; }

Matrix zeromatrix() {
    Matrix m;
    for (float& e : m.m) e = 0.0f;
    return m;
}

}  // namespace

Vector buildvector(float x, float y, float z) { return Vector{{x, y, z, 1.0f}}; }

Matrix buildidentitymatrix() { return buildscalematrix(1.0f, 1.0f, 1.0f); }

Matrix buildrotationmatrix(float angle, float x, float y, float z) {
    // The rotation glRotatef documents, with the axis used as given: a
    // longer axis scales the result instead of being normalised away.
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    const float t = 1.0f - c;
    Matrix m = buildidentitymatrix();
    m[0] = t * x * x + c;
    m[4] = t * x * y - s * z;
    m[8] = t * x * z + s * y;
    m[1] = t * x * y + s * z;
    m[5] = t * y * y + c;
    m[9] = t * y * z - s * x;
    m[2] = t * x * z - s * y;
    m[6] = t * y * z + s * x;
    m[10] = t * z * z + c;
    return m;
}

Matrix buildscalematrix(float sx, float sy, float sz) {
    Matrix m = zeromatrix();
    m[0] = sx;
    m[5] = sy;
    m[10] = sz;
    m[15] = 1.0f;
    return m;
}

Matrix buildtranslationmatrix(float tx, float ty, float tz) {
    Matrix m = buildidentitymatrix();
    m[12] = tx;
    m[13] = ty;
    m[14] = tz;
    return m;
}

Matrix operator*(const Matrix& a, const Matrix& b) {
    Matrix p;
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            float sum = at(a, r, 0) * at(b, 0, c);
            for (int k = 1; k < 4; ++k) sum += at(a, r, k) * at(b, k, c);
            p[4 * c + r] = sum;
        }
    }
    return p;
}

void operator*=(Matrix& a, const Matrix& b) { a = a * b; }

Vector operator*(const Matrix& m, const Vector& v) {
    Vector p;
    for (int r = 0; r < 4; ++r) {
        float sum = at(m, r, 0) * v[0];
        for (int k = 1; k < 4; ++k) sum += at(m, r, k) * v[k];
        p[r] = sum;
    }
    return p;
}

std::ostream& operator<<(std::ostream& out, const Matrix& m) {
    for (int r = 0; r < 4; ++r) {
        out << m[r] << " " << m[r + 4] << " " << m[r + 8] << " " << m[r + 12];
        if (r < 3) out << std::endl;
    }
    return out;
}

std::ostream& operator<<(std::ostream& out, const Vector& v) {
    return out << "(" << v[0] << ", " << v[1] << ", " << v[2] << ")";
}
