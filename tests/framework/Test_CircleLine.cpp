// Framework circles and lines: nodes, colour hand-over and the stored form.

#include "StreamHelpers.h"

#include "engine/Engine_Circle.h"
#include "engine/Engine_Lines.h"
#include "engine/Engine_TransformationGroup.h"
#include "framework/Zantra_Circle.h"
#include "framework/Zantra_Line.h"
#include "math/Math_Vector3D.h"

#include <gtest/gtest.h>

namespace {

// Measures the radius from the drawn points instead of asking for the stored number: the distance
// from the node's origin to the end of the middle segment, in the plane. The node needs at least
// one segment.
float OutlineRadius(const Engine::Circle& node)
{
    const Math::Vector3D end = node.GetSegmentEnd(node.GetSegmentCount() / 2);
    return Math::Vector2D(end.x, end.y).Length();
}

TEST(Circle, StoredRadiusComesBackAsAnOutlineOfThatRadius)
{
    Core::Ptr<Zantra::Circle> circle(new Zantra::Circle(3.0f));
    circle->SetRadius(12.5f);
    circle->SetVisible(false);
    // Changing the radius from 3 to 12.5 must rebuild the outline, not just store the number.
    EXPECT_NEAR(OutlineRadius(*circle->GetCircleNode()), 12.5f, 1e-3f);
    const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(circle.Get());
    Core::Ptr<Core::Object> read = FrameworkTest::Unstream(bytes);
    auto* loaded = dynamic_cast<Zantra::Circle*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    ASSERT_NE(loaded->GetCircleNode(), nullptr);
    EXPECT_FLOAT_EQ(loaded->GetRadius(), 12.5f);
    EXPECT_NEAR(OutlineRadius(*loaded->GetCircleNode()), 12.5f, 1e-3f);
    // One segment for each step of StepDegrees is the least that closes a full turn.
    EXPECT_GE(loaded->GetCircleNode()->GetSegmentCount(), 360 / Zantra::Circle::StepDegrees);
    EXPECT_FALSE(loaded->GetCircleNode()->IsVisible());
    // Exactly one child: a node left over from construction beside the loaded one would draw a
    // second outline.
    EXPECT_EQ(loaded->GetNode()->GetChildCount(), 1u);
    EXPECT_EQ(FrameworkTest::Stream(loaded), bytes);
    Core::Ptr<Zantra::Circle> copy(loaded->Clone());
    EXPECT_NE(copy->GetCircleNode(), loaded->GetCircleNode());
    EXPECT_FLOAT_EQ(copy->GetRadius(), 12.5f);
}

TEST(Line, EndsAndColourReachTheSegment)
{
    Core::Ptr<Zantra::Line> line(new Zantra::Line(Math::Vector2D(1.0f, 2.0f), Math::Vector2D(5.0f, 6.0f)));
    // Green starts at 1, so the 0 expected after the change to red proves that the new colour
    // arrived.
    EXPECT_FLOAT_EQ(line->GetLinesNode()->GetColor().g, 1.0f);
    line->SetPointB(Math::Vector2D(3.0f, 4.0f));
    EXPECT_FLOAT_EQ(line->GetPointB().x, 3.0f);
    EXPECT_FLOAT_EQ(line->GetPointB().y, 4.0f);
    EXPECT_FLOAT_EQ(line->GetLinesNode()->GetSegmentEnd(0).z, 0.0f);
    line->SetModulationColor(Math::Color(1.0f, 0.0f, 0.0f, 1.0f));
    line->SetOpacity(0.5f);
    // This call hands the modulation colour and the opacity to the engine node, which is what the
    // next two checks read.
    line->ApplyColor(0.0f);
    EXPECT_FLOAT_EQ(line->GetLinesNode()->GetColor().g, 0.0f);
    EXPECT_FLOAT_EQ(line->GetLinesNode()->GetOpacity(), 0.5f);

    const std::vector<std::uint8_t> bytes = FrameworkTest::Stream(line.Get());
    Core::Ptr<Core::Object> read = FrameworkTest::Unstream(bytes);
    auto* loaded = dynamic_cast<Zantra::Line*>(read.Get());
    ASSERT_NE(loaded, nullptr);
    EXPECT_FLOAT_EQ(loaded->GetPointA().x, 1.0f);
    EXPECT_FLOAT_EQ(loaded->GetPointB().y, 4.0f);
    EXPECT_EQ(FrameworkTest::Stream(loaded), bytes);
    // Tries the lengths 0, 3, 6 and so on, stopping short of the full record. Each cut stream must
    // give null and not a half-read line.
    for (std::size_t size = 0; size < bytes.size(); size += 3) {
        const std::vector<std::uint8_t> prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        EXPECT_EQ(FrameworkTest::Unstream(prefix).Get(), nullptr) << size;
    }
}

}  // namespace
