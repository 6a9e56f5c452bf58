/*
 * Finds, within one sub-step, where a moving circle or segment first meets a fixed one, and passes
 * the contact to a ContactSink. For pairs with a segment, a Mover turns a resting point into one
 * that moves against the object, and carries contact points on to the frame's end, where their
 * depth is measured. The sweeps drop motions that are too short or lead away, set tested once a
 * direction passes (they never clear it), and then look for a crossing or an overlap at the start.
 * Segments are one-sided: the left normal marks the front.
 */
#include "collision/Collision_SweepProcedures.h"

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_ShapeClassification.h"
#include "math/Math_Line2D.h"
#include "math/Math_Ray2D.h"
#include "math/Math_Scalar.h"

#include <cmath>

namespace Collision2D {

namespace {

// Start value for a distance that was not found. It has to stay above the length of a sub-step's
// motion, because the sweeps compare it with that length and take the smaller of two distances.
constexpr float NoDistance = 2000000.0f;
// Two crossing distances closer than this count as one.
constexpr float SameDistance = 0.0005f;

bool TooShort(float length)
{
    return length < Math::Tolerance;
}

// The contact arrives by value with the shape kinds and ids the caller put in, so one template
// serves several contacts of a sweep.
SweepContact OnePoint(SweepContact contact, const Math::Vector2D& point, const Math::Vector2D& normal,
                      float penetration)
{
    contact.count = 1;
    contact.points[0] = point;
    contact.normals[0] = normal;
    contact.penetration = penetration;
    return contact;
}

// Both points share one normal and one depth; callers pass the depth at the first point.
SweepContact TwoPoints(SweepContact contact, const Math::Vector2D& first, const Math::Vector2D& second,
                       const Math::Vector2D& normal, float penetration)
{
    contact.count = 2;
    contact.points[0] = first;
    contact.points[1] = second;
    contact.normals[0] = normal;
    contact.normals[1] = normal;
    contact.penetration = penetration;
    return contact;
}

// A crossing found by the segment sweep: the hit point, its distance along the swept motion and that
// motion's length. For an end point of the fixed segment, point is the hit point on the moving segment.
struct Crossing {
    // Stays false for a motion that was dropped, missed, or recorded directly as touching or
    // overlap. Distance may be divided by length only when this is true, since length is zero
    // otherwise.
    bool marked = false;
    Math::Vector2D point;
    float distance = 0.0f;
    float length = 0.0f;
};

// Sweeps one end point e of the moving segment (steps 1 and 2 of SS). Returns the crossing mark.
Crossing SweepMovingEnd(const Math::Vector2D& e0, const Math::Vector2D& e1, const Math::Vector2D& eEnd,
                        const Math::Vector2D& nM, const Math::LineSegment2D& fixed, const Math::Vector2D& nF,
                        const SweepContact& contact, ContactSink& sink, bool& tested)
{
    Crossing mark;
    const Math::Vector2D h = e1 - e0;
    const float length = h.Length();
    if (TooShort(length))
        return mark;
    const Math::Vector2D dir = Unit(h);
    // The end must move against the fixed front and with its own segment's front. With nF (0, 1)
    // and nM (0, -1), a motion of (3, -10) passes both tests and (3, 10) fails both. A motion
    // parallel to a segment gives zero and passes.
    if (!(Math::Dot(nF, dir) <= 0.0f && Math::Dot(nM, dir) >= 0.0f))
        return mark;
    tested = true;
    Math::Vector2D point;
    Math::LineSegment2D overlap;
    const int result = fixed.ClassifyToRay(Math::Ray2D(e0, dir), point, overlap);
    const Math::Vector2D& fa = fixed.GetPointA();
    const Math::Vector2D& fb = fixed.GetPointB();
    if (result == ClassifyCrossing) {
        // A crossing beyond the motion's length is no hit and is not tried as an overlap either.
        // One within it is returned, not recorded, so that SweepSegmentSegment can pair it with a
        // second crossing.
        const float distance = (point - e0).Length();
        if (distance <= length) {
            sink.SetHit();
            mark = Crossing{true, point, distance, length};
        }
    } else if (result == ClassifyCollinearOverlap) {
        // The end slides along the fixed line. The product is negative only when e0 lies strictly
        // between fa and fb: for fa (0, 0), fb (10, 0) and e0 (4, 0) it is 6 * -4 = -24; for e0
        // (12, 0) it is 24 and nothing is recorded.
        if (Math::Dot(fb - e0, fa - e0) < 0.0f) {
            sink.SetHit();
            sink.RecordTouching(OnePoint(contact, e1, nF, Math::Dot(-nF, eEnd - fa)));
        }
    } else {
        // A ray along the fixed normal reaches the segment only from behind or on it, so a
        // crossing here means that the end started behind the front, and e0 to q is its depth.
        Math::Vector2D q;
        if (fixed.ClassifyToRay(Math::Ray2D(e0, nF), q, overlap) == ClassifyCrossing)
            sink.RecordOverlap((e0 - q).Length(), true, OnePoint(contact, q, nF, Math::Dot(eEnd - q, -nF)));
    }
    return mark;
}

// Sweeps one end point x of the fixed segment against the moving segment (steps 3 and 4 of SS). The overlap
// check runs when overlapSide holds.
Crossing SweepFixedEnd(const Mover& mover, const Math::Vector2D& x, const Math::LineSegment2D& start,
                       const Math::Vector2D& nM, const Math::Vector2D& nF, bool overlapSide,
                       const SweepContact& contact, ContactSink& sink, bool& tested)
{
    Crossing mark;
    // x itself stands still; its motion relative to the object lets it be swept against the
    // segment held at the sub-step's start.
    const Math::Vector2D h = mover.RelativeMotion(x);
    const float length = h.Length();
    if (TooShort(length))
        return mark;
    const Math::Vector2D dir = Unit(h);
    // Mirrors the test in SweepMovingEnd: the relative motion runs the other way, so the signs are
    // swapped. The sign against nM is asked for only by the crossing, not by the overlap check.
    if (!(Math::Dot(nF, dir) >= 0.0f))
        return mark;
    tested = true;
    Math::Vector2D m;
    Math::LineSegment2D overlap;
    if (Math::Dot(nM, dir) <= 0.0f && start.ClassifyToRay(Math::Ray2D(x, dir), m, overlap) == ClassifyCrossing &&
        (m - x).Length() <= length) {
        sink.SetHit();
        // A relative motion exactly along nF is recorded at once as touching, and the code goes on
        // to the overlap check. Another crossing is returned for pairing.
        const float along = Math::Dot(dir, nF);
        if (along != 1.0f && along != -1.0f)
            return Crossing{true, m, (m - x).Length(), length};
        const Math::Vector2D mEnd = mover.StartToFrameEnd(m);
        sink.RecordTouching(OnePoint(contact, mover.StartToStepEnd(m), -nM, Math::Dot(-nM, mEnd - x)));
    }
    // x lies behind the moving segment when a ray along nM reaches it. The normal is -nM because
    // here a fixed point meets the moving segment's face.
    if (overlapSide && start.ClassifyToRay(Math::Ray2D(x, nM), m, overlap) == ClassifyCrossing) {
        const Math::Vector2D mEnd = mover.StartToFrameEnd(m);
        sink.RecordOverlap((m - x).Length(), true, OnePoint(contact, x, -nM, Math::Dot(mEnd - x, nM)));
    }
    return mark;
}

}  // namespace

Math::Vector2D Unit(Math::Vector2D v)
{
    v.Normalize();
    return v;
}

Math::Vector2D LeftNormal(const Math::LineSegment2D& segment)
{
    // A quarter turn to the left: (1, 0) gives (0, 1) and (0, -2) gives (1, 0). Swapping a
    // segment's end points therefore flips its front.
    const Math::Vector2D d = Unit(segment.GetDirection());
    return Math::Vector2D(-d.y, d.x);
}

Mover MakeMover(DynamicObject& object, float s, std::int32_t k, std::int32_t d)
{
    Mover mover;
    mover.object = &object;
    mover.s = s;
    mover.k = k;
    mover.d = d;
    // k counts from 1, so the sub-step starts after k - 1 steps: with s 0.25 and k 3, J is the
    // origin at 0.5.
    mover.J = object.GetInterpolatedPoint(Math::Vector2D(), static_cast<float>(k - 1) * s);
    mover.o1 = object.PlaceOriginAtStepEnd(k, s);
    return mover;
}

Math::Vector2D Mover::RelativeMotion(const Math::Vector2D& x) const
{
    // The offset is taken from o1 because x is seen relative to the object at the sub-step's end.
    // For an object that only shifts by (3, -10), the result is (-3, 10).
    const Math::Vector2D y = x - o1;
    return object->GetUnmovedPoint(y, s) - y;
}

Math::Vector2D Mover::StartToStepEnd(const Math::Vector2D& m) const
{
    // m must belong to the shape at the sub-step's start, since its offset is taken from J.
    return J + object->GetMovedPoint(m - J, s);
}

Math::Vector2D Mover::StartToFrameEnd(const Math::Vector2D& m) const
{
    // Sub-step k is still to be run, hence the + 1: with d 4, k 2 and s 0.25 the point moves by 3
    // steps, 0.75.
    return J + object->GetMovedPoint(m - J, static_cast<float>(d - k + 1) * s);
}

Math::Vector2D Mover::EndToFrameEnd(const Math::Vector2D& m) const
{
    // Sub-step k is already done, so d - k steps remain, none in the last one. The offset is taken
    // from o1 to match.
    return o1 + object->GetMovedPoint(m - o1, static_cast<float>(d - k) * s);
}

void SweepCircleCircle(const Math::Vector2D& m0, const Math::Vector2D& m1, float radius, const Math::Circle2D& fixed,
                       const Math::Vector2D& penetrationCentre, const Math::Vector2D& startCentre, SweepContact contact,
                       ContactSink& sink, bool& tested)
{
    const Math::Vector2D& p = fixed.GetCenter();
    const float r = radius + fixed.GetRadius();
    const Math::Vector2D u = p - m0;
    const float l0 = u.Length();
    const Math::Vector2D w = m1 - m0;
    const float lw = w.Length();
    if (TooShort(lw))
        return;
    const Math::Vector2D wHat = Unit(w);
    // Moving away ends the sweep even when the circles overlap. Centres that coincide give a
    // product of zero and go on.
    if (Math::Dot(Unit(u), wHat) < 0.0f)
        return;
    tested = true;
    // v: where the path crosses the line through p perpendicular to it, the path's point nearest to p.
    Math::Vector2D v = m0;
    const float along = m0.DistanceToLine2D(Math::Line2D(p, Math::Vector2D(-wHat.y, wHat.x)), v);
    const float h = (p - v).Length();
    if (r < h)
        return;
    // y is half the chord the path cuts from a circle of radius r around p, so the first touch
    // lies y before v. With m0 (0, 0), m1 (10, 0), p (8, 3) and r = 2 + 3: h is 3, y 4, along 8, z
    // 4, and the fraction 0.4. The return above keeps the root's argument from going negative.
    const float y = std::sqrt(r * r - h * h);
    const float z = along - y;
    const Math::Vector2D touching = v - wHat * y;
    const Math::Vector2D n = Unit(touching - p);
    const Math::Vector2D point = p + n * fixed.GetRadius();
    // A touch later than lw records nothing. The depth is how far the moving circle's point facing
    // p, seen at penetrationCentre, lies past the contact point along -n.
    if (z >= 0.0f && z <= lw) {
        sink.Record(z / lw, OnePoint(contact, point, n, Math::Dot(-n, (penetrationCentre - n * radius) - point)));
    } else if (z < 0.0f) {
        // The path approaches p, so a negative z means that m0 is already within r of it, by r -
        // l0.
        sink.RecordOverlap(r - l0, false,
                           OnePoint(contact, point, n, Math::Dot(-n, (startCentre - n * radius) - point)));
    }
}

void SweepSegmentSegment(const Mover& mover, const Math::LineSegment2D& start, const Math::LineSegment2D& end,
                         const Math::Vector2D& aEnd, const Math::Vector2D& bEnd, const Math::LineSegment2D& fixed,
                         SweepContact contact, ContactSink& sink, bool& tested)
{
    const Math::Vector2D nM = LeftNormal(start);
    const Math::Vector2D nF = LeftNormal(fixed);
    const Math::Vector2D dF = Unit(fixed.GetDirection());
    const Math::Vector2D& a0 = start.GetPointA();
    const Math::Vector2D& b0 = start.GetPointB();
    const Math::Vector2D& fa = fixed.GetPointA();
    const Math::Vector2D& fb = fixed.GetPointB();
    const Crossing a = SweepMovingEnd(a0, end.GetPointA(), aEnd, nM, fixed, nF, contact, sink, tested);
    const Crossing b = SweepMovingEnd(b0, end.GetPointB(), bEnd, nM, fixed, nF, contact, sink, tested);
    // Facing segments run in opposite directions, so when a lands on the fixed segment, fb lies
    // outside the moving one and need not be swept; the same holds for b and fa. The flags ask
    // whether the moving segment reaches past the fixed end: b0 must lie before fb along dF, a0
    // after fa.
    Crossing fbMark;
    Crossing faMark;
    if (!a.marked)
        fbMark = SweepFixedEnd(mover, fb, start, nM, nF, Math::Dot(dF, b0 - fb) < 0.0f, contact, sink, tested);
    if (!b.marked)
        faMark = SweepFixedEnd(mover, fa, start, nM, nF, Math::Dot(dF, a0 - fa) > 0.0f, contact, sink, tested);

    // What a crossing of the moving segment's end records, and what one of the fixed segment's end does.
    const auto movingEnd = [&](const Crossing& c, const Math::Vector2D& eEnd) {
        sink.Record(c.distance / c.length, OnePoint(contact, c.point, nF, Math::Dot(eEnd - c.point, -nF)));
    };
    const auto fixedEnd = [&](const Crossing& c, const Math::Vector2D& x) {
        // c.point was found on the segment at the sub-step's start, so it is carried on from
        // there.
        const Math::Vector2D mEnd = mover.StartToFrameEnd(c.point);
        sink.Record(c.distance / c.length, OnePoint(contact, x, -nM, Math::Dot(mEnd - x, nM)));
    };
    const auto same = [](const Crossing& first, const Crossing& second) {
        // Compares distances travelled, not fractions; when the object turns, the two motions can
        // differ in length.
        return Math::IsWithin(first.distance, second.distance, SameDistance);
    };
    // fbMark can be set only when a missed, and faMark only when b missed, which leaves the four
    // pairs handled here. Equal distances give one contact with both points; otherwise the shorter
    // one is recorded alone.
    if (a.marked && b.marked) {
        if (same(a, b))
            sink.Record(a.distance / a.length,
                        TwoPoints(contact, a.point, b.point, nF, Math::Dot(aEnd - a.point, -nF)));
        else if (b.distance > a.distance)
            movingEnd(a, aEnd);
        else
            movingEnd(b, bEnd);
    } else if (a.marked && faMark.marked) {
        // Example: fixed (0, 0) to (10, 0), moving (6, 5) to (-4, 5), motion (3, -10). End a meets
        // the fixed segment at (7.5, 0), and fa meets the moving one at (-1.5, 5), both after half
        // the length, so (7.5, 0) and (0, 0) are recorded at fraction 0.5.
        if (same(a, faMark))
            sink.Record(a.distance / a.length, TwoPoints(contact, a.point, fa, nF, Math::Dot(aEnd - a.point, -nF)));
        else if (faMark.distance > a.distance)
            movingEnd(a, aEnd);
        else
            fixedEnd(faMark, fa);
    } else if (a.marked) {
        movingEnd(a, aEnd);
    } else if (b.marked && fbMark.marked) {
        if (same(b, fbMark))
            sink.Record(b.distance / b.length, TwoPoints(contact, b.point, fb, nF, Math::Dot(bEnd - b.point, -nF)));
        else if (b.distance < fbMark.distance)
            movingEnd(b, bEnd);
        else
            fixedEnd(fbMark, fb);
    } else if (b.marked) {
        movingEnd(b, bEnd);
    } else if (faMark.marked && fbMark.marked) {
        if (same(faMark, fbMark)) {
            // The depth follows the spot that met fa. The normal is nF here, unlike the -nM of a
            // single fixed end.
            const Math::Vector2D mEnd = mover.StartToFrameEnd(faMark.point);
            sink.Record(faMark.distance / faMark.length, TwoPoints(contact, fa, fb, nF, Math::Dot(mEnd - fa, -nF)));
        } else if (fbMark.distance > faMark.distance) {
            fixedEnd(faMark, fa);
        } else {
            fixedEnd(fbMark, fb);
        }
    } else if (faMark.marked) {
        fixedEnd(faMark, fa);
    } else if (fbMark.marked) {
        fixedEnd(fbMark, fb);
    }
}

void SweepSegmentCircle(const Mover& mover, const Math::LineSegment2D& end, const Math::Circle2D& fixed,
                        SweepContact contact, ContactSink& sink, bool& tested)
{
    const Math::Vector2D& a1 = end.GetPointA();
    const Math::Vector2D& b1 = end.GetPointB();
    const Math::Vector2D nS = LeftNormal(end);
    const Math::Vector2D& c = fixed.GetCenter();
    const float rho = fixed.GetRadius();
    Math::Vector2D o;
    // o is the foot of the circle's centre on the segment's line; inside is negative when it lies
    // strictly between a1 and b1, and zero on an end.
    const float dist = c.DistanceToLine(a1, Unit(end.GetDirection()), o);
    const float inside = Math::Dot(a1 - o, b1 - o);
    if (rho > dist && inside < 0.0f) {
        // The segment stands in the circle at the sub-step's end. Tracing o back along the
        // relative motion finds where it leaves the circle, which is where it came in.
        const Math::Vector2D h = mover.RelativeMotion(o);
        const float l = h.Length();
        if (TooShort(l) || !(Math::Dot(nS, Unit(h)) <= 0.0f))
            return;
        tested = true;
        Math::Vector2D points[2];
        if (Math::Ray2D(o, Unit(h)).ClassifyToCircle(fixed, points) != ClassifyOneCrossing)
            return;
        const Math::Vector2D& p = points[0];
        const float x = (o - p).Length();
        const Math::Vector2D n = Unit(p - c);
        const Math::Vector2D oEnd = mover.EndToFrameEnd(o);
        // h runs from the sub-step's end to its start, so the fraction counts from the far end: l
        // 10 and x 4 give 0.6. With x beyond l, o was inside the circle from the start.
        if (l >= x)
            sink.Record((l - x) / l, OnePoint(contact, p, n, Math::Dot(oEnd - p, -n)));
        else
            sink.RecordOverlap(std::fmax(Math::Dot(p - o, n), 0.0f), false,
                               OnePoint(contact, p, n, Math::Dot(p - oEnd, n)));
        return;
    }
    // The foot is not between the ends, so the segment can reach into the circle only with an end
    // point.
    if (rho > dist) {
        const Math::Vector2D ends[2] = {a1, b1};
        float xs[2] = {NoDistance, NoDistance};
        float ls[2] = {0.0f, 0.0f};
        Math::Vector2D hits[2];
        for (int e = 0; e < 2; ++e) {
            const int where = ends[e].ClassifyToCircle(fixed);
            if (where != PointInsideCircle && where != PointOnCircle)
                continue;
            const Math::Vector2D h = mover.RelativeMotion(ends[e]);
            ls[e] = h.Length();
            if (TooShort(ls[e]) || !(Math::Dot(nS, Unit(h)) <= 0.0f))
                continue;
            tested = true;
            Math::Vector2D points[2];
            // An end on the circle touches it just at the sub-step's end, so the fraction becomes
            // 1.
            if (where == PointOnCircle) {
                xs[e] = ls[e];
                hits[e] = ends[e];
            } else if (Math::Ray2D(ends[e], Unit(h)).ClassifyToCircle(fixed, points) == ClassifyOneCrossing) {
                // ends[e] + h is where the end stood at the sub-step's start; the distance runs
                // from there to the point where the ray leaves the circle.
                xs[e] = ((ends[e] + h) - points[0]).Length();
                hits[e] = points[0];
            }
        }
        // A tie goes to end 1, as do two distances that were not found; the check below ends the
        // sweep for those.
        const int e = xs[1] > xs[0] ? 0 : 1;
        if (xs[e] == NoDistance)
            return;
        const Math::Vector2D n = Unit(hits[e] - c);
        const Math::Vector2D eEnd = mover.EndToFrameEnd(ends[e]);
        const SweepContact found = OnePoint(contact, hits[e], n, Math::Dot(hits[e] - eEnd, n));
        if (xs[e] <= ls[e])
            sink.Record(xs[e] / ls[e], found);
        else
            sink.RecordOverlap(Math::Dot(hits[e] - ends[e], n), false, found);
        return;
    }
    // Exact tangency at the sub-step's end. An end point counts too, since inside may be zero.
    if (rho == dist && inside <= 0.0f) {
        const Math::Vector2D h = mover.RelativeMotion(o);
        if (TooShort(h.Length()) || !(Math::Dot(nS, Unit(h)) <= 0.0f))
            return;
        tested = true;
        sink.SetHit();
        const Math::Vector2D n = Unit(o - c);
        sink.Record(1.0f, OnePoint(contact, o, n, Math::Dot(o - mover.EndToFrameEnd(o), n)));
    }
}

void SweepCircleSegment(const Mover& mover, const Math::Vector2D& m0, const Math::Vector2D& m1, float radius,
                        const Math::Vector2D& mEnd, const Math::LineSegment2D& fixed, SweepContact contact,
                        ContactSink& sink, bool& tested)
{
    const Math::Vector2D nF = LeftNormal(fixed);
    const Math::Vector2D dF = fixed.GetDirection();
    const Math::Vector2D& fa = fixed.GetPointA();
    const Math::Vector2D& fb = fixed.GetPointB();
    const Math::Vector2D g = mEnd - nF * radius;

    // The circle's leading point towards the segment's front.
    const Math::Vector2D lead = m0 - nF * radius;
    const Math::Vector2D w = m1 - m0;
    const float lw = w.Length();
    const Math::Vector2D wHat = Unit(w);
    // A centre that stands still or moves away skips only the face test; the end points may still
    // move relative to a turning object.
    if (!TooShort(lw) && Math::Dot(nF, wHat) <= 0.0f) {
        tested = true;
        Math::Vector2D q;
        Math::LineSegment2D overlap;
        const int result = fixed.ClassifyToRay(Math::Ray2D(lead, wHat), q, overlap);
        if (result == ClassifyCrossing) {
            const float distance = (q - lead).Length();
            if (distance <= lw)
                sink.Record(distance / lw, OnePoint(contact, q, nF, Math::Dot(g - q, -nF)));
            // The leading point reaches the segment's line before the rest of the circle. If it is
            // heading for the face, now or later, the end points cannot be met first and need no
            // sweep.
            return;
        }
        if (result == ClassifyCollinearOverlap) {
            const float dq = std::fmin((fa - lead).Length(), (fb - lead).Length());
            if (dq <= lw)
                sink.Record(dq / lw, OnePoint(contact, lead, Unit(m0 - lead), 0.0f));
            return;
        }
        // The leading point starts behind the face when a ray along nF reaches the segment.
        // Recording this does not end the sweep: after a plain miss the end points are still
        // tried.
        if (fixed.ClassifyToRay(Math::Ray2D(lead, nF), q, overlap) == ClassifyCrossing) {
            Math::Vector2D foot;
            sink.RecordOverlap((lead - q).Length(), false, OnePoint(contact, lead, nF, g.DistanceToLine(fa, dF, foot)));
        }
        if (result != ClassifyNoCrossing)
            return;
    }

    // The segment's end points swept against the circle by the relative motion.
    const Math::Vector2D ends[2] = {fa, fb};
    float xs[2] = {NoDistance, NoDistance};
    float ls[2] = {0.0f, 0.0f};
    Math::Vector2D dirs[2];
    // The circle is held at its start while the fixed ends do the moving, as in SweepFixedEnd.
    const Math::Circle2D startCircle(m0, radius);
    for (int e = 0; e < 2; ++e) {
        const Math::Vector2D h = mover.RelativeMotion(ends[e]);
        ls[e] = h.Length();
        dirs[e] = Unit(h);
        if (TooShort(ls[e]) || !(Math::Dot(nF, dirs[e]) >= 0.0f))
            continue;
        tested = true;
        Math::Vector2D points[2];
        if (Math::Ray2D(ends[e], dirs[e]).ClassifyToCircle(startCircle, points) != ClassifyNoCrossing)
            xs[e] = (points[0] - ends[e]).Length();
    }
    const int e = xs[1] > xs[0] ? 0 : 1;
    // The chosen end may be one whose motion was dropped as too short, and its length must not
    // reach the division below.
    if (TooShort(ls[e]))
        return;
    const Math::Vector2D& x = ends[e];
    if (xs[e] <= ls[e]) {
        const float f = xs[e] / ls[e];
        // The centre is taken on the straight line from m0 to m1 at fraction f, and the normal
        // points to it from the fixed end.
        const Math::Vector2D n = Unit(m0 + (m1 - m0) * f - x);
        sink.Record(f, OnePoint(contact, x, n, Math::Dot(x - (mEnd - n * radius), n)));
        return;
    }
    if (Math::Dot(nF, -dirs[e]) <= 0.0f) {
        Math::Vector2D points[2];
        if (Math::Ray2D(x, -dirs[e]).ClassifyToCircle(startCircle, points) == ClassifyOneCrossing) {
            const Math::Vector2D n = Unit(m0 - x);
            sink.RecordOverlap((points[0] - x).Length(), false,
                               OnePoint(contact, x, n, Math::Dot(x - (mEnd - n * radius), n)));
        }
    }
}

}  // namespace Collision2D
