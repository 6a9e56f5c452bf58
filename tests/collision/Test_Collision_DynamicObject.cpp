// Dynamic objects: the frame update, buffers, partners, settings and the stored form.

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_ObjectId.h"
#include "core/Core_MemoryFile.h"
#include "tests/collision/Collision_TestScenes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Collision2D::DynamicObject;
using Math::Vector2D;

// The engine-wide maximum interpolation value is process-wide: each test starts from the default.
class CollisionDynamicObject : public testing::Test {
protected:
    void SetUp() override { Collision2D::SetMaximumInterpolationValue(Collision2D::DefaultMaximumInterpolationValue); }
    // Tests here leave a maximum of 5 or 33 behind, so the reset also runs afterwards and keeps
    // those values from reaching other suites in the same process.
    void TearDown() override { SetUp(); }
};

// One frame of motion from (100, 100) at angle 0: move is an offset, turn an angle in degrees,
// maximum the cap set before the update, and steps the expected sub-step count.
struct StepCase {
    const char* name;
    Vector2D move;
    float turn;
    int maximum;
    int steps;
};

TEST_F(CollisionDynamicObject, SubStepsFollowTheLongerOfMoveAndTurnWithinTheMaximum)
{
    CollisionTest::ActorPtr actor = CollisionTest::MakeBoxActor(10, 10);
    // The count stays between 1 and the maximum: 2.4 units give 2 steps, not 3, 30 units are
    // capped at 20, and 12 units under a maximum of 5 give 5. No motion still gives 1, which keeps
    // the division by the step count defined.
    const StepCase cases[] = {
        {"still", Vector2D(), 0.0f, 20, 1},
        {"2.4 units", Vector2D(2.4f, 0), 0.0f, 20, 2},
        {"45 degrees", Vector2D(), 45.0f, 20, 20},
        {"30 units", Vector2D(0, -30), 0.0f, 20, 20},
        {"12 units, maximum 5", Vector2D(12, 0), 0.0f, 5, 5},
    };
    for (const StepCase& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Collision2D::SetMaximumInterpolationValue(c.maximum));
        // A fresh object per case starts with its old pose at (100, 100), so no motion carries
        // over from the case before.
        auto object = CollisionTest::MakeObject(actor.get(), Vector2D(100, 100));
        object->SetPosition(Vector2D(100, 100) + c.move);
        object->SetOrientation(c.turn);
        object->FrameUpdate();
        EXPECT_EQ(object->HasMoved(), c.move != Vector2D() || c.turn != 0.0f);
        EXPECT_EQ(object->GetInterpolationSteps(), c.steps);
        EXPECT_NEAR(object->GetStepPosition().x, c.move.x / static_cast<float>(c.steps), 1e-5f);
    }
    // This relies on the last case having set 5: a maximum of 1 is refused and leaves the earlier
    // value in force.
    EXPECT_FALSE(Collision2D::SetMaximumInterpolationValue(1));
    EXPECT_EQ(Collision2D::GetMaximumInterpolationValue(), 5);
}

TEST_F(CollisionDynamicObject, FrameUpdateMapsShapesAboutTheCentreAndRectanglesAboutTheOrigin)
{
    CollisionTest::ActorPtr actor = CollisionTest::MakeBoxActor(10, 5, 1, true, true);
    auto object = CollisionTest::MakeObject(actor.get(), Vector2D(0, 0));
    // The pivot is moved off the local origin so that turning about one or the other gives
    // different numbers.
    object->SetCenter(Vector2D(10, 0));
    object->SetPosition(Vector2D(100, 50));
    // Storing the state after the move and before the turn makes the old shapes the unturned ones
    // at the same position, hence the old corner (90, 50) + (10, 5) = (100, 55).
    object->StoreOldState();
    object->SetOrientation(90.0f);
    object->FrameUpdate();
    // The result is where the local origin lies, the position set less the centre: (100, 50) -
    // (10, 0).
    EXPECT_EQ(object->GetPosition(), Vector2D(90, 50));
    // Local (10, 5) lies 5 above the pivot (10, 0); turned by 90 degrees it lies 5 left of the pivot.
    const Math::LineSegment2D& top = object->GetCurrentLineSegments()[1];
    EXPECT_NEAR(top.GetPointB().x, 95.0f, 1e-4f);
    EXPECT_NEAR(top.GetPointB().y, 50.0f, 1e-4f);
    EXPECT_EQ(object->GetOldLineSegments()[1].GetPointB(), Vector2D(100, 55));
    // The circle sits at the local origin, 10 left of the pivot; a quarter turn puts it 10 below
    // the pivot's world place (100, 50).
    EXPECT_NEAR(object->GetCurrentCircles()[0].GetCenter().x, 100.0f, 1e-4f);
    EXPECT_NEAR(object->GetCurrentCircles()[0].GetCenter().y, 40.0f, 1e-4f);
    // The current rectangle turns the local box about the local origin and moves it by position.
    EXPECT_NEAR(object->GetCurrentBoundingRectangle().left, 85.0f, 1e-4f);
    // The turned box reaches 5 sideways and 10 up from (90, 50), so left is 85 and top is 60, top
    // being the larger y.
    EXPECT_NEAR(object->GetCurrentBoundingRectangle().top, 60.0f, 1e-4f);
    // The swept rectangle covers the old and the current one: the unturned box reaches 90 + 10 =
    // 100, the turned one only 95.
    EXPECT_EQ(object->GetSweptBoundingRectangle().right, 100.0f);
    EXPECT_EQ(object->GetCurrentHotSpot(7), Vector2D());
}

TEST_F(CollisionDynamicObject, InterpolatedPointsTurnAboutTheLocalOrigin)
{
    CollisionTest::ActorPtr actor = CollisionTest::MakeBoxActor(10, 10);
    auto object = CollisionTest::MakeObject(actor.get(), Vector2D(5, 5));
    object->SetOrientation(90.0f);
    object->SetPosition(Vector2D(15, 5));
    object->FrameUpdate();
    // At the end of the frame (1, 0) has turned by 90 degrees to (0, 1), and the new position (15,
    // 5) is added.
    const Vector2D end = object->GetInterpolatedPoint(Vector2D(1, 0), 1.0f);
    EXPECT_NEAR(end.x, 15.0f, 1e-5f);
    EXPECT_NEAR(end.y, 6.0f, 1e-5f);
    const Vector2D half = object->GetInterpolatedPoint(Vector2D(0, 0), 0.5f);
    EXPECT_EQ(half, Vector2D(10, 5));
    // Only the frame's motion is applied here, not the position: (0, 1) after the turn plus the
    // move (10, 0).
    const Vector2D moved = object->GetMovedPoint(Vector2D(1, 0), 1.0f);
    EXPECT_NEAR(moved.x, 10.0f, 1e-5f);
    EXPECT_NEAR(moved.y, 1.0f, 1e-5f);
    // The turn is taken back first and the move second: (1, 0) turned by -90 degrees is (0, -1),
    // and less (10, 0) that is (-10, -1).
    const Vector2D unmoved = object->GetUnmovedPoint(Vector2D(1, 0), 1.0f);
    EXPECT_NEAR(unmoved.x, -10.0f, 1e-5f);
    EXPECT_NEAR(unmoved.y, -1.0f, 1e-5f);
}

TEST_F(CollisionDynamicObject, FlipsSelectTheirVariantAndBuffersFitTheLargestFrame)
{
    CollisionTest::ActorPtr actor = CollisionTest::MakeBoxActor(10, 5, 1);
    auto* second = actor->GetAnimation(0);
    // The added box becomes frame 1. The object, still showing frame 0, already reports room for
    // that frame's circle and two hot spots.
    CollisionTest::AddBoxFrame(*second, 4, 8, true, true);
    auto object = CollisionTest::MakeObject(actor.get(), Vector2D(0, 0));
    EXPECT_EQ(object->GetCurrentLineSegments().size(), 4u);
    EXPECT_EQ(object->GetCurrentCircles().size(), 1u);
    EXPECT_EQ(object->GetCurrentHotSpots().size(), 2u);

    object->SetCurrentCollisionFrame(0, 1, true, true);
    object->FrameUpdate();
    EXPECT_EQ(object->GetFlipVariant(), Collision2D::HVFlip);
    EXPECT_EQ(object->GetCurrentHotSpots()[0], Vector2D(-4, 0));
    object->SetCurrentCollisionFrame(0, 1, false, true);
    object->FrameUpdate();
    EXPECT_EQ(object->GetCurrentHotSpots()[1], Vector2D(0, 8));
}

TEST_F(CollisionDynamicObject, FrameIndicesOutsideTheActorKeepTheLastValidFrame)
{
    CollisionTest::ActorPtr actor = CollisionTest::MakeBoxActor(10, 5, 2);
    auto object = CollisionTest::MakeObject(actor.get(), Vector2D(0, 0));
    object->SetCurrentCollisionFrame(0, 1, false, false);
    object->FrameUpdate();
    const Collision2D::CollisionFrame* shown = object->GetCurrentFrame();
    // Neither animation 3 nor frame 9 exists. The update keeps the earlier frame but still handles
    // the move, so a bad index does not freeze the object.
    object->SetCurrentCollisionFrame(3, 9, false, false);
    object->SetPosition(Vector2D(5, 0));
    object->FrameUpdate();
    EXPECT_EQ(object->GetCurrentFrame(), shown);
    EXPECT_TRUE(object->HasMoved());
    object->SetCurrentCollisionFrame(0, -1, false, false);
    object->FrameUpdate();
    EXPECT_EQ(object->GetCurrentFrame(), shown);
    // With two frames the valid indices are 0 and 1, so 2 is the first one past the end.
    EXPECT_FALSE(object->SetCollisionActor(actor.get(), 0, 2));
    EXPECT_FALSE(DynamicObject().SetCollisionFrame(nullptr, 0, 0));
}

TEST_F(CollisionDynamicObject, SettingsClampGroupsAndPartnersGrowWithOneSlotFree)
{
    DynamicObject object;
    // Groups run from 0 to 254: setting 255 is clamped, while allowing collisions with 255 is
    // ignored.
    object.SetZCollision(255);
    EXPECT_EQ(object.GetZCollision(), 254);
    object.SetCanCollid(255, true);
    EXPECT_FALSE(object.GetCanCollid(255));
    object.SetCanCollid(254, true);
    EXPECT_TRUE(object.GetCanCollid(254));

    // The repeated 3 is dropped, so four calls leave three partners.
    for (int entry : {3, 7, 3, 9})
        object.AddPartner(entry);
    EXPECT_EQ(object.GetPartnerCount(), 3);
    // The fourth partner still leaves one of five slots free. The fifth would fill the list, so
    // the capacity doubles to 10.
    object.AddPartner(11);
    EXPECT_EQ(object.GetPartnerCapacity(), 5);
    object.AddPartner(12);
    EXPECT_EQ(object.GetPartnerCount(), 5);
    EXPECT_EQ(object.GetPartnerCapacity(), 10);
    EXPECT_EQ(object.GetPartner(4), 12);
}

TEST_F(CollisionDynamicObject, CopyKeepsSettingsAndPoseButStartsWithEmptyResults)
{
    CollisionTest::ActorPtr actor = CollisionTest::MakeBoxActor(10, 5, 2);
    auto source = CollisionTest::MakeObject(actor.get(), Vector2D(3, 4));
    source->SetZCollision(9);
    source->SetCurrentCollisionFrame(0, 1, true, false);
    source->SetLayerIndex(6);
    // The source needs something in its results, or the empty results of the copy would prove
    // nothing.
    source->GetCollisionResults().CommitCIR_C();
    std::unique_ptr<DynamicObject> copy(source->Clone());
    EXPECT_EQ(copy->GetZCollision(), 9);
    EXPECT_EQ(copy->GetPosition(), Vector2D(3, 4));
    EXPECT_EQ(copy->GetLayerIndex(), 0);
    EXPECT_EQ(copy->GetFrameIndex(), 1);
    EXPECT_EQ(copy->GetCollisionActor(), actor.get());
    EXPECT_FALSE(copy->GetCollisionResults().HasAnyContact());
    EXPECT_TRUE(copy->GetCanCollid(3));
}

TEST_F(CollisionDynamicObject, RoundTripIsByteExactAndRestoresTheMaximum)
{
    CollisionTest::ActorPtr actor = CollisionTest::MakeBoxActor(10, 5, 1, true, true);
    auto object = CollisionTest::MakeObject(actor.get(), Vector2D(3, 4));
    object->SetCenter(Vector2D(1, 1));
    object->SetZCollision(10);
    object->SetOrientation(30.0f);
    object->SetLayerIndex(4);
    object->FrameUpdate();
    for (int entry : {2, 5, 8, 9, 12})
        object->AddPartner(entry);
    object->GetCollisionResults().CommitLNS_C();
    ASSERT_TRUE(Collision2D::SetMaximumInterpolationValue(33));
    const std::vector<std::uint8_t> bytes = CollisionTest::SavedBytes([&](Core::File& f) { object->Save(f); });
    constexpr std::size_t ResultsBytes = 5 * 8 + 124 + 8;
    EXPECT_EQ(bytes.size(), 4u * 5 + 1 + 3 * 8 + 8 + 8 + 4 + 8 + 4 + 8 + 4 + 1 + 12 + 16 + 3 + 4 + 255 + 16 + 8 +
                                4 * 5 + 1 + 4 + ResultsBytes + 1);

    // The maximum is changed between saving and loading, so the 33 seen afterwards can only come
    // from the record.
    Collision2D::SetMaximumInterpolationValue(20);
    Core::MemoryFile file(bytes.data(), bytes.size());
    DynamicObject loaded{DynamicObject::ForLoading()};
    ASSERT_TRUE(loaded.Load(file));
    EXPECT_EQ(Collision2D::GetMaximumInterpolationValue(), 33);
    // Neither the centre nor the actor comes back from the record, which is why Relink takes both.
    // The list sizes do come back, and saving again without an actor still gives the same bytes.
    EXPECT_EQ(loaded.GetCenter(), Vector2D());
    EXPECT_EQ(loaded.GetCollisionActor(), nullptr);
    EXPECT_EQ(loaded.GetFrameLineSegmentListSize(), 4u);
    EXPECT_EQ(loaded.GetPartner(4), 12);
    EXPECT_EQ(CollisionTest::SavedBytes([&](Core::File& f) { loaded.Save(f); }), bytes);
    // Without an actor a pass does nothing; Relink attaches it again with its pivot.
    loaded.FrameUpdate();
    EXPECT_EQ(loaded.GetCurrentFrame(), nullptr);
    ASSERT_TRUE(loaded.Relink(actor.get(), Vector2D(1, 1)));
    loaded.FrameUpdate();
    EXPECT_EQ(loaded.GetCurrentLineSegments()[0], object->GetCurrentLineSegments()[0]);
}

TEST_F(CollisionDynamicObject, ForgedRecordsFailAndLeaveTheObjectCleared)
{
    CollisionTest::ActorPtr actor = CollisionTest::MakeBoxActor(10, 5);
    auto object = CollisionTest::MakeObject(actor.get(), Vector2D(3, 4));
    object->AddPartner(2);
    const std::vector<std::uint8_t> bytes = CollisionTest::SavedBytes([&](Core::File& f) { object->Save(f); });
    // Offsets of stored fields.
    constexpr std::size_t Maximum = 12;
    constexpr std::size_t Group = 20;
    constexpr std::size_t FrameCounts = 21 + 3 * 8 + 8 + 8 + 4 + 8 + 4 + 8 + 4 + 1;
    constexpr std::size_t Steps = FrameCounts + 12 + 16 + 3;
    constexpr std::size_t PartnerCapacity = Steps + 4 + 255 + 16;
    struct Forgery {
        const char* name;
        std::size_t offset;
        std::int32_t value;
        std::size_t width;
    };
    const Forgery forgeries[] = {
        {"maximum 0", Maximum, 0, 4},
        {"maximum huge", Maximum, 1 << 30, 4},
        {"group 255", Group, 255, 1},
        {"negative frame count", FrameCounts, -3, 4},
        {"no sub-step", Steps, 0, 4},
        {"partner count at capacity", PartnerCapacity + 4, 5, 4},
        {"partner capacity 0", PartnerCapacity, 0, 4},
        {"partner entry 0", PartnerCapacity + 8, 0, 4},
    };
    for (const Forgery& forgery : forgeries) {
        SCOPED_TRACE(forgery.name);
        std::vector<std::uint8_t> forged = bytes;
        // Only the first width bytes of the value are copied. For the one-byte group that is the
        // lowest byte, 255, on a little-endian machine.
        std::memcpy(&forged[forgery.offset], &forgery.value, forgery.width);
        Core::MemoryFile file(forged.data(), forged.size());
        DynamicObject loaded{DynamicObject::ForLoading()};
        EXPECT_FALSE(loaded.Load(file));
        EXPECT_EQ(loaded.GetPartnerCount(), 0);
        EXPECT_EQ(loaded.GetPosition(), Vector2D());
        // A failed load must not touch the process-wide maximum. The two maximum cases show this
        // best, since the other records carry 20 themselves.
        EXPECT_EQ(Collision2D::GetMaximumInterpolationValue(), 20);
    }
    // Every proper prefix of the record has to fail, from the empty file to the one lacking just
    // the last byte, so no stored field is optional.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        Core::MemoryFile file(bytes.data(), cut);
        DynamicObject loaded{DynamicObject::ForLoading()};
        ASSERT_FALSE(loaded.Load(file)) << cut;
    }
}

}  // namespace
