/*
 * Builds, combines, inverts and stores the 3x3 matrices that move and turn 2D points. The builders
 * put a translation in the third column, products chain matrices, and the vector product applies
 * the outcome with an implied third coordinate of 1. New values are completed in a temporary
 * before the target is assigned, which lets a target double as an operand and keeps it intact when
 * a load or inversion fails.
 */
#include "math/Math_Matrix3x3.h"

#include "core/Core_File.h"
#include "math/Math_Scalar.h"
#include "math/Math_Vector2D.h"

#include <cmath>

namespace Math {

namespace {

constexpr int ElementCount = 9;

}  // namespace

Matrix3x3::Matrix3x3()
{
    SetIdentity();
}

Matrix3x3::Matrix3x3(float m00, float m01, float m02, float m10, float m11, float m12, float m20, float m21, float m22)
    : Ma00(m00), Ma01(m01), Ma02(m02), Ma10(m10), Ma11(m11), Ma12(m12), Ma20(m20), Ma21(m21), Ma22(m22)
{}

void Matrix3x3::SetIdentity()
{
    *this = Matrix3x3(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
}

Matrix3x3& Matrix3x3::Multiply(const Matrix3x3& o, Matrix3x3& result) const
{
    // All nine sums are finished before result is touched. Writing them straight into result would
    // feed new elements into later sums whenever result is this matrix or o.
    const Matrix3x3 product(
        Ma00 * o.Ma00 + Ma01 * o.Ma10 + Ma02 * o.Ma20, Ma00 * o.Ma01 + Ma01 * o.Ma11 + Ma02 * o.Ma21,
        Ma00 * o.Ma02 + Ma01 * o.Ma12 + Ma02 * o.Ma22, Ma10 * o.Ma00 + Ma11 * o.Ma10 + Ma12 * o.Ma20,
        Ma10 * o.Ma01 + Ma11 * o.Ma11 + Ma12 * o.Ma21, Ma10 * o.Ma02 + Ma11 * o.Ma12 + Ma12 * o.Ma22,
        Ma20 * o.Ma00 + Ma21 * o.Ma10 + Ma22 * o.Ma20, Ma20 * o.Ma01 + Ma21 * o.Ma11 + Ma22 * o.Ma21,
        Ma20 * o.Ma02 + Ma21 * o.Ma12 + Ma22 * o.Ma22);
    result = product;
    return result;
}

Matrix3x3 Matrix3x3::operator*(const Matrix3x3& other) const
{
    Matrix3x3 result;
    Multiply(other, result);
    return result;
}

bool Matrix3x3::operator==(const Matrix3x3& o) const
{
    // Exact comparison: rounding differences make matrices unequal, and a NaN element makes a
    // matrix unequal even to itself.
    return Ma00 == o.Ma00 && Ma01 == o.Ma01 && Ma02 == o.Ma02 && Ma10 == o.Ma10 && Ma11 == o.Ma11 && Ma12 == o.Ma12 &&
           Ma20 == o.Ma20 && Ma21 == o.Ma21 && Ma22 == o.Ma22;
}

bool Matrix3x3::Save(Core::File& file) const
{
    const float elements[ElementCount] = {Ma00, Ma01, Ma02, Ma10, Ma11, Ma12, Ma20, Ma21, Ma22};
    bool wroteAll = true;
    // The write stands left of &&, so the remaining elements are still attempted after one has
    // failed; swapping the operands would stop at the first failure.
    for (float element : elements)
        wroteAll = file.WriteFloat(element) && wroteAll;
    return wroteAll;
}

bool Matrix3x3::Load(Core::File& file)
{
    float read[ElementCount] = {};
    bool readAll = true;
    for (float& element : read)
        readAll = file.ReadFloat(element) && readAll;
    if (!readAll || file.HasFailed())
        return false;
    *this = Matrix3x3(read[0], read[1], read[2], read[3], read[4], read[5], read[6], read[7], read[8]);
    return true;
}

Vector2D operator*(const Matrix3x3& m, const Vector2D& p)
{
    // The third row is not read, so no division by a third component takes place.
    // Translation3x3(5, 7) applied to (1, 2) gives (6, 9).
    return Vector2D(m.Ma00 * p.x + m.Ma01 * p.y + m.Ma02, m.Ma10 * p.x + m.Ma11 * p.y + m.Ma12);
}

Vector2D TransformByRowTranslation(const Matrix3x3& m, const Vector2D& p)
{
    // Only the translation moves to the third row; the 2x2 part is still applied row by column,
    // not transposed. A matrix from Translation3x3 has zeros there and leaves the point where it
    // was.
    return Vector2D(m.Ma00 * p.x + m.Ma01 * p.y + m.Ma20, m.Ma10 * p.x + m.Ma11 * p.y + m.Ma21);
}

Matrix3x3 Translation3x3(float tx, float ty)
{
    return Matrix3x3(1.0f, 0.0f, tx, 0.0f, 1.0f, ty, 0.0f, 0.0f, 1.0f);
}

Matrix3x3 Translation3x3(const Vector2D& translation)
{
    return Translation3x3(translation.x, translation.y);
}

Matrix3x3 Rotation3x3(float degrees)
{
    const float radians = degrees * DegreesToRadians;
    const float cosine = std::cos(radians);
    const float sine = std::sin(radians);
    // At 90 degrees the cosine is about 0 and the sine 1, so (1, 0) turns to (0, 1).
    return Matrix3x3(cosine, -sine, 0.0f, sine, cosine, 0.0f, 0.0f, 0.0f, 1.0f);
}

Matrix3x3 operator*(float s, const Matrix3x3& m)
{
    return Matrix3x3(s * m.Ma00, s * m.Ma01, s * m.Ma02, s * m.Ma10, s * m.Ma11, s * m.Ma12, s * m.Ma20, s * m.Ma21,
                     s * m.Ma22);
}

bool Invert3x3(const Matrix3x3& m, Matrix3x3& result)
{
    const float determinant = m.Ma00 * (m.Ma22 * m.Ma11 - m.Ma21 * m.Ma12) -
                              m.Ma01 * (m.Ma22 * m.Ma10 - m.Ma12 * m.Ma20) +
                              m.Ma02 * (m.Ma21 * m.Ma10 - m.Ma20 * m.Ma11);
    // The determinant grows with the cube of the element size, so a matrix of very small elements
    // can be refused although an exact inverse exists.
    if (IsNearZero(determinant))
        return false;
    const float s = 1.0f / determinant;
    // The transposed cofactors times 1/determinant. For the diagonal 2, 4, 1 the determinant is 8
    // and s is 0.125, giving the diagonal 0.5, 0.25, 1. The right side is complete before the
    // assignment, so result may be m itself.
    result = Matrix3x3(s * (m.Ma11 * m.Ma22 - m.Ma12 * m.Ma21), s * (m.Ma02 * m.Ma21 - m.Ma01 * m.Ma22),
                       s * (m.Ma01 * m.Ma12 - m.Ma02 * m.Ma11), s * (m.Ma12 * m.Ma20 - m.Ma10 * m.Ma22),
                       s * (m.Ma00 * m.Ma22 - m.Ma02 * m.Ma20), s * (m.Ma02 * m.Ma10 - m.Ma00 * m.Ma12),
                       s * (m.Ma10 * m.Ma21 - m.Ma11 * m.Ma20), s * (m.Ma01 * m.Ma20 - m.Ma00 * m.Ma21),
                       s * (m.Ma00 * m.Ma11 - m.Ma01 * m.Ma10));
    return true;
}

}  // namespace Math
