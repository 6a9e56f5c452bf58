#pragma once

#include "math/Math_Vector2D.h"

struct lua_State;

namespace Core {
class Object;
}

namespace Math {

class Circle2D;
class Line2D;
class LineSegment2D;

// The half line origin + s * direction, s >= 0 (direction not normalised). A zero direction meets nothing:
// its pair tests give 20, its circle tests 1 and false.
class Ray2D {
public:
    Ray2D() = default;
    Ray2D(const Vector2D& rayOrigin, const Vector2D& rayDirection) : origin(rayOrigin), direction(rayDirection) {}
    Ray2D(const Ray2D&) = default;
    Ray2D& operator=(const Ray2D&) = default;
    virtual ~Ray2D() = default;

    // No script is attached to a shape: null.
    virtual Core::Object* GetScript();
    // Pushes a copy owned by the script, with the metatable "Ray2D"; returns 1.
    virtual int PushToLua(lua_State* state);

    const Vector2D& GetOrigin() const { return origin; }
    const Vector2D& GetDirection() const { return direction; }
    void SetOrigin(const Vector2D& rayOrigin) { origin = rayOrigin; }
    void SetDirection(const Vector2D& rayDirection) { direction = rayDirection; }

    bool operator==(const Ray2D& other) const { return origin == other.origin && direction == other.direction; }
    bool operator!=(const Ray2D& other) const { return !(*this == other); }

    // 1, 14 (points[0]) or 15 (both). A ray touching the circle counts as one crossing (14).
    int ClassifyToCircle(const Circle2D& circle, Vector2D (&points)[2]) const;
    bool Tangent(const Circle2D& circle, Vector2D& point) const;

    // 0 meeting (point written), 1 apart, 20 parallel, 21 collinear pointing away, 22 collinear facing each
    // other (segment between the origins written), 23 collinear in the same direction (the overlapping ray
    // written). Same direction means a positive dot product of the directions.
    int ClassifyToRay(const Ray2D& other, Vector2D& point, LineSegment2D& segment, Ray2D& ray) const;

    // LineSegment2D::ClassifyToRay of the segment with this ray.
    int ClassifyToLineSegment(const LineSegment2D& segment, Vector2D& point, LineSegment2D& overlap) const;
    // Line2D::ClassifyToRay of the line with this ray.
    int ClassifyToLine(const Line2D& line, Vector2D& point) const;

    bool Perpendicular(const Ray2D& other) const;
    bool Perpendicular(const Line2D& other) const;
    bool Parallel(const Ray2D& other) const;
    bool Parallel(const Line2D& other) const;
    // In degrees; NaN when either direction is zero.
    float AngleBetween(const Ray2D& other) const;
    float AngleBetween(const Line2D& other) const;

private:
    Vector2D origin;
    Vector2D direction;
};

}  // namespace Math
