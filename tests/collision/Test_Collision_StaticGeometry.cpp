// Static circles and line segments: ids, copies, the stored form and the plain tests of a resting object.

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_StaticCollisionCircle.h"
#include "collision/Collision_StaticCollisionLineSegment.h"
#include "core/Core_MemoryFile.h"
#include "tests/collision/Collision_TestScenes.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Collision2D::StaticCollisionCircle;
using Collision2D::StaticCollisionLineSegment;
using Math::Vector2D;

class CollisionStaticGeometry : public testing::Test {
protected:
    // Each counter is shared by all objects of its class, so ids depend on what ran before.
    // Resetting before and after each test gives the first object id 1 and leaves no trace for
    // other tests.
    void SetUp() override
    {
        StaticCollisionCircle::ResetIdCounter();
        StaticCollisionLineSegment::ResetIdCounter();
    }
    void TearDown() override { SetUp(); }

    static std::unique_ptr<StaticCollisionLineSegment> Segment(Vector2D a, Vector2D b, std::int32_t entry)
    {
        auto segment = std::make_unique<StaticCollisionLineSegment>();
        // The shape is handed over as a raw pointer and nothing here deletes it. User id 77, z
        // value 3 and the entry reappear in the contact record checked below.
        segment->SetShape(new Math::LineSegment2D(a, b));
        segment->SetUserId(77);
        segment->SetZCollision(3);
        segment->SetLayerEntry(entry);
        return segment;
    }
};

TEST_F(CollisionStaticGeometry, IdsComeFromTheClassCounterAndClonesOwnTheirShape)
{
    StaticCollisionCircle first;
    StaticCollisionCircle second;
    EXPECT_EQ(first.GetId(), 1);
    EXPECT_EQ(second.GetId(), 2);
    // The segment class counts for itself, so the two circles do not move its first id.
    EXPECT_EQ(StaticCollisionLineSegment().GetId(), 1);
    first.SetShape(new Math::Circle2D(Vector2D(1, 2), 3));
    first.SetZCollision(200);
    std::unique_ptr<StaticCollisionCircle> clone(first.Clone());
    // A clone draws a fresh id from the counter instead of repeating the source's, while the z
    // value is copied.
    EXPECT_EQ(clone->GetId(), 3);
    EXPECT_EQ(clone->GetZCollision(), 200);
    EXPECT_NE(clone->GetShape(), first.GetShape());
    // Destroying the clone must leave the first circle's shape readable, which would fail if both
    // held the same one.
    clone.reset();
    EXPECT_EQ(first.GetShape()->GetRadius(), 3.0f);
}

TEST_F(CollisionStaticGeometry, RecordsAreByteExactAndRestoreTheCounter)
{
    StaticCollisionCircle circle;
    // The first circle took id 1 and the eleven temporaries take 2 to 12, so the saved counter,
    // the next id to give, is 13.
    for (int i = 0; i < 11; ++i)
        StaticCollisionCircle();
    circle.SetShape(new Math::Circle2D(Vector2D(1, 2), 3));
    circle.SetUserId(0xFFFFFFFEu);
    circle.SetZCollision(9);
    const std::vector<std::uint8_t> bytes = CollisionTest::SavedBytes([&](Core::File& f) { circle.Save(f); });
    ASSERT_EQ(bytes.size(), 30u);
    std::int32_t counter = 0;
    std::memcpy(&counter, &bytes[16], 4);
    EXPECT_EQ(counter, 13);
    StaticCollisionCircle::ResetIdCounter();
    Core::MemoryFile file(bytes.data(), bytes.size());
    StaticCollisionCircle loaded;
    ASSERT_TRUE(loaded.Load(file));
    // Constructing loaded after the reset left the counter at 2, so 13 can only have come from the
    // record.
    EXPECT_EQ(StaticCollisionCircle::GetIdCounter(), 13);
    EXPECT_EQ(loaded.GetId(), 1);
    EXPECT_EQ(loaded.GetUserId(), 0xFFFFFFFEu);
    EXPECT_EQ(*loaded.GetShape(), Math::Circle2D(Vector2D(1, 2), 3));

    auto segment = Segment(Vector2D(1, 2), Vector2D(3, 4), 1);
    const std::vector<std::uint8_t> segmentBytes = CollisionTest::SavedBytes([&](Core::File& f) { segment->Save(f); });
    ASSERT_EQ(segmentBytes.size(), 34u);
    for (std::size_t cut = 0; cut < segmentBytes.size(); ++cut) {
        Core::MemoryFile cutFile(segmentBytes.data(), cut);
        StaticCollisionLineSegment partial;
        ASSERT_FALSE(partial.Load(cutFile)) << cut;
        // A load that fails must not leave a shape behind, wherever the cut falls.
        EXPECT_EQ(partial.GetShape(), nullptr);
    }
    // A circle record read as a segment is refused by its kind.
    Core::MemoryFile wrongKind(bytes.data(), bytes.size());
    StaticCollisionLineSegment misread;
    EXPECT_FALSE(misread.Load(wrongKind));
}

TEST_F(CollisionStaticGeometry, RestingBoxOnASegmentCollectsItsPointsInOneRecord)
{
    CollisionTest::ActorPtr actor = CollisionTest::MakeBoxActor(10, 10, 1, true);
    // The box's bottom side lies along the floor; its circle (radius 5) crosses it when lowered.
    auto object = CollisionTest::MakeObject(actor.get(), Vector2D(0, 10));
    object->FrameUpdate();
    auto floor = Segment(Vector2D(-100, 0), Vector2D(100, 0), 4);
    object->TestStaticLineSegment(*floor, 2);
    const Collision2D::CollisionResults& results = object->GetCollisionResults();
    ASSERT_EQ(results.currentLineSegmentContactsNumber, 1);
    const Collision2D::LNS_C& record = results.lineSegmentContacts[0];
    // The two sides touching the floor cross it at their ends; the bottom side lies along it.
    EXPECT_EQ(record.numberOfIntersectedPoints, 4);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(record.normal[k], Vector2D(0, 1));
    // The id packs slot value 3535 plus entry 4, the layer 2 passed to the test, and the segment's
    // z value 3 as the group.
    EXPECT_EQ(record.id, static_cast<std::int32_t>(Collision2D::PackObjectId(3535 + 4, 2, 3)));
    EXPECT_EQ(record.userId, 77u);
    EXPECT_EQ(record.contactPosition, Vector2D(0, 10));
    EXPECT_EQ(record.myCircleUserId[0], Collision2D::NO_USER_ID);

    // Lowered so that the circle crosses too: the record is full and the newest points take the last slots.
    object->SetPosition(Vector2D(0, 3));
    // Makes the previous pose equal to the new one, so the object still counts as resting and not
    // as having dropped by 7.
    object->StoreOldState();
    object->FrameUpdate();
    object->TestStaticLineSegment(*floor, 2);
    const Collision2D::LNS_C& lowered = object->GetCollisionResults().lineSegmentContacts[0];
    EXPECT_EQ(lowered.numberOfIntersectedPoints, 4);
    EXPECT_EQ(lowered.myCircleUserId[2], 10);
    EXPECT_EQ(lowered.myCircleUserId[3], 10);
    EXPECT_EQ(lowered.penetrationDistance, 0.0f);
}

TEST_F(CollisionStaticGeometry, CircleTestsGiveNormalsAwayFromTheStaticCentreAndIgnoreContainment)
{
    CollisionTest::ActorPtr ball = CollisionTest::MakeCircleActor(2);
    auto object = CollisionTest::MakeObject(ball.get(), Vector2D(5, 0));
    object->FrameUpdate();
    StaticCollisionCircle rock;
    rock.SetShape(new Math::Circle2D(Vector2D(0, 0), 3));
    rock.SetLayerEntry(2);
    // The radii 3 and 2 add up to the distance 5, so the circles touch in the single point (3, 0).
    object->TestStaticCircle(rock, 0);
    const Collision2D::CollisionResults& results = object->GetCollisionResults();
    ASSERT_EQ(results.currentCircleContactsNumber, 1);
    EXPECT_EQ(results.circleContacts[0].numberOfIntersectedPoints, 1);
    EXPECT_EQ(results.circleContacts[0].contactPoint[0], Vector2D(3, 0));
    EXPECT_EQ(results.circleContacts[0].normal[0], Vector2D(1, 0));
    EXPECT_EQ(results.circleContacts[0].myCircleUserId[0], 10);
    // 537 is the first circle slot value 535 plus entry 2.
    EXPECT_EQ(results.circleContacts[0].id, static_cast<std::int32_t>(Collision2D::PackObjectId(537, 0, 0)));

    // At 0.5 from the centre the ball reaches out to 2.5, which is inside the radius 3, so the two
    // rims do not meet.
    auto inside = CollisionTest::MakeObject(ball.get(), Vector2D(0, 0.5f));
    inside->FrameUpdate();
    inside->TestStaticCircle(rock, 0);
    EXPECT_EQ(inside->GetCollisionResults().currentCircleContactsNumber, 0);

    // A box whose side crosses the circle: the normal is the right perpendicular of the box's side.
    CollisionTest::ActorPtr box = CollisionTest::MakeBoxActor(4, 4);
    // The box's left side lies at x = 2 and crosses the circle at y of about -2.24 and 2.24, since
    // 9 - 4 = 5. The top and bottom sides at 4 and -4 pass outside the radius, so one side gives
    // both points.
    auto boxObject = CollisionTest::MakeObject(box.get(), Vector2D(6, 0));
    boxObject->FrameUpdate();
    boxObject->TestStaticCircle(rock, 0);
    const Collision2D::CollisionResults& boxResults = boxObject->GetCollisionResults();
    ASSERT_EQ(boxResults.currentCircleContactsNumber, 1);
    EXPECT_EQ(boxResults.circleContacts[0].numberOfIntersectedPoints, 2);
    EXPECT_EQ(boxResults.circleContacts[0].normal[0], Vector2D(1, 0));
    EXPECT_EQ(boxResults.circleContacts[0].myLineSegmentUserId[1], 1);
}

TEST_F(CollisionStaticGeometry, NothingIsRecordedWithoutContact)
{
    CollisionTest::ActorPtr actor = CollisionTest::MakeBoxActor(10, 10, 1, true);
    // The box's lowest edge is at y = 40, far above the floor.
    auto object = CollisionTest::MakeObject(actor.get(), Vector2D(0, 50));
    object->FrameUpdate();
    auto floor = Segment(Vector2D(-100, 0), Vector2D(100, 0), 1);
    object->TestStaticLineSegment(*floor, 0);
    EXPECT_FALSE(object->GetCollisionResults().HasAnyContact());
}

}  // namespace
