// The game's collision actors built from their rows: the four flip variants of rectangles, segments and
// circles, the shape totals over all actors, the frame list of the pudding (five animations of different
// shapes), and the game owning each build through any number of level changes.

#include "GameHarness.h"

#include "game/content/Sugarloom_CollisionActors.h"
#include "game/content/tables/Sugarloom_CollisionActorTable.h"

#include "collision/Collision_Actor.h"
#include "collision/Collision_Animation.h"
#include "collision/Collision_Frame.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_LevelFactory.h"
#include "game/Sugarloom_MyGame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <ostream>
#include <set>
#include <vector>

namespace {

using Collision2D::FlipVariant;

struct DeleteActorTree {
    void operator()(Collision2D::CollisionActor* actor) const { Collision2D::CollisionActor::DeleteTree(actor); }
};
using OwnedActor = std::unique_ptr<Collision2D::CollisionActor, DeleteActorTree>;

OwnedActor Build(std::int32_t index)
{
    return OwnedActor(BuildCollisionActor(index));
}

// ---- Flip variants ----

enum class Shape { Rectangle, Segment, Circle };

using Variants = std::array<std::array<float, 4>, Collision2D::FlipVariantCount>;

// Four numbers per variant in the order NoFlip, HVFlip, HFlip, VFlip: a rectangle's top, left, right, bottom;
// a segment's A.x, A.y, B.x, B.y; a circle's centre x, y and radius (fourth unused).
struct VariantCase {
    const char* name;
    std::int32_t actor;
    std::int32_t animation;
    std::int32_t frame;
    Shape shape;
    std::size_t index;    // of the segment or circle in its frame
    std::int32_t userId;  // segments and circles
    Variants expected;
};

VariantCase RectangleCase(const char* name, std::int32_t actor, std::int32_t animation, std::int32_t frame,
                          const Variants& expected)
{
    return {name, actor, animation, frame, Shape::Rectangle, 0, 0, expected};
}

VariantCase ShapeCase(const char* name, std::int32_t actor, std::int32_t animation, std::int32_t frame, Shape shape,
                      std::size_t index, std::int32_t userId, const Variants& expected)
{
    return {name, actor, animation, frame, shape, index, userId, expected};
}

void PrintTo(const VariantCase& c, std::ostream* out)
{
    *out << c.name;
}

std::array<float, 4> Read(const Collision2D::CollisionFrame& frame, const VariantCase& c, FlipVariant variant)
{
    switch (c.shape) {
    case Shape::Rectangle: {
        const Collision2D::ZanRect& r = frame.GetBoundingRectangle(variant);
        return {r.top, r.left, r.right, r.bottom};
    }
    case Shape::Segment: {
        const Math::LineSegment2D& s = frame.GetLineSegment(c.index).Variant(variant);
        return {s.GetPointA().x, s.GetPointA().y, s.GetPointB().x, s.GetPointB().y};
    }
    case Shape::Circle: {
        const Math::Circle2D& k = frame.GetCircle(c.index).Variant(variant);
        return {k.GetCenter().x, k.GetCenter().y, k.GetRadius(), 0.0f};
    }
    }
    return {};
}

class CollisionActorVariants : public ::testing::TestWithParam<VariantCase> {};

TEST_P(CollisionActorVariants, MirrorEveryShapeAboutTheSpritesCentre)
{
    const VariantCase& c = GetParam();
    SCOPED_TRACE(c.name);
    OwnedActor actor = Build(c.actor);
    ASSERT_NE(actor, nullptr);
    const Collision2D::CollisionFrame* frame = actor->FindFrame(c.animation, c.frame);
    ASSERT_NE(frame, nullptr);
    if (c.shape == Shape::Segment) {
        ASSERT_LT(c.index, frame->GetLineSegmentCount());
        EXPECT_EQ(frame->GetLineSegment(c.index).userId, c.userId);
    }
    if (c.shape == Shape::Circle) {
        ASSERT_LT(c.index, frame->GetCircleCount());
        EXPECT_EQ(frame->GetCircle(c.index).userId, c.userId);
    }
    for (int v = 0; v < Collision2D::FlipVariantCount; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(Read(*frame, c, static_cast<FlipVariant>(v)), c.expected[static_cast<std::size_t>(v)]);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Game, CollisionActorVariants,
    ::testing::Values(
        // The player: a centred rectangle is its own mirror image.
        RectangleCase("centred rectangle", 46, 1, 3,
                      {{{62, -58, 58, -62}, {62, -58, 58, -62}, {62, -58, 58, -62}, {62, -58, 58, -62}}}),
        // The start button is wider on the left: mirrored across x only.
        RectangleCase("off-centre rectangle, one axis", 6, 0, 1,
                      {{{25, -125, 100, -25}, {25, -100, 125, -25}, {25, -100, 125, -25}, {25, -125, 100, -25}}}),
        // The gun: off-centre on both axes.
        RectangleCase("off-centre rectangle, both axes", 66, 0, 0,
                      {{{1, -15, 42, -25}, {25, -42, 15, -1}, {1, -42, 15, -25}, {25, -15, 42, -1}}}),
        // The switch's top: the ends of every mirrored variant are exchanged.
        ShapeCase("segment", 52, 0, 0, Shape::Segment, 0, 5,
                  {{{-12, 2, 10, 2}, {-10, -2, 12, -2}, {-10, 2, 12, 2}, {10, -2, -12, -2}}}),
        // The dead pudding's sloped left side.
        ShapeCase("sloped segment", 58, 1, 0, Shape::Segment, 0, 0,
                  {{{-66, -38, -48, 28}, {48, -28, 66, 38}, {48, 28, 66, -38}, {-48, -28, -66, 38}}}),
        // The boss's right circle while eating: the centre mirrors, the radius stays.
        ShapeCase("circle", 83, 1, 6, Shape::Circle, 1, 0,
                  {{{98, -32, 124, 0}, {-98, 32, 124, 0}, {-98, -32, 124, 0}, {98, 32, 124, 0}}}),
        ShapeCase("circle on the y axis", 46, 0, 0, Shape::Circle, 0, 0,
                  {{{0, -33, 24, 0}, {0, 33, 24, 0}, {0, -33, 24, 0}, {0, 33, 24, 0}}})));

// ---- Totals and frame lists ----

struct Totals {
    std::size_t animations = 0;
    std::size_t frames = 0;
    std::size_t segments = 0;
    std::size_t circles = 0;
    std::size_t hotSpots = 0;
    std::set<const void*> distinctFrames;
};

void Count(const Collision2D::CollisionActor& actor, Totals& totals)
{
    totals.animations += actor.GetAnimationCount();
    for (std::size_t a = 0; a < actor.GetAnimationCount(); ++a) {
        const Collision2D::CollisionAnimation& animation = *actor.GetAnimation(a);
        totals.frames += animation.GetFrameCount();
        for (std::size_t f = 0; f < animation.GetFrameCount(); ++f) {
            const Collision2D::CollisionFrame& frame = *animation.GetFrame(f);
            totals.segments += frame.GetLineSegmentCount();
            totals.circles += frame.GetCircleCount();
            totals.hotSpots += frame.GetHotSpotCount();
            totals.distinctFrames.insert(&frame);
        }
    }
}

TEST(CollisionActors, AllActorsHoldTheGamesShapeTotalsInFramesOfTheirOwn)
{
    Totals totals;
    std::vector<OwnedActor> actors;
    for (std::int32_t index = 0; index < CollisionActorTable::ActorCount; ++index) {
        actors.push_back(Build(index));
        ASSERT_NE(actors.back(), nullptr) << index;
        Count(*actors.back(), totals);
    }
    EXPECT_EQ(actors.size(), 104u);
    EXPECT_EQ(totals.animations, 140u);
    EXPECT_EQ(totals.frames, 259u);
    EXPECT_EQ(totals.segments, 194u);
    EXPECT_EQ(totals.circles, 60u);
    EXPECT_EQ(totals.hotSpots, 0u);
    // Frames with equal contents are still separate objects, so deleting the set deletes each once.
    EXPECT_EQ(totals.distinctFrames.size(), totals.frames);
    EXPECT_EQ(BuildCollisionActor(-1), nullptr);
    EXPECT_EQ(BuildCollisionActor(CollisionActorTable::ActorCount), nullptr);
}

// One frame of the pudding: its shape counts and the end of its last segment (or (0, 0) without segments).
struct PuddingFrame {
    std::size_t segments;
    std::size_t circles;
    float lastEndX;
    float lastEndY;
};

TEST(CollisionActors, ThePuddingsFramesFollowTheirAnimations)
{
    // Alive and eating: the top edge and two body circles. Dead: the slopes and the top, closed by a base
    // across the whole pudding. Asleep and surprised: the same, closed by a short stub at the right.
    const PuddingFrame alive{1, 2, 50, 28};
    const PuddingFrame dead{4, 0, -65, -38};
    const PuddingFrame asleep{4, 0, 65, -38};
    const std::vector<std::vector<PuddingFrame>> expected{
        {alive}, {dead}, {asleep, asleep, asleep, asleep, asleep}, {asleep, asleep}, {alive, alive}};

    OwnedActor actor = Build(58);
    ASSERT_NE(actor, nullptr);
    ASSERT_EQ(actor->GetAnimationCount(), expected.size());
    for (std::size_t a = 0; a < expected.size(); ++a) {
        const Collision2D::CollisionAnimation& animation = *actor->GetAnimation(a);
        ASSERT_EQ(animation.GetFrameCount(), expected[a].size()) << "animation " << a;
        for (std::size_t f = 0; f < expected[a].size(); ++f) {
            SCOPED_TRACE(testing::Message() << "animation " << a << " frame " << f);
            const Collision2D::CollisionFrame& frame = *animation.GetFrame(f);
            const PuddingFrame& want = expected[a][f];
            EXPECT_EQ(frame.GetBoundingRectangle(Collision2D::NoFlip), Collision2D::ZanRect(50, -70, 70, -50));
            ASSERT_EQ(frame.GetLineSegmentCount(), want.segments);
            EXPECT_EQ(frame.GetCircleCount(), want.circles);
            const Math::Vector2D& end =
                frame.GetLineSegment(want.segments - 1).Variant(Collision2D::NoFlip).GetPointB();
            EXPECT_EQ(end.x, want.lastEndX);
            EXPECT_EQ(end.y, want.lastEndY);
            // The top edge the player bounces off carries user id 6 in every frame; the body circles 10.
            std::size_t tops = 0;
            for (std::size_t s = 0; s < frame.GetLineSegmentCount(); ++s)
                tops += frame.GetLineSegment(s).userId == 6 ? 1 : 0;
            EXPECT_EQ(tops, 1u);
            for (std::size_t k = 0; k < frame.GetCircleCount(); ++k)
                EXPECT_EQ(frame.GetCircle(k).userId, 10);
        }
    }
}

// ---- Ownership through level changes ----

// Levels that build the actors first, as the game's level factory does, and hold nothing else.
class ActorLevels : public Zantra::LevelFactory {
public:
    std::uint32_t GetLevelsCount() const override { return MyGame::LevelCount; }
    Zantra::Level* CreateLevel(std::uint32_t index) override
    {
        if (index >= GetLevelsCount())
            return nullptr;
        BuildAllCollisionActors(*MyGame::GetInstance());
        return new Zantra::Level();
    }
    void ResetLevelGlobals() override {}
    bool GetLevelIndex(const Core::String&, std::uint32_t&) const override { return false; }
};

// The game's shutdown, at the test's end, deletes the last set.
class CollisionActorOwnership : public GameHarness::GameOnTestBackend {
protected:
    void SetUp() override
    {
        GameOnTestBackend::SetUp();
        MakeGame(new ActorLevels(), MyGame::FirstLevel);
    }

    // Actor N is element N of the game's list: its animation count and first rectangle are actor N's.
    void ExpectActorsInIndexOrder()
    {
        ASSERT_EQ(game->GetCollisionAssets().size(), static_cast<std::size_t>(CollisionActorTable::ActorCount));
        for (std::int32_t index = 0; index < CollisionActorTable::ActorCount; ++index) {
            const Collision2D::CollisionActor* actor = GetCollisionActor(*game, index);
            ASSERT_NE(actor, nullptr) << index;
            EXPECT_EQ(actor, game->GetCollisionAssets()[static_cast<std::size_t>(index)]);
            const CollisionActorTable::ActorRows& rows = CollisionActorTable::Actors[static_cast<std::size_t>(index)];
            EXPECT_EQ(actor->GetAnimationCount(), static_cast<std::size_t>(rows.animations.count)) << index;
            const CollisionActorTable::Rect& rect = *CollisionActorTable::FindRectangle(index, 0, 0);
            EXPECT_EQ(actor->FindFrame(0, 0)->GetBoundingRectangle(Collision2D::NoFlip),
                      Collision2D::ZanRect(static_cast<float>(rect.top), static_cast<float>(rect.left),
                                           static_cast<float>(rect.right), static_cast<float>(rect.bottom)))
                << index;
        }
        EXPECT_EQ(GetCollisionActor(*game, -1), nullptr);
        EXPECT_EQ(GetCollisionActor(*game, CollisionActorTable::ActorCount), nullptr);
    }
};

TEST_F(CollisionActorOwnership, EveryLevelChangeReplacesTheWholeSet)
{
    EXPECT_EQ(GetCollisionActor(*game, 0), nullptr);  // nothing built yet
    Frame();
    ASSERT_NE(game->GetCurrentLevel(), nullptr);
    ExpectActorsInIndexOrder();
    // A level change clears the set before the factory builds the next one; the restart rebuilds the same level.
    for (std::uint32_t next : {0u, 12u, 4u, 4u}) {
        game->GoToLevel(next);
        game->ChangeLevel();
        ASSERT_EQ(game->GetCurrentLevelIndex(), next);
        ExpectActorsInIndexOrder();
    }
    game->ClearCollisionAssets();
    EXPECT_EQ(GetCollisionActor(*game, 0), nullptr);
    BuildAllCollisionActors(*game);
    ExpectActorsInIndexOrder();
}

}  // namespace
