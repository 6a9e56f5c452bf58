/*
 * Intersects a half line with circles, rays, segments and lines, and reports the outcome as an
 * integer code. Points are found as origin + direction * t, where t counts in lengths of the
 * direction and must not be negative. Output arguments are written only for the outcomes that have
 * such a result, so a caller must look at the code before using them. Segment and line tests are
 * handed to those shapes, and angle tests use the directions alone.
 */
#include "math/Math_Ray2D.h"

#include "core/Core_ScriptUserdata.h"
#include "math/Math_Circle2D.h"
#include "math/Math_Geometry2D.h"
#include "math/Math_Line2D.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Scalar.h"

#include <cmath>

namespace Math {

Core::Object* Ray2D::GetScript()
{
    return nullptr;
}

int Ray2D::PushToLua(lua_State* state)
{
    return Core::PushValue(state, *this, "Ray2D");
}

int Ray2D::ClassifyToCircle(const Circle2D& circle, Vector2D (&points)[2]) const
{
    const CircleQuadratic q = MakeCircleQuadratic(origin, direction, circle.GetCenter(), circle.GetRadius());
    // The roots below divide by 2 * q.a, so this case has to leave first.
    if (q.a == 0.0f)
        return 1;
    if (q.discriminant < 0.0f)
        return 1;
    if (q.discriminant == 0.0f) {
        const float t = -q.b / (2.0f * q.a);
        // Written as a negated >= so that a NaN is rejected as well; t < 0 would let it through.
        if (!(t >= 0.0f))
            return 1;
        points[0] = origin + direction * t;
        return 14;
    }
    // From (-5, 0) along (1, 0), a circle of radius 2 about (0, 0) gives t1 = 3 and t2 = 7: both
    // points, 15. From the centre they are -2 and 2, so just the exit point counts, 14. From (5,
    // 0) both are negative, 1.
    const float root = std::sqrt(q.discriminant);
    const float t1 = (-q.b - root) / (2.0f * q.a);
    const float t2 = (root - q.b) / (2.0f * q.a);
    if (t1 >= 0.0f) {
        points[0] = origin + direction * t1;
        if (!(t2 >= 0.0f))
            return 14;
        points[1] = origin + direction * t2;
        return 15;
    }
    if (t2 >= 0.0f) {
        points[0] = origin + direction * t2;
        return 14;
    }
    return 1;
}

bool Ray2D::Tangent(const Circle2D& circle, Vector2D& point) const
{
    const CircleQuadratic q = MakeCircleQuadratic(origin, direction, circle.GetCenter(), circle.GetRadius());
    if (q.a == 0.0f)
        return false;
    // A tolerance is used here, while ClassifyToCircle compares with exactly 0. A ray that barely
    // misses or cuts the circle can pass as a tangent and still be classified 1 or 15 there.
    if (!IsWithinTolerance(q.discriminant))
        return false;
    const float t = -q.b / (2.0f * q.a);
    if (!(t >= 0.0f))
        return false;
    point = origin + direction * t;
    return true;
}

int Ray2D::ClassifyToRay(const Ray2D& other, Vector2D& point, LineSegment2D& segment, Ray2D& ray) const
{
    const Vector2D& o1 = origin;
    const Vector2D& d1 = direction;
    const Vector2D& o2 = other.origin;
    const Vector2D& d2 = other.direction;
    if (IsZeroVector(d1) || IsZeroVector(d2))
        return 20;

    const float den = Cross(d1, d2);
    if (!IsWithinTolerance(den)) {
        // Crossing o1 + d1 * t1 = o2 + d2 * t2 with d2 removes t2, and with d1 removes t1. For (0,
        // 0) along (1, 0) and (2, -1) along (0, 1), den is 1, t1 is 2 and t2 is 1, so they meet at
        // (2, 0).
        const float t1 = Cross(o2 - o1, d2) / den;  // along this ray
        const float t2 = Cross(o2 - o1, d1) / den;  // along the other
        if (!(t1 >= 0.0f) || !(t2 >= 0.0f))
            return 1;
        point = o1 + d1 * t1;
        return 0;
    }
    // Parallel from here on; an offset between the origins across d1 means separate lines. This
    // test is exact, unlike the one for den.
    if (Cross(o2 - o1, d1) != 0.0f)
        return 20;

    // The signs settle the collinear cases: both negative point apart, both positive face each
    // other, and mixed signs mean the same direction. Coinciding origins return 0 before the
    // directions are compared.
    const float s = ParameterAlong(o1 - o2, d2);  // this origin along the other ray
    const float u = ParameterAlong(o2 - o1, d1);  // the other origin along this ray
    const bool sameDirection = Dot(d1, d2) > 0.0f;
    if (s <= 0.0f) {
        if (u <= 0.0f && s == 0.0f) {
            point = o1;
            return 0;
        }
        if (u < 0.0f)
            return 21;
        if (u == 0.0f) {
            point = o2;
            return 0;
        }
        if (!(u > 0.0f))  // unordered: a parameter from infinite input
            return 21;
        if (sameDirection) {
            // The other origin lies ahead on this ray, so the other ray is the shared part;
            // further down, with s positive, it is this one.
            ray = other;
            return 23;
        }
        segment = LineSegment2D(o1, o2);
        return 22;
    }
    if (!(s > 0.0f))  // unordered, as above
        return 21;
    if (sameDirection) {
        ray = *this;
        return 23;
    }
    segment = LineSegment2D(o1, o2);
    return 22;
}

int Ray2D::ClassifyToLineSegment(const LineSegment2D& segment, Vector2D& point, LineSegment2D& overlap) const
{
    // The result codes and the overlap are those of the segment's own test.
    return segment.ClassifyToRay(*this, point, overlap);
}

int Ray2D::ClassifyToLine(const Line2D& line, Vector2D& point) const
{
    return line.ClassifyToRay(*this, point);
}

bool Ray2D::Perpendicular(const Ray2D& other) const
{
    // Origins play no part in this and the following tests, so rays that never meet can still be
    // perpendicular.
    return DirectionsPerpendicular(direction, other.direction);
}

bool Ray2D::Perpendicular(const Line2D& other) const
{
    return DirectionsPerpendicular(direction, other.GetDirection());
}

bool Ray2D::Parallel(const Ray2D& other) const
{
    return DirectionsParallel(direction, other.direction);
}

bool Ray2D::Parallel(const Line2D& other) const
{
    return DirectionsParallel(direction, other.GetDirection());
}

float Ray2D::AngleBetween(const Ray2D& other) const
{
    return AngleBetweenDirectionsDegrees(direction, other.direction);
}

float Ray2D::AngleBetween(const Line2D& other) const
{
    return AngleBetweenDirectionsDegrees(direction, other.GetDirection());
}

}  // namespace Math
