// Vectors and 4x4 column-major matrices: model positions and normals, and a
// small matrix library kept beside them.
#pragma once

#include <ostream>

struct Vector {
    float v[4];
    float& operator[](int i) { return v[i]; }
    const float& operator[](int i) const { return v[i]; }
};

// Element (row r, column c) is element 4*c + r, as OpenGL stores matrices.
struct Matrix {
    float m[16];
    float& operator[](int i) { return m[i]; }
    const float& operator[](int i) const { return m[i]; }
};

// (x, y, z, 1).
Vector buildvector(float x, float y, float z);

Matrix buildidentitymatrix();
// Rotation by angle radians about (x, y, z), the axis taken as given.
Matrix buildrotationmatrix(float angle, float x, float y, float z);
Matrix buildscalematrix(float sx, float sy, float sz);
Matrix buildtranslationmatrix(float tx, float ty, float tz);

Matrix operator*(const Matrix& a, const Matrix& b);
void operator*=(Matrix& a, const Matrix& b);
Vector operator*(const Matrix& m, const Vector& v);

// Four lines, one row each; the last without a line break.
std::ostream& operator<<(std::ostream& out, const Matrix& m);
// "(x, y, z)"; w is not written.
std::ostream& operator<<(std::ostream& out, const Vector& v);
