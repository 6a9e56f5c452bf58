/*
 * Classifies how a bounded segment meets segments, circles, rays and lines, and saves and loads
 * its two ends. The tests solve for a parameter along the segment and accept a meeting point only
 * while it lies in [0, 1]. Directions that are parallel within the tolerance take a second path: a
 * collinearity test first, then, for segments and rays, a search for the shared stretch. Both
 * segment pair functions run through ClassifySegmentPair and differ only in the collinearity mode
 * and in whether outputs are passed.
 */
#include "math/Math_LineSegment2D.h"

#include "core/Core_File.h"
#include "core/Core_ScriptUserdata.h"
#include "math/Math_Circle2D.h"
#include "math/Math_Geometry2D.h"
#include "math/Math_Line2D.h"
#include "math/Math_Ray2D.h"
#include "math/Math_Scalar.h"

#include <cmath>

namespace Math {

namespace {

// The product is the distance from the line times the length of d1, so the permitted gap shrinks
// as the segment grows: a gap of 0.05 passes at length 10 (0.5) and fails at length 100 (5).
constexpr float CollinearBound = 1.0f;  // bound on the un-normalised cross product (A' - A) x d1

// The mode can change the answer for one pair: slightly offset parallel segments may give 19 or 21
// when Bounded, but 20 when Exact.
enum class Collinearity {
    Bounded,  // |(A' - A) x d1| <= CollinearBound
    Exact     // (A' - A) x d1 == 0
};

// True when point lies on the segment from start along direction (parameter in [0, 1]). A zero direction is
// the single point start.
bool LiesWithin(const Vector2D& point, const Vector2D& start, const Vector2D& direction)
{
    // Has to come first, as ParameterAlong would divide by zero.
    if (IsZeroVector(direction))
        return point == start;
    return IsUnitParameter(ParameterAlong(point - start, direction));
}

bool AreCollinear(const LineSegment2D& first, const LineSegment2D& second, Collinearity mode)
{
    const Vector2D offset = second.GetPointA() - first.GetPointA();
    const Vector2D d1 = first.GetDirection();
    const Vector2D d2 = second.GetDirection();
    if (mode == Collinearity::Exact)
        return LiesOnLine(offset, d1, d2);
    // A zero-length first segment measures against the second's line, else every point would pass.
    const float w = Cross(offset, IsZeroVector(d1) ? d2 : d1);
    return w >= -CollinearBound && w <= CollinearBound;  // NaN fails
}

// Projects the shorter of two collinear segments onto the longer: 19 with the overlap, or 21.
int ClassifyCollinear(const LineSegment2D& first, const LineSegment2D& second, LineSegment2D* overlap)
{
    const Vector2D d1 = first.GetDirection();
    const Vector2D d2 = second.GetDirection();
    // Testing the ends of the shorter one is enough: if the two overlap at all, at least one of
    // its ends lies within the longer. With equal lengths, first counts as the shorter.
    const bool secondShorter = d2.Length() < d1.Length();
    const LineSegment2D& shorter = secondShorter ? second : first;
    const LineSegment2D& longer = secondShorter ? first : second;
    const Vector2D& sStart = shorter.GetPointA();
    const Vector2D& sEnd = shorter.GetPointB();
    const Vector2D& lStart = longer.GetPointA();
    const Vector2D& lEnd = longer.GetPointB();
    const Vector2D lDirection = longer.GetDirection();

    const bool startWithin = LiesWithin(sStart, lStart, lDirection);
    const bool endWithin = LiesWithin(sEnd, lStart, lDirection);
    const float alignment = Dot(d1, d2);  // > 0 same direction, < 0 opposite

    // With one end inside, the alignment tells which end of the longer closes the overlap. On the
    // x axis with the longer 0 to 10, a shorter 8 to 12 has its start inside and the same
    // direction, giving 8 to 10; reversed to 12 to 8 its end is inside, again giving 8 to 10.
    // Segments that only touch give an overlap of zero length and still 19.
    LineSegment2D result;
    if (startWithin && endWithin)
        result = LineSegment2D(sStart, sEnd);
    else if (startWithin && alignment > 0.0f)
        result = LineSegment2D(sStart, lEnd);
    else if (startWithin && alignment < 0.0f)
        result = LineSegment2D(sStart, lStart);
    else if (endWithin && alignment > 0.0f)
        result = LineSegment2D(sEnd, lStart);
    else if (endWithin && alignment < 0.0f)
        result = LineSegment2D(sEnd, lEnd);
    else
        return 21;
    if (overlap != nullptr)
        *overlap = result;
    return 19;
}

int ClassifySegmentPair(const LineSegment2D& first, const LineSegment2D& second, Collinearity mode, Vector2D* point,
                        LineSegment2D* overlap)
{
    const Vector2D& a = first.GetPointA();
    const Vector2D& a2 = second.GetPointA();
    const Vector2D d1 = first.GetDirection();
    const Vector2D d2 = second.GetDirection();
    const float den = Cross(d1, d2);
    if (!IsWithinTolerance(den)) {
        // t runs along first and s along second. For (0, 0)-(4, 0) and (1, -1)-(1, 3), den is 16
        // and both are 4 / 16 = 0.25, so they meet at (1, 0). Both must be in range, since the
        // infinite lines cross even where the segments do not.
        const float t = (d2.x * (a.y - a2.y) - d2.y * (a.x - a2.x)) / den;
        const float s = (d1.x * (a.y - a2.y) - d1.y * (a.x - a2.x)) / den;
        if (!IsUnitParameter(t) || !IsUnitParameter(s))
            return 1;
        if (point != nullptr)
            *point = a + d1 * t;
        return 0;
    }
    // den grows with both lengths, so very short segments can arrive here at any angle, not just
    // parallel ones.
    if (!AreCollinear(first, second, mode))
        return 20;
    return ClassifyCollinear(first, second, overlap);
}

}  // namespace

Core::Object* LineSegment2D::GetScript()
{
    return nullptr;
}

int LineSegment2D::PushToLua(lua_State* state)
{
    return Core::PushValue(state, *this, "LineSegment2D");
}

int LineSegment2D::ClassifyToLineSegment(const LineSegment2D& other, Vector2D& point, LineSegment2D& overlap) const
{
    return ClassifySegmentPair(*this, other, Collinearity::Bounded, &point, &overlap);
}

int ClassifyLineSegments(const LineSegment2D& segment1, const LineSegment2D& segment2)
{
    return ClassifySegmentPair(segment1, segment2, Collinearity::Exact, nullptr, nullptr);
}

int LineSegment2D::ClassifyToCircle(const Circle2D& circle, Vector2D (&points)[2]) const
{
    const Vector2D d1 = GetDirection();
    const CircleQuadratic q = MakeCircleQuadratic(pointA, d1, circle.GetCenter(), circle.GetRadius());
    if (q.a == 0.0f)  // no length (or one whose square underflows): no crossing to parameterise
        return 1;
    if (q.discriminant < 0.0f)
        return 1;
    if (q.discriminant == 0.0f) {
        const float t = -q.b / (2.0f * q.a);
        if (!IsUnitParameter(t))
            return 1;
        points[0] = pointA + d1 * t;
        return 13;
    }
    const float root = std::sqrt(q.discriminant);
    // a is positive, so t1 <= t2 and points[0] is the crossing nearer A. From (0, 0) to (4, 0)
    // with centre (4, 0) and radius 1, t1 is 0.75 and t2 is 1.25: code 14 with (3, 0).
    const float t1 = (-q.b - root) / (2.0f * q.a);
    const float t2 = (root - q.b) / (2.0f * q.a);
    if (IsUnitParameter(t1)) {
        points[0] = pointA + d1 * t1;
        if (!IsUnitParameter(t2))
            return 14;
        points[1] = pointA + d1 * t2;
        return 15;
    }
    // Only the later crossing is on the segment; it still goes into the first slot, where callers
    // look for code 14.
    if (IsUnitParameter(t2)) {
        points[0] = pointA + d1 * t2;
        return 14;
    }
    // Also the answer for a segment wholly inside the circle, with t1 below 0 and t2 above 1.
    return 1;
}

bool LineSegment2D::Tangent(const Circle2D& circle, Vector2D& point) const
{
    const Vector2D d1 = GetDirection();
    const CircleQuadratic q = MakeCircleQuadratic(pointA, d1, circle.GetCenter(), circle.GetRadius());
    if (q.a == 0.0f)
        return false;
    // Looser than code 13, which needs an exact zero; the touching point must still fall between
    // the ends.
    if (!IsWithinTolerance(q.discriminant))
        return false;
    const float t = -q.b / (2.0f * q.a);
    if (!IsUnitParameter(t))
        return false;
    point = pointA + d1 * t;
    return true;
}

int LineSegment2D::ClassifyToRay(const Ray2D& ray, Vector2D& point, LineSegment2D& overlap) const
{
    const Vector2D& o = ray.GetOrigin();
    const Vector2D& d = ray.GetDirection();
    if (IsZeroVector(d))
        return 20;
    const Vector2D d1 = GetDirection();
    const Vector2D& a = pointA;
    const float den = Cross(d1, d);
    if (!IsWithinTolerance(den)) {
        const float t = (d.x * (a.y - o.y) - d.y * (a.x - o.x)) / den;    // along the segment
        const float s = (d1.x * (a.y - o.y) - d1.y * (a.x - o.x)) / den;  // along the ray
        // The ray has no upper limit, so only s >= 0 is asked of it, while t is held to [0, 1].
        if (!(s >= 0.0f) || !IsUnitParameter(t))
            return 1;
        point = a + d1 * t;
        return 0;
    }
    // Exact, without the bound that ClassifyToLineSegment allows. The ray's direction stands in
    // when the segment has no length.
    if (!LiesOnLine(o - a, d1, d))
        return 20;

    // Positions of A and B along the ray in units of d, 0 being its origin. With origin (0, 0), d
    // (1, 0), A (3, 0) and B (-1, 0) they are 3 and -1, so the overlap runs from A to the origin.
    const float sA = ParameterAlong(pointA - o, d);
    const float sB = ParameterAlong(pointB - o, d);
    if (sA > 0.0f && sB >= 0.0f) {
        overlap = LineSegment2D(pointA, pointB);
        return 19;
    }
    if (sA > 0.0f && sB < 0.0f) {
        overlap = LineSegment2D(pointA, o);
        return 19;
    }
    // Covers A exactly on the origin as well; the overlap is then the whole segment, running from
    // B to A.
    if (sA <= 0.0f && sB > 0.0f) {
        overlap = LineSegment2D(pointB, o);
        return 19;
    }
    // Touching only at the origin is a single point, so it is reported as 0 and not as an overlap.
    if (sA == 0.0f && sB <= 0.0f) {
        point = pointA;
        return 0;
    }
    if (sA < 0.0f && sB == 0.0f) {
        point = pointB;
        return 0;
    }
    return 21;
}

int LineSegment2D::ClassifyToLine(const Line2D& line, Vector2D& point) const
{
    const Vector2D& p = line.GetPoint();
    const Vector2D& d = line.GetDirection();
    if (IsZeroVector(d))
        return 20;
    const Vector2D d1 = GetDirection();
    const Vector2D& a = pointA;
    const float den = Cross(d1, d);
    // A zero-length segment on the line ends here too and gives 19, without a point.
    if (IsWithinTolerance(den))
        return LiesOnLine(p - a, d1, d) ? 19 : 20;
    const float t = (d.x * (a.y - p.y) - d.y * (a.x - p.x)) / den;
    if (!IsUnitParameter(t))
        return 1;
    point = a + d1 * t;
    return 0;
}

bool LineSegment2D::Perpendicular(const LineSegment2D& other) const
{
    return DirectionsPerpendicular(GetDirection(), other.GetDirection());
}

bool LineSegment2D::Parallel(const LineSegment2D& other) const
{
    return DirectionsParallel(GetDirection(), other.GetDirection());
}

bool LineSegment2D::Alligned(const LineSegment2D& other) const
{
    const Vector2D d1 = GetDirection();
    const Vector2D d2 = other.GetDirection();
    // The on-line part is exact, so a pair that ClassifyToLineSegment calls collinear can fail
    // here.
    return DirectionsParallel(d1, d2) && LiesOnLine(other.pointA - pointA, d1, d2);
}

float LineSegment2D::AngleBetween(const LineSegment2D& other) const
{
    Vector2D e1 = GetDirection();
    Vector2D e2 = other.GetDirection();
    e1.Normalize();
    e2.Normalize();
    return AngleBetweenVectors(e1, e2);
}

bool LineSegment2D::Save(Core::File& file) const
{
    // Both writes are attempted even if the first fails. A goes before B, the order Load reads
    // them in.
    const bool wroteA = pointA.Save(file);
    const bool wroteB = pointB.Save(file);
    return wroteA && wroteB;
}

bool LineSegment2D::Load(Core::File& file)
{
    // Read into temporaries, so that a failure at the second point cannot leave a new A beside an
    // old B.
    Vector2D a;
    Vector2D b;
    const bool readA = a.Load(file);
    const bool readB = b.Load(file);
    if (!readA || !readB || file.HasFailed())
        return false;
    pointA = a;
    pointB = b;
    return true;
}

}  // namespace Math
