#pragma once

namespace Math {

class Matrix4x4;
class Vector3D;

// Rotation quaternion (w, x, y, z); (1, 0, 0, 0) is the identity rotation.
class Quaternion {
public:
    float w = 1.0f;
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Quaternion() = default;
    constexpr Quaternion(float wValue, float xValue, float yValue, float zValue)
        : w(wValue), x(xValue), y(yValue), z(zValue)
    {}

    // this = this * other (Hamilton product).
    Quaternion& operator*=(const Quaternion& other);

    // Scales to unit length; a quaternion of length exactly 0 is left unchanged.
    void Normalize();

    // Writes the rotation matrix into out; in column-major order it rotates by the inverse of this quaternion.
    void ToMatrix(Matrix4x4& out) const;

    // The rotation by the given degrees about axis (normalised first; a zero axis gives the identity).
    void FromAxisAngle(const Vector3D& axis, float degrees);
};

}  // namespace Math
