#pragma once

// Helpers shared by the classification operations of the 2D shapes (segment, circle, ray, line).
// Notation: a x b = a.x*b.y - a.y*b.x (Cross), a . b = a.x*b.x + a.y*b.y (Dot). Every compared value is a
// 32-bit float.

#include "math/Math_Scalar.h"
#include "math/Math_Vector2D.h"

namespace Math {

// Coefficients of |start + t*direction - center|^2 = radius^2 as a*t^2 + b*t + c = 0, in the term order
// the classification codes depend on (an exactly zero discriminant means tangent).
struct CircleQuadratic {
    float a;
    float b;
    float c;
    float discriminant;
};

CircleQuadratic MakeCircleQuadratic(const Vector2D& start, const Vector2D& direction, const Vector2D& center,
                                    float radius);

inline bool IsZeroVector(const Vector2D& v)
{
    return v.x == 0.0f && v.y == 0.0f;
}

// Parameter of offset along direction, taken from the x components unless direction.x is near zero, then
// from the y components. A direction whose y is exactly 0 always uses x, so only a zero direction divides
// by zero.
float ParameterAlong(const Vector2D& offset, const Vector2D& direction);

// True when the point at offset from a line's base lies exactly on the line along primary. A zero primary
// direction (a zero-length segment) takes its line from fallback instead, so a lone point is not "on" every
// line; with both zero any two points share a line.
bool LiesOnLine(const Vector2D& offset, const Vector2D& primary, const Vector2D& fallback);

// The inclusive direction tests shared by segments, rays and lines.
inline bool DirectionsPerpendicular(const Vector2D& d1, const Vector2D& d2)
{
    return IsWithinTolerance(Dot(d1, d2));
}

inline bool DirectionsParallel(const Vector2D& d1, const Vector2D& d2)
{
    return IsWithinTolerance(Cross(d1, d2));
}

// acos((e1 . e2) / (|e1| |e2|)) in radians, the cosine clamped to [-1, 1] so that rounding cannot turn
// parallel directions into NaN. A zero vector gives NaN.
float AngleBetweenVectors(const Vector2D& e1, const Vector2D& e2);

// The angle in degrees between two ray or line directions, each first made a unit copy with Normalized.
float AngleBetweenDirectionsDegrees(const Vector2D& d1, const Vector2D& d2);

}  // namespace Math
