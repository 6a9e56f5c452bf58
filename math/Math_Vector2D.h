#pragma once

#include "math/Math_Scalar.h"

#include <cmath>
#include <type_traits>

namespace Core {
class File;
}

namespace Math {

class Circle2D;
class Line2D;

// Two 32-bit floats; the most constructed value of the engine, so it stays trivially copyable with
// every arithmetic operator inline.
class Vector2D {
public:
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2D() = default;
    constexpr Vector2D(float xValue, float yValue) : x(xValue), y(yValue) {}

    void SetZero()
    {
        x = 0.0f;
        y = 0.0f;
    }

    Vector2D operator+(const Vector2D& other) const { return Vector2D(x + other.x, y + other.y); }
    Vector2D operator-(const Vector2D& other) const { return Vector2D(x - other.x, y - other.y); }
    Vector2D operator-() const { return Vector2D(-x, -y); }
    Vector2D operator*(float s) const { return Vector2D(x * s, y * s); }
    // No check for a zero divisor: IEEE infinities result.
    Vector2D operator/(float s) const { return Vector2D(x / s, y / s); }

    Vector2D& operator+=(const Vector2D& other)
    {
        x += other.x;
        y += other.y;
        return *this;
    }

    Vector2D& operator-=(const Vector2D& other)
    {
        x -= other.x;
        y -= other.y;
        return *this;
    }

    bool operator==(const Vector2D& other) const { return x == other.x && y == other.y; }
    bool operator!=(const Vector2D& other) const { return !(*this == other); }

    void Scale(float sx, float sy)
    {
        x *= sx;
        y *= sy;
    }

    float Dot(const Vector2D& other) const { return x * other.x + y * other.y; }
    float Length() const { return std::sqrt(x * x + y * y); }

    // Divides by the length unless the length is near zero, in which case the vector is unchanged.
    void Normalize();

    // 2 outside (radius < distance to the centre), 3 inside (radius > distance), 0 exactly on it.
    int ClassifyToCircle(const Circle2D& circle) const;

    // Distance to the infinite line through linePoint along direction; foot receives the foot of the
    // perpendicular. A zero direction collapses the line to linePoint (foot := linePoint).
    float DistanceToLine(const Vector2D& linePoint, const Vector2D& direction, Vector2D& foot) const;

    // As DistanceToLine against a Line2D, except that a zero direction leaves foot as the caller set it.
    float DistanceToLine2D(const Line2D& line, Vector2D& foot) const;

    // x then y as little-endian floats (8 bytes). Load leaves the vector unchanged on a failed read.
    bool Save(Core::File& file) const;
    bool Load(Core::File& file);
};

static_assert(std::is_trivially_copyable_v<Vector2D>, "Vector2D must stay a plain value");
static_assert(sizeof(Vector2D) == 2 * sizeof(float), "Vector2D holds exactly two floats");

inline Vector2D operator*(float s, const Vector2D& v)
{
    return Vector2D(v.x * s, v.y * s);
}

inline Vector2D Difference(const Vector2D& a, const Vector2D& b)
{
    return Vector2D(a.x - b.x, a.y - b.y);
}

inline float Dot(const Vector2D& a, const Vector2D& b)
{
    return a.x * b.x + a.y * b.y;
}

// The 2D cross product a.x*b.y - a.y*b.x (signed area of the parallelogram).
inline float Cross(const Vector2D& a, const Vector2D& b)
{
    return a.x * b.y - a.y * b.x;
}

inline void Vector2D::Normalize()
{
    const float length = Length();
    if (IsNearZero(length))
        return;
    x /= length;
    y /= length;
}

// A unit copy of v; the zero vector when v's length is exactly 0.
Vector2D Normalized(const Vector2D& v);

// The unit vector at the given angle in degrees; components within 0.0001 of zero snap to exactly 0.
Vector2D AngleToVector(float degrees);

Core::File& operator<<(Core::File& file, const Vector2D& v);
Core::File& operator>>(Core::File& file, Vector2D& v);

}  // namespace Math
