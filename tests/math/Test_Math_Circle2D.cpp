/*
 * Checks circle-to-circle classification against hand-placed pairs, then the state of a
 * default-built circle. Each table row holds two circles, the expected code and up to two contact
 * points. The loop hands in sentinel points, so a row without a point also proves that its slot
 * was left alone.
 */
#include "math/Math_Circle2D.h"
#include "math/Math_Vector2D.h"
#include "tests/math/MathTestSupport.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using Math::Circle2D;
using Math::Vector2D;
using MathTest::Near;
using MathTest::Untouched;

using V = Vector2D;

TEST(Circle2D, ClassifyToCircle)
{
    struct Case {
        const char* name;
        Circle2D self;
        Circle2D other;
        int code;
        std::optional<V> first;
        std::optional<V> second;
    };
    // In the first crossing row, radii of 5 with centres 8 apart put the chord at x = 4 with
    // half-length sqrt(25 - 16) = 3. The first point is the one on the left when looking from self
    // to other: (4, 3) along x, but (-3, 4) along y. A zero radius on the rim satisfies both touch
    // conditions, 0 + 3 and 3 - 0, and has to give the inside code, 27.
    const Case cases[] = {
        {"touching from inside", Circle2D(V(0, 0), 5), Circle2D(V(3, 0), 2), 27, V(5, 0), {}},
        {"touching from outside", Circle2D(V(0, 0), 5), Circle2D(V(8, 0), 3), 28, V(5, 0), {}},
        {"identical", Circle2D(V(0, 0), 5), Circle2D(V(0, 0), 5), 19, {}, {}},
        {"other inside this", Circle2D(V(0, 0), 5), Circle2D(V(1, 0), 1), 26, {}, {}},
        {"this inside the other", Circle2D(V(0, 0), 1), Circle2D(V(1, 0), 5), 3, {}, {}},
        {"concentric", Circle2D(V(0, 0), 5), Circle2D(V(0, 0), 2), 26, {}, {}},
        {"apart", Circle2D(V(0, 0), 1), Circle2D(V(5, 0), 1), 2, {}, {}},
        {"crossing", Circle2D(V(0, 0), 5), Circle2D(V(8, 0), 5), 15, V(4, 3), V(4, -3)},
        {"crossing, centres on y", Circle2D(V(0, 0), 5), Circle2D(V(0, 8), 5), 15, V(-3, 4), V(3, 4)},
        {"a point on the other's rim", Circle2D(V(0, 0), 0), Circle2D(V(3, 0), 3), 27, V(0, 0), {}},
        {"two points at one place", Circle2D(V(2, 2), 0), Circle2D(V(2, 2), 0), 19, {}, {}},
        // The squared distance underflows to 0 although the centres differ: the same circle, no NaN point.
        {"centres too close to measure", Circle2D(V(0, 0), 1), Circle2D(V(1e-30f, 0), 1), 19, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        V points[2] = {Untouched, Untouched};
        EXPECT_EQ(c.self.ClassifyToCircle(c.other, points), c.code);
        if (c.first)
            EXPECT_TRUE(Near(points[0], *c.first));
        else
            EXPECT_EQ(points[0], Untouched);
        if (c.second)
            EXPECT_TRUE(Near(points[1], *c.second));
        else
            EXPECT_EQ(points[1], Untouched);
    }
}

TEST(Circle2D, DefaultsToTheUnitCircle)
{
    Circle2D circle;
    EXPECT_EQ(circle.GetCenter(), V(0, 0));
    EXPECT_EQ(circle.GetRadius(), 1.0f);
    EXPECT_EQ(circle.GetScript(), nullptr);
}

}  // namespace
