/*
 * Checks matrix products, transforms, inverses and projections against values worked out by hand.
 * The 4x4 matrix stores its elements by columns, so FromRows turns rows as written on paper into
 * that layout, and NearMatrix compares the sixteen stored elements within a tolerance. The 3x3
 * matrix takes its elements row by row instead. Points stand on the right in both, so in a product
 * the right-hand matrix acts first. The inverse tests also fix what happens when the determinant
 * is zero or nearly so, which differs between the functions.
 */
#include "math/Math_Matrix3x3.h"
#include "math/Math_Matrix4x4.h"
#include "math/Math_Vector2D.h"
#include "math/Math_Vector3D.h"
#include "math/Math_Vector4D.h"
#include "tests/math/MathTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using Math::Matrix3x3;
using Math::Matrix4x4;
using Math::Vector2D;
using Math::Vector3D;
using MathTest::Near;

// Builds a column-major matrix from its rows as written on paper.
Matrix4x4 FromRows(const float (&rows)[4][4])
{
    // rows[0][3] lands in m[12]: the fourth column starts at index 12, where a translation's x
    // sits.
    Matrix4x4 result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            result.m[4 * c + r] = rows[r][c];
    return result;
}

::testing::AssertionResult NearMatrix(const Matrix4x4& actual, const Matrix4x4& expected, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        if (std::fabs(actual.m[i] - expected.m[i]) > tolerance)
            return ::testing::AssertionFailure()
                   << "element " << i << " is " << actual.m[i] << ", expected " << expected.m[i];
    return ::testing::AssertionSuccess();
}

// Neither symmetric nor affine, so a transposed result or an ignored last row changes the outcome.
constexpr float General[4][4] = {{4, 7, 2, 3}, {0, 5, 0, 1}, {1, 0, 3, 0}, {2, 1, 0, 6}};  // determinant 242
// Row 0 times the first column of General, with the /121 terms doubled: (87 * 4 - 117 * 0 - 58 * 1
// - 24 * 2) / 242 = 1.
constexpr float GeneralInverse[4][4] = {{87.0f / 242, -117.0f / 242, -29.0f / 121, -12.0f / 121},
                                        {3.0f / 121, 21.0f / 121, -2.0f / 121, -5.0f / 121},
                                        {-29.0f / 242, 39.0f / 242, 50.0f / 121, 4.0f / 121},
                                        {-15.0f / 121, 16.0f / 121, 10.0f / 121, 25.0f / 121}};

TEST(Matrix4x4, ProductIsThisTimesOtherInColumnMajorOrder)
{
    // The order shows in the last column: translate * scale keeps 1, 2, 3, while scale * translate
    // scales them to 2, 6, 12.
    const Matrix4x4 translate = Math::TranslationMatrix(1.0f, 2.0f, 3.0f);
    const Matrix4x4 scale = Math::ScaleMatrix(2.0f, 3.0f, 4.0f);
    EXPECT_TRUE(NearMatrix(translate * scale, FromRows({{2, 0, 0, 1}, {0, 3, 0, 2}, {0, 0, 4, 3}, {0, 0, 0, 1}})));
    EXPECT_TRUE(NearMatrix(scale * translate, FromRows({{2, 0, 0, 2}, {0, 3, 0, 6}, {0, 0, 4, 12}, {0, 0, 0, 1}})));
    // Points are column vectors on the right: scale first, then translate.
    EXPECT_EQ((translate * scale) * Vector3D(1, 1, 1), Vector3D(3, 5, 7));

    const Matrix4x4 a = FromRows({{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 10, 11, 12}, {13, 14, 15, 16}});
    const Matrix4x4 b = FromRows(General);
    EXPECT_TRUE(
        NearMatrix(a * b, FromRows({{15, 21, 11, 29}, {43, 73, 31, 69}, {71, 125, 51, 109}, {99, 177, 71, 149}})));
}

TEST(Matrix4x4, TransformsPointsAndVectors)
{
    const Matrix4x4 m = FromRows(General);
    // The point form adds the translation column and never divides by w.
    EXPECT_EQ(m * Vector3D(1, 2, 3), Vector3D(4 + 14 + 6 + 3, 10 + 1, 1 + 9));
    // With w = 2 the translation column counts twice, so x = 4 + 14 + 6 + 6 = 30, and the last row
    // yields a w of 16. The point form has no such result.
    const Math::Vector4D v = m * Math::Vector4D(1, 2, 3, 2);
    EXPECT_EQ(v, Math::Vector4D(4 + 14 + 6 + 6, 10 + 2, 1 + 9, 2 + 2 + 12));
    EXPECT_EQ(Math::IdentityMatrix() * Vector3D(5, -6, 7), Vector3D(5, -6, 7));
}

TEST(Matrix4x4, InverseAndDeterminantMatchHandComputedValues)
{
    const Matrix4x4 m = FromRows(General);
    EXPECT_FLOAT_EQ(m.Determinant(), 242.0f);
    EXPECT_TRUE(NearMatrix(Math::Inverse(m), FromRows(GeneralInverse)));
    Matrix4x4 inPlace = m;
    inPlace.Invert();
    EXPECT_TRUE(NearMatrix(inPlace, FromRows(GeneralInverse)));
    EXPECT_TRUE(NearMatrix(m * inPlace, Math::IdentityMatrix()));

    // An affine inverse undoes the scale and carries the translation back through it: -4 / 2, -8 /
    // 4 and -1 / 0.5 are all -2.
    const Matrix4x4 affine = FromRows({{2, 0, 0, 4}, {0, 4, 0, 8}, {0, 0, 0.5f, 1}, {0, 0, 0, 1}});
    EXPECT_TRUE(NearMatrix(Math::Inverse(affine),
                           FromRows({{0.5f, 0, 0, -2}, {0, 0.25f, 0, -2}, {0, 0, 2, -2}, {0, 0, 0, 1}})));
}

TEST(Matrix4x4, SingularCasesDifferBetweenInvertAndInverse)
{
    // Determinant 0.0001: Invert divides by it, Inverse treats it as singular and returns the input.
    const Matrix4x4 tenth = FromRows({{0.1f, 0, 0, 0}, {0, 0.1f, 0, 0}, {0, 0, 0.1f, 0}, {0, 0, 0, 0.1f}});
    EXPECT_NEAR(tenth.Determinant(), 0.0001f, 1e-9f);
    Matrix4x4 inverted = tenth;
    inverted.Invert();
    // The wider tolerance allows for rounding errors, which dividing by 0.0001 magnifies.
    EXPECT_TRUE(NearMatrix(inverted, FromRows({{10, 0, 0, 0}, {0, 10, 0, 0}, {0, 0, 10, 0}, {0, 0, 0, 10}}), 1e-3f));
    // A singular input comes back unchanged with no sign of failure, so a caller gets the matrix
    // itself where it expected an inverse.
    EXPECT_EQ(Math::Inverse(tenth), tenth);

    // Determinant exactly 0: both leave the matrix as it is.
    const Matrix4x4 singular = FromRows({{1, 2, 3, 4}, {2, 4, 6, 8}, {0, 1, 0, 0}, {0, 0, 1, 0}});
    EXPECT_EQ(singular.Determinant(), 0.0f);
    Matrix4x4 unchanged = singular;
    unchanged.Invert();
    EXPECT_EQ(unchanged, singular);
    EXPECT_EQ(Math::Inverse(singular), singular);
}

TEST(Matrix4x4, TransposeAndScalarProduct)
{
    Matrix4x4 m = FromRows(General);
    m.Transpose();
    EXPECT_EQ(m, FromRows({{4, 0, 1, 2}, {7, 5, 0, 1}, {2, 0, 3, 0}, {3, 1, 0, 6}}));
    const Matrix4x4 doubled = FromRows(General) * 2.0f;
    EXPECT_EQ(doubled, FromRows({{8, 14, 4, 6}, {0, 10, 0, 2}, {2, 0, 6, 0}, {4, 2, 0, 12}}));
}

TEST(Matrix4x4, RotationAboutZIsCounterClockwise)
{
    const Matrix4x4 quarter = Math::RotationMatrixZ(90.0f);
    EXPECT_TRUE(Near(quarter * Vector3D(1, 0, 0), Vector3D(0, 1, 0)));
    EXPECT_TRUE(Near(quarter * Vector3D(0, 1, 5), Vector3D(-1, 0, 5)));

    // The function replaces the matrix and does not multiply onto it: a 9 left in the translation
    // would break the comparison.
    Matrix4x4 overwritten = Math::TranslationMatrix(9, 9, 9);
    Math::MakeRotationZ(overwritten, 0.0f);
    EXPECT_EQ(overwritten, Math::IdentityMatrix());
}

TEST(Matrix4x4, ProjectionsHaveTheirDocumentedElements)
{
    const Matrix4x4 p = Math::PerspectiveMatrix(90.0f, 2.0f, 1.0f, 100.0f);
    Matrix4x4 expected = Math::IdentityMatrix() * 0.0f;
    // The 90 degree view gives 1 / tan(45 degrees) = 1 on y, halved on x by the aspect ratio 2.
    expected.m[0] = 0.5f;
    expected.m[5] = 1.0f;
    // With near 1 and far 100 this is (far + near) / (near - far), and element 14 is 2 * far *
    // near / (near - far). Element 11 puts -z into w for the later divide.
    expected.m[10] = 101.0f / -99.0f;
    expected.m[11] = -1.0f;
    expected.m[14] = 200.0f / -99.0f;
    EXPECT_TRUE(NearMatrix(p, expected));

    const Matrix4x4 o = Math::OrthographicMatrix(0.0f, 1024.0f, 0.0f, 768.0f);
    EXPECT_TRUE(Near(o * Vector3D(0, 0, 0), Vector3D(-1, -1, 0)));
    EXPECT_TRUE(Near(o * Vector3D(1024, 768, 0), Vector3D(1, 1, 0)));
    EXPECT_EQ(o.m[10], -1.0f);
    EXPECT_EQ(o.m[15], 1.0f);
}

// ---- Matrix3x3 ----

TEST(Matrix3x3, TransformsTranslateAfterRotating)
{
    const Matrix3x3 m = Math::Translation3x3(2.0f, 3.0f) * Math::Rotation3x3(90.0f);
    EXPECT_TRUE(Near(m * Vector2D(1.0f, 0.0f), Vector2D(2.0f, 4.0f)));
    EXPECT_TRUE(Near(Math::Translation3x3(Vector2D(2.0f, 3.0f)) * Vector2D(1.0f, 1.0f), Vector2D(3.0f, 4.0f)));

    // The row form reads its translation from the third row.
    const Matrix3x3 rowTranslation(1, 0, 50, 0, 1, 60, 7, 8, 1);
    // The same matrix gives two answers: the row form adds 7 and 8 from the third row, 1 + 7 = 8
    // and 1 + 8 = 9, while operator* adds 50 and 60 from the third column.
    EXPECT_EQ(Math::TransformByRowTranslation(rowTranslation, Vector2D(1.0f, 1.0f)), Vector2D(8.0f, 9.0f));
    EXPECT_EQ(rowTranslation * Vector2D(1.0f, 1.0f), Vector2D(51.0f, 61.0f));
}

TEST(Matrix3x3, MultiplyMayWriteIntoAnOperand)
{
    const Matrix3x3 a(1, 2, 3, 4, 5, 6, 7, 8, 9);
    const Matrix3x3 b(9, 8, 7, 6, 5, 4, 3, 2, 1);
    const Matrix3x3 expected(30, 24, 18, 84, 69, 54, 138, 114, 90);
    EXPECT_EQ(a * b, expected);
    Matrix3x3 aliased = a;
    // The result is also the left operand. Storing 30 in the first element before the second is
    // computed would spoil it, so Multiply has to read its inputs before it overwrites them.
    aliased.Multiply(b, aliased);
    EXPECT_EQ(aliased, expected);
    EXPECT_EQ(2.0f * a, Matrix3x3(2, 4, 6, 8, 10, 12, 14, 16, 18));
}

TEST(Matrix3x3, InvertWritesOnlyForARegularMatrix)
{
    const Matrix3x3 transform = Math::Translation3x3(5.0f, -2.0f) * Math::Rotation3x3(30.0f);
    Matrix3x3 inverse(0, 0, 0, 0, 0, 0, 0, 0, 0);
    ASSERT_TRUE(Math::Invert3x3(transform, inverse));
    const std::array<float, 9> product = MathTest::Elements(transform * inverse);
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(product[i], identity[i], 1e-5f) << "element " << i;

    const Matrix3x3 sentinel(1, 2, 3, 4, 5, 6, 7, 8, 10);
    Matrix3x3 result = sentinel;
    // On failure the output keeps its old content, so the return value is the only sign that
    // result does not hold an inverse.
    EXPECT_FALSE(Math::Invert3x3(Matrix3x3(0, 0, 0, 0, 0, 0, 0, 0, 0), result));
    EXPECT_EQ(result, sentinel);
    // Determinant 0.0001 is near zero for the 3x3 inverse as well.
    EXPECT_FALSE(Math::Invert3x3(Matrix3x3(0.0001f, 0, 0, 0, 1, 0, 0, 0, 1), result));
    EXPECT_EQ(result, sentinel);
}

}  // namespace
