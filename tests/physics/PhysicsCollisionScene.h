#pragma once

// A world of boxes through the real collision engine: bodies move their collision objects, the collision pass
// finds contacts, and a bridge made the way the framework's is (every sprite contact point, then every static
// line-segment and circle contact point of each body's object, default restitution 0.3 and friction 0.5)
// turns them into physics contacts during the position pass. Shared by the tests and the benchmark.

#include "collision/Collision_Actor.h"
#include "collision/Collision_Animation.h"
#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_Frame.h"
#include "collision/Collision_Results.h"
#include "collision/Collision_StaticCollisionLineSegment.h"
#include "collision/Collision_ZanRect.h"
#include "math/Math_LineSegment2D.h"
#include "physics/Physics_Contact.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_GravityForce.h"
#include "physics/Physics_JointHinge.h"
#include "physics/Physics_JointNail.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"
#include "physics/Physics_Settings.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace PhysicsCollisionScene {

using Collision2D::CollisionObjectId;
using Physics2D::RigidBody;

constexpr float FrameSeconds = 1.0f / 60.0f;
constexpr float HalfSize = 10.0f;
constexpr float DefaultRestitution = 0.3f;  // the bridge's values before the game's filter
constexpr float DefaultFriction = 0.5f;
constexpr std::int32_t GridCell = 100;  // world units, as the levels set it

struct ActorDeleter {
    void operator()(Collision2D::CollisionActor* actor) const { Collision2D::CollisionActor::DeleteTree(actor); }
};

// A box of the given half size: its rectangle and its four sides, each side's left normal pointing out.
inline std::unique_ptr<Collision2D::CollisionActor, ActorDeleter> MakeBoxActor(float half)
{
    std::unique_ptr<Collision2D::CollisionActor, ActorDeleter> actor(new Collision2D::CollisionActor());
    auto* animation = new Collision2D::CollisionAnimation();
    auto* frame = new Collision2D::CollisionFrame();
    frame->SetBoundingRectangle(Collision2D::ZanRect(half, -half, half, -half), true);
    const Math::Vector2D corners[4] = {{-half, -half}, {-half, half}, {half, half}, {half, -half}};
    for (int i = 0; i < 4; ++i)
        frame->AddLineSegment(corners[i], corners[(i + 1) % 4], i + 1, true);
    animation->AddCollisionFrame(frame);
    actor->AddCollisionAnimation(animation);
    return actor;
}

class Scene;

// What a game object holds of its collision object and its body.
struct Sprite {
    Scene* scene = nullptr;
    CollisionObjectId collisionId = 0;
    std::uint32_t bodyId = 0;
};

class Scene {
public:
    // The layer's grid covers width x height world units from origin.
    explicit Scene(const Math::Vector2D& origin = Math::Vector2D(-600.0f, -300.0f), std::int32_t width = 1200,
                   std::int32_t height = 1200)
    {
        Physics2D::Settings::ResetToDefaults();
        collision.Clear();
        physics = new Physics2D::PhysicsEngine();
        Physics2D::PhysicsEngine::SetScale(15.0f);
        physics->SetAccuracy(150);
        physics->SetContactCallback(&Bridge);
        physics->SetContactCallbackData(this);
        collision.AddLayer();
        collision.SetLayerGrid(0, origin, width, height, GridCell);
    }

    ~Scene()
    {
        physics->Reset();
        collision.Clear();
        Physics2D::Settings::ResetToDefaults();
    }

    // A one-sided segment from a to b, hit from the side of its left normal.
    void AddSegment(const Math::Vector2D& a, const Math::Vector2D& b)
    {
        auto* segment = new Collision2D::StaticCollisionLineSegment();
        segment->SetShape(new Math::LineSegment2D(a, b));
        collision.AddObject(segment, 0, Math::Vector2D());
    }

    // A box with a gravity force; mass or inertia 0 makes it immovable in that respect.
    Sprite& AddBox(const Math::Vector2D& centre, float mass, float inertia, bool gravity = true)
    {
        auto object = std::make_unique<Collision2D::DynamicObject>();
        object->SetCollisionFrame(box.get(), 0, 0);
        object->SetCollisionType(1);
        object->SetCollisionThickness(4.0f);
        for (int group = 0; group < Collision2D::DynamicObject::GroupCount; ++group)
            object->SetCanCollid(static_cast<std::uint8_t>(group), true);
        object->SetPosition(centre);
        object->ResetMotion();
        sprites.push_back(std::make_unique<Sprite>());
        Sprite& sprite = *sprites.back();
        sprite.scene = this;
        sprite.collisionId = collision.AddObject(object.release(), 0, centre);
        Core::Ptr<RigidBody> body(new RigidBody(Physics2D::MassProperties(mass, inertia, Math::Vector2D()), 0,
                                                &FollowBody, &FollowCorrection, &sprite));
        body->SetPosition(centre);
        if (gravity)
            body->AddForce(new Physics2D::GravityForce(Math::Vector2D(0.0f, -1.0f), 9.8f));
        sprite.bodyId = physics->AddRigidBody(body);
        return sprite;
    }

    // The game's frame order: physics, collision, the position pass with the bridge.
    void Frame()
    {
        physics->Update(FrameSeconds);
        collision.Update(FrameSeconds);
        physics->PostCollisionUpdate(FrameSeconds);
    }

    [[nodiscard]] RigidBody& Body(const Sprite& sprite) const { return *physics->GetRigidBody(sprite.bodyId); }

    Collision2D::CollisionEngine collision;
    Core::Ptr<Physics2D::PhysicsEngine> physics;
    std::size_t contactsMade = 0;

private:
    // The update callback: the object follows its body.
    static void FollowBody(RigidBody* body, void* data)
    {
        Sprite& sprite = *static_cast<Sprite*>(data);
        sprite.scene->collision.SetObjectPosition(sprite.collisionId, body->GetPosition());
        sprite.scene->collision.SetObjectOrientation(sprite.collisionId, body->GetOrientation());
    }

    // The correction callback: the object's previous pose takes the corrected one, which goes back to the body
    // by id as the game object's setters do.
    static void FollowCorrection(RigidBody* body, void* data)
    {
        Sprite& sprite = *static_cast<Sprite*>(data);
        const Math::Vector2D position = body->GetPosition();
        const float degrees = body->GetOrientation();
        sprite.scene->collision.SetObjectOldPosition(sprite.collisionId, position);
        sprite.scene->collision.SetObjectOldOrientation(sprite.collisionId, degrees);
        sprite.scene->physics->SetRigidBodyPosition(sprite.bodyId, position);
        sprite.scene->physics->SetRigidBodyOrientation(sprite.bodyId, degrees);
    }

    [[nodiscard]] Sprite* SpriteOf(CollisionObjectId id) const
    {
        for (const std::unique_ptr<Sprite>& sprite : sprites) {
            if (sprite->collisionId == id)
                return sprite.get();
        }
        return nullptr;
    }

    void AddPoints(const Collision2D::ShapeContact& record, std::uint32_t bodyA, std::uint32_t bodyB,
                   const Math::Vector2D& referenceA, const Math::Vector2D& referenceB, bool twoBodies)
    {
        for (std::int32_t k = 0; k < record.numberOfIntersectedPoints && k < Collision2D::ShapeContact::MaxPoints;
             ++k) {
            physics->AddContact(bodyA, bodyB,
                                new Physics2D::Contact(record.contactPoint[k], record.normal[k], referenceA, referenceB,
                                                       record.penetrationDistance, DefaultRestitution, DefaultFriction,
                                                       twoBodies));
            ++contactsMade;
        }
    }

    // The contact bridge, for every body in body order.
    static void Bridge(Physics2D::PhysicsEngine* engine, void* data)
    {
        Scene& scene = *static_cast<Scene*>(data);
        scene.contactsMade = 0;
        for (const Core::Ptr<RigidBody>& body : engine->GetBodyTable()) {
            if (!body || body->GetData() == nullptr)
                continue;
            const Sprite& a = *static_cast<const Sprite*>(body->GetData());
            const Collision2D::CollisionResults* results = scene.collision.GetCollisionResults(a.collisionId);
            if (results == nullptr)
                continue;
            for (std::int32_t i = 0; i < results->currentSpriteContactsNumber; ++i) {
                const Collision2D::DGEO_C& entry = results->spriteContacts[static_cast<std::size_t>(i)];
                const Sprite* b = scene.SpriteOf(static_cast<CollisionObjectId>(entry.id));
                Math::Vector2D referenceB = b != nullptr ? scene.Body(*b).GetPosition() : Math::Vector2D();
                if (b != nullptr) {
                    const Collision2D::CollisionResults* other = scene.collision.GetCollisionResults(b->collisionId);
                    for (std::int32_t j = 0; other != nullptr && j < other->currentSpriteContactsNumber; ++j) {
                        const Collision2D::DGEO_C& back = other->spriteContacts[static_cast<std::size_t>(j)];
                        if (static_cast<CollisionObjectId>(back.id) == a.collisionId)
                            referenceB = back.contactPosition;
                    }
                }
                const std::uint32_t bodyB = b != nullptr ? b->bodyId : 0;
                for (std::int32_t s = 0; s < entry.currentLineSegmentsNumber; ++s)
                    scene.AddPoints(entry.lineSegments[static_cast<std::size_t>(s)], a.bodyId, bodyB,
                                    entry.contactPosition, referenceB, true);
                for (std::int32_t c = 0; c < entry.currentCirclesNumber; ++c)
                    scene.AddPoints(entry.circles[static_cast<std::size_t>(c)], a.bodyId, bodyB, entry.contactPosition,
                                    referenceB, true);
            }
            for (std::int32_t i = 0; i < results->currentLineSegmentContactsNumber; ++i) {
                const Collision2D::LNS_C& record = results->lineSegmentContacts[static_cast<std::size_t>(i)];
                scene.AddPoints(record, a.bodyId, 0, record.contactPosition, Math::Vector2D(), false);
            }
            for (std::int32_t i = 0; i < results->currentCircleContactsNumber; ++i) {
                const Collision2D::CIR_C& record = results->circleContacts[static_cast<std::size_t>(i)];
                scene.AddPoints(record, a.bodyId, 0, record.contactPosition, Math::Vector2D(), false);
            }
        }
    }

    std::unique_ptr<Collision2D::CollisionActor, ActorDeleter> box = MakeBoxActor(HalfSize);
    std::vector<std::unique_ptr<Sprite>> sprites;
};

}  // namespace PhysicsCollisionScene
