// The object-pair tests of DynamicObject: the dispatcher, the swept-rectangle test, the plain shape tests at
// the previous pose, and the interpolated tests built from the sweep procedures.
//
// An interpolated test writes the entries of one side into that side's current sprite contact (DGEO_C):
// an entry is written at the current index of its kind and stays pending until the call finishes, when every
// pending entry is counted (committed). Only entries written in the call are mirrored into the other side or
// counted, so no leftover record of an earlier pass ever becomes a contact.

#include "collision/Collision_DynamicObject.h"

#include "collision/Collision_Frame.h"
#include "collision/Collision_ShapeClassification.h"
#include "collision/Collision_SweepProcedures.h"
#include "collision/Collision_Utilities.h"

#include <algorithm>

namespace Collision2D {

namespace {

// Finds contacts between two objects during a frame and fills the records of both. The dispatcher
// cuts the frame into sub-steps and stops at the first one with a hit. Inside a sub-step the
// segment and circle tests share a contact fraction per side, so an earlier contact displaces
// later ones. A sweep reports to a sink bound to one side's record, and a finishing step mirrors
// entries to the other side and counts them. The dispatcher then adds pose, id and owner before
// committing both records. The swept-rectangle test is separate and fills rectangle records. The
// previous-pose shapes must be filled beforehand.
constexpr float NoContact = 2.0f;

// The entry of one side's current sprite contact for a partner shape of the given kind.
ShapeContact& CurrentEntry(DGEO_C& record, bool partnerIsSegment)
{
    // The partner's kind picks the list, not the own shape's kind: a circle that meets a segment
    // is stored among the segment entries of the circle's object.
    if (partnerIsSegment)
        return record.CurrentLineSegment();
    return record.CurrentCircle();
}

// Overwrites an entry in place without counting it; the caller commits. Points and normals at or
// beyond the contact's count keep whatever the entry held before, so readers must respect
// numberOfIntersectedPoints.
void WriteEntry(ShapeContact& entry, const SweepContact& contact)
{
    entry.numberOfIntersectedPoints = contact.count;
    for (int i = 0; i < contact.count; ++i) {
        entry.contactPoint[i] = contact.points[i];
        entry.normal[i] = contact.normals[i];
    }
    // A negative penetration, such as -0.2, is stored as 0, so an entry never carries a negative
    // depth.
    entry.penetrationDistance = std::max(contact.penetration, 0.0f);
    entry.userId = contact.fixedUserId;
    // Exactly one of the two own-id slots gets a real id and the other is reset to NO_USER_ID.
    // Without the reset, a reused entry could still name a shape of the other kind from an earlier
    // contact.
    if (contact.ownIsSegment) {
        entry.myLineSegmentUserId[0] = contact.ownUserId;
        entry.myCircleUserId[0] = NO_USER_ID;
    } else {
        entry.myCircleUserId[0] = contact.ownUserId;
        entry.myLineSegmentUserId[0] = NO_USER_ID;
    }
}

// The same contact seen from the other shape: normals negated, the user ids exchanged.
SweepContact Mirrored(const SweepContact& contact)
{
    // Count, points and penetration are the same for both shapes, so the copy keeps them; what
    // follows changes the parts that depend on the viewpoint.
    SweepContact mirrored = contact;
    for (int i = 0; i < contact.count; ++i)
        mirrored.normals[i] = -contact.normals[i];
    mirrored.ownIsSegment = contact.fixedIsSegment;
    mirrored.fixedIsSegment = contact.ownIsSegment;
    // The own id is signed and the fixed id unsigned, hence the casts. An id of -1 becomes
    // 4294967295 as a fixed id and turns back into -1 when mirrored again.
    mirrored.ownUserId = static_cast<std::int32_t>(contact.fixedUserId);
    mirrored.fixedUserId = static_cast<std::uint32_t>(contact.ownUserId);
    return mirrored;
}

// One side of a pair test: its current sprite contact, its contact fraction (shared by the calls of a
// sub-step), its hit flag, and the entries written in this call.
class PairSide : public ContactSink {
public:
    // Binds to the sprite contact that is current at construction, so the side must be finished
    // before the object commits that record. The fraction and hit flag belong to the caller: the
    // fraction carries over between the tests of a sub-step, while the hit flag must be 0 on entry
    // because the sweeps use it to decide whether to run the other half.
    PairSide(DynamicObject& sideObject, float& sideFraction, std::uint8_t& sideHit)
        : ContactSink(sideObject.GetCollisionThickness()), object(sideObject),
          record(sideObject.GetCollisionResults().CurrentSpriteContact()), fraction(sideFraction), hit(sideHit)
    {}

    // Marks a hit without a fraction or an entry. If nothing else is recorded the fraction stays
    // at NoContact, and the dispatcher clamps it to the end of the sub-step.
    void SetHit() override { hit = 1; }

    // Keeps the earliest contacts of the sub-step. With a fraction of 0.5 so far, a contact at 0.3
    // replaces all entries, one at 0.5 is added beside them, and one at 0.7 sets the hit flag but
    // writes nothing. A hit therefore does not imply a written entry, which is why the finishing
    // functions also ask HasWritten.
    void Record(float f, const SweepContact& contact) override
    {
        hit = 1;
        if (fraction > f) {
            fraction = f;
            DropEntries();
            Write(contact);
        } else if (fraction == f) {
            Write(contact);
        }
    }

    // Adds a contact that has no sweep fraction of its own. If no contact came before, it counts
    // as one at the end of the sub-step, 1.0; otherwise it joins the existing entries and leaves
    // their earlier fraction alone.
    void RecordTouching(const SweepContact& contact) override
    {
        hit = 1;
        if (fraction > 1.0f) {
            fraction = 1.0f;
            DropEntries();
        }
        Write(contact);
    }

    // A contact written for this side by the other side's finding.
    void WriteMirror(const SweepContact& contact) { Write(contact); }

    // Counts every entry written in this call.
    void CommitWritten()
    {
        // At most one entry per kind is pending here, because Write commits the previous one of
        // that kind first. Clearing the flags makes a second call harmless, and FinishTwoSided
        // depends on that.
        if (pendingLineSegment)
            record.CommitLNS_C();
        if (pendingCircle)
            record.CommitCIR_C();
        pendingLineSegment = pendingCircle = false;
    }

    [[nodiscard]] bool HasWritten() const { return hasLast; }
    [[nodiscard]] const SweepContact& LastWritten() const { return last; }
    [[nodiscard]] bool Hit() const { return hit != 0; }
    // Sets the fraction without comparing it with the old value and keeps the entries already
    // written, unlike Record.
    void ForceHit(float f)
    {
        fraction = f;
        hit = 1;
    }

    DynamicObject& object;
    bool tested = false;  // some swept point of this side passed its direction test

private:
    // Resets both counters, so entries already committed by earlier tests of the same sub-step go
    // too, not just the pending ones. The pending flags must be cleared with them, or the next
    // commit would count an entry that was dropped.
    void DropEntries()
    {
        record.currentLineSegmentsNumber = 0;
        record.currentCirclesNumber = 0;
        pendingLineSegment = pendingCircle = false;
    }

    // Appends an entry of the partner's kind. For two segment contacts in a row, the first stays
    // pending, the second commits it and goes into the next slot, and CommitWritten later counts
    // the second.
    void Write(const SweepContact& contact)
    {
        bool& pending = contact.fixedIsSegment ? pendingLineSegment : pendingCircle;
        // The pending entry has to be counted before the current entry is fetched; otherwise the
        // new contact would overwrite it.
        if (pending) {
            if (contact.fixedIsSegment)
                record.CommitLNS_C();
            else
                record.CommitCIR_C();
        }
        WriteEntry(CurrentEntry(record, contact.fixedIsSegment), contact);
        pending = true;
        // Remembers the contact for mirroring. The mirror is built from this copy, so a side that
        // wrote several entries passes on just its latest one.
        last = contact;
        hasLast = true;
    }

    DGEO_C& record;
    float& fraction;
    std::uint8_t& hit;
    // Pending is tracked per kind, since a segment entry and a circle entry can both be waiting at
    // the same time.
    bool pendingLineSegment = false;
    bool pendingCircle = false;
    bool hasLast = false;
    SweepContact last;
};

// Finishing a two-sided call: a side that hit while the other side's half found nothing to test gives the
// other side the mirrored contact at the sub-step's end; a side without a hit of its own receives the other
// side's contact; then every entry written in the call is counted.
void FinishTwoSided(PairSide& a, PairSide& b)
{
    // The other side's half is skipped once this side has hit, so it may never have been tested.
    // It then gets a hit of its own with fraction 1, and the dispatcher places it at the end of
    // the sub-step.
    if (a.Hit() && !b.tested && !b.Hit() && a.HasWritten()) {
        b.ForceHit(1.0f);
        b.WriteMirror(Mirrored(a.LastWritten()));
    }
    if (b.Hit() && !a.tested && !a.Hit() && b.HasWritten()) {
        a.ForceHit(1.0f);
        a.WriteMirror(Mirrored(b.LastWritten()));
    }
    // Here a side that was tested but did not hit receives the mirrored entry while its hit flag
    // stays 0. The dispatcher therefore uses the other side's fraction for it if no other test of
    // the sub-step gave it a hit.
    if (b.Hit()) {
        if (!a.Hit() && b.HasWritten())
            a.WriteMirror(Mirrored(b.LastWritten()));
        b.CommitWritten();
    }
    if (a.Hit()) {
        if (!b.Hit() && a.HasWritten())
            b.WriteMirror(Mirrored(a.LastWritten()));
        a.CommitWritten();
    }
    // Counts mirrored entries on a side whose hit flag is still 0, which the branches above leave
    // pending. Sides already committed have no pending entries, so nothing is counted twice.
    a.CommitWritten();
    b.CommitWritten();
}

// Finishing a one-sided call: the moving side's last entry is mirrored into the resting side.
bool FinishOneSided(PairSide& a, DynamicObject& resting)
{
    // The moving side writes entries only together with setting its hit flag, so there is nothing
    // to commit when it did not hit.
    if (!a.Hit())
        return false;
    // A hit later than the shared fraction writes no entry. The function still returns true then,
    // but the resting side gets no mirror.
    if (a.HasWritten()) {
        DGEO_C& record = resting.GetCollisionResults().CurrentSpriteContact();
        const SweepContact mirrored = Mirrored(a.LastWritten());
        WriteEntry(CurrentEntry(record, mirrored.fixedIsSegment), mirrored);
        if (mirrored.fixedIsSegment)
            record.CommitLNS_C();
        else
            record.CommitCIR_C();
    }
    a.CommitWritten();
    return true;
}

// Builds a contact with the kinds and ids filled in; points, normals and count are left for the
// test that uses it.
SweepContact ContactOf(bool ownIsSegment, std::int32_t ownUserId, bool fixedIsSegment, std::int32_t fixedUserId)
{
    SweepContact contact;
    contact.ownIsSegment = ownIsSegment;
    contact.fixedIsSegment = fixedIsSegment;
    contact.ownUserId = ownUserId;
    contact.fixedUserId = static_cast<std::uint32_t>(fixedUserId);
    return contact;
}

// The sub-step number arrives as a float counted from 1. The lower limit of 1 keeps the start time
// (k - 1) * s from going negative: 3.0 gives 3, and 0.4 truncates to 0 and becomes 1.
std::int32_t StepIndex(float k)
{
    return std::max(TruncateToInt(k), 1);
}

// The moving segment i of object o over sub-step k: start, end (stored) and end-of-frame end points.
struct MovingSegment {
    Math::LineSegment2D start;
    Math::LineSegment2D end;
    Math::Vector2D aEnd;
    Math::Vector2D bEnd;
};

// Besides returning the positions, this stores the sub-step end in the object's step buffer
// through PlaceLineSegmentAtStepEnd. aEnd and bEnd are taken at time 1, the end of the whole
// frame, not of the sub-step.
MovingSegment MoveSegment(DynamicObject& o, std::size_t i, std::int32_t k, float s)
{
    MovingSegment m;
    m.start = o.LineSegmentAtStepStart(i, k, s);
    m.end = o.PlaceLineSegmentAtStepEnd(i, k, s);
    m.aEnd = o.GetInterpolatedPoint(o.LocalLineSegment(i).GetPointA(), 1.0f);
    m.bEnd = o.GetInterpolatedPoint(o.LocalLineSegment(i).GetPointB(), 1.0f);
    return m;
}

// Writes one plain contact into both objects' current sprite contacts and counts both entries.
void WritePlainPair(DynamicObject& a, DynamicObject& b, const SweepContact& contactOfA)
{
    // The second pass mirrors the contact for b. Both entries are committed at once, so further
    // shape pairs of the same test append to the lists; nothing is dropped here because the plain
    // tests have no fraction to compare.
    for (int side = 0; side < 2; ++side) {
        DynamicObject& object = side == 0 ? a : b;
        const SweepContact contact = side == 0 ? contactOfA : Mirrored(contactOfA);
        DGEO_C& record = object.GetCollisionResults().CurrentSpriteContact();
        WriteEntry(CurrentEntry(record, contact.fixedIsSegment), contact);
        if (contact.fixedIsSegment)
            record.CommitLNS_C();
        else
            record.CommitCIR_C();
    }
}

}  // namespace

// ---- shapes at the sub-steps ----

std::size_t DynamicObject::FrameLineSegmentCount() const
{
    // Without a frame the count is 0, so loops over the shapes do not run and the user id lookups,
    // which dereference the frame unchecked, are not reached.
    return currentFrame == nullptr ? 0 : currentFrame->GetLineSegmentCount();
}

std::size_t DynamicObject::FrameCircleCount() const
{
    return currentFrame == nullptr ? 0 : currentFrame->GetCircleCount();
}

std::int32_t DynamicObject::LineSegmentUserId(std::size_t i) const
{
    // Needs a current frame and an index below FrameLineSegmentCount; neither is checked here.
    return currentFrame->GetLineSegment(i).userId;
}

std::int32_t DynamicObject::CircleUserId(std::size_t i) const
{
    return currentFrame->GetCircle(i).userId;
}

// The start of sub-step k is time (k - 1) * s: with s = 0.25 and k = 3 that is 0.5. The first
// sub-step uses the stored previous-pose segment instead of interpolating at time 0.
Math::LineSegment2D DynamicObject::LineSegmentAtStepStart(std::size_t i, std::int32_t k, float s) const
{
    if (k == 1)
        return oldLineSegments[i];
    const float t0 = static_cast<float>(k - 1) * s;
    const Math::LineSegment2D& local = *frameLineSegments[i];
    return Math::LineSegment2D(GetInterpolatedPoint(local.GetPointA(), t0),
                               GetInterpolatedPoint(local.GetPointB(), t0));
}

Math::Circle2D DynamicObject::CircleAtStepStart(std::size_t i, std::int32_t k, float s) const
{
    // The first sub-step takes the stored circle, radius included; later ones move the local
    // centre and take the radius from the frame's circle.
    if (k == 1)
        return oldCircles[i];
    const Math::Circle2D& local = *frameCircles[i];
    return Math::Circle2D(GetInterpolatedPoint(local.GetCenter(), static_cast<float>(k - 1) * s), local.GetRadius());
}

// Computes the segment at time k * s, for example 0.75 for k = 3 and s = 0.25, and keeps it in
// stepLineSegments as well as returning it. That is the same time at which sub-step k + 1 starts,
// so consecutive sub-steps join without a gap.
Math::LineSegment2D DynamicObject::PlaceLineSegmentAtStepEnd(std::size_t i, std::int32_t k, float s)
{
    const float t1 = static_cast<float>(k) * s;
    const Math::LineSegment2D& local = *frameLineSegments[i];
    stepLineSegments[i] =
        Math::LineSegment2D(GetInterpolatedPoint(local.GetPointA(), t1), GetInterpolatedPoint(local.GetPointB(), t1));
    return stepLineSegments[i];
}

// Counterpart of PlaceLineSegmentAtStepEnd for circles: it overwrites the entry in stepCircles and
// returns a copy.
Math::Circle2D DynamicObject::PlaceCircleAtStepEnd(std::size_t i, std::int32_t k, float s)
{
    // The radius comes from the frame's own circle: the buffer entry may have been sized from another frame.
    const Math::Circle2D& local = *frameCircles[i];
    stepCircles[i] =
        Math::Circle2D(GetInterpolatedPoint(local.GetCenter(), static_cast<float>(k) * s), local.GetRadius());
    return stepCircles[i];
}

Math::Vector2D DynamicObject::PlaceOriginAtStepEnd(std::int32_t k, float s)
{
    // The zero vector is the local origin, so its interpolated point is where the object's origin
    // stands at time k * s.
    interpolatedPosition = GetInterpolatedPoint(Math::Vector2D(), static_cast<float>(k) * s);
    return interpolatedPosition;
}

// ---- dispatch ----

void DynamicObject::TestObjectPair(DynamicObject& partner, const std::uint8_t& layerId)
{
    DynamicObject& a = *this;
    DynamicObject& b = partner;
    if (a.currentFrame == nullptr || b.currentFrame == nullptr)
        return;
    bool found = false;
    // Both objects moving: each is swept in turn. The larger step count serves both, so that a
    // sub-step covers the same part of the frame for the two objects.
    if (a.moved != 0 && b.moved != 0) {
        const std::int32_t d = std::max(a.interpolationSteps, b.interpolationSteps);
        const float s = 1.0f / static_cast<float>(d);
        for (std::int32_t i = 1; i <= d && !found; ++i) {
            // The fractions start afresh in each sub-step at a value above 1, so the first contact
            // recorded replaces it. They are then shared by the four tests below, which lets an
            // early circle contact displace a later segment contact.
            float fA = NoContact;
            float fB = NoContact;
            std::uint8_t resultA = 0;
            std::uint8_t resultB = 0;
            const float k = static_cast<float>(i);
            std::uint8_t hA = 0;
            std::uint8_t hB = 0;
            // The tests see flags that start at 0, while resultA and resultB collect the outcome
            // over all four. Passing the collected flags instead would make a later test skip the
            // partner's half because of an earlier test's hit.
            a.SweepSegmentsAgainstSegments(b, s, k, fA, fB, d, hA, hB);
            resultA |= hA;
            resultB |= hB;
            hA = hB = 0;
            a.SweepSegmentsAgainstCircles(b, s, k, fA, fB, d, hA, hB);
            resultA |= hA;
            resultB |= hB;
            hA = hB = 0;
            // The roles are swapped to test the partner's segments against this object's circles,
            // so the fractions and flags are passed in swapped order too. They still end up with
            // the object they belong to.
            b.SweepSegmentsAgainstCircles(a, s, k, fB, fA, d, hB, hA);
            resultA |= hA;
            resultB |= hB;
            hA = hB = 0;
            a.SweepCirclesAgainstCircles(b, s, k, fA, fB, hA, hB);
            resultA |= hA;
            resultB |= hB;
            if (resultA == 0 && resultB == 0)
                continue;
            // A side without a result of its own is placed at the other side's contact time.
            const float base = static_cast<float>(i - 1) * s;
            // Turns the fraction within the sub-step into a time within the frame. With 4 steps, i
            // = 3 and fA = 0.5, base is 0.5 and tA is 0.5 + 0.25 * 0.5 = 0.625. The limit of 1
            // keeps the time inside the sub-step when a hit came without a fraction.
            const float tA = base + s * std::min(resultA != 0 ? fA : fB, 1.0f);
            const float tB = base + s * std::min(resultB != 0 ? fB : fA, 1.0f);
            DGEO_C& recordA = a.collisionResults.CurrentSpriteContact();
            DGEO_C& recordB = b.collisionResults.CurrentSpriteContact();
            recordA.contactPosition = a.oldPosition + a.deltaPosition * tA;
            recordA.contactOrientation = a.oldOrientation + a.deltaOrientation * tA;
            recordB.contactPosition = b.oldPosition + b.deltaPosition * tB;
            recordB.contactOrientation = b.oldOrientation + b.deltaOrientation * tB;
            found = true;
        }
    } else if (a.moved != 0) {
        // Just this object is swept here, with its own step count, against the partner's
        // previous-pose shapes. The branch needs this object to be the mover, so the order of the
        // pair matters to the caller.
        const std::int32_t d = a.interpolationSteps;
        const float s = 1.0f / static_cast<float>(d);
        for (std::int32_t i = 1; i <= d && !found; ++i) {
            float f = NoContact;
            const float k = static_cast<float>(i);
            bool hit = a.SweepSegmentsAgainstRestingSegments(b, s, k, f);
            // The call stands before the || so that it runs even after a hit. All four tests must
            // run, since a later one may find an earlier contact and lower f.
            hit = a.SweepSegmentsAgainstRestingCircles(b, s, k, f) || hit;
            hit = a.SweepCirclesAgainstRestingSegments(b, s, k, f) || hit;
            hit = a.SweepCirclesAgainstRestingCircles(b, s, k, f) || hit;
            if (!hit)
                continue;
            const float t = static_cast<float>(i - 1) * s + s * std::min(f, 1.0f);
            DGEO_C& recordA = a.collisionResults.CurrentSpriteContact();
            DGEO_C& recordB = b.collisionResults.CurrentSpriteContact();
            recordA.contactPosition = a.oldPosition + a.deltaPosition * t;
            recordA.contactOrientation = a.oldOrientation + a.deltaOrientation * t;
            recordB.contactPosition = b.oldPosition;
            recordB.contactOrientation = b.oldOrientation;
            found = true;
        }
    } else {
        // Reached whenever this object has not moved. The shapes of both objects are compared at
        // their previous pose, and only if this object asks for updates while idle.
        if (a.updateOnIdle == 0)
            return;
        bool any = a.TestSegmentsAgainstSegments(b);
        any = a.TestSegmentsAgainstCircles(b) || any;
        any = a.TestCirclesAgainstSegments(b) || any;
        any = a.TestCirclesAgainstCircles(b) || any;
        if (!any)
            return;
        DGEO_C& recordA = a.collisionResults.CurrentSpriteContact();
        DGEO_C& recordB = b.collisionResults.CurrentSpriteContact();
        recordA.contactPosition = a.oldPosition;
        recordA.contactOrientation = a.oldOrientation;
        recordB.contactPosition = b.oldPosition;
        recordB.contactOrientation = b.oldOrientation;
        found = true;
    }
    if (!found)
        return;
    DGEO_C& recordA = a.collisionResults.CurrentSpriteContact();
    DGEO_C& recordB = b.collisionResults.CurrentSpriteContact();
    // Each record names the other object through its packed id and owner. The commits come last,
    // because the entries, pose and ids must all be written to the current record before it is
    // counted.
    recordA.id = static_cast<std::int32_t>(b.PackedId(layerId));
    recordA.owner = b.owner;
    recordB.id = static_cast<std::int32_t>(a.PackedId(layerId));
    recordB.owner = a.owner;
    a.collisionResults.CommitDGEO_C();
    b.collisionResults.CommitDGEO_C();
}

// Steps both bounding rectangles through the frame and records the first overlap, at most one
// record per object. Steps run from 1 to d, so the previous pose itself is not compared, and the
// contact time is the end of the step that overlaps.
void DynamicObject::SweptRectangleTest(DynamicObject& partner, const std::uint8_t& layerId)
{
    DynamicObject* objects[2] = {this, &partner};
    // The stepping starts from the previous rectangle; without this reset the shifts would be
    // added to what an earlier test left behind.
    for (DynamicObject* object : objects)
        object->stepBoundingRectangle = object->oldBoundingRectangle;
    const std::int32_t d = std::max(interpolationSteps, partner.interpolationSteps);
    const float s = 1.0f / static_cast<float>(d);
    for (std::int32_t i = 1; i <= d; ++i) {
        const float t = static_cast<float>(i) * s;
        ZanRect stepped[2];
        for (int j = 0; j < 2; ++j) {
            DynamicObject& o = *objects[j];
            o.interpolatedPosition = o.GetInterpolatedPoint(Math::Vector2D(), t);
            // An object that does not turn shifts its last stepped rectangle by one step, so its
            // position builds up from step to step through stepBoundingRectangle.
            if (o.stepOrientation == 0.0f) {
                TransformRectangle(o.stepBoundingRectangle, stepped[j], o.stepPosition.x, o.stepPosition.y, 0.0f);
            } else {
                // A turning object sweeps from its previous to its current world rectangle: turning the stepped
                // world rectangle would turn it about the world origin.
                const ZanRect& from = o.oldBoundingRectangle;
                const ZanRect& to = o.currentBoundingRectangle;
                // Each edge is interpolated from the frame's start directly, with no build-up: a
                // left edge going from 10 to 30 is at 15 when t = 0.25.
                stepped[j] =
                    ZanRect(from.top + (to.top - from.top) * t, from.left + (to.left - from.left) * t,
                            from.right + (to.right - from.right) * t, from.bottom + (to.bottom - from.bottom) * t);
            }
        }
        ZanRect overlap;
        if (!IntersectRectangles(stepped[0], stepped[1], overlap)) {
            // Saved only on a miss. This is the base for the next shift, and after an overlap the
            // objects keep their last rectangles that did not overlap.
            stepBoundingRectangle = stepped[0];
            partner.stepBoundingRectangle = stepped[1];
            continue;
        }
        for (int j = 0; j < 2; ++j) {
            DynamicObject& o = *objects[j];
            DynamicObject& other = *objects[1 - j];
            BRECT_C& record = o.collisionResults.CurrentRectangleContact();
            // Both objects get the same overlap area, but each gets its own pose at time t and the
            // other's id and owner.
            record.rectangleIntersection = overlap;
            record.id = static_cast<std::int32_t>(other.PackedId(layerId));
            record.contactPosition = o.interpolatedPosition;
            record.contactOrientation = o.oldOrientation + o.deltaOrientation * t;
            record.owner = other.owner;
        }
        collisionResults.CommitBRECT_C();
        partner.collisionResults.CommitBRECT_C();
        return;
    }
}

// ---- plain tests ----

bool DynamicObject::TestSegmentsAgainstSegments(DynamicObject& partner)
{
    bool any = false;
    for (std::size_t i = 0; i < FrameLineSegmentCount(); ++i) {
        for (std::size_t j = 0; j < partner.FrameLineSegmentCount(); ++j) {
            const Math::LineSegment2D& mine = oldLineSegments[i];
            const Math::LineSegment2D& theirs = partner.oldLineSegments[j];
            Math::Vector2D point;
            Math::LineSegment2D overlap;
            const int result = mine.ClassifyToLineSegment(theirs, point, overlap);
            // Other classifications, such as merely parallel segments, give no contact.
            if (result != ClassifyCrossing && result != ClassifyCollinearOverlap)
                continue;
            const Math::Vector2D d = Unit(theirs.GetDirection());
            SweepContact contact = ContactOf(true, LineSegmentUserId(i), true, partner.LineSegmentUserId(j));
            // The normal is the partner's direction turned a quarter to the left: direction (1, 0)
            // gives (0, 1). The partner's own entry gets the negated one from WritePlainPair.
            contact.normals[0] = contact.normals[1] = Math::Vector2D(-d.y, d.x);
            // A crossing has one point; a collinear overlap has two, the ends of the shared part.
            // For a crossing the second point is set too, but the count of 1 keeps it out of the
            // entry.
            contact.count = result == ClassifyCrossing ? 1 : 2;
            contact.points[0] = result == ClassifyCrossing ? point : overlap.GetPointA();
            contact.points[1] = overlap.GetPointB();
            WritePlainPair(*this, partner, contact);
            any = true;
        }
    }
    return any;
}

bool DynamicObject::TestSegmentsAgainstCircles(DynamicObject& partner)
{
    bool any = false;
    for (std::size_t i = 0; i < FrameLineSegmentCount(); ++i) {
        for (std::size_t j = 0; j < partner.FrameCircleCount(); ++j) {
            SweepContact contact = ContactOf(true, LineSegmentUserId(i), false, partner.CircleUserId(j));
            contact.count =
                CirclePointCount(oldLineSegments[i].ClassifyToCircle(partner.oldCircles[j], contact.points));
            if (contact.count == 0)
                continue;
            const Math::Vector2D d = Unit(oldLineSegments[i].GetDirection());
            // The turn is to the right here because the segment is this object's own. For
            // direction (1, 0) the segment side gets (0, -1) and the mirrored circle side (0, 1),
            // the same as when the circle's object runs TestCirclesAgainstSegments.
            contact.normals[0] = contact.normals[1] = Math::Vector2D(d.y, -d.x);
            WritePlainPair(*this, partner, contact);
            any = true;
        }
    }
    return any;
}

bool DynamicObject::TestCirclesAgainstSegments(DynamicObject& partner)
{
    bool any = false;
    for (std::size_t i = 0; i < FrameCircleCount(); ++i) {
        for (std::size_t j = 0; j < partner.FrameLineSegmentCount(); ++j) {
            SweepContact contact = ContactOf(false, CircleUserId(i), true, partner.LineSegmentUserId(j));
            contact.count =
                CirclePointCount(oldCircles[i].ClassifyToLineSegment(partner.oldLineSegments[j], contact.points));
            if (contact.count == 0)
                continue;
            const Math::Vector2D d = Unit(partner.oldLineSegments[j].GetDirection());
            // Taken from the partner's segment and turned left, so the circle gets the same normal
            // whichever object runs the test.
            contact.normals[0] = contact.normals[1] = Math::Vector2D(-d.y, d.x);
            WritePlainPair(*this, partner, contact);
            any = true;
        }
    }
    return any;
}

bool DynamicObject::TestCirclesAgainstCircles(DynamicObject& partner)
{
    bool any = false;
    for (std::size_t i = 0; i < FrameCircleCount(); ++i) {
        for (std::size_t j = 0; j < partner.FrameCircleCount(); ++j) {
            SweepContact contact = ContactOf(false, CircleUserId(i), false, partner.CircleUserId(j));
            const int result = oldCircles[i].ClassifyToCircle(partner.oldCircles[j], contact.points);
            contact.count = CircleCirclePointCount(result);
            if (contact.count == 0)
                continue;
            // Points from the partner's centre to this circle's centre: centres (3, 0) and (0, 0)
            // give (1, 0). Both points of a two-point contact share it.
            contact.normals[0] = contact.normals[1] =
                Unit(oldCircles[i].GetCenter() - partner.oldCircles[j].GetCenter());
            WritePlainPair(*this, partner, contact);
            any = true;
        }
    }
    return any;
}

// ---- interpolated tests, both moving ----

void DynamicObject::SweepSegmentsAgainstSegments(DynamicObject& partner, float s, float k, float& fractionA,
                                                 float& fractionB, const std::int32_t& d, std::uint8_t& hitA,
                                                 std::uint8_t& hitB)
{
    const std::int32_t step = StepIndex(k);
    // Both sides live for this one call and write into the objects' current records; the caller's
    // fractions carry earlier results of the sub-step into them.
    PairSide a(*this, fractionA, hitA);
    PairSide b(partner, fractionB, hitB);
    const Mover moverA = MakeMover(*this, s, step, d);
    const Mover moverB = MakeMover(partner, s, step, d);
    for (std::size_t i = 0; i < FrameLineSegmentCount(); ++i) {
        const MovingSegment mine = MoveSegment(*this, i, step, s);
        for (std::size_t j = 0; j < partner.FrameLineSegmentCount(); ++j) {
            // The motion is split into two halves. First this segment moves while the partner's
            // stands at its sub-step start; then the partner's segment moves while this one stands
            // at its sub-step end.
            SweepSegmentSegment(moverA, mine.start, mine.end, mine.aEnd, mine.bEnd,
                                partner.LineSegmentAtStepStart(j, step, s),
                                ContactOf(true, LineSegmentUserId(i), true, partner.LineSegmentUserId(j)), a, a.tested);
            // After a hit on this side the partner's half is skipped for this pair and all later
            // ones. FinishTwoSided then supplies the partner's entry by mirroring.
            if (a.Hit())
                continue;
            const MovingSegment theirs = MoveSegment(partner, j, step, s);
            SweepSegmentSegment(moverB, theirs.start, theirs.end, theirs.aEnd, theirs.bEnd, mine.end,
                                ContactOf(true, partner.LineSegmentUserId(j), true, LineSegmentUserId(i)), b, b.tested);
        }
    }
    FinishTwoSided(a, b);
}

void DynamicObject::SweepSegmentsAgainstCircles(DynamicObject& partner, float s, float k, float& fractionA,
                                                float& fractionB, const std::int32_t& d, std::uint8_t& hitA,
                                                std::uint8_t& hitB)
{
    const std::int32_t step = StepIndex(k);
    PairSide x(*this, fractionA, hitA);
    PairSide y(partner, fractionB, hitB);
    const Mover moverX = MakeMover(*this, s, step, d);
    const Mover moverY = MakeMover(partner, s, step, d);
    for (std::size_t i = 0; i < FrameLineSegmentCount(); ++i) {
        const Math::LineSegment2D segmentEnd = PlaceLineSegmentAtStepEnd(i, step, s);
        for (std::size_t j = 0; j < partner.FrameCircleCount(); ++j) {
            // The segment half comes first, against the circle at its sub-step start. The circle
            // then moves against the segment at its end, as in the test of two segments.
            SweepSegmentCircle(moverX, segmentEnd, partner.CircleAtStepStart(j, step, s),
                               ContactOf(true, LineSegmentUserId(i), false, partner.CircleUserId(j)), x, x.tested);
            if (x.Hit())
                continue;
            const Math::Circle2D circleStart = partner.CircleAtStepStart(j, step, s);
            const Math::Circle2D circleEnd = partner.PlaceCircleAtStepEnd(j, step, s);
            const Math::Vector2D centreEnd = partner.GetInterpolatedPoint(partner.LocalCircle(j).GetCenter(), 1.0f);
            SweepCircleSegment(moverY, circleStart.GetCenter(), circleEnd.GetCenter(), circleEnd.GetRadius(), centreEnd,
                               segmentEnd, ContactOf(false, partner.CircleUserId(j), true, LineSegmentUserId(i)), y,
                               y.tested);
        }
    }
    // x is the segment side and y the circle side, whichever object the dispatcher passed as
    // which.
    FinishTwoSided(x, y);
}

void DynamicObject::SweepCirclesAgainstCircles(DynamicObject& partner, float s, float k, float& fractionA,
                                               float& fractionB, std::uint8_t& hitA, std::uint8_t& hitB)
{
    const std::int32_t step = StepIndex(k);
    PairSide a(*this, fractionA, hitA);
    PairSide b(partner, fractionB, hitB);
    const float t0 = static_cast<float>(step - 1) * s;
    const float t1 = static_cast<float>(step) * s;
    for (std::size_t i = 0; i < FrameCircleCount(); ++i) {
        const Math::Circle2D mineStart = CircleAtStepStart(i, step, s);
        const Math::Circle2D mineEnd = PlaceCircleAtStepEnd(i, step, s);
        const Math::Vector2D mineQ = GetInterpolatedPoint(LocalCircle(i).GetCenter(), t0);
        for (std::size_t j = 0; j < partner.FrameCircleCount(); ++j) {
            // Same two halves as in the other sweeps: this circle moves against the partner's
            // start, then the partner's circle moves against mineEnd.
            SweepCircleCircle(mineStart.GetCenter(), mineEnd.GetCenter(), mineEnd.GetRadius(),
                              partner.CircleAtStepStart(j, step, s), mineQ, oldCircles[i].GetCenter(),
                              ContactOf(false, CircleUserId(i), false, partner.CircleUserId(j)), a, a.tested);
            if (a.Hit())
                continue;
            const Math::Circle2D theirsStart = partner.CircleAtStepStart(j, step, s);
            const Math::Circle2D theirsEnd = partner.PlaceCircleAtStepEnd(j, step, s);
            const Math::Vector2D theirsQ = partner.GetInterpolatedPoint(partner.LocalCircle(j).GetCenter(), t1);
            SweepCircleCircle(theirsStart.GetCenter(), theirsEnd.GetCenter(), theirsEnd.GetRadius(), mineEnd, theirsQ,
                              partner.oldCircles[j].GetCenter(),
                              ContactOf(false, partner.CircleUserId(j), false, CircleUserId(i)), b, b.tested);
        }
    }
    FinishTwoSided(a, b);
}

// ---- interpolated tests, the partner at rest ----

bool DynamicObject::SweepSegmentsAgainstRestingSegments(DynamicObject& partner, float s, float k, float& fraction)
{
    const std::int32_t step = StepIndex(k);
    // The flag is local and starts at 0 for this call, while the fraction comes from the
    // dispatcher and is shared with the other three tests of the sub-step.
    std::uint8_t hit = 0;
    PairSide a(*this, fraction, hit);
    const Mover mover = MakeMover(*this, s, step, interpolationSteps);
    for (std::size_t i = 0; i < FrameLineSegmentCount(); ++i) {
        const MovingSegment mine = MoveSegment(*this, i, step, s);
        for (std::size_t j = 0; j < partner.FrameLineSegmentCount(); ++j)
            SweepSegmentSegment(mover, mine.start, mine.end, mine.aEnd, mine.bEnd, partner.oldLineSegments[j],
                                ContactOf(true, LineSegmentUserId(i), true, partner.LineSegmentUserId(j)), a, a.tested);
    }
    return FinishOneSided(a, partner);
}

bool DynamicObject::SweepSegmentsAgainstRestingCircles(DynamicObject& partner, float s, float k, float& fraction)
{
    const std::int32_t step = StepIndex(k);
    std::uint8_t hit = 0;
    PairSide a(*this, fraction, hit);
    const Mover mover = MakeMover(*this, s, step, interpolationSteps);
    for (std::size_t i = 0; i < FrameLineSegmentCount(); ++i) {
        // Computed once per own segment, since it does not depend on the partner's circle; it also
        // refreshes the step buffer.
        const Math::LineSegment2D end = PlaceLineSegmentAtStepEnd(i, step, s);
        for (std::size_t j = 0; j < partner.FrameCircleCount(); ++j)
            SweepSegmentCircle(mover, end, partner.oldCircles[j],
                               ContactOf(true, LineSegmentUserId(i), false, partner.CircleUserId(j)), a, a.tested);
    }
    return FinishOneSided(a, partner);
}

bool DynamicObject::SweepCirclesAgainstRestingSegments(DynamicObject& partner, float s, float k, float& fraction)
{
    const std::int32_t step = StepIndex(k);
    std::uint8_t hit = 0;
    PairSide a(*this, fraction, hit);
    const Mover mover = MakeMover(*this, s, step, interpolationSteps);
    for (std::size_t i = 0; i < FrameCircleCount(); ++i) {
        const Math::Circle2D start = CircleAtStepStart(i, step, s);
        const Math::Circle2D end = PlaceCircleAtStepEnd(i, step, s);
        // The centre at the end of the whole frame, as opposed to end, which is the end of this
        // sub-step.
        const Math::Vector2D centreEnd = GetInterpolatedPoint(LocalCircle(i).GetCenter(), 1.0f);
        for (std::size_t j = 0; j < partner.FrameLineSegmentCount(); ++j)
            SweepCircleSegment(mover, start.GetCenter(), end.GetCenter(), end.GetRadius(), centreEnd,
                               partner.oldLineSegments[j],
                               ContactOf(false, CircleUserId(i), true, partner.LineSegmentUserId(j)), a, a.tested);
    }
    return FinishOneSided(a, partner);
}

bool DynamicObject::SweepCirclesAgainstRestingCircles(DynamicObject& partner, float s, float k, float& fraction)
{
    const std::int32_t step = StepIndex(k);
    std::uint8_t hit = 0;
    PairSide a(*this, fraction, hit);
    // No mover is built here, as SweepCircleCircle works from the centres and radius alone. The
    // resting circles are the previous-pose ones in every sub-step.
    for (std::size_t i = 0; i < FrameCircleCount(); ++i) {
        const Math::Circle2D start = CircleAtStepStart(i, step, s);
        const Math::Circle2D end = PlaceCircleAtStepEnd(i, step, s);
        const Math::Vector2D centreEnd = GetInterpolatedPoint(LocalCircle(i).GetCenter(), 1.0f);
        for (std::size_t j = 0; j < partner.FrameCircleCount(); ++j)
            SweepCircleCircle(start.GetCenter(), end.GetCenter(), end.GetRadius(), partner.oldCircles[j], centreEnd,
                              oldCircles[i].GetCenter(),
                              ContactOf(false, CircleUserId(i), false, partner.CircleUserId(j)), a, a.tested);
    }
    // The mover's entries are counted here and its last one is mirrored into the resting partner;
    // the result tells the dispatcher whether this sub-step ends the search.
    return FinishOneSided(a, partner);
}

}  // namespace Collision2D
