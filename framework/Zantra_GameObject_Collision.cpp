// The game object's collision and physics bridge: its collision object and rigid body live in the engines of
// its record and are reached by id; the rigid body moves the object back through two callbacks.

#include "framework/Zantra_GameObject.h"

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_Results.h"
#include "collision/Collision_TileMap.h"
#include "core/Core_File.h"
#include "framework/Zantra_CollisionData.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sprite.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_Force.h"
#include "physics/Physics_MassProperties.h"
#include "physics/Physics_RigidBody.h"

#include <memory>

namespace Zantra {

namespace {

// Size of one stored partner id, matching the WriteUInt32 in SaveCollisionPartners; the loader
// multiplies by it to learn how many bytes both lists need.
constexpr std::uint32_t PartnerIdBytes = 4;

// Integration moved the body: the object follows, and with it its collision object, mounts and node.
void FollowBody(Physics2D::RigidBody* body, void* data)
{
    // The pointer is the `this` handed to the RigidBody constructor in AddPhysicalProperties. The
    // cast checks nothing, so a body with this callback must carry a GameObject as its data.
    auto* object = static_cast<GameObject*>(data);
    if (body == nullptr || object == nullptr)
        return;
    object->SetPosition(body->GetPosition());
    object->SetRotationAngle(body->GetOrientation());
}

// Position correction after the collision pass: the corrected pose becomes the collision object's previous
// one, where its next sweep starts.
void FollowCorrection(Physics2D::RigidBody* body, void* data)
{
    auto* object = static_cast<GameObject*>(data);
    if (body == nullptr || object == nullptr)
        return;
    object->SetOldPosition(body->GetPosition());
    object->SetOldRotationAngle(body->GetOrientation());
}

// A contact without a partner still gets an id, so the stream keeps one entry per contact and the
// loader stays in step.
std::uint32_t PartnerId(const GameObject* partner)
{
    return partner != nullptr ? partner->GetID() : GameObject::MissingPartnerId;
}

// An object of another class under the id gives null, just as a null layer does.
Sprite* SpriteIn(const Layer* layer, std::uint32_t id)
{
    return layer != nullptr ? dynamic_cast<Sprite*>(layer->FindGameObject(id)) : nullptr;
}

}  // namespace

// Takes ownership at once: a missing engine or a layer index outside 0 to GetLayerCount() - 1
// deletes the object on return. A result of 0 means failure and leaves the earlier collisionId in
// place.
std::uint32_t GameObject::AddCollision(Collision2D::DynamicObject* object, std::int32_t layerIndex)
{
    std::unique_ptr<Collision2D::DynamicObject> given(object);
    Collision2D::CollisionEngine* collision = engines->collision;
    if (collision == nullptr || given == nullptr || layerIndex < 0 || layerIndex >= collision->GetLayerCount())
        return 0;
    // Has to come before release(), which empties the pointer; the engine then receives an object
    // that already names its owner.
    given->SetOwner(this);
    const std::uint32_t added = collision->AddObject(given.release(), static_cast<std::uint8_t>(layerIndex), position);
    if (added == 0)
        return 0;
    // A collision object this object added before would stay in the engine naming it as owner after it is
    // gone: it goes.
    if (collision->NamesObjectOf(collisionId, this))
        collision->RemoveObject(collisionId);
    // Stored only after the earlier object is gone; the other way round, RemoveObject would take
    // out the one just added.
    collisionId = added;
    return collisionId;
}

// An id can name a dynamic object or a tile map, so the kind is checked before the static_cast; a
// tile map gives null here.
Collision2D::DynamicObject* GameObject::GetCollisionObject() const
{
    Collision2D::CollisionEngine* collision = engines->collision;
    Collision2D::MainCollisionObject* object = collision != nullptr ? collision->GetObject(collisionId) : nullptr;
    return object != nullptr && object->GetKind() == Collision2D::KindDynamicObject
               ? static_cast<Collision2D::DynamicObject*>(object)
               : nullptr;
}

// Counterpart of GetCollisionObject: a dynamic object under the id gives null.
Collision2D::TileMap* GameObject::GetTileMapCollisionObject() const
{
    Collision2D::CollisionEngine* collision = engines->collision;
    Collision2D::MainCollisionObject* object = collision != nullptr ? collision->GetObject(collisionId) : nullptr;
    return object != nullptr && object->GetKind() == Collision2D::KindTileMap
               ? static_cast<Collision2D::TileMap*>(object)
               : nullptr;
}

// collisionId keeps its value after the removal; AddCollision asks NamesObjectOf whose object it
// names before removing anything under it.
void GameObject::RemoveCollision()
{
    if (Collision2D::CollisionEngine* collision = engines->collision)
        collision->RemoveObject(collisionId);
}

// Built anew on each call from what the engine holds under the id at that moment; without an
// engine the result is a default CollisionData.
CollisionData GameObject::GetCollisionData() const
{
    Collision2D::CollisionEngine* collision = engines->collision;
    return collision != nullptr ? CollisionData(collision->GetCollisionResults(collisionId), collision)
                                : CollisionData();
}

bool GameObject::ObjectInCollision() const
{
    return GetCollisionData().ObjectInCollision();
}

// An object has one rigid body at a time: with physicsId set, the call fails until
// RemovePhysicalProperties clears it. The body keeps a raw pointer to this object for its
// callbacks, so it must not call them after the object is gone.
bool GameObject::AddPhysicalProperties(const Physics2D::MassProperties& properties, std::int32_t integrator)
{
    Physics2D::PhysicsEngine* physics = engines->physics;
    if (physics == nullptr || physicsId != 0)
        return false;
    Core::Ptr<Physics2D::RigidBody> body(
        new Physics2D::RigidBody(properties, integrator, &FollowBody, &FollowCorrection, this));
    // The body starts in the object's pose; otherwise the first FollowBody would pull the object
    // to wherever the body began.
    body->SetPosition(position);
    body->SetOrientation(angle);
    // An id of 0 means the engine took no body, and leaves the object free for another try.
    physicsId = physics->AddRigidBody(body);
    return physicsId != 0;
}

bool GameObject::RemovePhysicalProperties()
{
    Physics2D::PhysicsEngine* physics = engines->physics;
    if (physics == nullptr || physicsId == 0)
        return false;
    physics->RemoveRigidBody(physicsId);
    // Zero marks the object as having no body, which AddPhysicalProperties requires.
    physicsId = 0;
    return true;
}

// Like the other short forwards here, it fails without an engine and otherwise returns the
// engine's own answer for physicsId.
bool GameObject::SetMassProperties(const Physics2D::MassProperties& properties)
{
    Physics2D::PhysicsEngine* physics = engines->physics;
    return physics != nullptr && physics->SetMassProperties(physicsId, properties);
}

bool GameObject::GetMassProperties(Physics2D::MassProperties& out) const
{
    Physics2D::PhysicsEngine* physics = engines->physics;
    return physics != nullptr && physics->GetMassProperties(physicsId, out);
}

bool GameObject::SetVelocity(const Math::Vector2D& velocity)
{
    Physics2D::PhysicsEngine* physics = engines->physics;
    return physics != nullptr && physics->SetRigidBodyVelocity(physicsId, velocity);
}

bool GameObject::GetVelocity(Math::Vector2D& out) const
{
    Physics2D::PhysicsEngine* physics = engines->physics;
    return physics != nullptr && physics->GetRigidBodyVelocity(physicsId, out);
}

bool GameObject::SetAngularVelocity(float degreesPerSecond)
{
    Physics2D::PhysicsEngine* physics = engines->physics;
    return physics != nullptr && physics->SetRigidBodyAngularVelocity(physicsId, degreesPerSecond);
}

bool GameObject::GetAngularVelocity(float& out) const
{
    Physics2D::PhysicsEngine* physics = engines->physics;
    return physics != nullptr && physics->GetRigidBodyAngularVelocity(physicsId, out);
}

// Keeps the direction and replaces the length: velocity (3, 4) with speed 10 becomes (0.6, 0.8) *
// 10 = (6, 8). A negative speed turns the body round.
bool GameObject::SetSpeed(float speed)
{
    Math::Vector2D velocity;
    if (!GetVelocity(velocity))
        return false;
    return SetVelocity(Math::Normalized(velocity) * speed);
}

// The length of the velocity, 5 for (3, 4); out stays untouched when the velocity can't be read.
bool GameObject::GetSpeed(float& out) const
{
    Math::Vector2D velocity;
    if (!GetVelocity(velocity))
        return false;
    out = velocity.Length();
    return true;
}

// Keeps the speed and replaces the direction, whose own length doesn't matter: velocity (3, 4)
// with direction (0, 2) becomes (0, 1) * 5 = (0, 5).
bool GameObject::SetVelocityDirection(const Math::Vector2D& direction)
{
    Math::Vector2D velocity;
    if (!GetVelocity(velocity))
        return false;
    return SetVelocity(Math::Normalized(direction) * velocity.Length());
}

// Gives a unit vector, (0.6, 0.8) for velocity (3, 4); the speed has to be asked for separately.
bool GameObject::GetVelocityDirection(Math::Vector2D& out) const
{
    Math::Vector2D velocity;
    if (!GetVelocity(velocity))
        return false;
    out = Math::Normalized(velocity);
    return true;
}

bool GameObject::AddForce(const Core::Ptr<Physics2D::Force>& force)
{
    Physics2D::PhysicsEngine* physics = engines->physics;
    // Needed for the engine call only; callers learn whether the force was added, not its index.
    std::int32_t index = -1;
    return physics != nullptr && physics->AddRigidBodyForce(physicsId, force, index);
}

bool GameObject::Push(const Math::Vector2D& force, float seconds)
{
    Physics2D::PhysicsEngine* physics = engines->physics;
    if (physics == nullptr)
        return false;
    const Core::Ptr<Physics2D::RigidBody> body = physics->GetRigidBody(physicsId);
    if (body)
        body->Push(force, seconds);
    // Tells whether a body was found, not what the push did to it.
    return static_cast<bool>(body);
}

bool GameObject::RemoveAllForces()
{
    Physics2D::PhysicsEngine* physics = engines->physics;
    return physics != nullptr && physics->RemoveAllRigidBodyForces(physicsId);
}

bool GameObject::RemoveContacts()
{
    Physics2D::PhysicsEngine* physics = engines->physics;
    return physics != nullptr && physics->RemoveRigidBodyContacts(physicsId);
}

// Sets the two functions but not the data they receive, so each body must already carry its
// GameObject.
void GameObject::InstallRigidBodyCallbacks(const std::vector<Core::Ptr<Physics2D::RigidBody>>& bodies)
{
    for (const Core::Ptr<Physics2D::RigidBody>& body : bodies) {
        if (body == nullptr)
            continue;
        body->SetUpdateCallback(&FollowBody);
        body->SetCorrectionCallback(&FollowCorrection);
    }
}

// Writes ids without a count, rectangle contacts first and geometric ones second. Two rectangle
// and three geometric contacts give five ids, 20 bytes.
void GameObject::SaveCollisionPartners(Core::File& file) const
{
    const CollisionData data = GetCollisionData();
    for (bool geometric : {false, true}) {
        const std::int32_t count = data.GetNumberOfCollidedSprites(geometric);
        for (std::int32_t i = 0; i < count; ++i)
            file.WriteUInt32(PartnerId(data.GetCollidedSprite(i, geometric)));
    }
}

// The collision results must be restored first, since their contacts set how many ids are read and
// receive the partners.
bool GameObject::LoadCollisionPartners(Core::File& file, const Level* level)
{
    const CollisionData data = GetCollisionData();
    const std::int32_t rectangles = data.GetNumberOfCollidedSprites(false);
    const std::int32_t sprites = data.GetNumberOfCollidedSprites(true);
    // The counts come from the restored results, not from this stream: check them against what it holds.
    const std::uint64_t needed = static_cast<std::uint64_t>(rectangles + sprites) * PartnerIdBytes;
    // With two rectangle contacts and one geometric one, 12 bytes are needed; if 11 are left,
    // nothing is read and the file is marked failed for later readers too.
    if (needed > file.GetBytesRemaining()) {
        file.MarkFailed();
        return false;
    }
    for (std::int32_t i = 0; i < rectangles; ++i) {
        std::uint32_t id = MissingPartnerId;
        file.ReadUInt32(id);
        // Rectangle partners are looked up with the level, geometric ones below only in this
        // object's own layer.
        Sprite* partner = id != MissingPartnerId ? Sprite::FindByUniqueId(id, level) : nullptr;
        // Writes through to the contact in the results; the const on data covers only the view.
        data.GetRectangleContact(i)->owner = partner;
    }
    for (std::int32_t i = 0; i < sprites; ++i) {
        std::uint32_t id = MissingPartnerId;
        file.ReadUInt32(id);
        Sprite* partner = id != MissingPartnerId ? SpriteIn(layer, id) : nullptr;
        data.GetGeometricContact(i)->owner = partner;
    }
    // A partner that can't be found leaves a null owner and is no failure; only the stream decides
    // the result.
    return !file.HasFailed();
}

}  // namespace Zantra
