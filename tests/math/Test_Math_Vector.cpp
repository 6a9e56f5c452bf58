/*
 * Checks the 2D and 3D vector operations, angle conversion, point-to-line and point-to-circle
 * queries and the scalar range test. Much of it pins down edge cases where similar functions
 * differ, such as how short a vector may be before normalising leaves it alone, or what a line
 * without direction does to the output point. Exact comparison is used where the result must be
 * exact, and Near where rounding is expected.
 */
#include "math/Math_Circle2D.h"
#include "math/Math_Line2D.h"
#include "math/Math_Scalar.h"
#include "math/Math_Vector2D.h"
#include "math/Math_Vector3D.h"
#include "tests/math/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Math::Vector2D;
using Math::Vector3D;
using MathTest::Near;
using MathTest::Untouched;

TEST(Vector2D, NormalizeKeepsNearZeroVectorsAndScalesTheRest)
{
    // The member function leaves vectors below a small length alone; the cut-off lies between
    // 0.0004 and 0.0006. The free function Normalized scales the same 0.0004 vector to unit
    // length, so the two are not interchangeable.
    Vector2D tiny(0.0004f, 0.0f);
    tiny.Normalize();
    EXPECT_EQ(tiny, Vector2D(0.0004f, 0.0f));

    Vector2D small(0.0006f, 0.0f);
    small.Normalize();
    EXPECT_EQ(small, Vector2D(1.0f, 0.0f));

    Vector2D v(3.0f, -4.0f);
    v.Normalize();
    EXPECT_TRUE(Near(v, Vector2D(0.6f, -0.8f)));

    // Normalized guards only an exact zero.
    EXPECT_EQ(Math::Normalized(Vector2D(0.0f, 0.0f)), Vector2D(0.0f, 0.0f));
    EXPECT_EQ(Math::Normalized(Vector2D(0.0004f, 0.0f)), Vector2D(1.0f, 0.0f));
}

TEST(Vector2D, AngleToVectorSnapsTinyComponentsToZero)
{
    struct Case {
        float degrees;
        Vector2D expected;
    };
    // Angles run counter-clockwise from +x, and -90 and 270 degrees must agree. In float
    // arithmetic the cosine of 90 degrees is not quite zero, so the exact comparison passes only
    // if the residue is snapped away.
    const Case cases[] = {{0.0f, {1.0f, 0.0f}},    {90.0f, {0.0f, 1.0f}},   {180.0f, {-1.0f, 0.0f}},
                          {270.0f, {0.0f, -1.0f}}, {-90.0f, {0.0f, -1.0f}}, {360.0f, {1.0f, 0.0f}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.degrees);
        EXPECT_EQ(Math::AngleToVector(c.degrees), c.expected);  // exactly, not -4.4e-8
    }
    EXPECT_TRUE(Near(Math::AngleToVector(45.0f), Vector2D(0.70710678f, 0.70710678f)));
}

TEST(Vector2D, ClassifiesAPointAgainstACircle)
{
    // The result is 0 on the circle, 2 outside and 3 inside. The point (3, 4) is exactly 5 from
    // the centre; raising y by 0.0001 makes that about 5.00008, so the tolerance must be smaller
    // than this.
    const Math::Circle2D circle(Vector2D(0.0f, 0.0f), 5.0f);
    EXPECT_EQ(Vector2D(3.0f, 4.0f).ClassifyToCircle(circle), 0);     // distance exactly the radius
    EXPECT_EQ(Vector2D(3.0f, 4.0001f).ClassifyToCircle(circle), 2);  // 0.0001 further out
    EXPECT_EQ(Vector2D(3.0f, 3.9999f).ClassifyToCircle(circle), 3);
    EXPECT_EQ(Vector2D(0.0f, 0.0f).ClassifyToCircle(Math::Circle2D(Vector2D(), 0.0f)), 0);
}

TEST(Vector2D, DistanceToLineWritesTheFoot)
{
    Vector2D foot = Untouched;
    // The direction has length 2 but the distance is still 4, so callers need not pass a unit
    // vector.
    EXPECT_FLOAT_EQ(Vector2D(3.0f, 4.0f).DistanceToLine(Vector2D(0.0f, 0.0f), Vector2D(2.0f, 0.0f), foot), 4.0f);
    EXPECT_TRUE(Near(foot, Vector2D(3.0f, 0.0f)));

    // Resetting the foot keeps the first result from standing in for the second. This line is x +
    // y = 2, whose nearest point to the origin is (1, 1).
    foot = Untouched;
    EXPECT_FLOAT_EQ(Vector2D(0.0f, 0.0f).DistanceToLine(Vector2D(0.0f, 2.0f), Vector2D(1.0f, -1.0f), foot),
                    std::sqrt(2.0f));
    EXPECT_TRUE(Near(foot, Vector2D(1.0f, 1.0f)));
}

TEST(Vector2D, DistanceToLineWithZeroDirectionMeasuresToThePoint)
{
    // The line collapses to its point instead of giving NaN.
    Vector2D foot = Untouched;
    // Projection divides by the squared length of the direction, which is zero here. The foot
    // becomes the line's point and the distance is that of a 3-4-5 triangle.
    const float distance = Vector2D(3.0f, 4.0f).DistanceToLine(Vector2D(0.0f, 0.0f), Vector2D(), foot);
    EXPECT_FLOAT_EQ(distance, 5.0f);
    EXPECT_EQ(foot, Vector2D(0.0f, 0.0f));
}

TEST(Vector2D, DistanceToLine2DLeavesTheFootForAZeroDirection)
{
    Vector2D foot = Untouched;
    const Math::Line2D line(Vector2D(1.0f, 1.0f), Vector2D(0.0f, 0.0f));
    // Unlike DistanceToLine, this overload does not fall back to the line's point, which is more
    // than 1000 units away. The result depends on what the caller left in foot, so foot must be
    // initialised.
    const float distance = Vector2D(-777.0f, 885.0f).DistanceToLine2D(line, foot);
    EXPECT_EQ(foot, Untouched);
    EXPECT_FLOAT_EQ(distance, 3.0f);  // measured to the foot the caller passed

    const Math::Line2D slanted(Vector2D(0.0f, 2.0f), Vector2D(3.0f, -3.0f));
    EXPECT_FLOAT_EQ(Vector2D(0.0f, 0.0f).DistanceToLine2D(slanted, foot), std::sqrt(2.0f));
    EXPECT_TRUE(Near(foot, Vector2D(1.0f, 1.0f)));
}

TEST(Vector2D, OperatorsAreComponentWise)
{
    // The values are exact in binary, so the results can be compared without a tolerance.
    Vector2D v(1.0f, 2.0f);
    v += Vector2D(3.0f, 4.0f);
    v -= Vector2D(0.5f, 0.5f);
    EXPECT_EQ(v, Vector2D(3.5f, 5.5f));
    v.Scale(2.0f, -1.0f);
    EXPECT_EQ(v, Vector2D(7.0f, -5.5f));
    EXPECT_EQ(2.0f * Vector2D(1.0f, -3.0f), Vector2D(2.0f, -6.0f));
    EXPECT_EQ(Vector2D(1.0f, -3.0f) / 2.0f, Vector2D(0.5f, -1.5f));
    EXPECT_EQ(Math::Difference(Vector2D(5.0f, 5.0f), Vector2D(1.0f, 2.0f)), Vector2D(4.0f, 3.0f));
    EXPECT_EQ(-Vector2D(1.0f, -2.0f), Vector2D(-1.0f, 2.0f));
    EXPECT_FLOAT_EQ(Math::Dot(Vector2D(1.0f, 2.0f), Vector2D(3.0f, -4.0f)), -5.0f);
    // The 2D cross product is a single number, positive when the second vector lies
    // counter-clockwise of the first.
    EXPECT_FLOAT_EQ(Math::Cross(Vector2D(1.0f, 0.0f), Vector2D(0.0f, 1.0f)), 1.0f);
}

TEST(Vector3D, NormalizeGuardsOnlyExactZeroAndCrossIsRightHanded)
{
    Vector3D zero;
    zero.Normalize();
    EXPECT_EQ(zero, Vector3D());
    // The 2D member function would leave a vector this short unchanged; the 3D one scales it.
    Vector3D tiny(0.0001f, 0.0f, 0.0f);
    tiny.Normalize();
    EXPECT_EQ(tiny, Vector3D(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(Math::Cross(Vector3D(1, 0, 0), Vector3D(0, 1, 0)), Vector3D(0, 0, 1));
    EXPECT_EQ(Math::Cross(Vector3D(0, 1, 0), Vector3D(0, 0, 1)), Vector3D(1, 0, 0));
    // By components: 3*7 - 4*6 = -3, 4*5 - 2*7 = 6 and 2*6 - 3*5 = -3.
    EXPECT_EQ(Math::Cross(Vector3D(2, 3, 4), Vector3D(5, 6, 7)), Vector3D(-3, 6, -3));
}

TEST(Scalar, IsWithinIncludesBothEnds)
{
    // The arguments are value, centre and allowed distance, so the range here is 0.5 to 1.5.
    EXPECT_TRUE(Math::IsWithin(0.5f, 1.0f, 0.5f));
    EXPECT_TRUE(Math::IsWithin(1.5f, 1.0f, 0.5f));
    EXPECT_FALSE(Math::IsWithin(1.5001f, 1.0f, 0.5f));
    // Comparisons with NaN are false, so NaN must land outside the range.
    EXPECT_FALSE(Math::IsWithin(std::nanf(""), 1.0f, 0.5f));
}

}  // namespace
