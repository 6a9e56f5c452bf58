#pragma once

// The four sweep procedures from which the interpolated tests are built: a moving circle against a fixed
// circle (CC), a moving segment against a fixed segment (SS), a moving segment against a fixed circle (SC) and
// a moving circle against a fixed segment (CS). Each looks at one sub-step of the moving object's motion,
// finds whether and at which fraction of the sub-step the two shapes first touch, or whether they already
// overlap at its start, and hands the contact to a sink, which decides what is recorded: the earliest contact
// of the sub-step wins and ties are all kept.
//
// Fractions: 0 is the sub-step's start, 1 its end. A motion shorter than Math::Tolerance gives no direction
// and is not swept, so no sweep divides by a zero length.

#include "math/Math_Circle2D.h"
#include "math/Math_LineSegment2D.h"
#include "math/Math_Vector2D.h"

#include <cstdint>

namespace Collision2D {

class DynamicObject;

// v at unit length; Normalize leaves a vector of near-zero length as it is.
[[nodiscard]] Math::Vector2D Unit(Math::Vector2D v);
// The unit normal on the left of the segment's direction.
[[nodiscard]] Math::Vector2D LeftNormal(const Math::LineSegment2D& segment);

// One contact as a sweep reports it: one or two points with their normals, the penetration depth at the
// end of the frame, and the shapes involved.
struct SweepContact {
    int count = 1;
    Math::Vector2D points[2];
    Math::Vector2D normals[2];
    float penetration = 0.0f;
    bool ownIsSegment = true;    // the moving object's shape
    bool fixedIsSegment = true;  // the other shape
    std::int32_t ownUserId = 0;
    std::uint32_t fixedUserId = 0;
};

// Where a sweep's contacts go, with the moving object's hit flag and overlap limit.
class ContactSink {
public:
    explicit ContactSink(float thickness) : overlapLimit(thickness) {}
    virtual ~ContactSink() = default;

    // A contact at fraction f: the earliest of the sub-step replaces what was recorded, an equal one is added.
    virtual void Record(float f, const SweepContact& contact) = 0;
    // A touching contact: fraction 1 when nothing was found in the sub-step, otherwise added to what was.
    virtual void RecordTouching(const SweepContact& contact) = 0;
    virtual void SetHit() = 0;

    // A start overlap of depth e counts while it is shallower than the limit (or equal, when inclusive); the
    // limit then becomes e and the contact is recorded at fraction 0.
    void RecordOverlap(float e, bool inclusive, const SweepContact& contact)
    {
        if (inclusive ? e <= overlapLimit : e < overlapLimit) {
            overlapLimit = e;
            Record(0.0f, contact);
        }
    }

private:
    float overlapLimit;
};

// The moving object of a sweep at sub-step k of d, step size s: its local origin at the sub-step's start (J)
// and end (o1), the relative motion of world points and the carrying of points to later times.
struct Mover {
    const DynamicObject* object = nullptr;
    float s = 1.0f;
    std::int32_t k = 1;
    std::int32_t d = 1;
    Math::Vector2D J;
    Math::Vector2D o1;

    // How world point X moves with respect to the object over one sub-step, run from its end to its start.
    [[nodiscard]] Math::Vector2D RelativeMotion(const Math::Vector2D& x) const;
    // A point found on the object's shape at the sub-step's start, carried to its end / to the frame's end.
    [[nodiscard]] Math::Vector2D StartToStepEnd(const Math::Vector2D& m) const;
    [[nodiscard]] Math::Vector2D StartToFrameEnd(const Math::Vector2D& m) const;
    // A point found on the object's shape at the sub-step's end, carried to the frame's end.
    [[nodiscard]] Math::Vector2D EndToFrameEnd(const Math::Vector2D& m) const;
};

// The mover of object at sub-step k of d, step size s.
[[nodiscard]] Mover MakeMover(DynamicObject& object, float s, std::int32_t k, std::int32_t d);

// CC: moving circle from centre m0 to m1 (radius of moving), against fixed. penetrationCentre is the moving
// centre at which a contact's depth is measured, startCentre the one for a start overlap.
void SweepCircleCircle(const Math::Vector2D& m0, const Math::Vector2D& m1, float radius, const Math::Circle2D& fixed,
                       const Math::Vector2D& penetrationCentre, const Math::Vector2D& startCentre, SweepContact contact,
                       ContactSink& sink, bool& tested);

// SS: moving segment from (a0, b0) to (a1, b1); aEnd, bEnd are its end points at the frame's end.
void SweepSegmentSegment(const Mover& mover, const Math::LineSegment2D& start, const Math::LineSegment2D& end,
                         const Math::Vector2D& aEnd, const Math::Vector2D& bEnd, const Math::LineSegment2D& fixed,
                         SweepContact contact, ContactSink& sink, bool& tested);

// SC: moving segment taken at its sub-step end, swept backwards by the relative motion.
void SweepSegmentCircle(const Mover& mover, const Math::LineSegment2D& end, const Math::Circle2D& fixed,
                        SweepContact contact, ContactSink& sink, bool& tested);

// CS: moving circle from m0 to m1 (radius); mEnd is its centre at the frame's end.
void SweepCircleSegment(const Mover& mover, const Math::Vector2D& m0, const Math::Vector2D& m1, float radius,
                        const Math::Vector2D& mEnd, const Math::LineSegment2D& fixed, SweepContact contact,
                        ContactSink& sink, bool& tested);

}  // namespace Collision2D
