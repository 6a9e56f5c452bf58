// Random and degenerate shapes through every classification: each result is one of the operation's codes,
// the outputs written are exactly those the code promises, and nothing written is NaN or infinite.

#include "math/Math_Circle2D.h"
#include "math/Math_Line2D.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Ray2D.h"
#include "math/Math_Vector2D.h"
#include "tests/math/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace {

using Math::Circle2D;
using Math::Line2D;
using Math::LineSegment2D;
using Math::Ray2D;
using Math::Vector2D;
using MathTest::Untouched;

// Each test builds its source from a fixed seed, so the round number in a failure trace leads back
// to the same shapes on the same build.
constexpr int Rounds = 4000;

// Mostly small grid values, so that exact touches, collinear pairs and zero lengths come up often.
class ShapeSource {
public:
    explicit ShapeSource(unsigned seed) : engine(seed) {}

    // One call in four draws from the continuous range and the rest pick a grid value. The 1e-30f
    // entry squares to zero in float, so lengths can vanish although the coordinates differ.
    float Coordinate()
    {
        static const float grid[] = {0, 1, -1, 2, -2, 3, 5, -5, 0.5f, 1e-4f, -1e-4f, 1e-30f};
        if (Pick(4) == 0)
            return std::uniform_real_distribution<float>(-10.0f, 10.0f)(engine);
        return grid[Pick(sizeof(grid) / sizeof(grid[0]))];
    }

    Vector2D Point() { return Vector2D(Coordinate(), Coordinate()); }

    // A zero direction one time in five.
    Vector2D Direction() { return Pick(5) == 0 ? Vector2D() : Point(); }

    // Radius 0 comes from the table in about one circle in nine (2/3 times 1/6), so circles that
    // are single points are tested regularly.
    Circle2D Circle()
    {
        static const float radii[] = {0, 1, 2, 3, 5, 0.5f};
        const float radius = Pick(3) == 0 ? std::uniform_real_distribution<float>(0.0f, 6.0f)(engine)
                                          : radii[Pick(sizeof(radii) / sizeof(radii[0]))];
        return Circle2D(Point(), radius);
    }

    LineSegment2D Segment()
    {
        // The first end is kept so that one segment in five can reuse it and have zero length.
        const Vector2D a = Point();
        return LineSegment2D(a, Pick(5) == 0 ? a : Point());
    }

    // A circle that nearly touches the given one from outside: rounding decides which case applies.
    Circle2D NearlyTouching(const Circle2D& circle)
    {
        // This is the new circle's centre itself, not a displacement from the given one. At
        // distance 8 from a circle of radius 5 the new radius is about 3, and 5 + 3 = 8 touches
        // from outside. At distance 2 the absolute value again gives 3, and the touch is from
        // inside, since 5 - 3 = 2.
        const Vector2D offset = Point();
        const float distance = (offset - circle.GetCenter()).Length();
        const float wobble = std::uniform_real_distribution<float>(-1e-5f, 1e-5f)(engine);
        return Circle2D(offset, std::fabs(distance - circle.GetRadius()) + wobble);
    }

    // Both bounds are inclusive, so the result runs from 0 to count - 1. The count must be at
    // least 1, because 0 would wrap to the largest unsigned value.
    unsigned Pick(unsigned count) { return std::uniform_int_distribution<unsigned>(0, count - 1)(engine); }

private:
    // Every draw advances this one engine, so adding, removing or reordering a draw changes all
    // the shapes that follow it.
    std::mt19937 engine;
};

bool Written(const Vector2D& v)
{
    return v != Untouched;
}

bool Finite(const Vector2D& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool Finite(const LineSegment2D& s)
{
    return Finite(s.GetPointA()) && Finite(s.GetPointB());
}

// Points written by a circle test: 0 none, 1 the first, 2 both.
void ExpectCirclePoints(int code, const Vector2D (&points)[2], const std::set<int>& one, const std::set<int>& two)
{
    // A code found in neither set expects no points, so both slots must still hold the sentinel.
    // Only the slots expected to be written are then tested for being finite.
    const int expected = two.count(code) ? 2 : one.count(code) ? 1 : 0;
    EXPECT_EQ(Written(points[0]), expected >= 1) << "code " << code;
    EXPECT_EQ(Written(points[1]), expected == 2) << "code " << code;
    for (int i = 0; i < expected; ++i)
        EXPECT_TRUE(Finite(points[i])) << "code " << code;
}

TEST(MathDegenerate, CircleTestsWriteFinitePointsForTheirCodes)
{
    ShapeSource source(1);
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        const Circle2D circle = source.Circle();
        // About half the pairs are independent and half nearly touch, since random circles alone
        // would seldom land on the border between touching, crossing and apart.
        const Circle2D other = source.Pick(2) ? source.Circle() : source.NearlyTouching(circle);
        Vector2D points[2] = {Untouched, Untouched};

        const int circles = circle.ClassifyToCircle(other, points);
        EXPECT_TRUE((std::set<int>{2, 3, 15, 19, 26, 27, 28}).count(circles)) << circles;
        ExpectCirclePoints(circles, points, {27, 28}, {15});

        const LineSegment2D segment = source.Segment();
        Vector2D segmentPoints[2] = {Untouched, Untouched};
        const int segmentCode = segment.ClassifyToCircle(circle, segmentPoints);
        EXPECT_TRUE((std::set<int>{1, 13, 14, 15}).count(segmentCode)) << segmentCode;
        ExpectCirclePoints(segmentCode, segmentPoints, {13, 14}, {15});

        const Ray2D ray(source.Point(), source.Direction());
        Vector2D rayPoints[2] = {Untouched, Untouched};
        const int rayCode = ray.ClassifyToCircle(circle, rayPoints);
        EXPECT_TRUE((std::set<int>{1, 14, 15}).count(rayCode)) << rayCode;
        ExpectCirclePoints(rayCode, rayPoints, {14}, {15});

        // The line has its own numbering: two points go with code 0 here, where the segment and
        // the ray use 15.
        const Line2D line(source.Point(), source.Direction());
        Vector2D linePoints[2] = {Untouched, Untouched};
        const int lineCode = line.ClassifyToCircle(circle, linePoints);
        EXPECT_TRUE((std::set<int>{0, 1, 13}).count(lineCode)) << lineCode;
        ExpectCirclePoints(lineCode, linePoints, {13}, {0});

        Vector2D touching[3] = {Untouched, Untouched, Untouched};
        // The return value must agree with the output: true exactly when the point was written.
        // Slots 0, 1 and 2 are segment, ray and line, which is the index shown in a failure.
        const bool tangent[3] = {segment.Tangent(circle, touching[0]), ray.Tangent(circle, touching[1]),
                                 line.Tangent(circle, touching[2])};
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(tangent[i], Written(touching[i])) << "shape " << i;
            EXPECT_TRUE(!tangent[i] || Finite(touching[i])) << "shape " << i;
        }
    }
}

TEST(MathDegenerate, PairTestsWriteFiniteOutputsForTheirCodes)
{
    ShapeSource source(2);
    // Sentinels for the composite outputs, compared as whole values to detect a write.
    const LineSegment2D untouchedSegment(Untouched, Untouched);
    const Ray2D untouchedRay(Untouched, Untouched);
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        const LineSegment2D segment = source.Segment();
        // Half the partners share the segment's line, to reach the collinear tables.
        LineSegment2D other = source.Segment();
        // Both ends are the segment's first point plus a multiple of its direction. Multiples 0
        // and 2 give a partner starting at that point, equal multiples give one of zero length,
        // and a negative one reaches back past the start.
        if (source.Pick(2) == 0) {
            const Vector2D d = segment.GetDirection();
            other = LineSegment2D(segment.GetPointA() + d * source.Coordinate(),
                                  segment.GetPointA() + d * source.Coordinate());
        }

        Vector2D point = Untouched;
        LineSegment2D overlap = untouchedSegment;
        const int code = segment.ClassifyToLineSegment(other, point, overlap);
        EXPECT_TRUE((std::set<int>{0, 1, 19, 20, 21}).count(code)) << code;
        // The two outputs exclude each other: code 0 writes only the point, code 19 only the
        // overlap, and 1, 20 and 21 write neither.
        EXPECT_EQ(Written(point), code == 0) << code;
        EXPECT_EQ(overlap != untouchedSegment, code == 19) << code;
        EXPECT_TRUE(!Written(point) || Finite(point));
        EXPECT_TRUE(overlap == untouchedSegment || Finite(overlap));
        EXPECT_TRUE((std::set<int>{0, 1, 19, 20, 21}).count(Math::ClassifyLineSegments(segment, other)));

        // Origin and direction are chosen independently, so about a quarter of the rays start at
        // the segment's second end and also take its direction.
        const Ray2D ray(source.Pick(2) ? segment.GetPointB() : source.Point(),
                        source.Pick(2) ? segment.GetDirection() : source.Direction());
        // The outputs are reused from the previous call and must be reset, or a leftover result
        // would count as written.
        point = Untouched;
        overlap = untouchedSegment;
        const int rayCode = segment.ClassifyToRay(ray, point, overlap);
        EXPECT_TRUE((std::set<int>{0, 1, 19, 20, 21}).count(rayCode)) << rayCode;
        EXPECT_EQ(Written(point), rayCode == 0) << rayCode;
        EXPECT_EQ(overlap != untouchedSegment, rayCode == 19) << rayCode;
        EXPECT_TRUE(!Written(point) || Finite(point));
        EXPECT_TRUE(overlap == untouchedSegment || Finite(overlap));

        // Built from the ray, so the line also inherits its shared directions and its zero
        // directions.
        const Line2D line(ray.GetOrigin(), ray.GetDirection());
        point = Untouched;
        const int lineCode = segment.ClassifyToLine(line, point);
        EXPECT_TRUE((std::set<int>{0, 1, 19, 20}).count(lineCode)) << lineCode;
        EXPECT_EQ(Written(point), lineCode == 0) << lineCode;
        EXPECT_TRUE(!Written(point) || Finite(point));

        // The origin may slide along the first ray's line and the direction may be a multiple of
        // its own. A negative multiple gives opposed rays and 0 gives a ray without direction.
        const Ray2D otherRay(source.Pick(2) ? ray.GetOrigin() + ray.GetDirection() * source.Coordinate()
                                            : source.Point(),
                             source.Pick(2) ? ray.GetDirection() * source.Coordinate() : source.Direction());
        point = Untouched;
        LineSegment2D between = untouchedSegment;
        Ray2D common = untouchedRay;
        const int raysCode = ray.ClassifyToRay(otherRay, point, between, common);
        // Code 19 is not accepted here. A shared stretch is reported as 22 with a segment or as 23
        // with a ray, each in its own output.
        EXPECT_TRUE((std::set<int>{0, 1, 20, 21, 22, 23}).count(raysCode)) << raysCode;
        EXPECT_EQ(Written(point), raysCode == 0) << raysCode;
        EXPECT_EQ(between != untouchedSegment, raysCode == 22) << raysCode;
        EXPECT_EQ(common != untouchedRay, raysCode == 23) << raysCode;
        EXPECT_TRUE(!Written(point) || Finite(point));

        const Line2D otherLine(otherRay.GetOrigin(), otherRay.GetDirection());
        point = Untouched;
        const int linesCode = line.ClassifyToLine(otherLine, point);
        // Code 1 is accepted for a line against a ray but not here, since two endless lines that
        // are not parallel always meet.
        EXPECT_TRUE((std::set<int>{0, 19, 20}).count(linesCode)) << linesCode;
        EXPECT_EQ(Written(point), linesCode == 0) << linesCode;
        EXPECT_TRUE(!Written(point) || Finite(point));

        point = Untouched;
        const int lineRayCode = line.ClassifyToRay(otherRay, point);
        EXPECT_TRUE((std::set<int>{0, 1, 19, 20}).count(lineRayCode)) << lineRayCode;
        EXPECT_EQ(Written(point), lineRayCode == 0) << lineRayCode;
        EXPECT_TRUE(!Written(point) || Finite(point));
    }
}

}  // namespace
