/*
 * Finds where an infinite line meets other shapes and answers with a numeric code plus the points
 * it wrote. The line and ray tests turn away zero directions, then use the cross product of both
 * directions as denominator: within the tolerance they count as parallel, and an exact cross
 * product with the base offset tells a shared line from a separate one. Circle tests work on the
 * roots of MakeCircleQuadratic, and the segment test is handed to the segment.
 */
#include "math/Math_Line2D.h"

#include "core/Core_ScriptUserdata.h"
#include "math/Math_Circle2D.h"
#include "math/Math_Geometry2D.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Ray2D.h"
#include "math/Math_Scalar.h"

#include <cmath>

namespace Math {

Core::Object* Line2D::GetScript()
{
    return nullptr;
}

int Line2D::PushToLua(lua_State* state)
{
    return Core::PushValue(state, *this, "Line2D");
}

int Line2D::ClassifyToLine(const Line2D& other, Vector2D& crossing) const
{
    const Vector2D& p1 = point;
    const Vector2D& d1 = direction;
    const Vector2D& p2 = other.point;
    const Vector2D& d2 = other.direction;
    if (IsZeroVector(d1) || IsZeroVector(d2))
        return 20;
    const float den = Cross(d1, d2);
    if (IsWithinTolerance(den))
        return Cross(p2 - p1, d1) == 0.0f ? 19 : 20;
    // For p1 (0, 0), d1 (2, 0), p2 (1, -1), d2 (0, 1), den is 2 and t is 1 / 2, so the crossing is
    // (1, 0).
    const float t = (d2.x * (p1.y - p2.y) - d2.y * (p1.x - p2.x)) / den;
    crossing = p1 + d1 * t;
    return 0;
}

int Line2D::ClassifyToCircle(const Circle2D& circle, Vector2D (&points)[2]) const
{
    const CircleQuadratic q = MakeCircleQuadratic(point, direction, circle.GetCenter(), circle.GetRadius());
    if (q.a == 0.0f)
        return 1;
    if (q.discriminant == 0.0f) {
        points[0] = point + direction * (-q.b / (2.0f * q.a));
        return 13;
    }
    // Written as a negation so that a NaN discriminant also ends here instead of reaching the
    // square root.
    if (!(q.discriminant > 0.0f))
        return 1;
    const float root = std::sqrt(q.discriminant);
    points[0] = point + direction * ((-q.b - root) / (2.0f * q.a));
    points[1] = point + direction * ((root - q.b) / (2.0f * q.a));
    return 0;
}

bool Line2D::Tangent(const Circle2D& circle, Vector2D& touching) const
{
    const CircleQuadratic q = MakeCircleQuadratic(point, direction, circle.GetCenter(), circle.GetRadius());
    if (q.a == 0.0f)
        return false;
    // Tangency is accepted within the tolerance here, while ClassifyToCircle wants an exact zero;
    // a line it reports as 0 or 1 can therefore still be tangent.
    if (!IsWithinTolerance(q.discriminant))
        return false;
    touching = point + direction * (-q.b / (2.0f * q.a));
    return true;
}

int Line2D::ClassifyToRay(const Ray2D& ray, Vector2D& crossing) const
{
    const Vector2D& o = ray.GetOrigin();
    const Vector2D& dr = ray.GetDirection();
    const Vector2D& p = point;
    const Vector2D& d = direction;
    if (IsZeroVector(d) || IsZeroVector(dr))
        return 20;
    const float den = Cross(d, dr);
    if (IsWithinTolerance(den))
        return Cross(o - p, d) == 0.0f ? 19 : 20;
    const float s = Cross(p - o, d) / Cross(dr, d);  // the crossing along the ray
    // A crossing at the ray's origin (s = 0) counts, and a NaN gives 1.
    if (!(s >= 0.0f))
        return 1;
    crossing = o + dr * s;
    return 0;
}

int Line2D::ClassifyToLineSegment(const LineSegment2D& segment, Vector2D& crossing) const
{
    // The codes are the segment's: 1 here means that the crossing falls outside its two ends.
    return segment.ClassifyToLine(*this, crossing);
}

bool Line2D::Perpendicular(const Line2D& other) const
{
    return DirectionsPerpendicular(direction, other.direction);
}

bool Line2D::Perpendicular(const Ray2D& other) const
{
    return DirectionsPerpendicular(direction, other.GetDirection());
}

bool Line2D::Parallel(const Line2D& other) const
{
    return DirectionsParallel(direction, other.direction);
}

bool Line2D::Parallel(const Ray2D& other) const
{
    return DirectionsParallel(direction, other.GetDirection());
}

float Line2D::AngleBetween(const Line2D& other) const
{
    return AngleBetweenDirectionsDegrees(direction, other.direction);
}

float Line2D::AngleBetween(const Ray2D& other) const
{
    return AngleBetweenDirectionsDegrees(direction, other.GetDirection());
}

}  // namespace Math
