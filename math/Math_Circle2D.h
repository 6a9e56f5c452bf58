#pragma once

#include "math/Math_Vector2D.h"

struct lua_State;

namespace Core {
class File;
class Object;
}  // namespace Core

namespace Math {

class LineSegment2D;

// A circle of a centre and a radius (default: centre (0, 0), radius 1).
class Circle2D {
public:
    Circle2D() = default;
    Circle2D(const Vector2D& circleCenter, float circleRadius) : center(circleCenter), radius(circleRadius) {}
    Circle2D(const Circle2D&) = default;
    Circle2D& operator=(const Circle2D&) = default;
    virtual ~Circle2D() = default;

    // No script is attached to a shape: null.
    virtual Core::Object* GetScript();
    // Pushes a copy owned by the script, with the metatable "Circle2D"; returns 1.
    virtual int PushToLua(lua_State* state);

    const Vector2D& GetCenter() const { return center; }
    float GetRadius() const { return radius; }
    void SetCenter(const Vector2D& circleCenter) { center = circleCenter; }
    void SetRadius(float circleRadius) { radius = circleRadius; }

    bool operator==(const Circle2D& other) const { return center == other.center && radius == other.radius; }
    bool operator!=(const Circle2D& other) const { return !(*this == other); }

    // 26 the other lies inside this, 3 this lies inside the other, 19 identical, 27 touching from inside
    // (points[0]), 2 apart, 28 touching from outside (points[0]), 15 crossing (both points).
    int ClassifyToCircle(const Circle2D& other, Vector2D (&points)[2]) const;

    // Exactly LineSegment2D::ClassifyToCircle of the segment against this circle.
    int ClassifyToLineSegment(const LineSegment2D& segment, Vector2D (&points)[2]) const;

    // centre.x, centre.y, radius as little-endian floats (12 bytes). Load leaves the circle unchanged on a
    // failed read.
    bool Save(Core::File& file) const;
    bool Load(Core::File& file);

private:
    Vector2D center;
    float radius = 1.0f;
};

}  // namespace Math
