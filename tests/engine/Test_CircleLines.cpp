// Circle outlines and free line lists: the points they build, the items they queue, their copies and update, and
// what they draw.

#include "tests/engine/ViewportCounters.h"
#include "tests/renderer/RendererTestSupport.h"

#include "engine/Engine_Circle.h"
#include "engine/Engine_Group.h"
#include "engine/Engine_Lines.h"
#include "engine/Engine_RenderItem.h"
#include "engine/Internal_RenderQueue.h"
#include "math/Math_Frustum.h"
#include "math/Math_Matrix4x4.h"
#include "renderer/Renderer_IRenderer.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Engine::Circle;
using Engine::Lines;
using Engine::RenderItem;
using Engine::RenderQueue;
using Math::Vector3D;
using RendererTest::IsNear;
using RendererTest::ReadPixel;

// Covers nodes that hold a flat list of points, two per segment, from construction to pixels.
// Circles fill the list from a radius and a step in degrees, while free lines gain segments one at
// a time. Draw turns the list into one render item in the current queue, and the item points into
// the node's list instead of copying it. The queue tests inspect that item; the drawing tests
// flush it through a renderer and read pixels back. Both kinds need a render queue and viewport
// counters set up first, which their fixtures do.
constexpr float Tolerance = 1e-4f;

void ExpectPoints(const Lines::PointList& actual, const std::vector<Vector3D>& expected)
{
    // A length mismatch ends the comparison here, before the loop could index past the shorter
    // list.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(actual[i].x, expected[i].x, Tolerance) << "point " << i;
        EXPECT_NEAR(actual[i].y, expected[i].y, Tolerance) << "point " << i;
        EXPECT_NEAR(actual[i].z, expected[i].z, Tolerance) << "point " << i;
    }
}

// The angles visited are 0, 90, 180, 270 and 360, and each adds a segment from the previous point
// to its own. At angle 0 the previous point is the start itself, hence the first segment without
// length. The one at 360 closes the outline.
TEST(Circle, StepNinetyGivesFiveSegmentsStartingWithAZeroLengthOne)
{
    Core::Ptr<Circle> circle(new Circle(10.0f, 90));
    ExpectPoints(circle->GetPoints(), {{10, 0, 0},
                                       {10, 0, 0},
                                       {10, 0, 0},
                                       {0, 10, 0},
                                       {0, 10, 0},
                                       {-10, 0, 0},
                                       {-10, 0, 0},
                                       {0, -10, 0},
                                       {0, -10, 0},
                                       {10, 0, 0}});
    EXPECT_EQ(circle->GetSegmentCount(), 5);
    const Math::Color& colour = circle->GetColor();
    // A sum of four matches opaque white, with each of the four components at 1.
    EXPECT_EQ(colour.r + colour.g + colour.b + colour.a, 4.0f);
    EXPECT_EQ(circle->GetOpacity(), 1.0f);
    EXPECT_EQ(circle->GetNodeType(), 0);
    EXPECT_TRUE(circle->IsLeaf());
}

// Every segment ends where the next begins and all points lie on the circle; the last end is the last multiple of
// the step not above 360 degrees. A step below 1 would never end: it builds nothing.
TEST(Circle, SegmentCountAndLastAngleFollowTheStep)
{
    struct Case {
        int32_t step;
        std::size_t segments;
        float lastDegrees;
    };
    // For a step of at least 1 the count is 360 / step + 1 in whole numbers, and the last angle is
    // (count - 1) * step. Step 7 gives 51 + 1 = 52 segments ending at 51 * 7 = 357, so that
    // outline stays open. Step 400 passes 360 at once and leaves only the segment at angle 0. The
    // two extreme integers check that neither the loop nor its angle runs away.
    const Case cases[] = {{5, 73, 360},  {7, 52, 357}, {90, 5, 360}, {360, 2, 360},     {400, 1, 0},
                          {1, 361, 360}, {0, 0, 0},    {-5, 0, 0},   {INT32_MIN, 0, 0}, {INT32_MAX, 1, 0}};
    constexpr float Radius = 3.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        Core::Ptr<Circle> circle(new Circle(Radius, c.step));
        const Lines::PointList& points = circle->GetPoints();
        ASSERT_EQ(points.size(), 2 * c.segments);
        // An empty list has no last point, and size() - 1 would wrap around to a huge unsigned
        // index below.
        if (c.segments == 0)
            continue;
        // The expected end comes from rotating the start point by a matrix taking degrees, so it
        // does not depend on how the circle steps round.
        const Vector3D last = Math::RotationMatrixZ(c.lastDegrees) * Vector3D(Radius, 0, 0);
        EXPECT_NEAR(points[points.size() - 1].x, last.x, Tolerance);
        EXPECT_NEAR(points[points.size() - 1].y, last.y, Tolerance);
        for (std::size_t i = 0; i < points.size(); ++i) {
            // The squared radius needs a wider margin: an error of 1e-4 in the radius 3 becomes
            // about 2 * 3 * 1e-4 = 6e-4 once squared.
            EXPECT_NEAR(points[i].x * points[i].x + points[i].y * points[i].y, Radius * Radius, 1e-3f) << i;
            EXPECT_EQ(points[i].z, 0.0f);
            // Odd indices are segment ends and the following even index is the next start. The two
            // are compared exactly, because they should be the same stored point and not one
            // computed twice with different rounding. The last end has no successor and is left
            // out.
            if (i % 2 == 1 && i + 1 < points.size()) {
                EXPECT_EQ(points[i], points[i + 1]) << i;
            }
        }
    }
}

TEST(Circle, BuildVerticesReplacesThePoints)
{
    Core::Ptr<Circle> circle(new Circle(10.0f, 5));
    // Step 180 visits 0, 180 and 360, giving three segments and six points. The 146 points of the
    // first outline must be gone, not followed by the new ones.
    circle->BuildVertices(2.0f, 180);
    ExpectPoints(circle->GetPoints(), {{2, 0, 0}, {2, 0, 0}, {2, 0, 0}, {-2, 0, 0}, {-2, 0, 0}, {2, 0, 0}});
    // A step that builds nothing still clears the list, so the old outline does not survive a
    // rejected step.
    circle->BuildVertices(2.0f, 0);
    EXPECT_TRUE(circle->GetPoints().empty());
}

TEST(Lines, SegmentsAreReadAndWrittenInsideTheListOnly)
{
    Core::Ptr<Lines> lines(new Lines());
    EXPECT_EQ(lines->GetSegmentCount(), 0);
    // Reading a segment that does not exist yields a default vector instead of failing, so callers
    // cannot tell it from a real point with that value.
    EXPECT_EQ(lines->GetSegmentStart(0), Vector3D());
    lines->SetSegmentEnd(0, Vector3D(1, 1, 1));  // no segment yet: ignored
    EXPECT_TRUE(lines->GetPoints().empty());

    lines->AddSegment(Vector3D(1, 2, 3), Vector3D(4, 5, 6));
    lines->AddSegment(Vector3D(7, 8, 9), Vector3D(10, 11, 12));
    EXPECT_EQ(lines->GetSegmentCount(), 2);
    EXPECT_EQ(lines->GetSegmentStart(1), Vector3D(7, 8, 9));
    EXPECT_EQ(lines->GetSegmentEnd(0), Vector3D(4, 5, 6));

    lines->SetSegmentStart(0, Vector3D(-1, -1, -1));
    lines->SetSegmentEnd(1, Vector3D(-2, -2, -2));
    // Segment n occupies points 2n and 2n + 1. Writing the start of segment 0 and the end of
    // segment 1 therefore touches the first and last of the four points and leaves the middle two.
    ExpectPoints(lines->GetPoints(), {{-1, -1, -1}, {4, 5, 6}, {7, 8, 9}, {-2, -2, -2}});

    // With two segments, -1 and 2 are the nearest indices outside. The extreme values matter
    // because doubling them to reach a point would overflow a 32-bit integer, so the range has to
    // be checked before the multiplication.
    for (int32_t outside : {-1, 2, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(outside);
        lines->SetSegmentStart(outside, Vector3D(99, 99, 99));
        lines->SetSegmentEnd(outside, Vector3D(99, 99, 99));
        EXPECT_EQ(lines->GetSegmentStart(outside), Vector3D());
        EXPECT_EQ(lines->GetSegmentEnd(outside), Vector3D());
    }
    // Checks again after the loop that no rejected write landed on a neighbouring point; a stray
    // 99 would show here.
    ExpectPoints(lines->GetPoints(), {{-1, -1, -1}, {4, 5, 6}, {7, 8, 9}, {-2, -2, -2}});
}

// A circle copies its colour and opacity; a lines node starts again from white and opacity 1.
TEST(CircleLines, ClonesCopyPointsAndOnlyACircleKeepsItsColour)
{
    // An alpha of 0.2 differs from the opacity of 0.5 set below, so a clone that mixed up the two
    // would be caught.
    const Math::Color red(1, 0, 0, 0.2f);
    Core::Ptr<Circle> circle(new Circle(1.0f, 90));
    circle->SetColor(red);
    circle->SetOpacity(0.5f);
    circle->SetName(Core::String("ring"));
    Core::Ptr<Circle> circleCopy(circle->Clone());
    EXPECT_EQ(circleCopy->GetPoints().size(), circle->GetPoints().size());
    EXPECT_EQ(circleCopy->GetColor().a, 0.2f);
    EXPECT_EQ(circleCopy->GetColor().g, 0.0f);
    EXPECT_EQ(circleCopy->GetOpacity(), 0.5f);
    EXPECT_EQ(circleCopy->GetName(), Core::String("ring"));

    Core::Ptr<Lines> lines(new Lines());
    lines->AddSegment(Vector3D(0, 0, 0), Vector3D(1, 0, 0));
    lines->SetColor(red);
    lines->SetOpacity(0.5f);
    Core::Ptr<Lines> linesCopy(lines->Clone());
    ExpectPoints(linesCopy->GetPoints(), {{0, 0, 0}, {1, 0, 0}});
    EXPECT_EQ(linesCopy->GetColor().g, 1.0f);
    EXPECT_EQ(linesCopy->GetColor().a, 1.0f);
    EXPECT_EQ(linesCopy->GetOpacity(), 1.0f);
    // The copy owns its points.
    linesCopy->SetSegmentEnd(0, Vector3D(5, 5, 5));
    EXPECT_EQ(lines->GetSegmentEnd(0), Vector3D(1, 0, 0));
}

// Update takes the parent's world matrix and nothing else: no callback, no bounds merged into the parent.
TEST(CircleLines, UpdateCopiesTheParentWorldMatrixOnly)
{
    // Static, so the lambda can count without a capture. A static keeps its value between repeated
    // runs in one process, which is why the next line sets it back to zero.
    static int callbackCalls = 0;
    callbackCalls = 0;
    Core::Ptr<Engine::Group> group(new Engine::Group());
    group->worldMatrix = Math::TranslationMatrix(1, 2, 3);
    // Kept by value before the update, as a reference into the group would follow a change and the
    // comparison would prove nothing.
    const Math::BoundingBox groupBox = group->GetBounds().GetWorldBox();
    Core::Ptr<Circle> circle(new Circle(100.0f, 5));
    circle->SetUpdateCallback([](const Core::Ptr<Engine::Node>&, float) { ++callbackCalls; });
    circle->GetBounds().SetLocalBox(Math::BoundingBox());
    // Places the circle's world box far off, so merging it into the group would show in the
    // group's corners.
    circle->GetBounds().Transform(Math::TranslationMatrix(50, 50, 50));
    group->AddChild(circle);
    circle->Update(0.016f);
    EXPECT_EQ(circle->worldMatrix, Math::TranslationMatrix(1, 2, 3));
    EXPECT_EQ(callbackCalls, 0);
    for (int i = 0; i < Math::BoxCornerCount; ++i)
        EXPECT_EQ(group->GetBounds().GetWorldBox().corners[i], groupBox.corners[i]);

    // Without a parent the world matrix becomes the identity.
    Core::Ptr<Lines> orphan(new Lines());
    // Starts from something other than the identity, so the check below fails if Update leaves the
    // matrix as it was.
    orphan->worldMatrix = Math::TranslationMatrix(4, 4, 4);
    orphan->Update(0.016f);
    EXPECT_EQ(orphan->worldMatrix, Math::IdentityMatrix());
}

// Gives each test a fresh render queue and viewport 0 of a count of one. Draw takes no queue
// argument; nodes reach the current one by themselves, so tests look at this member after drawing.
// TearDown sets both counters to zero, so the viewport does not carry over to later tests. The
// queue is destroyed with the fixture.
class CircleLinesQueue : public ::testing::Test {
protected:
    void SetUp() override { SetViewport(0, 1); }
    void TearDown() override { SetViewport(0, 0); }

    void SetViewport(int index, int count) { counters.Set(index, count); }

    // Sums the three lists, so a check for nothing queued also catches an item that went to an
    // unexpected list.
    std::size_t QueuedCount() const
    {
        return queue->GetOpaqueItems().size() + queue->GetTransparentItems().size() + queue->GetHUDItems().size();
    }

    EngineTest::ViewportCounters counters;
    std::unique_ptr<RenderQueue> queue = std::make_unique<RenderQueue>();
};

// The opacity, not the colour's alpha, is the item's alpha; the item borrows the point list.
TEST_F(CircleLinesQueue, DrawQueuesOneLineItemOfAllPoints)
{
    Core::Ptr<Lines> lines(new Lines());
    lines->AddSegment(Vector3D(0, 0, 0), Vector3D(1, 0, 0));
    lines->AddSegment(Vector3D(0, 1, 0), Vector3D(1, 1, 0));
    lines->worldMatrix = Math::TranslationMatrix(0, 0, -2);
    lines->SetColor(Math::Color(1, 0, 0, 0.2f));

    struct Case {
        float opacity;
        float alpha;
    };
    for (const Case& c : {Case{1.0f, 1.0f}, Case{0.5f, 0.5f}}) {
        lines->SetOpacity(c.opacity);
        lines->Draw();
        // Lines land in the transparent list even at opacity 1, where a sort by alpha alone would
        // call them opaque. The assertion also guards the access to element 0.
        ASSERT_EQ(queue->GetTransparentItems().size(), 1u);
        const RenderItem& item = queue->GetTransparentItems()[0];
        EXPECT_EQ(item.color.r, 1.0f);
        EXPECT_EQ(item.color.g, 0.0f);
        EXPECT_EQ(item.color.b, 0.0f);
        EXPECT_EQ(item.color.a, c.alpha);
        EXPECT_EQ(item.primitiveType, Renderer::PrimitiveLines);
        // Two segments of two points each make four vertices; the count is in points, not in
        // segments.
        EXPECT_EQ(item.vertexCount, 4);
        // The address equals that of the node's own list, read as plain floats, which relies on a
        // vector being three floats in a row. The node must therefore stay alive, with its list
        // not reallocated, until the queue has been flushed or cleared.
        EXPECT_EQ(item.vertices, reinterpret_cast<const float*>(lines->GetPoints().data()));
        EXPECT_EQ(item.worldMatrix, Math::TranslationMatrix(0, 0, -2));
        EXPECT_FALSE(item.mesh);
        EXPECT_FALSE(item.hud);
        // Empties the queue for the next opacity, which expects exactly one item again. The item
        // reference taken above must not be used after this.
        queue->Clear();
    }
}

TEST_F(CircleLinesQueue, TraversalDrawsAndHiddenOrEmptyNodesQueueNothing)
{
    Core::Ptr<Circle> circle(new Circle(1.0f, 5));
    const Math::Frustum frustum;
    circle->Traverse(frustum);
    circle->DrawSubtree();
    // Traverse and DrawSubtree each queue the circle once, which makes two items.
    EXPECT_EQ(queue->GetTransparentItems().size(), 2u);
    queue->Clear();

    circle->SetVisible(false, false);
    circle->Traverse(frustum);
    circle->Draw();
    EXPECT_EQ(QueuedCount(), 0u);

    // A node without points is skipped before an item is made, whether it never had a segment or
    // its step built none.
    Core::Ptr<Lines> empty(new Lines());
    empty->Draw();
    Core::Ptr<Circle> noOutline(new Circle(1.0f, 0));
    noOutline->Draw();
    EXPECT_EQ(QueuedCount(), 0u);
}

TEST_F(CircleLinesQueue, HudNodesGoToTheHudList)
{
    Core::Ptr<Circle> circle(new Circle(1.0f, 90));
    circle->SetHudObject(true);
    circle->Draw();
    ASSERT_EQ(queue->GetHUDItems().size(), 1u);
    EXPECT_TRUE(queue->GetHUDItems()[0].hud);
    // Step 90 builds five segments, so ten vertices.
    EXPECT_EQ(queue->GetHUDItems()[0].vertexCount, 10);
}

// A plain test without the fixture, so no queue exists. The assertion confirms that none was left
// current by an earlier test; after that, merely returning from both calls is the result being
// checked.
TEST(CircleLinesNoQueue, DrawWithoutACurrentQueueDoesNothing)
{
    ASSERT_EQ(RenderQueue::GetCurrent(), nullptr);
    Core::Ptr<Circle> circle(new Circle(1.0f, 5));
    circle->Draw();
    circle->DrawSubtree();
}

// Drawn through the real renderer (Xvfb, Mesa) and read back. View and projection are the identity, so positions are
// device coordinates: pixel p of the 128-pixel window has its centre at (p + 0.5) / 64 - 1.

const Math::Color Black(0.0f, 0.0f, 0.0f, 1.0f);

// Device coordinates span two units, from -1 to 1, over 128 pixels, so one pixel is 2 / 128 = 1 /
// 64 wide.
constexpr float PixelSize = 1.0f / 64.0f;

// The device coordinate of the centre of pixel p.
float PixelCentre(int p)
{
    // The half puts the point in the middle of the pixel and not on its edge, where rounding could
    // pick either neighbour. Pixel 64 gives 64.5 / 64 - 1 = 0.0078125, just right of the middle of
    // the window.
    return (static_cast<float>(p) + 0.5f) * PixelSize - 1.0f;
}

// Adds a render queue to the renderer fixture, so nodes can be drawn and their pixels read. The
// queue holds a plain pointer to the renderer, which sets the order: it is created after the base
// SetUp and destroyed before the base TearDown.
class CircleLinesDraw : public RendererTest::RendererFixture {
protected:
    void SetUp() override
    {
        RendererFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // tested here before the renderer is used. TearDown still runs in that case, and resetting
        // the empty queue pointer there does nothing.
        if (IsSkipped() || HasFatalFailure())
            return;
        queue = std::make_unique<Engine::RenderQueue>();
        queue->SetRenderer(renderer.Get());
        counters.Set(0, 1);
        renderer->SetViewMatrix(Math::IdentityMatrix());
        renderer->SetProjectionMatrix(Math::IdentityMatrix());
        renderer->ClearBuffers(Black, 1.0f, 0);
    }

    void TearDown() override
    {
        queue.reset();
        counters.Set(0, 0);
        RendererFixture::TearDown();
    }

    // Items are drawn first and dropped afterwards. Without the clearing, a later flush could draw
    // them again and spoil the check that a hidden node leaves the window black.
    void FlushAndClear()
    {
        queue->Flush();
        queue->Clear();
    }

    // Whether a pixel within one of (x, y) is mostly green: smoothed lines cover a pixel partly and may land a
    // pixel off.
    static bool NearbyPixelIsGreen(int x, int y)
    {
        // Half of the full channel value 255. Red and blue must be exactly zero, so a grey or
        // white pixel does not count as the line.
        constexpr int MostlyCovered = 128;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const RendererTest::Pixel p = ReadPixel(x + dx, y + dy);
                if (p.g >= MostlyCovered && p.r == 0 && p.b == 0)
                    return true;
            }
        return false;
    }

    EngineTest::ViewportCounters counters;
    std::unique_ptr<Engine::RenderQueue> queue;
};

// A circle of radius 32 pixels around pixel (64, 64), moved there by its world matrix: the outline passes through the
// four axis points, the centre and the space beyond stay clear.
TEST_F(CircleLinesDraw, CircleOutlineIsDrawnAroundItsWorldPosition)
{
    // 32 pixels are 32 / 64 = 0.5 device units, the radius the circle is built with around its own
    // origin.
    Core::Ptr<Engine::Circle> circle(new Engine::Circle(32.0f * PixelSize, Engine::Circle::DefaultStep));
    circle->SetColor(Math::Color(0, 1, 0, 0));  // the colour's alpha is not drawn
    circle->worldMatrix = Math::TranslationMatrix(PixelCentre(64), PixelCentre(64), 0.0f);
    circle->Draw();
    FlushAndClear();

    // The first four lie 32 pixels from the centre along the axes. The last two lie on the
    // diagonal, where 32 * 0.707 is about 22.6, giving 86.6 and 41.4, rounded to 87 and 41.
    const int onOutline[][2] = {{96, 64}, {64, 96}, {32, 64}, {64, 32}, {87, 87}, {41, 41}};
    for (const auto& p : onOutline)
        EXPECT_TRUE(NearbyPixelIsGreen(p[0], p[1])) << p[0] << ", " << p[1];
    // The centre and (80, 64), halfway to the outline, show that the circle is not filled. The
    // other three lie outside it, (64, 110) being 46 pixels from the centre.
    const int clear[][2] = {{64, 64}, {80, 64}, {64, 110}, {20, 20}, {110, 110}};
    for (const auto& p : clear)
        EXPECT_TRUE(IsNear(ReadPixel(p[0], p[1]), 0, 0, 0)) << p[0] << ", " << p[1] << ": " << ReadPixel(p[0], p[1]);
}

// Segments are separate: nothing joins the end of one to the start of the next. The opacity blends the lines.
TEST_F(CircleLinesDraw, LinesDrawEachSegmentWithTheOpacityAsAlpha)
{
    Core::Ptr<Engine::Lines> lines(new Engine::Lines());
    // Both ends sit at the centre height of row 20, so the line covers that row and the pixel
    // check needs no search among neighbours.
    lines->AddSegment(Math::Vector3D(PixelCentre(10), PixelCentre(20), 0),
                      Math::Vector3D(PixelCentre(50), PixelCentre(20), 0));
    lines->AddSegment(Math::Vector3D(PixelCentre(80), PixelCentre(100), 0),
                      Math::Vector3D(PixelCentre(120), PixelCentre(100), 0));
    lines->SetColor(Math::Color(0, 1, 0, 1));
    lines->SetOpacity(0.5f);
    lines->Draw();
    FlushAndClear();

    // Half of full green over black is 0.5 * 255 = 127.5, hence the expected 128.
    EXPECT_TRUE(IsNear(ReadPixel(30, 20), 0, 128, 0)) << ReadPixel(30, 20);
    EXPECT_TRUE(IsNear(ReadPixel(100, 100), 0, 128, 0)) << ReadPixel(100, 100);
    // Where a joining segment from (50, 20) to (80, 100) would pass.
    EXPECT_TRUE(IsNear(ReadPixel(65, 60), 0, 0, 0)) << ReadPixel(65, 60);
    // This pixel shares its column with the first segment and its row with the second, which
    // starts only at x = 80, so neither reaches it.
    EXPECT_TRUE(IsNear(ReadPixel(30, 100), 0, 0, 0)) << ReadPixel(30, 100);

    // A hidden node draws nothing.
    renderer->ClearBuffers(Black, 1.0f, 0);
    lines->SetVisible(false, false);
    // Full opacity would make the line as bright as possible if the hidden node were drawn after
    // all. The clearing above removes the earlier lines, which would otherwise still be in the
    // window.
    lines->SetOpacity(1.0f);
    lines->Draw();
    FlushAndClear();
    EXPECT_TRUE(IsNear(ReadPixel(30, 20), 0, 0, 0)) << ReadPixel(30, 20);
}

}  // namespace
