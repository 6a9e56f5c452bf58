// Rectangles, flip variants, actors with their stored form, and packed ids.

#include "collision/Collision_Actor.h"
#include "collision/Collision_Animation.h"
#include "collision/Collision_Frame.h"
#include "collision/Collision_ObjectId.h"
#include "collision/Collision_Utilities.h"
#include "core/Core_MemoryFile.h"
#include "tests/collision/Collision_TestScenes.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

using Collision2D::ZanRect;
using Math::Vector2D;

// With the default tolerance of 0 the edges must be equal, yet a mirrored 0 that comes out as -0
// still passes because the difference is 0.
void ExpectRect(const ZanRect& actual, const ZanRect& expected, float tolerance = 0.0f)
{
    EXPECT_NEAR(actual.top, expected.top, tolerance);
    EXPECT_NEAR(actual.left, expected.left, tolerance);
    EXPECT_NEAR(actual.right, expected.right, tolerance);
    EXPECT_NEAR(actual.bottom, expected.bottom, tolerance);
}

// Rectangles are written as top, left, right, bottom with y pointing up, so top is the larger y.
struct MirrorCase {
    const char* name;
    ZanRect authored;
    ZanRect hv, h, v;
};

TEST(CollisionShapes, RectangleVariantsMirrorAboutTheOrigin)
{
    // Mirroring negates a pair of edges and swaps them, which keeps left below right and bottom
    // below top. HFlip turns the asymmetric left 0 and right 4 into -4 and 0; VFlip turns top 10
    // and bottom 2 into -2 and -10. The symmetric case has four equal variants and could not show
    // one being returned for another.
    const MirrorCase cases[] = {
        {"symmetric", ZanRect(50, -70, 70, -50), ZanRect(50, -70, 70, -50), ZanRect(50, -70, 70, -50),
         ZanRect(50, -70, 70, -50)},
        {"asymmetric", ZanRect(10, 0, 4, 2), ZanRect(-2, -4, 0, -10), ZanRect(10, -4, 0, 2), ZanRect(-2, 0, 4, -10)},
    };
    for (const MirrorCase& c : cases) {
        SCOPED_TRACE(c.name);
        Collision2D::CollisionFrame frame;
        frame.SetBoundingRectangle(c.authored, true);
        ExpectRect(frame.GetBoundingRectangle(Collision2D::NoFlip), c.authored);
        ExpectRect(frame.GetBoundingRectangle(Collision2D::HVFlip), c.hv);
        ExpectRect(frame.GetBoundingRectangle(Collision2D::HFlip), c.h);
        ExpectRect(frame.GetBoundingRectangle(Collision2D::VFlip), c.v);
        // Setting the rectangle again without mirroring must replace the variants left by the
        // first call.
        frame.SetBoundingRectangle(c.authored, false);
        ExpectRect(frame.GetBoundingRectangle(Collision2D::HVFlip), c.authored);
    }
}

TEST(CollisionShapes, MirroredSegmentsSwapTheirEndPoints)
{
    Collision2D::CollisionFrame frame;
    frame.AddLineSegment(Vector2D(-50, 28), Vector2D(50, 28), 6, true);
    frame.AddLineSegment(Vector2D(-50, 28), Vector2D(50, 20), 7, false);
    frame.AddCircle(Vector2D(3, 4), 2.0f, 8, true);
    frame.AddHotSpot(Vector2D(3, 4), true);
    const Collision2D::DynamicCollisionLineSegment& mirrored = frame.GetLineSegment(0);
    struct Expected {
        Collision2D::FlipVariant variant;
        Vector2D a, b, centre;
    };
    // Mirroring also exchanges the end points. For HFlip, A (-50, 28) moves to (50, 28) and B to
    // (-50, 28), and the exchange makes A (-50, 28) again. The order matters because the direction
    // from A to B decides which side of a one-sided segment is its front.
    const Expected expected[] = {
        {Collision2D::NoFlip, Vector2D(-50, 28), Vector2D(50, 28), Vector2D(3, 4)},
        {Collision2D::HVFlip, Vector2D(-50, -28), Vector2D(50, -28), Vector2D(-3, -4)},
        {Collision2D::HFlip, Vector2D(-50, 28), Vector2D(50, 28), Vector2D(-3, 4)},
        {Collision2D::VFlip, Vector2D(50, -28), Vector2D(-50, -28), Vector2D(3, -4)},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.variant);
        EXPECT_EQ(mirrored.Variant(e.variant).GetPointA(), e.a);
        EXPECT_EQ(mirrored.Variant(e.variant).GetPointB(), e.b);
        EXPECT_EQ(frame.GetCircle(0).Variant(e.variant).GetCenter(), e.centre);
        EXPECT_EQ(frame.GetCircle(0).Variant(e.variant).GetRadius(), 2.0f);
        EXPECT_EQ(frame.GetHotSpot(0).Variant(e.variant), e.centre);
        // Without mirroring every variant keeps A and B in order.
        EXPECT_EQ(frame.GetLineSegment(1).Variant(e.variant).GetPointA(), Vector2D(-50, 28));
        EXPECT_EQ(frame.GetLineSegment(1).Variant(e.variant).GetPointB(), Vector2D(50, 20));
    }
    EXPECT_EQ(mirrored.userId, 6);
    // Each variant is its own object.
    frame.GetLineSegment(0).Variant(Collision2D::HFlip).SetPointA(Vector2D(1, 1));
    // mirrored refers to the segment inside the frame and not to a copy, so it sees the write to
    // HFlip, and VFlip must be untouched by it.
    EXPECT_EQ(mirrored.Variant(Collision2D::VFlip).GetPointB(), Vector2D(-50, -28));
}

// overlap counts touching edges, while intersect also needs a shared area no thinner than one
// unit.
struct RectCase {
    const char* name;
    ZanRect a, b;
    bool overlap, intersect;
};

TEST(CollisionShapes, RectangleOperationsAreExactAndIntersectionsThinnerThanAUnitCountAsNone)
{
    const RectCase cases[] = {
        {"shared edge", ZanRect(10, 0, 10, 0), ZanRect(10, 10, 20, 0), true, false},
        {"corner touch", ZanRect(10, 0, 10, 0), ZanRect(20, 10, 20, 10), true, false},
        {"0.6 in x", ZanRect(10, 0, 10, 0), ZanRect(10, 9.4f, 20, 0), true, false},
        {"1.0 in x", ZanRect(10, 0, 10, 0), ZanRect(10, 9, 20, 0), true, true},
        {"apart in y", ZanRect(10, 0, 10, 0), ZanRect(30, 0, 10, 10.5f), false, false},
        {"inside", ZanRect(10, 0, 10, 0), ZanRect(8, 2, 8, 2), true, true},
    };
    for (const RectCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Collision2D::RectanglesOverlap(c.a, c.b), c.overlap);
        EXPECT_EQ(Collision2D::RectanglesOverlap(c.b, c.a), c.overlap);
        ZanRect out;
        EXPECT_EQ(Collision2D::IntersectRectangles(c.a, c.b, out), c.intersect);
    }
    ZanRect out;
    // The intersection takes the inner edge of each pair: top min(10, 8), left max(0, 2), right
    // min(10, 20), bottom max(0, -5). The union takes the outer ones.
    Collision2D::IntersectRectangles(ZanRect(10, 0, 10, 0), ZanRect(8, 2, 20, -5), out);
    ExpectRect(out, ZanRect(8, 2, 10, 0));
    Collision2D::UniteRectangles(ZanRect(10, 0, 10, 0), ZanRect(8, 2, 20, -5), out);
    ExpectRect(out, ZanRect(10, 0, 20, -5));
}

TEST(CollisionShapes, TransformRectangleTurnsAboutTheLocalOriginThenMoves)
{
    const ZanRect local(1, 0, 2, 0);
    ZanRect out;
    Collision2D::TransformRectangle(local, out, 5, 7, 0.0f);
    ExpectRect(out, ZanRect(8, 5, 7, 7));
    // A full turn must match no turn exactly, with no rounding from sine and cosine, as the
    // tolerance here is 0.
    Collision2D::TransformRectangle(local, out, 5, 7, 360.0f);
    ExpectRect(out, ZanRect(8, 5, 7, 7));
    // A quarter turn sends (x, y) to (-y, x), so corner (2, 1) lands on (-1, 2). The result is the
    // upright box around the turned corners.
    Collision2D::TransformRectangle(local, out, 0, 0, 90.0f);
    ExpectRect(out, ZanRect(2, -1, 0, 0), 1e-5f);
    Collision2D::TransformRectangle(local, out, 10, 20, 720.0f);
    ExpectRect(out, ZanRect(21, 10, 12, 20), 1e-4f);
    // Corners far beyond any fixed start value keep their true extremes.
    Collision2D::TransformRectangle(ZanRect(2e5f, 1e5f, 3e5f, 1e5f), out, 0, 0, 45.0f);
    // The lowest corner (1e5, 1e5) turns to a y of about 1.41e5 and the highest (3e5, 2e5) to
    // about 3.54e5. A minimum search that started at a fixed 1e5 would report a bottom that no
    // corner has.
    EXPECT_GT(out.bottom, 1e5f);
    EXPECT_GT(out.top, out.bottom);
}

TEST(CollisionShapes, FloatToIntConversionIsDefinedForEveryValue)
{
    EXPECT_EQ(Collision2D::TruncateToInt(2.9f), 2);
    EXPECT_EQ(Collision2D::TruncateToInt(-2.9f), -2);
    // A plain cast of NaN or of a float outside the int range is undefined in C++, so these inputs
    // need a chosen result: 0 for NaN, the nearest limit for the rest.
    EXPECT_EQ(Collision2D::TruncateToInt(NAN), 0);
    EXPECT_EQ(Collision2D::TruncateToInt(1e30f), INT32_MAX);
    EXPECT_EQ(Collision2D::TruncateToInt(-INFINITY), INT32_MIN);
}

TEST(CollisionShapes, ActorRoundTripsByteExact)
{
    CollisionTest::ActorPtr actor = CollisionTest::MakeBoxActor(10, 20, 2, true, true);
    auto* empty = new Collision2D::CollisionAnimation();
    auto* bare = new Collision2D::CollisionFrame();
    empty->AddCollisionFrame(bare);
    actor->AddCollisionAnimation(empty);
    const std::vector<std::uint8_t> bytes = CollisionTest::SavedBytes([&](Core::File& file) { actor->Save(file); });
    // Actor: counts of 2 animations; frames of 4 segments, 1 circle, 2 hot spots, and one bare frame.
    constexpr std::size_t FullFrame = 64 + 4 + 4 * 68 + 4 + 52 + 4 + 2 * 32;
    // The 64 bytes match four rectangle variants of four floats; a count precedes each of the
    // three lists. A full frame takes 464 bytes and a bare one 76, so the whole actor takes 8 + 2
    // * 464 + 4 + 76 = 1016.
    constexpr std::size_t BareFrame = 64 + 3 * 4;
    EXPECT_EQ(bytes.size(), 4 + 4 + 2 * FullFrame + 4 + BareFrame);

    Core::MemoryFile file(bytes.data(), bytes.size());
    CollisionTest::ActorPtr loaded(new Collision2D::CollisionActor());
    ASSERT_TRUE(loaded->Load(file));
    EXPECT_EQ(file.GetBytesRemaining(), 0u);
    ASSERT_EQ(loaded->GetAnimationCount(), 2u);
    const Collision2D::CollisionFrame* frame = loaded->FindFrame(0, 1);
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetLineSegmentCount(), 4u);
    EXPECT_EQ(frame->GetLineSegment(2).userId, 3);
    EXPECT_EQ(frame->GetLineSegment(2).Variant(Collision2D::VFlip),
              actor->FindFrame(0, 1)->GetLineSegment(2).Variant(Collision2D::VFlip));
    EXPECT_EQ(frame->GetCircle(0).userId, 10);
    EXPECT_EQ(frame->GetHotSpotCount(), 2u);
    EXPECT_EQ(loaded->FindFrame(1, 0)->GetLineSegmentCount(), 0u);
    EXPECT_EQ(loaded->FindFrame(1, 1), nullptr);
    EXPECT_EQ(CollisionTest::SavedBytes([&](Core::File& f) { loaded->Save(f); }), bytes);
}

TEST(CollisionShapes, ActorLoadRejectsEveryTruncationAndForgedCounts)
{
    CollisionTest::ActorPtr actor = CollisionTest::MakeBoxActor(10, 20, 2, true);
    std::vector<std::uint8_t> bytes = CollisionTest::SavedBytes([&](Core::File& file) { actor->Save(file); });
    // Tries each length from 0 to one byte short. A failed load must also leave the actor empty,
    // not holding the animations read before the cut.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        Core::MemoryFile file(bytes.data(), cut);
        CollisionTest::ActorPtr loaded(new Collision2D::CollisionActor());
        ASSERT_FALSE(loaded->Load(file)) << cut;
        EXPECT_EQ(loaded->GetAnimationCount(), 0u);
    }
    // A frame count claiming more frames than the bytes hold, and a negative segment count.
    std::vector<std::uint8_t> forged = bytes;
    // Bytes 4 to 7 hold the frame count of the first animation, lowest byte first. Overwriting the
    // two low bytes turns 2 into 65535.
    forged[4] = 0xFF;
    forged[5] = 0xFF;
    Core::MemoryFile claims(forged.data(), forged.size());
    CollisionTest::ActorPtr loaded(new Collision2D::CollisionActor());
    EXPECT_FALSE(loaded->Load(claims));
    forged = bytes;
    // Offset 75 is the highest byte of the first frame's segment count: 8 bytes of counts and 64
    // of rectangles come before it. Setting its top bit makes the signed count negative.
    forged[8 + 64 + 3] = 0x80;
    Core::MemoryFile negative(forged.data(), forged.size());
    EXPECT_FALSE(loaded->Load(negative));
    EXPECT_EQ(loaded->GetAnimationCount(), 0u);
}

struct IdCase {
    std::uint32_t slot;
    std::uint8_t layer, group;
    std::int32_t kind, entry;
    bool valid;
};

TEST(CollisionShapes, PackedIdsRoundTripAndNameTheirKind)
{
    // Each kind owns a run of slot values, and the entry is the distance from the start of that
    // run: 3534 - 535 = 2999 is still a static circle, while 3535 is line segment 0. The last
    // three rows belong to no run.
    const IdCase cases[] = {
        {9536, 2, 5, Collision2D::KindDynamicObject, 1, true},
        {65535, 255, 254, Collision2D::KindDynamicObject, 56000, true},
        {535, 0, 0, Collision2D::KindStaticCircle, 0, true},
        {3534, 1, 1, Collision2D::KindStaticCircle, 2999, true},
        {3535, 3, 9, Collision2D::KindStaticLineSegment, 0, true},
        {8536, 4, 10, Collision2D::KindTileMap, 1, true},
        {534, 0, 0, Collision2D::KindNone, 0, false},
        {0, 0, 0, Collision2D::KindNone, 0, false},
        {7000, 0, 0, Collision2D::KindNone, 0, false},
    };
    for (const IdCase& c : cases) {
        SCOPED_TRACE(c.slot);
        const Collision2D::CollisionObjectId id = Collision2D::PackObjectId(c.slot, c.layer, c.group);
        EXPECT_EQ(id >> 24, c.layer);
        const Collision2D::UnpackedObjectId unpacked = Collision2D::UnpackObjectId(id);
        EXPECT_EQ(unpacked.slotValue, c.slot);
        EXPECT_EQ(unpacked.layerId, c.layer);
        EXPECT_EQ(unpacked.group, c.group);
        // These start values match no row, so the call has to write both outputs even when it
        // returns false.
        std::int32_t kind = 99;
        std::int32_t entry = 99;
        EXPECT_EQ(Collision2D::SlotValueToEntry(unpacked.slotValue, kind, entry), c.valid);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(entry, c.entry);
    }
    EXPECT_EQ(Collision2D::PackObjectId(9536, 2, 5), (2u << 24) | (5u << 16) | 9536u);
}

}  // namespace
