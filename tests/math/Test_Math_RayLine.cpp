/*
 * Checks rays and lines against a circle and against each other, with tables of hand-worked cases.
 * A ray covers only what lies ahead of its origin while a line extends both ways, and several rows
 * turn on that difference alone. Outputs start at a sentinel, so that a row without a result can
 * show they were left alone. The codes depend on the type that is asked: a line cut twice by a
 * circle returns 0 where a ray returns 15, and a line touching it returns 13 where a ray returns
 * 14.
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

// Meets the x axis at (4, 0) and (6, 0) and the line y = 1 at (5, 1), the points that recur in the
// tables.
const Circle2D UnitAtFive(V(5, 0), 1.0f);

TEST(Ray2D, ClassifyToCircle)
{
    struct Case {
        const char* name;
        Ray2D ray;
        int code;
        std::optional<V> first;
        std::optional<V> second;
    };
    // A crossing counts only ahead of the origin. From (5, 0) the one at x = 4 lies behind, so (6,
    // 0) takes the first slot. The direction's length does not matter: with (10, 0) the crossings
    // come at 0.4 and 0.6 of it and the points stay the same. A direction of (0, 0) gives 1, even
    // from the centre.
    const Case cases[] = {
        {"through", Ray2D(V(0, 0), V(1, 0)), 15, V(4, 0), V(6, 0)},
        {"starting at the centre", Ray2D(V(5, 0), V(1, 0)), 14, V(6, 0), {}},
        {"starting past the circle", Ray2D(V(7, 0), V(1, 0)), 1, {}, {}},
        {"pointing away", Ray2D(V(0, 0), V(-1, 0)), 1, {}, {}},
        {"touching counts as one crossing", Ray2D(V(0, 1), V(1, 0)), 14, V(5, 1), {}},
        {"touching point behind the origin", Ray2D(V(6, 1), V(1, 0)), 1, {}, {}},
        {"long direction", Ray2D(V(0, 0), V(10, 0)), 15, V(4, 0), V(6, 0)},
        {"no direction", Ray2D(V(5, 0), V(0, 0)), 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        V points[2] = {Untouched, Untouched};
        EXPECT_EQ(c.ray.ClassifyToCircle(UnitAtFive, points), c.code);
        ExpectPoint(points[0], c.first);
        ExpectPoint(points[1], c.second);
    }
}

TEST(Line2D, ClassifyToCircle)
{
    struct Case {
        const char* name;
        Line2D line;
        int code;
        std::optional<V> first;
        std::optional<V> second;
    };
    // From (10, 0) both crossings lie behind the point, 6 and 4 units back, and still count. They
    // are listed along the direction, so (4, 0) comes first here as well.
    const Case cases[] = {
        {"two crossings give 0", Line2D(V(0, 0), V(1, 0)), 0, V(4, 0), V(6, 0)},
        {"crossings behind the point count", Line2D(V(10, 0), V(1, 0)), 0, V(4, 0), V(6, 0)},
        {"tangent", Line2D(V(0, 1), V(1, 0)), 13, V(5, 1), {}},
        {"apart", Line2D(V(0, 5), V(1, 0)), 1, {}, {}},
        {"no direction", Line2D(V(5, 0), V(0, 0)), 1, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        V points[2] = {Untouched, Untouched};
        EXPECT_EQ(c.line.ClassifyToCircle(UnitAtFive, points), c.code);
        ExpectPoint(points[0], c.first);
        ExpectPoint(points[1], c.second);
    }
}

TEST(Ray2D, TangentAndLineTangent)
{
    struct Case {
        const char* name;
        V origin;
        V direction;
        std::optional<V> rayPoint;
        std::optional<V> linePoint;
    };
    // Ray and line share origin and direction in each row. From (6, 1) the touching point (5, 1)
    // is one unit behind, so the line reports it and the ray does not. In the last row the point
    // itself lies on the circle, but without a direction there is no tangent.
    const Case cases[] = {
        {"touching ahead", V(0, 1), V(1, 0), V(5, 1), V(5, 1)},
        {"touching behind", V(6, 1), V(1, 0), {}, V(5, 1)},
        {"crossing", V(0, 0), V(1, 0), {}, {}},
        {"no direction", V(5, 1), V(0, 0), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        V rayPoint = Untouched;
        EXPECT_EQ(Ray2D(c.origin, c.direction).Tangent(UnitAtFive, rayPoint), c.rayPoint.has_value());
        ExpectPoint(rayPoint, c.rayPoint);
        V linePoint = Untouched;
        EXPECT_EQ(Line2D(c.origin, c.direction).Tangent(UnitAtFive, linePoint), c.linePoint.has_value());
        ExpectPoint(linePoint, c.linePoint);
    }
}

TEST(Ray2D, ClassifyToRay)
{
    // Each kind of result has its own output: code 0 sets point, 22 segment and 23 ray. Codes 1,
    // 20 and 21 leave all three at the sentinel.
    struct Case {
        const char* name;
        Ray2D self;
        Ray2D other;
        int code;
        std::optional<V> point;
        std::optional<LineSegment2D> segment;
        std::optional<Ray2D> ray;
    };
    const Ray2D east(V(0, 0), V(1, 0));
    // Rays that run the same way overlap from the origin further ahead, and the result is that ray
    // with its own direction. Rays that face each other share the stretch between the origins,
    // given from this origin to the other's, so swapping the two turns (0, 0)-(5, 0) into (5,
    // 0)-(0, 0). If the origins coincide and the directions are opposite, one point is shared and
    // the code is 0, not 22.
    const Case cases[] = {
        {"crossing", east, Ray2D(V(5, -5), V(0, 1)), 0, V(5, 0), {}, {}},
        {"crossing behind the other's origin", east, Ray2D(V(5, -5), V(0, -1)), 1, {}, {}, {}},
        {"crossing behind this origin", Ray2D(V(6, 0), V(1, 0)), Ray2D(V(5, -5), V(0, 1)), 1, {}, {}, {}},
        {"parallel", east, Ray2D(V(0, 1), V(1, 0)), 20, {}, {}, {}},
        {"same unit direction, other ahead", east, Ray2D(V(5, 0), V(1, 0)), 23, {}, {}, Ray2D(V(5, 0), V(1, 0))},
        // Same direction with longer vectors is still a ray overlap (the dot product is positive, not 1).
        {"same long direction, other ahead",
         Ray2D(V(0, 0), V(2, 0)),
         Ray2D(V(5, 0), V(2, 0)),
         23,
         {},
         {},
         Ray2D(V(5, 0), V(2, 0))},
        {"same direction, this ahead",
         Ray2D(V(5, 0), V(1, 0)),
         Ray2D(V(0, 0), V(3, 0)),
         23,
         {},
         {},
         Ray2D(V(5, 0), V(1, 0))},
        {"facing each other", east, Ray2D(V(5, 0), V(-1, 0)), 22, {}, LineSegment2D(V(0, 0), V(5, 0)), {}},
        {"facing each other, this ahead", Ray2D(V(5, 0), V(-1, 0)), east, 22, {}, LineSegment2D(V(5, 0), V(0, 0)), {}},
        {"facing each other on y",
         Ray2D(V(0, 0), V(0, 1)),
         Ray2D(V(0, 5), V(0, -1)),
         22,
         {},
         LineSegment2D(V(0, 0), V(0, 5)),
         {}},
        {"pointing away", Ray2D(V(0, 0), V(-1, 0)), Ray2D(V(5, 0), V(1, 0)), 21, {}, {}, {}},
        {"same origin, opposite", east, Ray2D(V(0, 0), V(-1, 0)), 0, V(0, 0), {}, {}},
        {"no direction", east, Ray2D(V(5, 0), V(0, 0)), 20, {}, {}, {}},
    };
    const LineSegment2D untouchedSegment(Untouched, Untouched);
    const Ray2D untouchedRay(Untouched, Untouched);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        V point = Untouched;
        LineSegment2D segment = untouchedSegment;
        Ray2D ray = untouchedRay;
        EXPECT_EQ(c.self.ClassifyToRay(c.other, point, segment, ray), c.code);
        ExpectPoint(point, c.point);
        EXPECT_EQ(segment, c.segment.value_or(untouchedSegment));
        EXPECT_EQ(ray, c.ray.value_or(untouchedRay));
    }
}

TEST(Line2D, ClassifyToLine)
{
    const Line2D alongX(V(0, 0), V(1, 0));
    struct Case {
        const char* name;
        Line2D other;
        int code;
        std::optional<V> point;
    };
    // The slanted line reaches y = 0 after two steps of (1, -1), at (2, 0). The same line is
    // recognised from another point and a reversed, longer direction. A direction of (0, 0) gives
    // 20, although the point lies on alongX.
    const Case cases[] = {
        {"crossing", Line2D(V(3, -1), V(0, 2)), 0, V(3, 0)},
        {"crossing at a slant", Line2D(V(0, 2), V(1, -1)), 0, V(2, 0)},
        {"parallel one unit apart", Line2D(V(0, 1), V(1, 0)), 20, {}},
        {"the same line", alongX, 19, {}},
        {"the same line, other point and direction", Line2D(V(5, 0), V(-2, 0)), 19, {}},
        {"no direction", Line2D(V(0, 0), V(0, 0)), 20, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        V point = Untouched;
        EXPECT_EQ(alongX.ClassifyToLine(c.other, point), c.code);
        ExpectPoint(point, c.point);
    }
}

TEST(Line2D, ClassifyToRay)
{
    const Line2D alongX(V(0, 0), V(1, 0));
    struct Case {
        const char* name;
        Ray2D ray;
        int code;
        std::optional<V> point;
    };
    // The origin belongs to the ray, so starting on the line is a crossing at (3, 0). Going up
    // from (3, 5) the line is 5 units behind, hence 1.
    const Case cases[] = {
        {"crossing", Ray2D(V(3, 5), V(0, -1)), 0, V(3, 0)},
        {"crossing behind the ray's origin", Ray2D(V(3, 5), V(0, 1)), 1, {}},
        {"starting on the line", Ray2D(V(3, 0), V(1, 1)), 0, V(3, 0)},
        {"lying on the line", Ray2D(V(2, 0), V(-1, 0)), 19, {}},
        {"parallel", Ray2D(V(0, 1), V(1, 0)), 20, {}},
        {"no direction", Ray2D(V(3, 0), V(0, 0)), 20, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        V point = Untouched;
        EXPECT_EQ(alongX.ClassifyToRay(c.ray, point), c.code);
        ExpectPoint(point, c.point);
        // Asked from the ray's side, both the code and the point must match, including a point
        // left at the sentinel.
        V swapped = Untouched;
        EXPECT_EQ(c.ray.ClassifyToLine(alongX, swapped), c.code);
        EXPECT_EQ(swapped, point);
    }
}

TEST(Ray2D, DirectionTestsMixRaysAndLines)
{
    const Ray2D ray(V(0, 0), V(1, 0));
    const Line2D steep(V(4, 4), V(0, 3));
    // Runs along -x, against ray, and still counts as parallel: opposite directions qualify.
    const Line2D flat(V(4, 4), V(-2, 0.0005f));
    EXPECT_FLOAT_EQ(ray.AngleBetween(Ray2D(V(1, 1), V(0, 3))), 90.0f);  // degrees, unlike segments
    EXPECT_FLOAT_EQ(ray.AngleBetween(steep), 90.0f);
    EXPECT_FLOAT_EQ(steep.AngleBetween(ray), 90.0f);
    EXPECT_FLOAT_EQ(Line2D(V(0, 0), V(1, 0)).AngleBetween(steep), 90.0f);
    // Must be exactly 0: if rounding lifted the cosine above 1, an unguarded arc cosine would give
    // NaN.
    EXPECT_EQ(Ray2D(V(0, 0), V(1, 1)).AngleBetween(Ray2D(V(0, 0), V(2, 2))), 0.0f);
    // Without a direction no angle exists, and the result is NaN rather than 0 or 90.
    EXPECT_TRUE(std::isnan(Ray2D(V(0, 0), V(0, 0)).AngleBetween(steep)));

    EXPECT_TRUE(ray.Perpendicular(steep));
    EXPECT_TRUE(steep.Perpendicular(ray));
    EXPECT_TRUE(ray.Parallel(flat));  // cross product 0.0005: inclusive
    EXPECT_TRUE(flat.Parallel(ray));
    EXPECT_FALSE(ray.Parallel(steep));
    EXPECT_FALSE(steep.Perpendicular(Line2D(V(0, 0), V(0.001f, 1))));
}

}  // namespace
