/*
 * Arithmetic shared by the 2D shape tests: the quadratic of a line meeting a circle, positions
 * along a direction, an exact on-line test and angles, all worked out from the arguments alone
 * without kept state.
 */
#include "math/Math_Geometry2D.h"

#include "math/Math_Scalar.h"

#include <algorithm>
#include <cmath>

namespace Math {

CircleQuadratic MakeCircleQuadratic(const Vector2D& start, const Vector2D& direction, const Vector2D& center,
                                    float radius)
{
    const Vector2D& q = start;
    const Vector2D& d = direction;
    const Vector2D& c = center;
    CircleQuadratic result;
    result.a = d.x * d.x + d.y * d.y;
    result.b = 2.0f * d.x * q.x - 2.0f * d.x * c.x - 2.0f * d.y * c.y + 2.0f * d.y * q.y;
    result.c = q.x * q.x - 2.0f * q.x * c.x + c.x * c.x + q.y * q.y - 2.0f * q.y * c.y + c.y * c.y - radius * radius;
    // Start (-2, 0), direction (4, 0), centre (0, 0) and radius 1 give a = 16, b = -16, c = 3 and
    // discriminant 64, so the roots are t = 0.25 and 0.75.
    result.discriminant = result.b * result.b - 4.0f * result.a * result.c;
    return result;
}

float ParameterAlong(const Vector2D& offset, const Vector2D& direction)
{
    if (!IsNearZero(direction.x) || direction.y == 0.0f)
        return offset.x / direction.x;
    return offset.y / direction.y;
}

bool LiesOnLine(const Vector2D& offset, const Vector2D& primary, const Vector2D& fallback)
{
    if (!IsZeroVector(primary))
        return Cross(offset, primary) == 0.0f;
    if (!IsZeroVector(fallback))
        return Cross(offset, fallback) == 0.0f;
    return true;
}

float AngleBetweenVectors(const Vector2D& e1, const Vector2D& e2)
{
    const float cosine = Dot(e1, e2) / (e1.Length() * e2.Length());
    // A zero vector makes the quotient 0 / 0; NaN leaves before the clamp, which needs ordered
    // values.
    if (std::isnan(cosine))
        return cosine;
    return std::acos(std::clamp(cosine, -1.0f, 1.0f));
}

float AngleBetweenDirectionsDegrees(const Vector2D& d1, const Vector2D& d2)
{
    return AngleBetweenVectors(Normalized(d1), Normalized(d2)) * RadiansToDegrees;
}

}  // namespace Math
