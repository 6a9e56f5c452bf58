/*
 * Composes rotations as quaternions and converts them from an axis and angle and into a matrix.
 * The conversion to a matrix assumes unit length and does not enforce it, so call Normalize after
 * a long run of products, where rounding builds up.
 */
#include "math/Math_Quaternion.h"

#include "math/Math_Matrix4x4.h"
#include "math/Math_Scalar.h"
#include "math/Math_Vector3D.h"

#include <cmath>

namespace Math {

Quaternion& Quaternion::operator*=(const Quaternion& other)
{
    // Both copied first: other may be this quaternion.
    const Quaternion p = *this;
    const Quaternion q = other;
    w = p.w * q.w - p.x * q.x - p.y * q.y - p.z * q.z;
    x = p.w * q.x + p.x * q.w + p.y * q.z - p.z * q.y;
    y = p.w * q.y - p.x * q.z + p.y * q.w + p.z * q.x;
    z = p.w * q.z + p.x * q.y - p.y * q.x + p.z * q.w;
    return *this;
}

void Quaternion::Normalize()
{
    const float length = std::sqrt(w * w + x * x + y * y + z * z);
    if (length == 0.0f)
        return;
    const float inverse = 1.0f / length;
    w *= inverse;
    x *= inverse;
    y *= inverse;
    z *= inverse;
}

// The signs of the w terms are transposed against MakeRotationZ: 90 degrees about z gives m[1] =
// -1 here and 1 there. As a result, the matrix of p * q equals the matrix of q times the matrix of
// p.
void Quaternion::ToMatrix(Matrix4x4& out) const
{
    float* m = out.m;
    m[0] = 1.0f - 2.0f * (y * y + z * z);
    m[1] = 2.0f * (x * y - w * z);
    m[2] = 2.0f * (x * z + w * y);
    m[3] = 0.0f;
    m[4] = 2.0f * (x * y + w * z);
    m[5] = 1.0f - 2.0f * (x * x + z * z);
    m[6] = 2.0f * (y * z - w * x);
    m[7] = 0.0f;
    m[8] = 2.0f * (x * z - w * y);
    m[9] = 2.0f * (y * z + w * x);
    m[10] = 1.0f - 2.0f * (x * x + y * y);
    m[11] = 0.0f;
    m[12] = 0.0f;
    m[13] = 0.0f;
    m[14] = 0.0f;
    m[15] = 1.0f;
}

void Quaternion::FromAxisAngle(const Vector3D& axis, float degrees)
{
    Vector3D unitAxis = axis;
    unitAxis.Normalize();
    const float halfAngle = degrees * HalfDegreesToRadians;
    const float sine = std::sin(halfAngle);
    w = std::cos(halfAngle);
    x = sine * unitAxis.x;
    y = sine * unitAxis.y;
    z = sine * unitAxis.z;
    // With a zero axis only w is left, for example 0.7071 at 90 degrees, and this step scales it
    // to 1.
    Normalize();
}

}  // namespace Math
