// The object-pair tests and the swept tests against static geometry: exact cases from the geometry, and
// properties checked over thousands of seeded random cases (contact points on the fixed shape, unit normals,
// no negative depth, no NaN, no tunnelling through thin one-sided segments).

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_StaticCollisionCircle.h"
#include "collision/Collision_StaticCollisionLineSegment.h"
#include "math/Math_Scalar.h"
#include "tests/collision/Collision_TestScenes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace {

using Collision2D::DynamicObject;
using Collision2D::ShapeContact;
using Math::Vector2D;

// A fixed seed repeats the same cases on each run, so a failing case number can be looked up
// again. Other tests add 1 or 2 to get sequences of their own. Another compiler or standard
// library may still draw other cases, because C++ leaves open both the distribution's algorithm
// and the order in which function arguments are evaluated.
constexpr unsigned Seed = 20261214u;

// An object placed at from (previous pose) and moved to to (current pose), updated for the pass.
std::unique_ptr<DynamicObject> Moving(Collision2D::CollisionActor* actor, Vector2D from, Vector2D to,
                                      float fromDegrees = 0.0f, float toDegrees = 0.0f)
{
    auto object = CollisionTest::MakeObject(actor, from);
    object->SetOrientation(fromDegrees);
    // ResetMotion has to come after the start pose and before the end pose: it makes the start the
    // previous pose, and the setters below then change only the current one. Called after them, it
    // would leave no motion to sweep.
    object->ResetMotion();
    object->SetPosition(to);
    object->SetOrientation(toDegrees);
    object->FrameUpdate();
    return object;
}

bool Finite(const Vector2D& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y);
}

// Every point of a record is finite, every normal unit length (or left short, as a vector shorter than the
// tolerance is never normalised), and the depth is not negative.
void ExpectSound(const ShapeContact& record)
{
    // The count is checked first because it bounds the loop over the arrays. A failed ASSERT
    // leaves only this helper, so the calling test goes on with its next check.
    ASSERT_GE(record.numberOfIntersectedPoints, 1);
    ASSERT_LE(record.numberOfIntersectedPoints, 4);
    for (int k = 0; k < record.numberOfIntersectedPoints; ++k) {
        EXPECT_TRUE(Finite(record.contactPoint[k]));
        ASSERT_TRUE(Finite(record.normal[k]));
        const float length = record.normal[k].Length();
        EXPECT_TRUE(std::fabs(length - 1.0f) < 1e-4f || length < Math::Tolerance) << length;
    }
    EXPECT_TRUE(std::isfinite(record.penetrationDistance));
    EXPECT_GE(record.penetrationDistance, 0.0f);
    EXPECT_TRUE(Finite(record.contactPosition));
}

float DistanceToSegment(const Vector2D& p, const Math::LineSegment2D& segment)
{
    const Vector2D d = segment.GetDirection();
    // Projects p on the line; t is 0 at A and 1 at B. For the segment from (-400, 0) to (400, 0)
    // and p = (500, 3), t is 900 / 800 = 1.125, is cut to 1, and the distance is measured to the
    // end (400, 0), about 100.04.
    float t = Math::Dot(p - segment.GetPointA(), d) / Math::Dot(d, d);
    // A segment without length gives 0 / 0 above; fmin passes over the NaN and returns 1, so the
    // result is the distance to that single point.
    t = std::fmax(0.0f, std::fmin(1.0f, t));
    return (segment.GetPointA() + d * t - p).Length();
}

TEST(CollisionSweeps, MovingCircleMeetsARestingCircleAtTheTouchingFraction)
{
    CollisionTest::ActorPtr small = CollisionTest::MakeCircleActor(1);
    CollisionTest::ActorPtr large = CollisionTest::MakeCircleActor(2);
    // The circles touch when their centres are 1 + 2 = 3 apart, with the mover at x = 7, which is
    // 7 / 8 = 0.875 of its way. The rims then meet at x = 8.
    auto mover = Moving(small.get(), Vector2D(0, 0), Vector2D(8, 0));
    auto resting = Moving(large.get(), Vector2D(10, 0), Vector2D(10, 0));
    // Starts outside the range 0 to 1, so the value checked below must have been written by the
    // sweep.
    float fraction = 2.0f;
    ASSERT_TRUE(mover->SweepCirclesAgainstRestingCircles(*resting, 1.0f, 1.0f, fraction));
    EXPECT_FLOAT_EQ(fraction, 0.875f);
    const Collision2D::DGEO_C& record = mover->GetCollisionResults().CurrentSpriteContact();
    ASSERT_EQ(record.currentCirclesNumber, 1);
    const Collision2D::CIR_C& entry = record.circles[0];
    EXPECT_NEAR(entry.contactPoint[0].x, 8.0f, 1e-4f);
    EXPECT_NEAR(entry.contactPoint[0].y, 0.0f, 1e-4f);
    EXPECT_NEAR(entry.normal[0].x, -1.0f, 1e-5f);
    EXPECT_EQ(entry.myCircleUserId[0], 10);
    // The resting object receives the same point with the opposite normal.
    const Collision2D::DGEO_C& mirrored = resting->GetCollisionResults().CurrentSpriteContact();
    ASSERT_EQ(mirrored.currentCirclesNumber, 1);
    EXPECT_NEAR(mirrored.circles[0].normal[0].x, 1.0f, 1e-5f);
    EXPECT_EQ(mirrored.circles[0].contactPoint[0], entry.contactPoint[0]);
}

TEST(CollisionSweeps, CircleMovingAwayOrOverlappingTooDeeplyGivesNothing)
{
    CollisionTest::ActorPtr ball = CollisionTest::MakeCircleActor(2);
    auto rock = std::make_unique<Collision2D::StaticCollisionCircle>();
    rock->SetShape(new Math::Circle2D(Vector2D(0, 0), 3));
    // Overlapping by 1 and moving away.
    auto away = Moving(ball.get(), Vector2D(4, 0), Vector2D(9, 0));
    away->SweepStaticCircle(*rock, 0);
    EXPECT_EQ(away->GetCollisionResults().currentCircleContactsNumber, 0);
    // Overlapping by 1 (below the thickness 4) and moving closer: a contact at the start.
    auto closer = Moving(ball.get(), Vector2D(4, 0), Vector2D(3.5f, 0.5f));
    // The centres go from 4 to about 3.54 apart, so the overlap grows during the move. The contact
    // already holds at the start, which is why the recorded position is the start pose.
    closer->SweepStaticCircle(*rock, 0);
    ASSERT_EQ(closer->GetCollisionResults().currentCircleContactsNumber, 1);
    EXPECT_EQ(closer->GetCollisionResults().circleContacts[0].contactPosition, Vector2D(4, 0));
    // Overlapping by 4.5: deeper than the thickness.
    auto deep = Moving(ball.get(), Vector2D(0.5f, 0), Vector2D(0.2f, 0.1f));
    deep->SweepStaticCircle(*rock, 0);
    EXPECT_EQ(deep->GetCollisionResults().currentCircleContactsNumber, 0);
}

TEST(CollisionSweeps, StaticSegmentsStopFastObjectsFromTheFrontOnly)
{
    std::mt19937 engine(Seed);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const Math::LineSegment2D line(Vector2D(-400, 0), Vector2D(400, 0));
    Collision2D::StaticCollisionLineSegment floor;
    floor.SetShape(new Math::LineSegment2D(line));
    int frontHits = 0;
    constexpr int Cases = 2000;
    for (int i = 0; i < Cases; ++i) {
        const bool circle = i % 3 == 0;
        const float half = 2.0f + 18.0f * unit(engine);
        CollisionTest::ActorPtr actor = circle ? CollisionTest::MakeCircleActor(half)
                                               : CollisionTest::MakeBoxActor(half, half * 0.7f, 1, i % 2 == 0);
        // Keeps the whole object over the segment during the whole fall: |x| + half is at most 380
        // and the drift adds at most 10, which stays short of the end at 400. A hit is therefore
        // due in each case.
        const float x = (unit(engine) * 2.0f - 1.0f) * (380.0f - half);
        // The margin of half + 0.5 puts even the lowest point above the floor, and below mirrors
        // it. Both end poses are clear of the segment, so testing them alone would find nothing;
        // only the sweep between them can.
        const float above = half + 0.5f + 60.0f * unit(engine);
        const float below = -(half + 0.5f + 60.0f * unit(engine));
        const float drift = (unit(engine) * 2.0f - 1.0f) * 10.0f;
        SCOPED_TRACE(testing::Message() << "case " << i);

        auto falling = Moving(actor.get(), Vector2D(x, above), Vector2D(x + drift, below));
        // The floor runs from left to right, so its front faces up. Falling meets the front and
        // must hit; the rising twin below comes from behind and must pass.
        falling->SweepStaticLineSegment(floor, 0);
        const Collision2D::CollisionResults& results = falling->GetCollisionResults();
        ASSERT_EQ(results.currentLineSegmentContactsNumber, 1);
        const Collision2D::LNS_C& record = results.lineSegmentContacts[0];
        ExpectSound(record);
        for (int k = 0; k < record.numberOfIntersectedPoints; ++k) {
            EXPECT_LT(DistanceToSegment(record.contactPoint[k], line), 1e-3f);
            EXPECT_EQ(record.normal[k], Vector2D(0, 1));
        }
        // The contact pose lies on the way down, not at its end.
        EXPECT_GT(record.contactPosition.y, below);
        EXPECT_LE(record.contactPosition.y, above);
        ++frontHits;

        auto rising = Moving(actor.get(), Vector2D(x, below), Vector2D(x + drift, above));
        rising->SweepStaticLineSegment(floor, 0);
        EXPECT_EQ(rising->GetCollisionResults().currentLineSegmentContactsNumber, 0);
    }
    EXPECT_EQ(frontHits, Cases);
}

TEST(CollisionSweeps, ObjectsMovingAtAStaticCircleTouchItsRim)
{
    std::mt19937 engine(Seed + 2);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    Collision2D::StaticCollisionCircle rock;
    rock.SetShape(new Math::Circle2D(Vector2D(0, 0), 25));
    int hits = 0;
    for (int i = 0; i < 1500; ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i);
        const float half = 3.0f + 12.0f * unit(engine);
        CollisionTest::ActorPtr actor =
            i % 2 == 0 ? CollisionTest::MakeCircleActor(half) : CollisionTest::MakeBoxActor(half, half, 1, true);
        const float angle = unit(engine) * 6.2831853f;
        const Vector2D direction(std::cos(angle), std::sin(angle));
        // The start is clear of the rock even when a box comes corner first: the corner reaches
        // about 1.42 * half, less than the 2 * half allowed here.
        const float start = 25.0f + 2.0f * half + 1.0f + 40.0f * unit(engine);
        const Vector2D from = direction * start;
        // The path ends inside the rock or beyond it.
        const Vector2D to = direction * (20.0f - 60.0f * unit(engine)) + Vector2D(unit(engine), unit(engine));
        // The end lies between 20 before the rock's centre and 40 past it, with a small offset so
        // that paths are not exactly radial. Even the nearest end puts the object's centre inside
        // the radius 25, so each path has to cross the rim.
        auto object = Moving(actor.get(), from, to);
        object->SweepStaticCircle(rock, 0);
        const Collision2D::CollisionResults& results = object->GetCollisionResults();
        // A miss does not fail here; it leaves hits one short, which the total after the loop
        // catches.
        if (results.currentCircleContactsNumber == 0)
            continue;
        ++hits;
        const Collision2D::CIR_C& record = results.circleContacts[0];
        ExpectSound(record);
        for (int k = 0; k < record.numberOfIntersectedPoints; ++k)
            EXPECT_NEAR(record.contactPoint[k].Length(), 25.0f, 0.01f);
    }
    // Every path reaches the rim, so every object must hit.
    EXPECT_EQ(hits, 1500);
}

TEST(CollisionSweeps, RandomMovingPairsGiveSoundMirroredRecords)
{
    std::mt19937 engine(Seed + 1);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    CollisionTest::ActorPtr actors[3] = {CollisionTest::MakeBoxActor(12, 8, 1, true), CollisionTest::MakeCircleActor(9),
                                         CollisionTest::MakeBoxActor(20, 5)};
    const auto point = [&](float range) {
        return Vector2D((unit(engine) * 2.0f - 1.0f) * range, (unit(engine) * 2.0f - 1.0f) * range);
    };
    int contacts = 0;
    for (int i = 0; i < 2000; ++i) {
        SCOPED_TRACE(testing::Message() << "case " << i);
        const Vector2D fromA = point(40);
        const Vector2D fromB = point(40);
        // One case in four keeps b at rest and one in five turns a, so moving, resting and turning
        // objects are mixed.
        const bool bMoves = i % 4 != 0;
        const float turnA = i % 5 == 0 ? 90.0f * unit(engine) : 0.0f;
        // i % 3 here and (i / 3) % 3 below step through the nine pairings of the three actors: i =
        // 5 pairs the flat box with the circle.
        auto a = Moving(actors[i % 3].get(), fromA, fromA + point(30), 0.0f, turnA);
        auto b = Moving(actors[(i / 3) % 3].get(), fromB, bMoves ? fromB + point(30) : fromB);
        // The layer indexes lead to slot values 9535 + 1 and 9535 + 2. Each record names the other
        // object, so a's holds 9537 and b's 9536.
        a->SetLayerIndex(1);
        b->SetLayerIndex(2);
        a->TestObjectPair(*b, 0);
        const Collision2D::CollisionResults& ra = a->GetCollisionResults();
        const Collision2D::CollisionResults& rb = b->GetCollisionResults();
        // A pair contact is written to both objects or to neither.
        ASSERT_EQ(ra.currentSpriteContactsNumber, rb.currentSpriteContactsNumber);
        if (ra.currentSpriteContactsNumber == 0)
            continue;
        ++contacts;
        for (const Collision2D::CollisionResults* results : {&ra, &rb}) {
            const Collision2D::DGEO_C& record = results->spriteContacts[0];
            EXPECT_TRUE(Finite(record.contactPosition));
            EXPECT_GT(record.currentLineSegmentsNumber + record.currentCirclesNumber, 0);
            for (int k = 0; k < record.currentLineSegmentsNumber; ++k)
                ExpectSound(record.lineSegments[static_cast<std::size_t>(k)]);
            for (int k = 0; k < record.currentCirclesNumber; ++k)
                ExpectSound(record.circles[static_cast<std::size_t>(k)]);
        }
        EXPECT_EQ(ra.spriteContacts[0].id, static_cast<std::int32_t>(Collision2D::PackObjectId(9537, 0, 0)));
        EXPECT_EQ(rb.spriteContacts[0].id, static_cast<std::int32_t>(Collision2D::PackObjectId(9536, 0, 0)));
    }
    // Guards against a pass in which hardly any pair met and the checks in the loop seldom ran.
    EXPECT_GT(contacts, 200);
}

TEST(CollisionSweeps, StillAndTurningObjectsNeverProduceNaN)
{
    CollisionTest::ActorPtr ball = CollisionTest::MakeCircleActor(5);
    CollisionTest::ActorPtr box = CollisionTest::MakeBoxActor(10, 10, 1, true);
    Collision2D::StaticCollisionCircle rock;
    // The rock overlaps the ball, since 6 is less than 5 + 3, while the wall at y = 8 cuts the box
    // but lies beyond the ball's radius.
    rock.SetShape(new Math::Circle2D(Vector2D(6, 0), 3));
    Collision2D::StaticCollisionLineSegment wall;
    wall.SetShape(new Math::LineSegment2D(Vector2D(-30, 8), Vector2D(30, 8)));
    // Start and end positions are equal, so the path has no length, and with turn 0 nothing
    // changes at all. An unguarded division by the movement would give NaN here.
    for (float turn : {0.0f, 1.0f, 45.0f, 170.0f}) {
        SCOPED_TRACE(turn);
        for (Collision2D::CollisionActor* actor : {ball.get(), box.get()}) {
            auto object = Moving(actor, Vector2D(0, 0), Vector2D(0, 0), 0.0f, turn);
            object->SweepStaticCircle(rock, 0);
            object->SweepStaticLineSegment(wall, 0);
            auto partner = Moving(actor, Vector2D(4, 3), Vector2D(4, 3), 0.0f, turn);
            partner->TestObjectPair(*object, 0);
            object->TestObjectPair(*partner, 0);
            const Collision2D::CollisionResults& results = object->GetCollisionResults();
            // How many contacts arise is left open; only the soundness of those recorded is
            // checked.
            for (int k = 0; k < results.currentCircleContactsNumber; ++k)
                ExpectSound(results.circleContacts[static_cast<std::size_t>(k)]);
            for (int k = 0; k < results.currentLineSegmentContactsNumber; ++k)
                ExpectSound(results.lineSegmentContacts[static_cast<std::size_t>(k)]);
            EXPECT_TRUE(Finite(object->GetInterpolatedPosition()));
        }
    }
}

TEST(CollisionSweeps, RestingPairsAreTestedPlainlyWithOppositeNormals)
{
    CollisionTest::ActorPtr box = CollisionTest::MakeBoxActor(10, 10);
    auto a = Moving(box.get(), Vector2D(0, 0), Vector2D(0, 0));
    // The outlines cross at (10, -5), where a's right side meets b's bottom side, and at (5, 10),
    // where a's top side meets b's left side.
    auto b = Moving(box.get(), Vector2D(15, 5), Vector2D(15, 5));
    a->TestObjectPair(*b, 0);
    EXPECT_EQ(a->GetCollisionResults().currentSpriteContactsNumber, 0);
    // A pair in which neither object moved is skipped by default; setting the flag on one of the
    // two is enough to have it tested.
    a->SetUpdateOnIdle(true);
    a->TestObjectPair(*b, 0);
    const Collision2D::DGEO_C& ra = a->GetCollisionResults().spriteContacts[0];
    const Collision2D::DGEO_C& rb = b->GetCollisionResults().spriteContacts[0];
    ASSERT_EQ(a->GetCollisionResults().currentSpriteContactsNumber, 1);
    ASSERT_EQ(ra.currentLineSegmentsNumber, rb.currentLineSegmentsNumber);
    ASSERT_GT(ra.currentLineSegmentsNumber, 0);
    EXPECT_EQ(ra.contactPosition, Vector2D(0, 0));
    EXPECT_EQ(rb.contactPosition, Vector2D(15, 5));
    for (int k = 0; k < ra.currentLineSegmentsNumber; ++k) {
        const Collision2D::LNS_C& ea = ra.lineSegments[static_cast<std::size_t>(k)];
        // Entry k describes the same crossing in both records, so the points agree, the normals
        // are opposite and the side ids change places.
        const Collision2D::LNS_C& eb = rb.lineSegments[static_cast<std::size_t>(k)];
        EXPECT_EQ(ea.numberOfIntersectedPoints, 1);
        EXPECT_EQ(ea.contactPoint[0], eb.contactPoint[0]);
        EXPECT_EQ(ea.normal[0], -eb.normal[0]);
        EXPECT_EQ(static_cast<std::int32_t>(ea.userId), eb.myLineSegmentUserId[0]);
        EXPECT_EQ(ea.penetrationDistance, 0.0f);
    }
}

TEST(CollisionSweeps, SweptRectanglesRecordTheFirstOverlappingStep)
{
    CollisionTest::ActorPtr box = CollisionTest::MakeBoxActor(10, 10);
    auto a = Moving(box.get(), Vector2D(0, 0), Vector2D(20, 0));
    auto b = Moving(box.get(), Vector2D(35, 0), Vector2D(35, 0));
    // The right edge of a goes from 10 to 30 and the left edge of b is at 25. One unit of overlap
    // is reached at x = 16, so the first step that counts comes before the end at 20.
    a->SweptRectangleTest(*b, 0);
    ASSERT_EQ(a->GetCollisionResults().currentRectangleContactsNumber, 1);
    ASSERT_EQ(b->GetCollisionResults().currentRectangleContactsNumber, 1);
    const Collision2D::BRECT_C& record = a->GetCollisionResults().rectangleContacts[0];
    EXPECT_GE(record.rectangleIntersection.right - record.rectangleIntersection.left, 1.0f);
    EXPECT_LT(record.contactPosition.x, 20.0f);
    EXPECT_EQ(b->GetCollisionResults().rectangleContacts[0].rectangleIntersection, record.rectangleIntersection);

    // Less than one unit of overlap at every step counts as none.
    auto c = Moving(box.get(), Vector2D(0, 0), Vector2D(0, 0));
    auto d = Moving(box.get(), Vector2D(19.5f, 0), Vector2D(19.5f, 0));
    // The rectangles share x from 9.5 to 10, a width of 0.5.
    c->SweptRectangleTest(*d, 0);
    EXPECT_EQ(c->GetCollisionResults().currentRectangleContactsNumber, 0);

    // A turning object far from the origin sweeps between its own two rectangles.
    auto turning = Moving(box.get(), Vector2D(5000, 5000), Vector2D(5000, 5000), 0.0f, 45.0f);
    auto beside = Moving(box.get(), Vector2D(5012, 5000), Vector2D(5012, 5000));
    // At 45 degrees the half width grows from 10 to about 14.14, and the neighbour's left edge is
    // at 5002. A sweep that led through the world origin would give an overlap far outside the
    // limits 4990 and 5020.
    turning->SweptRectangleTest(*beside, 0);
    ASSERT_EQ(turning->GetCollisionResults().currentRectangleContactsNumber, 1);
    const Collision2D::ZanRect& overlap = turning->GetCollisionResults().rectangleContacts[0].rectangleIntersection;
    EXPECT_GT(overlap.left, 4990.0f);
    EXPECT_LT(overlap.right, 5020.0f);
}

}  // namespace
