#pragma once

#include "math/Math_Vector2D.h"

struct lua_State;

namespace Core {
class File;
class Object;
}  // namespace Core

namespace Math {

class Circle2D;
class Line2D;
class Ray2D;

// The segment from point A to point B; direction d = B - A (not normalised), parameter 0 at A and 1 at B.
//
// Classification results: 0 one meeting point, 1 no intersection, 13 tangent, 14 one crossing, 15 two
// crossings, 19 collinear and overlapping, 20 parallel, 21 collinear without overlap. Output arguments are
// written only where a result says so; otherwise they keep what the caller put there.
class LineSegment2D {
public:
    LineSegment2D() = default;
    LineSegment2D(const Vector2D& a, const Vector2D& b) : pointA(a), pointB(b) {}
    LineSegment2D(const LineSegment2D&) = default;
    LineSegment2D& operator=(const LineSegment2D&) = default;
    virtual ~LineSegment2D() = default;

    // No script is attached to a shape: null.
    virtual Core::Object* GetScript();
    // Pushes a copy owned by the script, with the metatable "LineSegment2D"; returns 1.
    virtual int PushToLua(lua_State* state);

    const Vector2D& GetPointA() const { return pointA; }
    const Vector2D& GetPointB() const { return pointB; }
    void SetPointA(const Vector2D& a) { pointA = a; }
    void SetPointB(const Vector2D& b) { pointB = b; }
    Vector2D GetDirection() const { return pointB - pointA; }

    bool operator==(const LineSegment2D& other) const { return pointA == other.pointA && pointB == other.pointB; }
    bool operator!=(const LineSegment2D& other) const { return !(*this == other); }

    // 0 crossing (point written), 1 apart, 19 collinear overlap (overlap written), 20 parallel, 21 collinear
    // apart. Segments count as collinear while (A' - A) x d lies within 1.
    int ClassifyToLineSegment(const LineSegment2D& other, Vector2D& point, LineSegment2D& overlap) const;

    // 1, 13 (points[0]), 14 (points[0]) or 15 (both). A zero-length segment gives 1.
    int ClassifyToCircle(const Circle2D& circle, Vector2D (&points)[2]) const;

    // True when the segment touches the circle within the tolerance; point receives the touching point.
    bool Tangent(const Circle2D& circle, Vector2D& point) const;

    // 0 (point written), 1, 19 (overlap written), 20 or 21. A ray without direction gives 20.
    int ClassifyToRay(const Ray2D& ray, Vector2D& point, LineSegment2D& overlap) const;

    // 0 (point written), 1, 19 (segment on the line) or 20. A line without direction gives 20.
    int ClassifyToLine(const Line2D& line, Vector2D& point) const;

    bool Perpendicular(const LineSegment2D& other) const;
    bool Parallel(const LineSegment2D& other) const;
    // Parallel and on the same line.
    bool Alligned(const LineSegment2D& other) const;

    // In radians; NaN when either segment has zero length.
    float AngleBetween(const LineSegment2D& other) const;

    // A.x, A.y, B.x, B.y as little-endian floats (16 bytes). Load leaves the segment unchanged on a failed read.
    bool Save(Core::File& file) const;
    bool Load(Core::File& file);

private:
    Vector2D pointA;
    Vector2D pointB;
};

// The classification of ClassifyToLineSegment with segment1 as this segment, writing nothing, and with an
// exact collinearity test ((A' - A) x d1 must be exactly 0).
int ClassifyLineSegments(const LineSegment2D& segment1, const LineSegment2D& segment2);

}  // namespace Math
