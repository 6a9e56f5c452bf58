#pragma once

// Tolerances, angle factors and scalar tests shared by the vector, matrix and 2D shape types.
// All values are 32-bit floats; a value is "near zero" strictly inside (-Tolerance, Tolerance).

namespace Math {

constexpr float Tolerance = 0.0005f;                  // geometric tolerance for every near-zero test
constexpr float DegreesToRadians = 0.017453292f;      // pi / 180 as a 32-bit float
constexpr float HalfDegreesToRadians = 0.008726646f;  // pi / 360: half angle of a quaternion rotation
constexpr float RadiansToDegrees = 57.29578f;         // 180 / pi as a 32-bit float

// True when value lies strictly between -Tolerance and Tolerance.
inline bool IsNearZero(float value)
{
    return value > -Tolerance && value < Tolerance;
}

// True when value lies in [-Tolerance, Tolerance]: the inclusive form used by the direction tests.
inline bool IsWithinTolerance(float value)
{
    return value >= -Tolerance && value <= Tolerance;
}

// True when centre - tolerance <= value <= centre + tolerance.
inline bool IsWithin(float value, float centre, float tolerance)
{
    return centre - tolerance <= value && value <= centre + tolerance;
}

// True when t lies in [0, 1]; NaN fails.
inline bool IsUnitParameter(float t)
{
    return t >= 0.0f && t <= 1.0f;
}

}  // namespace Math
