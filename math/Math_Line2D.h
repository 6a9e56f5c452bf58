#pragma once

#include "math/Math_Vector2D.h"

struct lua_State;

namespace Core {
class Object;
}

namespace Math {

class Circle2D;
class LineSegment2D;
class Ray2D;

// The infinite line point + t * direction (direction not normalised). A zero direction meets nothing: its
// pair tests give 20, its circle tests 1 and false.
class Line2D {
public:
    Line2D() = default;
    Line2D(const Vector2D& linePoint, const Vector2D& lineDirection) : point(linePoint), direction(lineDirection) {}
    Line2D(const Line2D&) = default;
    Line2D& operator=(const Line2D&) = default;
    virtual ~Line2D() = default;

    // No script is attached to a shape: null.
    virtual Core::Object* GetScript();
    // Pushes a copy owned by the script, with the metatable "Line2D"; returns 1.
    virtual int PushToLua(lua_State* state);

    const Vector2D& GetPoint() const { return point; }
    const Vector2D& GetDirection() const { return direction; }
    void SetPoint(const Vector2D& linePoint) { point = linePoint; }
    void SetDirection(const Vector2D& lineDirection) { direction = lineDirection; }

    bool operator==(const Line2D& other) const { return point == other.point && direction == other.direction; }
    bool operator!=(const Line2D& other) const { return !(*this == other); }

    // 0 crossing point (written), 19 the same line, 20 parallel.
    int ClassifyToLine(const Line2D& other, Vector2D& crossing) const;

    // 1, 13 tangent (points[0]) or 0 crossing in two points (both written).
    int ClassifyToCircle(const Circle2D& circle, Vector2D (&points)[2]) const;
    bool Tangent(const Circle2D& circle, Vector2D& touching) const;

    // 0 the ray crosses the line (crossing written), 1 it points away, 19 the ray lies on the line, 20 parallel.
    int ClassifyToRay(const Ray2D& ray, Vector2D& crossing) const;

    // LineSegment2D::ClassifyToLine of the segment with this line.
    int ClassifyToLineSegment(const LineSegment2D& segment, Vector2D& crossing) const;

    bool Perpendicular(const Line2D& other) const;
    bool Perpendicular(const Ray2D& other) const;
    bool Parallel(const Line2D& other) const;
    bool Parallel(const Ray2D& other) const;
    // In degrees; NaN when either direction is zero.
    float AngleBetween(const Line2D& other) const;
    float AngleBetween(const Ray2D& other) const;

private:
    Vector2D point;
    Vector2D direction;
};

}  // namespace Math
