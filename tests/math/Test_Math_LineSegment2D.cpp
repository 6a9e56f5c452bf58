/*
 * Drives the segment intersection code through hand-worked cases against other segments, circles,
 * rays and lines. A table row gives the expected code and outputs; the outputs start at a
 * sentinel, so a result without one can be checked for having left them alone. In these tables 0
 * means one shared point, 1 none, 13 a touch, 14 and 15 one and two circle crossings, 19 an
 * overlap on one line, 20 parallel and 21 on one line but apart. Circles, rays and lines are also
 * asked the other way round and must return the same code.
 */
#include "math/Math_Circle2D.h"
#include "math/Math_Line2D.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Ray2D.h"
#include "math/Math_Vector2D.h"
#include "tests/math/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace {

using Math::Circle2D;
using Math::Line2D;
using Math::LineSegment2D;
using Math::Ray2D;
using Math::Vector2D;
using MathTest::ExpectPoint;
using MathTest::Near;
using MathTest::Untouched;

using V = Vector2D;
using Seg = LineSegment2D;

const Seg UntouchedSegment(Untouched, Untouched);

// An empty expectation means the overlap must still hold the sentinel. The ends are compared in
// order, so the right overlap with A and B exchanged fails.
void ExpectSegment(const Seg& actual, const std::optional<Seg>& expected)
{
    const Seg& want = expected ? *expected : UntouchedSegment;
    EXPECT_TRUE(Near(actual.GetPointA(), want.GetPointA())) << "overlap A";
    EXPECT_TRUE(Near(actual.GetPointB(), want.GetPointB())) << "overlap B";
}

// In the rows below, point is set only with code 0 and overlap only with 19; the other codes leave
// both empty.
struct SegmentPairCase {
    const char* name;
    Seg first;
    Seg second;
    int code;
    std::optional<V> point;
    std::optional<Seg> overlap;
};

TEST(LineSegment2D, ClassifyToLineSegment)
{
    // Two bounds apply. Against base, a segment 0.05 away still counts as collinear and one 0.5
    // away as parallel. Separately, a cross product of the directions of 0.0005 counts as
    // parallel, while 0.001 is a crossing.
    const Seg base(V(0, 0), V(10, 0));
    // Where the segments overlap partly, the expected overlap runs from (10, 0) to (5, 0),
    // whichever way the other one points and whichever is asked; a contained one keeps its own
    // order, (4, 0) to (2, 0). Sharing just the end (10, 0) on one line is 19 with a zero-length
    // overlap.
    const SegmentPairCase cases[] = {
        {"crossing", Seg(V(0, 0), V(10, 10)), Seg(V(0, 10), V(10, 0)), 0, V(5, 5), {}},
        {"crossing at this end point", base, Seg(V(10, -5), V(10, 5)), 0, V(10, 0), {}},
        {"touching the other's end point", base, Seg(V(5, 0), V(5, 5)), 0, V(5, 0), {}},
        {"lines cross beyond the ends", Seg(V(0, 0), V(1, 0)), Seg(V(5, -1), V(5, 1)), 1, {}, {}},
        {"collinear, same direction", base, Seg(V(5, 0), V(20, 0)), 19, {}, Seg(V(10, 0), V(5, 0))},
        {"collinear, opposite direction", base, Seg(V(20, 0), V(5, 0)), 19, {}, Seg(V(10, 0), V(5, 0))},
        {"collinear, other starts inside", Seg(V(5, 0), V(20, 0)), base, 19, {}, Seg(V(10, 0), V(5, 0))},
        {"collinear apart", base, Seg(V(11, 0), V(20, 0)), 21, {}, {}},
        {"collinear end to end", base, Seg(V(10, 0), V(20, 0)), 19, {}, Seg(V(10, 0), V(10, 0))},
        {"other contained", base, Seg(V(4, 0), V(2, 0)), 19, {}, Seg(V(4, 0), V(2, 0))},
        {"equal length: this projected onto the other", base, Seg(V(0, 0.05f), V(10, 0.05f)), 19, {}, base},
        {"parallel beyond the collinear bound", base, Seg(V(0, 0.5f), V(10, 0.5f)), 20, {}, {}},
        // A cross product of exactly the tolerance counts as parallel: 19, not a crossing at (0, 0).
        {"cross product on the tolerance",
         Seg(V(0, 0), V(1, 0)),
         Seg(V(0, 0), V(1, 0.0005f)),
         19,
         {},
         Seg(V(0, 0), V(1, 0))},
        {"cross product past the tolerance", Seg(V(0, 0), V(1, 0)), Seg(V(0, 0), V(1, 0.001f)), 0, V(0, 0), {}},
        {"zero-length segment on the other", Seg(V(5, 0), V(5, 0)), base, 19, {}, Seg(V(5, 0), V(5, 0))},
        {"zero-length segment beside the other", base, Seg(V(5, 0.5f), V(5, 0.5f)), 20, {}, {}},
        {"identical points", Seg(V(2, 2), V(2, 2)), Seg(V(2, 2), V(2, 2)), 19, {}, Seg(V(2, 2), V(2, 2))},
        {"distinct points", Seg(V(2, 2), V(2, 2)), Seg(V(3, 3), V(3, 3)), 21, {}, {}},
    };
    for (const SegmentPairCase& c : cases) {
        SCOPED_TRACE(c.name);
        V point = Untouched;
        Seg overlap = UntouchedSegment;
        EXPECT_EQ(c.first.ClassifyToLineSegment(c.second, point, overlap), c.code);
        ExpectPoint(point, c.point);
        ExpectSegment(overlap, c.overlap);
    }
}

TEST(LineSegment2D, ZeroLengthSegmentOffTheLineIsNotCollinear)
{
    // With d1 = 0 the cross product (A' - A) x d1 is always 0; a lone point far from the other segment's line
    // must not report an overlap.
    const Seg point(V(5, 3), V(5, 3));
    // Taken from base's side the offset shows: (10, 0) x (5, 3) = 30, so the point is off the line
    // and the code is 20, not 19.
    const Seg base(V(0, 0), V(10, 0));
    V hit = Untouched;
    Seg overlap = UntouchedSegment;
    EXPECT_EQ(point.ClassifyToLineSegment(base, hit, overlap), 20);
    ExpectSegment(overlap, {});
    EXPECT_EQ(Math::ClassifyLineSegments(point, base), 20);
}

// The free function returns only a code and keeps a tighter bound than the member function: the
// pair 0.05 apart is 20 here but 19 above. The two cannot stand in for each other near the line.
TEST(LineSegment2D, ClassifyLineSegmentsTestsCollinearityExactly)
{
    const Seg base(V(0, 0), V(10, 0));
    struct Case {
        const char* name;
        Seg other;
        int code;
    };
    const Case cases[] = {
        {"near-collinear is parallel", Seg(V(0, 0.05f), V(10, 0.05f)), 20},
        {"collinear overlapping", Seg(V(5, 0), V(20, 0)), 19},
        {"collinear apart", Seg(V(11, 0), V(20, 0)), 21},
        {"crossing", Seg(V(5, -1), V(5, 1)), 0},
        {"missing", Seg(V(11, -1), V(11, 1)), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Math::ClassifyLineSegments(base, c.other), c.code);
    }
}

struct CircleCase {
    const char* name;
    Seg segment;
    int code;
    std::optional<V> first;
    std::optional<V> second;
};

TEST(LineSegment2D, ClassifyToCircle)
{
    // The circle cuts the x axis at (4, 0) and (6, 0). When only the far crossing lies on the
    // segment it takes the first slot: from (5, 0) to (10, 0) the result is (6, 0) alone. Code 1
    // does not mean outside, since a segment from x = 4.5 to 5.5 lies within the circle without
    // meeting it, and a zero-length segment gives 1 even on the circle.
    const Circle2D circle(V(5, 0), 1.0f);
    const CircleCase cases[] = {
        {"through", Seg(V(0, 0), V(10, 0)), 15, V(4, 0), V(6, 0)},
        {"tangent (discriminant exactly 0)", Seg(V(0, 1), V(10, 1)), 13, V(5, 1), {}},
        {"tangent point past the end", Seg(V(0, 1), V(4, 1)), 1, {}, {}},
        {"start inside", Seg(V(5, 0), V(10, 0)), 14, V(6, 0), {}},
        {"end inside", Seg(V(0, 0), V(5, 0)), 14, V(4, 0), {}},
        {"entirely inside", Seg(V(4.5f, 0), V(5.5f, 0)), 1, {}, {}},
        {"outside", Seg(V(0, 5), V(10, 5)), 1, {}, {}},
        {"ending on the circle", Seg(V(0, 0), V(4, 0)), 14, V(4, 0), {}},
        {"zero length on the circle", Seg(V(6, 0), V(6, 0)), 1, {}, {}},
        {"zero length inside", Seg(V(5, 0), V(5, 0)), 1, {}, {}},
    };
    for (const CircleCase& c : cases) {
        SCOPED_TRACE(c.name);
        V points[2] = {Untouched, Untouched};
        EXPECT_EQ(c.segment.ClassifyToCircle(circle, points), c.code);
        ExpectPoint(points[0], c.first);
        ExpectPoint(points[1], c.second);

        // The circle's own call must agree in code, points and order, including a slot left at the
        // sentinel.
        V mirrored[2] = {Untouched, Untouched};
        EXPECT_EQ(circle.ClassifyToLineSegment(c.segment, mirrored), c.code);
        EXPECT_EQ(mirrored[0], points[0]);
        EXPECT_EQ(mirrored[1], points[1]);
    }
}

TEST(LineSegment2D, TangentAllowsTheToleranceWithinTheSegment)
{
    const Circle2D circle(V(5, 0), 1.0f);
    struct Case {
        const char* name;
        Seg segment;
        std::optional<V> point;
    };
    // Only a touch within the segment counts: cutting the circle twice along y = 0 gives false,
    // and so does ending at (4, 1), short of the touching point (5, 1).
    const Case cases[] = {
        {"touching", Seg(V(0, 1), V(10, 1)), V(5, 1)}, {"touching point past the end", Seg(V(0, 1), V(4, 1)), {}},
        {"crossing", Seg(V(0, 0), V(10, 0)), {}},      {"apart", Seg(V(0, 1.1f), V(10, 1.1f)), {}},
        {"zero length", Seg(V(6, 0), V(6, 0)), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        V point = Untouched;
        EXPECT_EQ(c.segment.Tangent(circle, point), c.point.has_value());
        ExpectPoint(point, c.point);
    }
}

struct RayCase {
    const char* name;
    Seg segment;
    Ray2D ray;
    int code;
    std::optional<V> point;
    std::optional<Seg> overlap;
};

TEST(LineSegment2D, ClassifyToRay)
{
    const Ray2D alongX(V(0, 0), V(1, 0));
    // A ray that leaves an end and points away shares one point with the segment, so the code is 0
    // and not 19. If the segment straddles the ray's origin, the overlap runs from the end ahead
    // to the origin, (5, 0) to (0, 0), whichever end that is. The vertical row has x = 0
    // throughout, so positions along the ray cannot be taken from x alone.
    const RayCase cases[] = {
        {"crossing", Seg(V(5, -5), V(5, 5)), alongX, 0, V(5, 0), {}},
        {"crossing behind the origin", Seg(V(5, -5), V(5, 5)), Ray2D(V(10, 0), V(1, 0)), 1, {}, {}},
        {"crossing outside the segment", Seg(V(5, 1), V(5, 5)), alongX, 1, {}, {}},
        {"ray from A pointing away from B", Seg(V(0, 0), V(10, 0)), Ray2D(V(0, 0), V(-1, 0)), 0, V(0, 0), {}},
        {"ray from B pointing away from A", Seg(V(-5, 0), V(0, 0)), alongX, 0, V(0, 0), {}},
        {"segment ahead of the origin", Seg(V(2, 0), V(5, 0)), alongX, 19, {}, Seg(V(2, 0), V(5, 0))},
        {"segment across the origin, B ahead", Seg(V(-3, 0), V(5, 0)), alongX, 19, {}, Seg(V(5, 0), V(0, 0))},
        {"segment across the origin, A ahead", Seg(V(5, 0), V(-3, 0)), alongX, 19, {}, Seg(V(5, 0), V(0, 0))},
        {"segment behind the origin", Seg(V(-5, 0), V(-1, 0)), alongX, 21, {}, {}},
        {"parallel", Seg(V(0, 1), V(5, 1)), alongX, 20, {}, {}},
        {"vertical collinear", Seg(V(0, 2), V(0, 3)), Ray2D(V(0, 0), V(0, 2)), 19, {}, Seg(V(0, 2), V(0, 3))},
        {"zero-length segment on the ray", Seg(V(3, 0), V(3, 0)), alongX, 19, {}, Seg(V(3, 0), V(3, 0))},
        {"zero-length segment off the ray", Seg(V(3, 2), V(3, 2)), alongX, 20, {}, {}},
        {"ray without direction", Seg(V(-1, 0), V(1, 0)), Ray2D(V(0, 0), V(0, 0)), 20, {}, {}},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        V point = Untouched;
        Seg overlap = UntouchedSegment;
        EXPECT_EQ(c.segment.ClassifyToRay(c.ray, point, overlap), c.code);
        ExpectPoint(point, c.point);
        ExpectSegment(overlap, c.overlap);

        // Only the code is compared for the reversed call; its two outputs are not.
        V swappedPoint = Untouched;
        Seg swappedOverlap = UntouchedSegment;
        EXPECT_EQ(c.ray.ClassifyToLineSegment(c.segment, swappedPoint, swappedOverlap), c.code);
    }
}

TEST(LineSegment2D, ClassifyToLine)
{
    const Line2D alongX(V(0, 0), V(1, 0));
    struct Case {
        const char* name;
        Seg segment;
        Line2D line;
        int code;
        std::optional<V> point;
    };
    // A segment lying on the line gives 19 without an output, as the overlap is the whole segment.
    // A line with direction (0, 0) gives 20 although its point lies on the segment.
    const Case cases[] = {
        {"crossing", Seg(V(5, -5), V(5, 5)), alongX, 0, V(5, 0)},
        {"ending on the line", Seg(V(5, 0), V(5, 5)), alongX, 0, V(5, 0)},
        {"missing", Seg(V(5, 1), V(5, 5)), alongX, 1, {}},
        {"lying on the line", Seg(V(2, 0), V(4, 0)), alongX, 19, {}},
        {"parallel", Seg(V(2, 1), V(4, 1)), alongX, 20, {}},
        {"zero length on the line", Seg(V(3, 0), V(3, 0)), alongX, 19, {}},
        {"zero length off the line", Seg(V(3, 2), V(3, 2)), alongX, 20, {}},
        {"line without direction", Seg(V(-1, 0), V(1, 0)), Line2D(V(0, 0), V(0, 0)), 20, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        V point = Untouched;
        EXPECT_EQ(c.segment.ClassifyToLine(c.line, point), c.code);
        ExpectPoint(point, c.point);
        V swapped = Untouched;
        EXPECT_EQ(c.line.ClassifyToLineSegment(c.segment, swapped), c.code);
    }
}

TEST(LineSegment2D, DirectionTestsIncludeTheToleranceBound)
{
    // base is one unit along x, so its dot product with another segment is that segment's x extent
    // and its cross product the y extent: 0.0005 passes and 0.001 fails.
    const Seg base(V(0, 0), V(1, 0));
    EXPECT_TRUE(base.Perpendicular(Seg(V(3, 3), V(3.0005f, 4))));
    EXPECT_FALSE(base.Perpendicular(Seg(V(0, 0), V(0.001f, 1))));
    EXPECT_TRUE(base.Parallel(Seg(V(0, 0), V(2, 0.0005f))));  // cross product 0.0005
    EXPECT_FALSE(base.Parallel(Seg(V(0, 0), V(2, 0.001f))));

    EXPECT_TRUE(base.Alligned(Seg(V(5, 0), V(9, 0))));
    EXPECT_FALSE(base.Alligned(Seg(V(5, 0.001f), V(9, 0.001f))));  // parallel, another line
    // A zero-length segment has a cross product of 0 with everything, so direction cannot decide;
    // what matters is whether its point lies on base's line.
    EXPECT_TRUE(Seg(V(7, 0), V(7, 0)).Alligned(base));
    EXPECT_FALSE(Seg(V(7, 1), V(7, 1)).Alligned(base));  // a lone point beside the line
}

TEST(LineSegment2D, AngleBetweenIsInRadians)
{
    EXPECT_NEAR(Seg(V(0, 0), V(1, 0)).AngleBetween(Seg(V(0, 0), V(0, 3))), 1.5707964f, 1e-6f);
    EXPECT_NEAR(Seg(V(0, 0), V(1, 0)).AngleBetween(Seg(V(5, 5), V(4, 5))), 3.1415927f, 1e-6f);
    // Rounding puts the cosine of these unit copies at 1.0000001: the angle is 0, not NaN.
    EXPECT_EQ(Seg(V(0, 0), V(1, 1)).AngleBetween(Seg(V(0, 0), V(2, 2))), 0.0f);
    // A zero-length segment has no direction, so the result is NaN and not some arbitrary angle.
    EXPECT_TRUE(std::isnan(Seg(V(1, 1), V(1, 1)).AngleBetween(Seg(V(0, 0), V(2, 2)))));
}

}  // namespace
