#pragma once
// What the frame, level-change and contact-bridge tests share: a clock that moves only when the test moves
// it, a level factory that builds its levels with a function, and sprites registered with the game's collision
// and physics engines the way the game objects' own operations register them.
#include "collision/Collision_Actor.h"
#include "collision/Collision_Animation.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_Frame.h"
#include "collision/Collision_ZanRect.h"
#include "core/Core_Ptr.h"
#include "framework/Zantra_Game.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_LevelFactory.h"
#include "framework/Zantra_Sprite.h"
#include "framework/Zantra_SpriteAnimation.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_GravityForce.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"
#include "platform/PAL_Clock.h"

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace FrameworkTest {

// Installs itself as the process clock for its lifetime; reads give the time the test set.
class ManualClock {
public:
    explicit ManualClock(double start = 1000.0) : previous(Core::GetTimeSource())
    {
        Now() = start;
        Core::SetTimeSource(&Read);
    }
    ~ManualClock() { Core::SetTimeSource(previous); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    static void Advance(double milliseconds) { Now() += milliseconds; }
    static double& Now()
    {
        static double now = 0.0;
        return now;
    }

private:
    static double Read() { return Now(); }
    Core::TimeSource previous;
};

// Levels by index from a function; names map to indices; counts its ResetLevelGlobals calls and notes the
// levels it was asked to prepare.
class FunctionFactory : public Zantra::LevelFactory {
public:
    using Builder = std::function<Zantra::Level*(std::uint32_t)>;
    FunctionFactory(std::uint32_t count, Builder build) : count(count), build(std::move(build)) {}

    std::uint32_t GetLevelsCount() const override { return count; }
    Zantra::Level* CreateLevel(std::uint32_t index) override { return index < count ? build(index) : nullptr; }
    void PrepareLevel(std::uint32_t index) override { prepared.push_back(index); }
    void ResetLevelGlobals() override
    {
        ++resets;
        if (onReset)
            onReset();
    }
    bool GetLevelIndex(const Core::String& name, std::uint32_t& index) const override
    {
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) {
                index = static_cast<std::uint32_t>(i);
                return true;
            }
        }
        return false;
    }

    std::vector<Core::String> names;
    std::function<void()> onReset;
    int resets = 0;
    std::vector<std::uint32_t> prepared;

private:
    std::uint32_t count;
    Builder build;
};

// One animation of one frame holding one circle about the origin; the game owns it once handed over.
inline Collision2D::CollisionActor* MakeCircleActor(float radius)
{
    auto* actor = new Collision2D::CollisionActor();
    auto* animation = new Collision2D::CollisionAnimation();
    auto* frame = new Collision2D::CollisionFrame();
    frame->SetBoundingRectangle(Collision2D::ZanRect(radius, -radius, radius, -radius), true);
    frame->AddCircle(Math::Vector2D(0.0f, 0.0f), radius, 10, true);
    animation->AddCollisionFrame(frame);
    actor->AddCollisionAnimation(animation);
    return actor;
}

// Gives the object a shape-tested collision object of the actor in the layer's collision layer.
inline void AddCollision(Zantra::GameObject& object, Zantra::Layer& layer, Collision2D::CollisionActor* actor)
{
    Zantra::Game* game = Zantra::Game::GetGame();
    auto* dynamic = new Collision2D::DynamicObject();
    dynamic->SetCollisionFrame(actor, 0, 0);
    dynamic->SetCollisionType(1);
    dynamic->SetCollisionThickness(4.0f);
    for (int group = 0; group < Collision2D::DynamicObject::GroupCount; ++group)
        dynamic->SetCanCollid(static_cast<std::uint8_t>(group), true);
    dynamic->SetOwner(&object);
    dynamic->SetPosition(object.GetPosition());
    dynamic->ResetMotion();
    object.SetCollisionId(game->GetCollisionEngine()->AddObject(dynamic, layer.GetCollisionId(), object.GetPosition()));
}

// The body follows the object as the game objects' callbacks make it: integration moves the object,
// position correction gives the collision object its corrected previous pose.
inline void FollowBody(Physics2D::RigidBody* body, void* data)
{
    auto* object = static_cast<Zantra::GameObject*>(data);
    object->SetPosition(body->GetPosition());
    object->SetRotationAngle(body->GetOrientation());
}

inline void FollowCorrection(Physics2D::RigidBody* body, void* data)
{
    auto* object = static_cast<Zantra::GameObject*>(data);
    object->SetOldPosition(body->GetPosition());
    object->SetOldRotationAngle(body->GetOrientation());
}

// A rigid body for the object (its owner data), optionally pulled down by gravity.
inline void AddBody(Zantra::GameObject& object, float mass, bool gravity, Physics2D::BodyCallback update = &FollowBody)
{
    Core::Ptr<Physics2D::RigidBody> body(new Physics2D::RigidBody(
        Physics2D::MassProperties(mass, 0.0f, Math::Vector2D()), 0, update, &FollowCorrection, &object));
    body->SetPosition(object.GetPosition());
    if (gravity)
        body->AddForce(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
    object.SetPhysicsId(Zantra::Game::GetGame()->GetPhysicsEngine()->AddRigidBody(body));
}

}  // namespace FrameworkTest
