// The tests of a dynamic object against the static geometry of its layer: the plain tests at the previous
// pose (objects that did not move but are tested while idle) and the swept tests of moving objects. Each call
// fills at most one static contact record of the object, which collects up to four points from all of the
// object's shapes; once it is full, newer points overwrite the last slots.

#include "collision/Collision_DynamicObject.h"

#include "collision/Collision_Frame.h"
#include "collision/Collision_ShapeClassification.h"
#include "collision/Collision_StaticCollisionCircle.h"
#include "collision/Collision_StaticCollisionLineSegment.h"
#include "collision/Collision_SweepProcedures.h"

#include "math/Math_Scalar.h"

#include <algorithm>
#include <cmath>

namespace Collision2D {

namespace {

// Selects which of the record's two own-id arrays receives the id. The same slot of the other
// array is left as it was.
enum class OwnShape { LineSegment, Circle };

// Adds count (1 or 2) points into the last slots below the new, saturated point count.
void AddPoints(ShapeContact& record, const Math::Vector2D* points, int count, const Math::Vector2D& normal,
               OwnShape own, std::int32_t ownUserId)
{
    // With 3 points stored and 2 to add, the new count is min(5, 4) = 4 and slots 2 and 3 are
    // written, so the old third point is lost. An empty record given 2 points fills slots 0 and 1.
    // A full record given 1 point rewrites slot 3.
    const int newCount = std::min(record.numberOfIntersectedPoints + count, ShapeContact::MaxPoints);
    for (int j = 0; j < count; ++j) {
        const int slot = newCount - count + j;
        record.contactPoint[slot] = points[j];
        record.normal[slot] = normal;
        if (own == OwnShape::LineSegment)
            record.myLineSegmentUserId[slot] = ownUserId;
        else
            record.myCircleUserId[slot] = ownUserId;
    }
    record.numberOfIntersectedPoints = newCount;
    // The plain tests report no depth, so zero is their final value. StaticSink::Write sets its
    // own depth after this call and would lose it if the order were reversed.
    record.penetrationDistance = 0.0f;
}

// The static record of a swept test: the points of the earliest contact fraction of the sub-step, up to four.
class StaticSink : public ContactSink {
public:
    // Keeps a reference to the record and writes straight into it, so the record has to outlive
    // the sink.
    StaticSink(ShapeContact& staticRecord, float thickness) : ContactSink(thickness), record(staticRecord) {}

    // Marks a hit without points. It ends the sub-step loop, but since wrote stays false,
    // SweepSubSteps then reports no contact.
    void SetHit() override { found = true; }

    // Keeps the points of the smallest fraction seen. For 0.6, 0.4, 0.4, 0.5 the first 0.4
    // discards the 0.6 point, the second is added beside it, and 0.5 is ignored apart from setting
    // found. Ties need exactly equal floats.
    void Record(float f, const SweepContact& contact) override
    {
        found = true;
        if (best > f) {
            best = f;
            // Dropping the count to zero before writing is what discards the later contact,
            // because AddPoints appends to whatever the count says is there.
            record.numberOfIntersectedPoints = 0;
            Write(contact);
        } else if (best == f) {
            Write(contact);
        }
    }

    // Treats a touching contact as one at fraction 1, the end of the sub-step. It replaces nothing
    // but the "none" state; if an earlier fraction is already held, the points are appended and
    // best stays as it is.
    void RecordTouching(const SweepContact& contact) override
    {
        found = true;
        if (best > 1.0f) {
            best = 1.0f;
            record.numberOfIntersectedPoints = 0;
        }
        Write(contact);
    }

    // Says that the sub-step had a hit and stops the loop, whereas wrote says that points reached
    // the record. A contact is reported only when both are set.
    bool found = false;
    bool wrote = false;
    float best = 2.0f;  // contact fraction of the recorded points; 2 means none

private:
    void Write(const SweepContact& contact)
    {
        // AddPoints takes one normal for all points, so the first is passed here and the loop
        // below then gives each point its own.
        AddPoints(record, contact.points, contact.count, contact.normals[0],
                  contact.ownIsSegment ? OwnShape::LineSegment : OwnShape::Circle, contact.ownUserId);
        // The slots are counted back from the new total, as in AddPoints, so the normals still
        // line up with their points when the record is full.
        for (int j = 0; j < contact.count; ++j)
            record.normal[record.numberOfIntersectedPoints - contact.count + j] = contact.normals[j];
        // A negative penetration is stored as 0. When several contacts share a record, the value
        // of the last one written stands.
        record.penetrationDistance = std::max(contact.penetration, 0.0f);
        wrote = true;
    }

    ShapeContact& record;
};

// Names the static shape a record's points touch and the object's pose at the contact.
template <class StaticShape>
void NameStaticShape(ShapeContact& record, const StaticShape& fixed, std::uint8_t layerId,
                     const Math::Vector2D& position, float orientation)
{
    record.id = static_cast<std::int32_t>(fixed.GetPackedId(layerId));
    // The pose has to belong to the moment the points were found: the sweeps pass the interpolated
    // pose at the contact, the plain tests the previous pose.
    record.contactPosition = position;
    record.contactOrientation = orientation;
    record.userId = fixed.GetUserId();
    record.owner = fixed.GetOwner();
}

// Prepares the part of a contact known before the test, namely the kinds and user ids of both
// shapes. Points and normals are left to the sweep procedures.
SweepContact StaticContact(bool ownIsSegment, std::int32_t ownUserId, bool fixedIsSegment, std::uint32_t fixedUserId)
{
    SweepContact contact;
    contact.ownIsSegment = ownIsSegment;
    contact.fixedIsSegment = fixedIsSegment;
    contact.ownUserId = ownUserId;
    contact.fixedUserId = fixedUserId;
    return contact;
}

float PointToSegment(const Math::Vector2D& p, const Math::Vector2D& a, const Math::Vector2D& b)
{
    const Math::Vector2D d = b - a;
    const float squared = Math::Dot(d, d);
    // A segment of zero length would divide by zero, so t falls back to 0 and the result is the
    // distance to a. SweepStaticCircle depends on this, as it passes the circle's centre as both
    // ends.
    float t = squared > 0.0f ? Math::Dot(p - a, d) / squared : 0.0f;
    // Clamping keeps the nearest point on the segment. For p (5,3) and a segment from (0,0) to
    // (4,0), t is 20/16 = 1.25, cut to 1, so the distance is measured to (4,0) and is about 3.16.
    t = std::max(0.0f, std::min(1.0f, t));
    return (a + d * t - p).Length();
}

// The distance between two segments (0 when they cross).
float SegmentToSegment(const Math::Vector2D& a, const Math::Vector2D& b, const Math::Vector2D& c,
                       const Math::Vector2D& d)
{
    const Math::Vector2D ab = b - a;
    const Math::Vector2D cd = d - c;
    const float denominator = Math::Cross(ab, cd);
    // Zero means parallel or zero-length segments, which have no single crossing point; the
    // end-point distances below cover them. For (0,0)-(4,0) against (2,-1)-(2,3), t is 8/16 = 0.5
    // and u is 4/16 = 0.25, both within 0 to 1, so they cross.
    if (denominator != 0.0f) {
        const float t = Math::Cross(c - a, cd) / denominator;
        const float u = Math::Cross(c - a, ab) / denominator;
        if (t >= 0.0f && t <= 1.0f && u >= 0.0f && u <= 1.0f)
            return 0.0f;
    }
    // When two segments do not cross, the shortest gap involves an end of at least one of them, so
    // four point distances are enough. Overlapping collinear segments also come out as 0, because
    // an end of one lies on the other.
    return std::min(
        {PointToSegment(a, c, d), PointToSegment(b, c, d), PointToSegment(c, a, b), PointToSegment(d, a, b)});
}

}  // namespace

// A cheap filter that may only err towards true: false means the fixed shape is out of reach of
// the path from one origin position to the next. The sweep asks it first for the whole move and
// then for each sub-step.
bool DynamicObject::MayReach(const Math::Vector2D& from, const Math::Vector2D& to, const Math::Vector2D& a,
                             const Math::Vector2D& b, float extent) const
{
    // A sub-step turning by more than half a radian sweeps points far out: no shortcut then.
    constexpr float MaxStepTurnRadians = 0.5f;
    // The direction of the turn does not matter, only its size; the limit is about 28.6 degrees.
    // The comparison is negated so that a turn that is not a number also gives true, as does a
    // negative shape radius.
    const float stepTurn = std::fabs(stepOrientation) * Math::DegreesToRadians;
    if (shapeRadius < 0.0f || !(stepTurn < MaxStepTurnRadians))
        return true;
    // Every contact a sweep finds lies within the shapes' radius of the origin's path, widened by a sub-step's
    // motion and the deepest start overlap reported; the turn of a sub-step can carry a point that much
    // farther out. The margin is generous: a shape skipped here could never be reported.
    const float margin = std::fabs(collisionThickness) + stepPosition.Length() + 1.0f;
    // With radius 10, no thickness, a step of length 4 and no turn, the margin is 5 and the reach
    // 1.5 * 15 + 2 = 24.5. A turn of 0.25 radians raises it to 22.5 / 0.75 + 2 = 32. The turn
    // limit above keeps the divisor over 0.5.
    const float reach = 1.5f * (shapeRadius + margin) / (1.0f - stepTurn) + 2.0f;
    const float distance = SegmentToSegment(from, to, a, b) - extent;
    // Written as a negation so that a distance that is not a number counts as reachable and the
    // shape is still tested.
    return !(distance > reach);
}

// Walks the move in order and stops at the first sub-step with a hit, so earlier sub-steps win
// over later ones. On false, contactTime is left untouched and the caller must not commit the
// record.
template <class StepTest>
bool DynamicObject::SweepSubSteps(ShapeContact& record, const Math::Vector2D& a, const Math::Vector2D& b, float extent,
                                  float& contactTime, StepTest testStep)
{
    if (!MayReach(oldPosition, oldPosition + deltaPosition, a, b, extent))
        return false;
    // One sink serves all sub-steps. Its fractions are relative to a single sub-step, which works
    // because the loop ends as soon as one reports a hit, so fractions of different sub-steps are
    // never compared.
    StaticSink sink(record, collisionThickness);
    const std::int32_t d = interpolationSteps;
    const float s = 1.0f / static_cast<float>(d);
    std::int32_t k = 1;
    // Lives outside the loop and is passed by reference, so what one test sets is seen by later
    // shapes and later sub-steps.
    bool tested = false;
    for (; k <= d; ++k) {
        const Mover mover = MakeMover(*this, s, k, d);
        // A sub-step that passes far from the shape cannot touch it.
        if (!MayReach(mover.J, mover.o1, a, b, extent))
            continue;
        testStep(mover, sink, tested);
        if (sink.found)
            break;
    }
    if (!sink.found || !sink.wrote)
        return false;
    // Turns the fraction within sub-step k into a fraction of the whole move. With 4 sub-steps and
    // a contact at 0.5 of the third, this gives 2 * 0.25 + 0.25 * 0.5 = 0.625.
    contactTime = static_cast<float>(k - 1) * s + s * std::min(sink.best, 1.0f);
    return true;
}

void DynamicObject::SweepStaticLineSegment(const StaticCollisionLineSegment& segment, const std::uint8_t& layerId)
{
    const Math::LineSegment2D* fixed = segment.GetShape();
    if (currentFrame == nullptr || fixed == nullptr)
        return;
    // The record is filled in place and counts only once it is committed at the end, so the early
    // return below simply leaves it uncommitted.
    LNS_C& record = collisionResults.CurrentLineSegmentContact();
    float tc = 0.0f;
    // Captures by reference, which is fine because SweepSubSteps calls it only while this function
    // is running. All own shapes feed the same sink, so the earliest contact among them decides
    // the record.
    const auto testStep = [&](const Mover& mover, ContactSink& sink, bool& tested) {
        for (std::size_t i = 0; i < currentFrame->GetLineSegmentCount(); ++i) {
            const Math::LineSegment2D start = LineSegmentAtStepStart(i, mover.k, mover.s);
            const Math::LineSegment2D end = PlaceLineSegmentAtStepEnd(i, mover.k, mover.s);
            const Math::LineSegment2D& local = LocalLineSegment(i);
            // Besides the placements at both ends of the sub-step, the sweep gets the end points
            // at fraction 1, that is, at the end of the whole move.
            SweepSegmentSegment(mover, start, end, GetInterpolatedPoint(local.GetPointA(), 1.0f),
                                GetInterpolatedPoint(local.GetPointB(), 1.0f), *fixed,
                                StaticContact(true, LineSegmentUserId(i), true, segment.GetUserId()), sink, tested);
        }
        for (std::size_t i = 0; i < currentFrame->GetCircleCount(); ++i) {
            const Math::Circle2D start = CircleAtStepStart(i, mover.k, mover.s);
            const Math::Circle2D end = PlaceCircleAtStepEnd(i, mover.k, mover.s);
            SweepCircleSegment(mover, start.GetCenter(), end.GetCenter(), end.GetRadius(),
                               GetInterpolatedPoint(LocalCircle(i).GetCenter(), 1.0f), *fixed,
                               StaticContact(false, CircleUserId(i), true, segment.GetUserId()), sink, tested);
        }
    };
    if (!SweepSubSteps(record, fixed->GetPointA(), fixed->GetPointB(), 0.0f, tc, testStep))
        return;
    // The object's origin is the local point (0,0), so interpolating it at tc gives the position
    // at contact. The angle is linear: from 10 degrees with a change of 40, tc 0.625 gives 35.
    NameStaticShape(record, segment, layerId, GetInterpolatedPoint(Math::Vector2D(), tc),
                    oldOrientation + deltaOrientation * tc);
    collisionResults.CommitLNS_C();
}

void DynamicObject::SweepStaticCircle(const StaticCollisionCircle& circle, const std::uint8_t& layerId)
{
    const Math::Circle2D* fixed = circle.GetShape();
    if (currentFrame == nullptr || fixed == nullptr)
        return;
    CIR_C& record = collisionResults.CurrentCircleContact();
    float tc = 0.0f;
    const auto testStep = [&](const Mover& mover, ContactSink& sink, bool& tested) {
        for (std::size_t i = 0; i < currentFrame->GetLineSegmentCount(); ++i) {
            const Math::LineSegment2D end = PlaceLineSegmentAtStepEnd(i, mover.k, mover.s);
            SweepSegmentCircle(mover, end, *fixed, StaticContact(true, LineSegmentUserId(i), false, circle.GetUserId()),
                               sink, tested);
        }
        for (std::size_t i = 0; i < currentFrame->GetCircleCount(); ++i) {
            const Math::Circle2D start = CircleAtStepStart(i, mover.k, mover.s);
            const Math::Circle2D end = PlaceCircleAtStepEnd(i, mover.k, mover.s);
            // The same index is used for the frame's circles and for oldCircles, so the two lists
            // must keep the same length and order.
            SweepCircleCircle(start.GetCenter(), end.GetCenter(), end.GetRadius(), *fixed,
                              GetInterpolatedPoint(LocalCircle(i).GetCenter(), 1.0f), oldCircles[i].GetCenter(),
                              StaticContact(false, CircleUserId(i), false, circle.GetUserId()), sink, tested);
        }
    };
    // The centre serves as both ends and the radius as the extent. The absolute value matters: a
    // negative extent would add to the distance and let the filter skip a reachable circle.
    if (!SweepSubSteps(record, fixed->GetCenter(), fixed->GetCenter(), std::fabs(fixed->GetRadius()), tc, testStep))
        return;
    NameStaticShape(record, circle, layerId, GetInterpolatedPoint(Math::Vector2D(), tc),
                    oldOrientation + deltaOrientation * tc);
    collisionResults.CommitCIR_C();
}

void DynamicObject::TestStaticLineSegment(const StaticCollisionLineSegment& segment, const std::uint8_t& layerId)
{
    const Math::LineSegment2D* fixed = segment.GetShape();
    if (currentFrame == nullptr || fixed == nullptr)
        return;
    // AddPoints appends without clearing, so this test relies on the record arriving with no
    // points in it; the sweeps clear the count themselves.
    LNS_C& record = collisionResults.CurrentLineSegmentContact();
    const Math::Vector2D normal = LeftNormal(*fixed);
    bool added = false;
    for (std::size_t i = 0; i < currentFrame->GetLineSegmentCount(); ++i) {
        Math::Vector2D point;
        Math::LineSegment2D overlap;
        // The result says which output is meaningful: point for a crossing, overlap for a
        // collinear overlap. Other results add nothing.
        const int result = oldLineSegments[i].ClassifyToLineSegment(*fixed, point, overlap);
        const std::int32_t ownUserId = currentFrame->GetLineSegment(i).userId;
        if (result == ClassifyCrossing) {
            AddPoints(record, &point, 1, normal, OwnShape::LineSegment, ownUserId);
            added = true;
        } else if (result == ClassifyCollinearOverlap) {
            // A shared stretch has no single contact point, so both of its ends are recorded,
            // using two of the four slots.
            const Math::Vector2D ends[2] = {overlap.GetPointA(), overlap.GetPointB()};
            AddPoints(record, ends, 2, normal, OwnShape::LineSegment, ownUserId);
            added = true;
        }
    }
    for (std::size_t i = 0; i < currentFrame->GetCircleCount(); ++i) {
        Math::Vector2D points[2];
        const int count = CirclePointCount(oldCircles[i].ClassifyToLineSegment(*fixed, points));
        if (count > 0) {
            AddPoints(record, points, count, normal, OwnShape::Circle, currentFrame->GetCircle(i).userId);
            added = true;
        }
    }
    // Committing without points would report a contact that did not happen, so the record is left
    // for later use.
    if (!added)
        return;
    NameStaticShape(record, segment, layerId, oldPosition, oldOrientation);
    collisionResults.CommitLNS_C();
}

void DynamicObject::TestStaticCircle(const StaticCollisionCircle& circle, const std::uint8_t& layerId)
{
    const Math::Circle2D* fixed = circle.GetShape();
    if (currentFrame == nullptr || fixed == nullptr)
        return;
    CIR_C& record = collisionResults.CurrentCircleContact();
    bool added = false;
    for (std::size_t i = 0; i < currentFrame->GetLineSegmentCount(); ++i) {
        Math::Vector2D points[2];
        const int count = CirclePointCount(oldLineSegments[i].ClassifyToCircle(*fixed, points));
        if (count > 0) {
            // Here the normal comes from the object's own segment, not from the static shape: its
            // unit direction turned by a right angle, so (1,0) gives (0,-1).
            const Math::Vector2D d = Unit(oldLineSegments[i].GetDirection());
            AddPoints(record, points, count, Math::Vector2D(d.y, -d.x), OwnShape::LineSegment,
                      currentFrame->GetLineSegment(i).userId);
            added = true;
        }
    }
    for (std::size_t i = 0; i < currentFrame->GetCircleCount(); ++i) {
        Math::Vector2D points[2];
        const int result = oldCircles[i].ClassifyToCircle(*fixed, points);
        const int count = CircleCirclePointCount(result);
        if (count > 0) {
            // Points from the static circle towards the object's circle. With the static centre at
            // (0,0) and the own centre at (3,4), the normal is (0.6, 0.8).
            Math::Vector2D normal = oldCircles[i].GetCenter() - fixed->GetCenter();
            normal.Normalize();
            AddPoints(record, points, count, normal, OwnShape::Circle, currentFrame->GetCircle(i).userId);
            added = true;
        }
    }
    if (!added)
        return;
    NameStaticShape(record, circle, layerId, oldPosition, oldOrientation);
    collisionResults.CommitCIR_C();
}

}  // namespace Collision2D
