#pragma once

// Builders of collision actors and objects shared by the collision tests and benchmarks.

#include "collision/Collision_Actor.h"
#include "collision/Collision_Animation.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Frame.h"
#include "collision/Collision_ZanRect.h"
#include "core/Core_MemoryFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace CollisionTest {

struct ActorDeleter {
    void operator()(Collision2D::CollisionActor* actor) const { Collision2D::CollisionActor::DeleteTree(actor); }
};
using ActorPtr = std::unique_ptr<Collision2D::CollisionActor, ActorDeleter>;

// A box of the given half extents: its rectangle, its four sides as segments with user ids 1 to 4 and,
// optionally, a circle at the centre (user id 10) and two hot spots.
inline void AddBoxFrame(Collision2D::CollisionAnimation& animation, float halfWidth, float halfHeight, bool withCircle,
                        bool withHotSpots = false)
{
    auto* frame = new Collision2D::CollisionFrame();
    frame->SetBoundingRectangle(Collision2D::ZanRect(halfHeight, -halfWidth, halfWidth, -halfHeight), true);
    const Math::Vector2D corners[4] = {Math::Vector2D(-halfWidth, -halfHeight), Math::Vector2D(-halfWidth, halfHeight),
                                       Math::Vector2D(halfWidth, halfHeight), Math::Vector2D(halfWidth, -halfHeight)};
    // Clockwise corners: each side's left normal points out of the box.
    for (int i = 0; i < 4; ++i)
        frame->AddLineSegment(corners[i], corners[(i + 1) % 4], i + 1, true);
    if (withCircle)
        frame->AddCircle(Math::Vector2D(0.0f, 0.0f), std::min(halfWidth, halfHeight) * 0.5f, 10, true);
    if (withHotSpots) {
        frame->AddHotSpot(Math::Vector2D(halfWidth, 0.0f), true);
        frame->AddHotSpot(Math::Vector2D(0.0f, -halfHeight), true);
    }
    animation.AddCollisionFrame(frame);
}

// An actor of one animation whose frames are boxes growing by 2 units per frame.
inline ActorPtr MakeBoxActor(float halfWidth, float halfHeight, int frames = 1, bool withCircle = false,
                             bool withHotSpots = false)
{
    ActorPtr actor(new Collision2D::CollisionActor());
    auto* animation = new Collision2D::CollisionAnimation();
    for (int f = 0; f < frames; ++f)
        AddBoxFrame(*animation, halfWidth + 2.0f * f, halfHeight + 2.0f * f, withCircle, withHotSpots);
    actor->AddCollisionAnimation(animation);
    return actor;
}

// An actor of one frame holding one circle (user id 10) and no segments.
inline ActorPtr MakeCircleActor(float radius)
{
    ActorPtr actor(new Collision2D::CollisionActor());
    auto* animation = new Collision2D::CollisionAnimation();
    auto* frame = new Collision2D::CollisionFrame();
    frame->SetBoundingRectangle(Collision2D::ZanRect(radius, -radius, radius, -radius), true);
    frame->AddCircle(Math::Vector2D(0.0f, 0.0f), radius, 10, true);
    animation->AddCollisionFrame(frame);
    actor->AddCollisionAnimation(animation);
    return actor;
}

// A shape-tested object attached to actor at animation 0, frame 0, accepting every group, placed at
// position with no motion.
inline std::unique_ptr<Collision2D::DynamicObject> MakeObject(Collision2D::CollisionActor* actor,
                                                              const Math::Vector2D& position)
{
    auto object = std::make_unique<Collision2D::DynamicObject>();
    object->SetCollisionFrame(actor, 0, 0);
    object->SetCollisionType(1);
    object->SetCollisionThickness(4.0f);
    for (int group = 0; group < Collision2D::DynamicObject::GroupCount; ++group)
        object->SetCanCollid(static_cast<std::uint8_t>(group), true);
    object->SetPosition(position);
    object->ResetMotion();
    return object;
}

// The bytes of a record written by save into a fresh memory file.
template <typename SaveFunction>
std::vector<std::uint8_t> SavedBytes(SaveFunction save)
{
    Core::MemoryFile file;
    save(file);
    std::vector<std::uint8_t> bytes(file.GetBytesRemaining());
    if (!bytes.empty())
        file.Read(bytes.data(), bytes.size());
    return bytes;
}

}  // namespace CollisionTest
