/*
 * Checks quaternions, planes, bounding boxes and the view frustum against values that can be
 * worked out by hand. The parts build on each other: boxes and the frustum both hold planes, and
 * the frustum classifies boxes that BoxBetween makes through Math::EncloseBoxes, so a fault in
 * plane or box code can also show up in the frustum tests. Results come back as plain integers:
 * for a point against a plane, 8 is in front, 9 behind and 0 on it; for a box against the frustum,
 * 3 is inside, 2 outside and 0 crossing.
 */
#include "math/Math_BoundingBox.h"
#include "math/Math_Frustum.h"
#include "math/Math_Matrix4x4.h"
#include "math/Math_Plane.h"
#include "math/Math_Quaternion.h"
#include "math/Math_Vector3D.h"
#include "tests/math/MathTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Math::BoundingBox;
using Math::Frustum;
using Math::Matrix4x4;
using Math::Plane;
using Math::Quaternion;
using Math::Vector3D;
using MathTest::Near;

::testing::AssertionResult NearQuaternion(const Quaternion& actual, const Quaternion& expected)
{
    // Components are compared one by one, so q and -q count as different although they describe
    // the same rotation. A NaN component fails every comparison and is reported as a mismatch.
    constexpr float tolerance = 1e-6f;
    if (std::fabs(actual.w - expected.w) <= tolerance && std::fabs(actual.x - expected.x) <= tolerance &&
        std::fabs(actual.y - expected.y) <= tolerance && std::fabs(actual.z - expected.z) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.w << ", " << actual.x << ", " << actual.y << ", " << actual.z
                                         << ")";
}

// A box spanning min..max, built by enclosing a box whose corners are those two points.
BoundingBox BoxBetween(const Vector3D& min, const Vector3D& max)
{
    // Only the corners are filled in. Seven sit at min and one at max, which is enough because the
    // enclosing box takes its extent per axis, and the zero margin adds nothing to it.
    BoundingBox seed;
    for (Vector3D& corner : seed.corners)
        corner = min;
    seed.corners[0] = max;
    return Math::EncloseBoxes(&seed, 1, 0.0f);
}

// ---- Quaternion ----

TEST(Quaternion, TwoQuarterTurnsMakeAHalfTurn)
{
    Quaternion quarter;
    quarter.FromAxisAngle(Vector3D(0, 0, 1), 90.0f);
    // The constructor takes w first. A quaternion stores half the angle, so 90 degrees gives cos
    // 45 and sin 45, both sqrt(0.5).
    EXPECT_TRUE(NearQuaternion(quarter, Quaternion(std::sqrt(0.5f), 0, 0, std::sqrt(0.5f))));

    Quaternion half;
    half.FromAxisAngle(Vector3D(0, 0, 1), 180.0f);
    // Multiplying a copy leaves quarter intact as the right operand. By hand, w = 0.5 - 0.5 = 0
    // and z = 0.5 + 0.5 = 1, the 180 degree quaternion.
    Quaternion product = quarter;
    product *= quarter;
    EXPECT_TRUE(NearQuaternion(product, half));

    // A half turn ends at the same place in either direction, so this check holds whichever way
    // ToMatrix turns; the quarter turn in MatrixRotatesByTheInverse settles the direction.
    Matrix4x4 rotation;
    product.ToMatrix(rotation);
    EXPECT_TRUE(Near(rotation * Vector3D(1, 0, 0), Vector3D(-1, 0, 0)));
}

TEST(Quaternion, ProductIsHamiltonsAndOrderMatters)
{
    Quaternion ij(0, 1, 0, 0);  // i * j = k
    ij *= Quaternion(0, 0, 1, 0);
    EXPECT_TRUE(NearQuaternion(ij, Quaternion(0, 0, 0, 1)));
    Quaternion ji(0, 0, 1, 0);  // j * i = -k
    ji *= Quaternion(0, 1, 0, 0);
    EXPECT_TRUE(NearQuaternion(ji, Quaternion(0, 0, 0, -1)));

    // Squaring gives w² - |v|² = 1 - 29 = -28 and 2w·v = (4, 6, 8). Both operands are the same
    // object here, so storing the new w early would feed -28 into the other components.
    Quaternion self(1, 2, 3, 4);  // operands read before the update
    self *= self;
    EXPECT_TRUE(NearQuaternion(self, Quaternion(1 - 4 - 9 - 16, 4, 6, 8)));
}

TEST(Quaternion, MatrixRotatesByTheInverse)
{
    Quaternion quarter;
    quarter.FromAxisAngle(Vector3D(0, 0, 5), 90.0f);  // the axis is normalised first
    Matrix4x4 m;
    m.m[12] = 99.0f;  // every element is written
    quarter.ToMatrix(m);
    // A counter-clockwise quarter turn about +z takes +x to +y. The matrix gives -y instead, so
    // callers that mix quaternions and matrices have to allow for the opposite sense.
    EXPECT_TRUE(Near(m * Vector3D(1, 0, 0), Vector3D(0, -1, 0)));
    EXPECT_EQ(m.m[12], 0.0f);
    EXPECT_EQ(m.m[15], 1.0f);
}

TEST(Quaternion, NormalizeAndZeroAxisStayFinite)
{
    // There is no length to divide by, so the zero quaternion must come back unchanged and not as
    // NaN.
    Quaternion zero(0, 0, 0, 0);
    zero.Normalize();
    EXPECT_TRUE(NearQuaternion(zero, Quaternion(0, 0, 0, 0)));

    Quaternion scaled(2, 0, 0, 0);
    scaled.Normalize();
    EXPECT_TRUE(NearQuaternion(scaled, Quaternion(1, 0, 0, 0)));

    // Starting from a value other than the identity shows that a zero axis writes the identity and
    // does not merely leave the old contents.
    Quaternion noAxis(0, 1, 0, 0);
    noAxis.FromAxisAngle(Vector3D(0, 0, 0), 60.0f);
    EXPECT_TRUE(NearQuaternion(noAxis, Quaternion(1, 0, 0, 0)));
}

// ---- Plane ----

TEST(Plane, SetCoefficientsPicksAPointFromTheFirstUsableCoefficient)
{
    Plane plane;
    // The plane is ax + by + cz + d = 0, and the point lies on one axis: with c = 2 and d = -4, z
    // = 4 / 2 = 2. The later cases solve for y and x in the same way.
    plane.SetCoefficients(1.0f, 2.0f, 2.0f, -4.0f);
    EXPECT_EQ(plane.point, Vector3D(0, 0, 2));  // c first
    EXPECT_EQ(plane.normal, Vector3D(1, 2, 2));
    EXPECT_EQ(plane.coefficients, Math::Vector4D(1, 2, 2, -4));

    plane.SetCoefficients(3.0f, 2.0f, 0.0001f, -4.0f);
    EXPECT_EQ(plane.point, Vector3D(0, 2, 0));  // c near zero: b
    plane.SetCoefficients(2.0f, 0.0f, 0.0f, 4.0f);
    EXPECT_EQ(plane.point, Vector3D(-2, 0, 0));

    // This case depends on the call before it, which left the point at (-2, 0, 0). Dividing by
    // -0.0001 would have put it 70000 units away; the normal is still replaced.
    plane.SetCoefficients(0.0001f, 0.0f, -0.0001f, 7.0f);  // all near zero: the point stays
    EXPECT_EQ(plane.point, Vector3D(-2, 0, 0));
    EXPECT_EQ(plane.normal, Vector3D(0.0001f, 0.0f, -0.0001f));
}

TEST(Plane, SetPointNormalKeepsTheNormalUnscaled)
{
    Plane plane;
    plane.SetPointNormal(Vector3D(1, 2, 3), Vector3D(0, 0, 4));
    EXPECT_EQ(plane.normal, Vector3D(0, 0, 4));
    // d is minus the dot product of normal and point, -(4 * 3) = -12, so it scales with the
    // unnormalised normal.
    EXPECT_EQ(plane.coefficients, Math::Vector4D(0, 0, 4, -12));
}

TEST(Plane, ClassifyPointMeasuresTheDeadZoneAroundTheStoredPoint)
{
    Plane plane;
    plane.SetPointNormal(Vector3D(0, 0, 0), Vector3D(0, 0, 1));
    struct Case {
        Vector3D p;
        int expected;
    };
    // The dead zone is a small ball around the stored point, not a slab along the plane. So (5, 5,
    // 0.001) is already in front, while (0, 0.05, -0.001), about 0.05001 away, just escapes the
    // ball and counts as behind.
    const Case cases[] = {
        {{0, 0, 1}, 8},      {{0, 0, -1}, 9},         {{0, 0, 0.04f}, 0},  // within 0.05 of the point: either side
        {{0, 0, -0.04f}, 0}, {{0.03f, 0, 0.03f}, 0},  {{5, 5, 0}, 0},      // on the plane, far from the point
        {{5, 5, 0.001f}, 8}, {{0, 0.05f, -0.001f}, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.p));
        EXPECT_EQ(plane.ClassifyPoint(c.p), c.expected);
    }
}

// ---- Bounding boxes ----

TEST(BoundingBox, EncloseBoxesFollowsTheCornerAndPlaneOrder)
{
    // Together the boxes span (0, -1, 0) to (3, 1, 5), and the margin of 1 widens that to (-1, -2,
    // -1) to (4, 2, 6). Corners 0 to 3 go round the top and 4 to 7 repeat that round below, which
    // makes corner 0 the maximum and corner 6 the minimum.
    BoundingBox boxes[2] = {BoxBetween({0, 0, 0}, {1, 1, 1}), BoxBetween({2, -1, 0}, {3, 0, 5})};
    const BoundingBox box = Math::EncloseBoxes(boxes, 2, 1.0f);
    EXPECT_EQ(box.center, Vector3D(1.5f, 0.0f, 2.5f));  // without the margin
    const Vector3D expected[8] = {{4, 2, 6},  {-1, 2, 6},  {-1, 2, -1},  {4, 2, -1},
                                  {4, -2, 6}, {-1, -2, 6}, {-1, -2, -1}, {4, -2, -1}};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(box.corners[i], expected[i]) << "corner " << i;

    // Every plane faces out of the box: a point past its face is in front, the centre behind.
    const Vector3D beyond[6] = {{1.5f, 10, 2.5f}, {1.5f, -10, 2.5f}, {1.5f, 0, 20},
                                {1.5f, 0, -20},   {20, 0, 2.5f},     {-20, 0, 2.5f}};
    for (int i = 0; i < Math::BoxPlaneCount; ++i) {
        EXPECT_EQ(box.planes[i].ClassifyPoint(beyond[i]), 8) << "plane " << i;
        EXPECT_EQ(box.planes[i].ClassifyPoint(box.center), 9) << "plane " << i;
    }
    // Normals are edge products, not unit vectors: the top face is 5 x 7.
    EXPECT_EQ(box.planes[Math::BoxPlaneTop].normal, Vector3D(0, 35, 0));
}

TEST(BoundingBox, NegativeMarginCountsAsZeroAndNoBoxesGiveADefaultBox)
{
    const BoundingBox unit = BoxBetween({0, 0, 0}, {1, 1, 1});
    // Applied as given, -3 would turn the unit box inside out, with its minimum at 3 and its
    // maximum at -2.
    const BoundingBox shrunk = Math::EncloseBoxes(&unit, 1, -3.0f);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(shrunk.corners[i], unit.corners[i]) << "corner " << i;

    const BoundingBox none = Math::EncloseBoxes(nullptr, 0, 1.0f);
    for (const Vector3D& corner : none.corners)
        EXPECT_EQ(corner, Vector3D());
}

TEST(BoundingBox, MergeEnclosesBothWithOrWithoutTheScratchList)
{
    const BoundingBox a = BoxBetween({0, 0, 0}, {1, 1, 1});
    const BoundingBox b = BoxBetween({-2, 3, 0}, {0, 4, 0.5f});
    // This call has to come before CreateBoxScratchList to cover the path without a list. The
    // union (-2, 0, 0) to (1, 4, 1) grows by 0.5 on each side.
    const BoundingBox withoutList = Math::MergeBoundingBoxes(a, b, 0.5f);
    EXPECT_EQ(withoutList.corners[0], Vector3D(1.5f, 4.5f, 1.5f));
    EXPECT_EQ(withoutList.corners[6], Vector3D(-2.5f, -0.5f, -0.5f));

    Math::CreateBoxScratchList();
    Math::CreateBoxScratchList();  // a second call keeps the one list
    const BoundingBox withList = Math::MergeBoundingBoxes(a, b, 0.5f);
    // Box a already lies inside withList and the margin is zero, so a second merge through the
    // same list must change nothing; boxes left over from the first merge would not be noticed
    // here.
    const BoundingBox chained = Math::MergeBoundingBoxes(withList, a, 0.0f);
    Math::DestroyBoxScratchList();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(withList.corners[i], withoutList.corners[i]) << "corner " << i;
        EXPECT_EQ(chained.corners[i], withoutList.corners[i]) << "corner " << i;
    }
}

// ---- Frustum ----

class FrustumFixture : public ::testing::Test {
protected:
    // With a 90 degree field of view and aspect 1, the half width equals the depth: 1 at the near
    // plane and 100 at the far one. The camera sits at the origin and looks along -z.
    void SetUp() override { frustum.SetProjection(Math::PerspectiveMatrix(90.0f, 1.0f, 1.0f, 100.0f)); }
    Frustum frustum;
};

TEST_F(FrustumFixture, DerivesCornersAndInwardPlanes)
{
    // Corners follow the same numbering as a box, with the near side in the place of +z. The far
    // corners get a looser tolerance because rounding error grows with their size.
    EXPECT_TRUE(Near(frustum.corners[0], Vector3D(1, 1, -1), 1e-4f));
    EXPECT_TRUE(Near(frustum.corners[5], Vector3D(-1, -1, -1), 1e-4f));
    EXPECT_TRUE(Near(frustum.corners[2], Vector3D(-100, 100, -100), 1e-2f));
    EXPECT_TRUE(Near(frustum.corners[7], Vector3D(100, -100, -100), 1e-2f));

    // These planes face into the volume, the reverse of a box's planes, so a point inside is in
    // front of all six.
    EXPECT_TRUE(Near(frustum.planes[Math::BoxPlaneNear].normal, Vector3D(0, 0, -1)));
    EXPECT_TRUE(Near(frustum.planes[Math::BoxPlaneNear].point, Vector3D(0, 0, -1), 1e-5f));
    EXPECT_TRUE(Near(frustum.planes[Math::BoxPlaneFar].normal, Vector3D(0, 0, 1)));
    EXPECT_TRUE(Near(frustum.planes[Math::BoxPlaneRight].normal, Vector3D(-std::sqrt(0.5f), 0, -std::sqrt(0.5f))));
    for (int i = 0; i < Math::BoxPlaneCount; ++i)
        EXPECT_EQ(frustum.planes[i].ClassifyPoint(Vector3D(0, 0, -50)), 8) << "plane " << i;
}

TEST_F(FrustumFixture, ClassifiesBoxes)
{
    struct Case {
        const char* name;
        Vector3D min, max;
        int expected;
    };
    // At depth 50 the sides lie at x = ±50, hence 60 to 70 is outside and -60 to -40 straddles.
    // The enclosing box has no corner inside the frustum, yet must count as crossing, not outside.
    const Case cases[] = {
        {"well inside", {-1, -1, -51}, {1, 1, -49}, 3},
        {"between the camera and the near plane", {-0.1f, -0.1f, -0.5f}, {0.1f, 0.1f, -0.2f}, 2},
        {"behind the camera", {-1, -1, 5}, {1, 1, 10}, 2},
        {"beyond the far plane", {-1, -1, -300}, {1, 1, -200}, 2},
        {"off to the right", {60, -1, -51}, {70, 1, -49}, 2},
        {"containing the whole frustum", {-200, -200, -200}, {200, 200, 200}, 0},
        {"across the left plane", {-60, -1, -51}, {-40, 1, -49}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(frustum.ClassifyBox(BoxBetween(c.min, c.max)), c.expected);
    }
}

TEST_F(FrustumFixture, TransformMovesPlanesAndCornersWithTheCamera)
{
    frustum.Transform(Math::TranslationMatrix(1000.0f, 0.0f, 0.0f));
    EXPECT_TRUE(Near(frustum.corners[0], Vector3D(1001, 1, -1), 1e-3f));
    EXPECT_TRUE(Near(frustum.planes[Math::BoxPlaneNear].normal, Vector3D(0, 0, -1)));
    // Sliding along x keeps the near plane in place, so its d stays -1. The left plane now passes
    // through (1000, 0, 0), which gives d = -1000 * sqrt(0.5).
    EXPECT_NEAR(frustum.planes[Math::BoxPlaneNear].coefficients.d, -1.0f, 1e-5f);
    EXPECT_NEAR(frustum.planes[Math::BoxPlaneLeft].coefficients.d, -1000.0f * std::sqrt(0.5f), 1e-2f);

    // The box that was well inside before the move is now outside, and the same box shifted by
    // 1000 is inside again.
    EXPECT_EQ(frustum.ClassifyBox(BoxBetween({-1, -1, -51}, {1, 1, -49})), 2);
    EXPECT_EQ(frustum.ClassifyBox(BoxBetween({999, -1, -51}, {1001, 1, -49})), 3);
}

}  // namespace
