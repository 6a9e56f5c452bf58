/*
 * Turns the flat rows of the collision table into trees of actor, animations, frames and shapes.
 * BuildActor walks an actor's animations and frames, and FillFrame picks from that actor's row
 * ranges the shapes that cover the frame. An ActorOwner holds each tree until it is released to
 * the caller or to the game. Afterwards GetCollisionActor finds an actor purely by its position in
 * the game's list, so the order of handing over matters.
 */
#include "game/content/Sugarloom_CollisionActors.h"

#include "collision/Collision_Actor.h"
#include "collision/Collision_Animation.h"
#include "collision/Collision_Frame.h"
#include "collision/Collision_ZanRect.h"
#include "framework/Zantra_Game.h"
#include "game/content/tables/Sugarloom_CollisionActorTable.h"
#include "math/Math_Vector2D.h"

#include <cassert>
#include <cstddef>
#include <memory>
#include <vector>

namespace {

namespace Table = CollisionActorTable;

// Every rectangle and shape carries its mirrored variants, whichever way its sprite is flipped.
constexpr bool Mirrored = true;

// Lets unique_ptr release a whole tree through DeleteTree instead of a plain delete of the root.
struct DeleteActorTree {
    void operator()(Collision2D::CollisionActor* actor) const { Collision2D::CollisionActor::DeleteTree(actor); }
};
using ActorOwner = std::unique_ptr<Collision2D::CollisionActor, DeleteActorTree>;

Math::Vector2D ToVector(const Table::Point& point)
{
    return Math::Vector2D(static_cast<float>(point.x), static_cast<float>(point.y));
}

// The rectangle first, then the segments, then the circles, each kind in row order.
void FillFrame(Collision2D::CollisionFrame& frame, std::int32_t actor, std::int32_t animation, std::int32_t index)
{
    const Table::ActorRows& rows = Table::Actors[static_cast<std::size_t>(actor)];
    const Table::Rect* rect = Table::FindRectangle(actor, animation, index);
    assert(rect != nullptr);  // the table's checks give every frame its rectangle
    // Where asserts are compiled out, a frame lacking a rectangle still receives its segments and
    // circles.
    if (rect != nullptr) {
        // The arguments run top, left, right, bottom; all are floats, so a swapped pair would
        // still compile.
        frame.SetBoundingRectangle(Collision2D::ZanRect(static_cast<float>(rect->top), static_cast<float>(rect->left),
                                                        static_cast<float>(rect->right),
                                                        static_cast<float>(rect->bottom)),
                                   Mirrored);
    }
    // The actor's rows are one contiguous run of the shared array: first 10 and count 3 visit rows
    // 10, 11 and 12, and count 0 visits none.
    for (std::int32_t i = rows.segments.first; i < rows.segments.first + rows.segments.count; ++i) {
        const Table::SegmentRow& row = Table::Segments[i];
        // Both numbers are relative to the actor and its animation, not positions in the shared
        // tables.
        if (row.frames.Covers(animation, index))
            frame.AddLineSegment(ToVector(row.a), ToVector(row.b), row.userId, Mirrored);
    }
    for (std::int32_t i = rows.circles.first; i < rows.circles.first + rows.circles.count; ++i) {
        const Table::CircleRow& row = Table::Circles[i];
        if (row.frames.Covers(animation, index))
            frame.AddCircle(ToVector(row.center), static_cast<float>(row.radius), row.userId, Mirrored);
    }
}

// Each animation and frame joins its parent as soon as it is made, so that the actor's tree owns it and
// releasing the actor releases everything built when an allocation fails part way.
ActorOwner BuildActor(std::int32_t actor)
{
    ActorOwner built(new Collision2D::CollisionActor());
    const Table::ActorRows& rows = Table::Actors[static_cast<std::size_t>(actor)];
    for (std::int32_t a = 0; a < rows.animations.count; ++a) {
        auto made = std::make_unique<Collision2D::CollisionAnimation>();
        built->AddCollisionAnimation(made.get());
        Collision2D::CollisionAnimation* animation = made.release();
        // The frame count is looked up at first + a, while FillFrame gets a alone: with first 7
        // and a = 2, row 9 describes the actor's animation 2.
        for (std::int32_t f = 0; f < Table::Animations[rows.animations.first + a].frameCount; ++f) {
            auto frame = std::make_unique<Collision2D::CollisionFrame>();
            // The frame is filled while its unique_ptr still owns it, so an exception here frees
            // the frame there and the rest of the tree through `built`.
            FillFrame(*frame, actor, a, f);
            animation->AddCollisionFrame(frame.get());
            frame.release();
        }
    }
    return built;
}

}  // namespace

Collision2D::CollisionActor* BuildCollisionActor(std::int32_t index)
{
    // BuildActor indexes the table unchecked, so the range has to be tested before the call.
    if (index < 0 || index >= Table::ActorCount)
        return nullptr;
    return BuildActor(index).release();
}

void BuildAllCollisionActors(Zantra::Game& game)
{
    // Position is identity here: with 3 actors already listed, actor 0 would land at element 3.
    assert(game.GetCollisionAssets().empty());
    // All actors are built before the first is handed over, so a failed build leaves the game's
    // list untouched.
    std::vector<ActorOwner> built;
    built.reserve(Table::ActorCount);
    for (std::int32_t index = 0; index < Table::ActorCount; ++index)
        built.push_back(BuildActor(index));
    for (ActorOwner& actor : built) {
        game.AddCollisionAssets(actor.get());
        // Ownership is given up only after the add has returned; if the add throws, this actor and
        // the later ones are still released by `built`.
        actor.release();
    }
}

Collision2D::CollisionActor* GetCollisionActor(const Zantra::Game& game, std::int32_t index)
{
    const std::vector<Collision2D::CollisionActor*>& assets = game.GetCollisionAssets();
    // The limit is the list's present size, not ActorCount: with 40 actors listed, 39 is found and
    // 40 gives null.
    if (index < 0 || static_cast<std::size_t>(index) >= assets.size())
        return nullptr;
    return assets[static_cast<std::size_t>(index)];
}
