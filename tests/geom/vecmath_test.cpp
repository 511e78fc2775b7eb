// Vectors and matrices: building, the products in single precision, and the
// two text formats.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "geom/vecmath.h"

namespace {

const float halfpi = 1.57079632679489661923f;

void expectvector(const Vector& v, float x, float y, float z, float w, float tolerance = 0) {
    EXPECT_NEAR(v[0], x, tolerance);
    EXPECT_NEAR(v[1], y, tolerance);
    EXPECT_NEAR(v[2], z, tolerance);
    EXPECT_NEAR(v[3], w, tolerance);
}

Matrix counting() {
    Matrix m;
    for (int i = 0; i < 16; ++i) m[i] = static_cast<float>(i + 1);
    return m;
}

TEST(Vecmath, BuildersPutValuesWhereOpenGlExpectsThem) {
    expectvector(buildvector(1, 2, 3), 1, 2, 3, 1);

    const Matrix id = buildidentitymatrix();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(id[i], i % 5 == 0 ? 1.0f : 0.0f) << i;

    const Matrix t = buildtranslationmatrix(1, 2, 3);
    expectvector(t * Vector{{0, 0, 0, 1}}, 1, 2, 3, 1);
    expectvector(t * Vector{{0, 0, 0, 0}}, 0, 0, 0, 0);  // a direction does not move

    expectvector(buildscalematrix(2, 3, 4) * Vector{{1, 1, 1, 1}}, 2, 3, 4, 1);
}

TEST(Vecmath, RotationFollowsGlRotateWithTheAxisTakenAsGiven) {
    const Vector x{{1, 0, 0, 1}};
    expectvector(buildrotationmatrix(halfpi, 0, 0, 1) * x, 0, 1, 0, 1, 1e-6f);
    // The axis is not normalised: twice as long, twice the reach.
    expectvector(buildrotationmatrix(halfpi, 0, 0, 2) * x, 0, 2, 0, 1, 1e-6f);
    // About x, y turns towards z; about y, z turns towards x.
    expectvector(buildrotationmatrix(halfpi, 1, 0, 0) * Vector{{0, 1, 0, 1}}, 0, 0, 1, 1, 1e-6f);
    expectvector(buildrotationmatrix(halfpi, 0, 1, 0) * Vector{{0, 0, 1, 1}}, 1, 0, 0, 1, 1e-6f);
    // Nothing is written into the fourth row and column.
    const Matrix r = buildrotationmatrix(0.3f, 1, 2, 3);
    for (int i : {3, 7, 11, 12, 13, 14}) EXPECT_EQ(r[i], 0.0f) << i;
    EXPECT_EQ(r[15], 1.0f);
}

TEST(Vecmath, ProductsAreRowByColumnInColumnMajorOrder) {
    const Matrix a = counting();
    const Matrix b = buildtranslationmatrix(1, 2, 3);
    const Matrix p = a * b;
    // Element (r, c) = sum over k of a(r, k) * b(k, c), worked by hand.
    const float expected[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 51, 58, 65, 72};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(p[i], expected[i]) << i;
    // Order matters.
    EXPECT_NE((b * a)[12], p[12]);

    Matrix c = a;
    c *= b;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(c[i], p[i]) << i;
    // Multiplying a matrix by itself in place uses the old values throughout.
    Matrix self = a;
    self *= self;
    const Matrix square = a * a;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(self[i], square[i]) << i;

    expectvector(a * Vector{{1, 1, 1, 1}}, 28, 32, 36, 40);
}

TEST(Vecmath, SumsAreRoundedToSinglePrecisionTermByTerm) {
    // 1e8 + 1 - 1e8: in single precision the 1 is lost before the subtraction.
    Matrix m = buildidentitymatrix();
    m[0] = 1e8f;
    m[4] = 1;
    m[8] = -1e8f;
    expectvector(m * Vector{{1, 1, 1, 0}}, 0, 1, 1, 0);
}

TEST(Vecmath, TextFormats) {
    std::ostringstream v;
    v << Vector{{1.5f, -2, 3, 7}};
    EXPECT_EQ(v.str(), "(1.5, -2, 3)");

    std::ostringstream m;
    m << counting();
    EXPECT_EQ(m.str(), "1 5 9 13\n2 6 10 14\n3 7 11 15\n4 8 12 16");

    // The stream's own number format applies.
    std::ostringstream fixed;
    fixed.setf(std::ios::fixed);
    fixed.precision(1);
    fixed << buildvector(1, 2, 3);
    EXPECT_EQ(fixed.str(), "(1.0, 2.0, 3.0)");
}

}  // namespace
