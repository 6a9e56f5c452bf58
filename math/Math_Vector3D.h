/*
 * A small inline 3D vector with arithmetic, length, dot and cross products.
 */
#pragma once

#include <cmath>

namespace Math {

// Three 32-bit floats: points, normals and axes of the 3D types.
class Vector3D {
public:
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3D() = default;
    constexpr Vector3D(float xValue, float yValue, float zValue) : x(xValue), y(yValue), z(zValue) {}

    Vector3D operator-(const Vector3D& other) const { return Vector3D(x - other.x, y - other.y, z - other.z); }
    Vector3D operator*(float s) const { return Vector3D(x * s, y * s, z * s); }

    Vector3D& operator+=(const Vector3D& other)
    {
        x += other.x;
        y += other.y;
        z += other.z;
        return *this;
    }

    // Exact comparison without a tolerance; a vector holding a NaN is unequal even to itself.
    bool operator==(const Vector3D& other) const { return x == other.x && y == other.y && z == other.z; }
    bool operator!=(const Vector3D& other) const { return !(*this == other); }

    float Length() const { return std::sqrt(x * x + y * y + z * z); }

    // Divides by the length unless the length is exactly 0.
    void Normalize()
    {
        const float length = Length();
        // Guards the division, but only against exactly 0: a tiny non-zero vector is still scaled
        // up, unlike Vector2D::Normalize, which stops at Tolerance.
        if (length == 0.0f)
            return;
        x /= length;
        y /= length;
        z /= length;
    }
};

inline float Dot(const Vector3D& a, const Vector3D& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// Order matters: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping them gives (0, 0, -1).
// Parallel inputs give a zero vector in exact arithmetic.
inline Vector3D Cross(const Vector3D& a, const Vector3D& b)
{
    return Vector3D(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

}  // namespace Math
