#include "framework/Zantra_GameObject.h"

#include "collision/Collision_Engine.h"
#include "core/Core_ClassRegistration.h"
#include "core/Core_File.h"
#include "engine/Engine_TransformationGroup.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_NetObject.h"
#include "math/Math_Matrix4x4.h"
#include "math/Math_Vector3D.h"
#include "physics/Physics_Engine.h"
#include "physics/Physics_MassProperties.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Zantra {

CORE_REGISTER_CLASS(GameObject, "Zantra::GameObject");

std::uint32_t GameObject::NextUniqueId = 0;

namespace {

void WriteVector(Core::File& file, const Math::Vector2D& v)
{
    file.WriteFloat(v.x);
    file.WriteFloat(v.y);
}

void ReadVector(Core::File& file, Math::Vector2D& v)
{
    file.ReadFloat(v.x);
    file.ReadFloat(v.y);
}

bool ReadFlag(Core::File& file)
{
    std::uint8_t value = 0;
    file.ReadUInt8(value);
    return value != 0;
}

}  // namespace

GameObject::GameObject()
    : engines(Engines::OfRunningGame()), node(new Engine::TransformationGroup()), uniqueId(NextUniqueId++)
{}

GameObject::GameObject(const GameObject& source)
    : Core::Object(source), Collision2D::CollisionOwner(source), engines(source.engines), scriptFile(source.scriptFile),
      node(new Engine::TransformationGroup()), position(source.position), center(source.center), angle(source.angle),
      name(source.name), scaleX(source.scaleX), scaleY(source.scaleY), opacity(source.opacity),
      modulationColor(source.modulationColor), lifeTime(source.lifeTime), age(source.age), zOrder(source.zOrder),
      uniqueId(NextUniqueId++), destroyed(source.destroyed), destroyRequested(source.destroyRequested),
      transformEnabled(source.transformEnabled), released(source.released), scriptEnabled(source.scriptEnabled),
      scriptLoaded(source.scriptLoaded)
{
    node->SetVisible(source.GetVisible(), false);
    if (Collision2D::CollisionEngine* collision = engines->collision)
        collisionId = collision->CloneObject(source.collisionId, position, this);
    if (Physics2D::PhysicsEngine* physics = engines->physics; physics != nullptr && source.physicsId != 0)
        physicsId = physics->CloneRigidBody(source.physicsId, this);
    CopyScriptFrom(source);
}

GameObject::~GameObject()
{
    GameObject::ReleaseObject();
    // An object stored as released skips the release: the mount links must still not outlive it.
    DetachMounts();
    ReleaseScript();
}

void GameObject::SetEngines(Engines* record)
{
    if (record != nullptr)
        engines = record;
}

void GameObject::DetachMounts()
{
    // The list is emptied too: a child freed later no longer names this object and could not take itself out.
    for (GameObject* mounted : mounts) {
        if (mounted->mountSupport == this)
            mounted->mountSupport = nullptr;
    }
    mounts.clear();
    if (mountSupport != nullptr && mountSupport != this) {
        std::vector<GameObject*>& list = mountSupport->mounts;
        auto entry = std::find(list.begin(), list.end(), this);
        if (entry != list.end()) {
            list.erase(entry);
            mountSupport = nullptr;
        }
    }
}

GameObject* GameObject::Clone() const
{
    return new GameObject(*this);
}

const char* GameObject::GetTypeName() const
{
    return "Zantra::GameObject";
}

std::size_t GameObject::GetSize() const
{
    return sizeof(GameObject);
}

void GameObject::Destroy()
{
    if (destroyed || destroyRequested)
        return;
    destroyRequested = true;
    // After the flag: a script whose "Destroy" destroys its object again ends there.
    if (ScriptRuns())
        script.Call("Destroy");
    if (layer != nullptr)
        layer->RemoveGameObject(this);
}

void GameObject::PreUpdate(float dt)
{
    if (FollowNetworkState()) {
        ApplyColor(dt);
        return;
    }
    if (lifeTime > 0.0f) {
        age += dt;
        if (age > lifeTime) {
            Destroy();
            return;
        }
    }
    Update(dt);
    ApplyColor(dt);
}

void GameObject::ReleaseObject()
{
    if (released)
        return;
    layer = nullptr;
    destroyed = true;
    DetachMounts();
    // The engine clears the id: the freed entry goes to the next object added, which a stale id would name.
    if (Collision2D::CollisionEngine* collision = engines->collision)
        collision->RemoveObject(collisionId);
    if (Physics2D::PhysicsEngine* physics = engines->physics; physics != nullptr && physicsId != 0) {
        physics->RemoveRigidBody(physicsId);
        physicsId = 0;
    }
    ReleaseScript();
    released = true;
}

void GameObject::MovePose(const Math::Vector2D& newPosition, bool oldPosition)
{
    const Math::Vector2D offset(newPosition.x - position.x, newPosition.y - position.y);
    position = newPosition;
    if (Collision2D::CollisionEngine* collision = engines->collision) {
        // An old position is where the collision object is now and where its next sweep starts: set both, or
        // the next step sweeps from the new place back to the stale one and leaves the object there.
        collision->SetObjectPosition(collisionId, position);
        if (oldPosition)
            collision->SetObjectOldPosition(collisionId, position);
    }
    if (Physics2D::PhysicsEngine* physics = engines->physics)
        physics->SetRigidBodyPosition(physicsId, position);
    for (GameObject* mounted : mounts)
        mounted->FollowSupport(position, offset, 0.0f);
    UpdateTransform();
}

void GameObject::SetPosition(const Math::Vector2D& newPosition)
{
    MovePose(newPosition, false);
}

void GameObject::SetOldPosition(const Math::Vector2D& newPosition)
{
    MovePose(newPosition, true);
}

void GameObject::TurnPose(float degrees, bool oldOrientation)
{
    const float change = degrees - angle;
    angle = degrees;
    if (Collision2D::CollisionEngine* collision = engines->collision) {
        collision->SetObjectOrientation(collisionId, angle);
        if (oldOrientation)
            collision->SetObjectOldOrientation(collisionId, angle);
    }
    if (Physics2D::PhysicsEngine* physics = engines->physics)
        physics->SetRigidBodyOrientation(physicsId, angle);
    for (GameObject* mounted : mounts)
        mounted->FollowSupport(position, Math::Vector2D(0.0f, 0.0f), change);
    UpdateTransform();
}

void GameObject::SetRotationAngle(float degrees)
{
    TurnPose(degrees, false);
}

void GameObject::SetOldRotationAngle(float degrees)
{
    TurnPose(degrees, true);
}

void GameObject::SetDirection(float x, float y)
{
    SetRotationAngle(std::atan2(y, x) * RadiansToDegrees);
}

void GameObject::SetDirectionX(float x)
{
    SetDirection(x, std::sin(angle * DegreesToRadians));
}

void GameObject::SetDirectionY(float y)
{
    SetDirection(std::cos(angle * DegreesToRadians), y);
}

Math::Vector2D GameObject::GetDirection() const
{
    const float radians = angle * DegreesToRadians;
    return Math::Vector2D(std::cos(radians), std::sin(radians));
}

void GameObject::SetCenter(const Math::Vector2D& newCenter)
{
    center = newCenter;
    if (Collision2D::CollisionEngine* collision = engines->collision)
        collision->SetObjectCenter(collisionId, center);
    if (Physics2D::PhysicsEngine* physics = engines->physics; physics != nullptr && physicsId != 0) {
        Physics2D::MassProperties properties;
        if (physics->GetMassProperties(physicsId, properties)) {
            properties.SetCenterOfMass(center);
            physics->SetMassProperties(physicsId, properties);
        }
    }
    UpdateTransform();
}

void GameObject::SetScale(float x, float y)
{
    scaleX = x;
    scaleY = y;
    UpdateTransform();
}

void GameObject::SetVisible(bool visible)
{
    node->SetVisible(visible, true);
}

bool GameObject::GetVisible() const
{
    return node->IsVisible();
}

void GameObject::SetName(const Core::String& newName)
{
    if (newName == name)
        return;
    if (layer != nullptr)
        layer->RenameGameObject(this, name, newName);
    name = newName;
}

bool GameObject::CanMount(const GameObject* child) const
{
    if (child == nullptr || child == this)
        return false;
    if (std::find(mounts.begin(), mounts.end(), child) != mounts.end())
        return false;
    // A child that carries this object, at any depth, would make the supports follow each other forever.
    for (const GameObject* support = mountSupport; support != nullptr; support = support->mountSupport) {
        if (support == child)
            return false;
        if (support == this)
            break;
    }
    return child->mountSupport == nullptr || child->mountSupport == this;
}

// CanMount for each entry of a record, without searching a list per entry. What this object listed before lets go of
// it first, so that an object points at this one exactly while listed here: a repeated entry is one already pointing
// here. Of the supports above this object only the topmost, which has no support, could be mounted below it (another
// has one) and close a cycle: it is found once.
void GameObject::LinkReadMounts(const std::vector<GameObject*>& readMounts)
{
    for (GameObject* previous : mounts)
        if (previous->mountSupport == this)
            previous->mountSupport = nullptr;
    mounts.clear();
    const GameObject* topmost = mountSupport;
    while (topmost != nullptr && topmost->mountSupport != nullptr && topmost->mountSupport != this)
        topmost = topmost->mountSupport;
    for (GameObject* mounted : readMounts) {
        if (mounted != nullptr && mounted != this && mounted != topmost && mounted->mountSupport == nullptr)
            LinkMount(mounted);
    }
}

void GameObject::LinkMount(GameObject* child)
{
    mounts.push_back(child);
    child->mountSupport = this;
}

void GameObject::Mount(GameObject* child)
{
    if (child == nullptr || child == this)
        return;
    // A child has one support: mounting it here takes it off its old one.
    if (child->mountSupport != nullptr && child->mountSupport != this)
        child->mountSupport->UnMount(child);
    if (CanMount(child))
        LinkMount(child);
}

void GameObject::UnMount(GameObject* child)
{
    if (child == nullptr || child == this)
        return;
    auto entry = std::find(mounts.begin(), mounts.end(), child);
    if (entry == mounts.end())
        return;
    mounts.erase(entry);
    child->mountSupport = nullptr;
}

void GameObject::FollowSupport(const Math::Vector2D& pivot, const Math::Vector2D& offset, float angleChange)
{
    Collision2D::CollisionEngine* collision = engines->collision;
    Physics2D::PhysicsEngine* physics = engines->physics;
    if (angleChange != 0.0f) {
        const Math::Matrix4x4 turn = Math::TranslationMatrix(pivot.x, pivot.y, 0.0f) *
                                     Math::RotationMatrixZ(angleChange) *
                                     Math::TranslationMatrix(-pivot.x, -pivot.y, 0.0f);
        const Math::Vector3D turned = turn * Math::Vector3D(position.x, position.y, 0.0f);
        position = Math::Vector2D(turned.x, turned.y);
        angle += angleChange;
        if (collision != nullptr)
            collision->SetObjectOrientation(collisionId, angle);
        if (physics != nullptr)
            physics->SetRigidBodyOrientation(physicsId, angle);
    }
    position = Math::Vector2D(position.x + offset.x, position.y + offset.y);
    if (collision != nullptr)
        collision->SetObjectPosition(collisionId, position);
    if (physics != nullptr)
        physics->SetRigidBodyPosition(physicsId, position);
    for (GameObject* mounted : mounts)
        mounted->FollowSupport(pivot, offset, angleChange);
    UpdateTransform();
}

GameObject::TransformInputs GameObject::CurrentTransformInputs() const
{
    return TransformInputs{position.x, position.y, center.x, center.y, zOrder, angle, scaleX, scaleY};
}

// Most objects keep their pose for many frames, and a moved one is rebuilt more than once a frame (position,
// angle, the level's pass): an unchanged pose whose matrix the node still holds skips the four products.
void GameObject::UpdateTransform()
{
    if (!transformEnabled)
        return;
    const TransformInputs inputs = CurrentTransformInputs();
    Math::Matrix4x4& current = node->GetTransformation();
    if (transformBuilt && std::memcmp(&inputs, &builtInputs, sizeof inputs) == 0 &&
        std::memcmp(current.m, builtTransformation.m, sizeof current.m) == 0)
        return;
    builtTransformation = Math::TranslationMatrix(position.x - center.x, position.y - center.y, zOrder) *
                          Math::TranslationMatrix(center.x, center.y, 0.0f) * Math::RotationMatrixZ(angle) *
                          Math::TranslationMatrix(-center.x, -center.y, 0.0f) * Math::ScaleMatrix(scaleX, scaleY, 1.0f);
    builtInputs = inputs;
    transformBuilt = true;
    current = builtTransformation;
}

void GameObject::Save(Core::File& file)
{
    WriteVector(file, position);
    WriteVector(file, center);
    file.WriteFloat(angle);
    file.WriteInt32(static_cast<std::int32_t>(mounts.size()));
    for (GameObject* mounted : mounts)
        file.WriteObject(mounted);
    file.WriteObject(mountSupport);
    file.WriteObject(layer);
    file << name;
    file.WriteFloat(scaleX);
    file.WriteFloat(scaleY);
    file.WriteFloat(opacity);
    file.WriteFloat(modulationColor.r);
    file.WriteFloat(modulationColor.g);
    file.WriteFloat(modulationColor.b);
    file.WriteFloat(modulationColor.a);
    file.WriteBool(GetVisible());
    file.WriteFloat(lifeTime);
    file.WriteFloat(age);
    file.WriteFloat(zOrder);
    file.WriteUInt32(uniqueId);
    file.WriteUInt32(collisionId);
    file.WriteUInt32(physicsId);
    file.WriteBool(destroyed);
    file.WriteBool(destroyRequested);
    file.WriteBool(transformEnabled);
    file.WriteBool(released);
    file.WriteBool(scriptEnabled);
    file << scriptFile;
    file.WriteBool(scriptIsClone);
    file.WriteBool(scriptLoaded);
    SaveScriptData(file);
}

bool GameObject::Load(Core::File& file)
{
    const std::size_t objectsBefore = file.GetObjectTableSize();
    ReadVector(file, position);
    ReadVector(file, center);
    file.ReadFloat(angle);
    std::int32_t mountCount = 0;
    file.ReadInt32(mountCount);
    // Each reference takes at least its presence byte.
    if (mountCount < 0 || static_cast<std::uint64_t>(mountCount) > file.GetBytesRemaining()) {
        file.MarkFailed();
        return false;
    }
    std::vector<GameObject*> readMounts;
    for (std::int32_t i = 0; i < mountCount; ++i) {
        Core::Object* object = file.ReadObject();
        if (file.HasFailed())
            return false;
        if (auto* mounted = dynamic_cast<GameObject*>(object))
            readMounts.push_back(mounted);
        else if (object != nullptr)
            return false;
    }
    Core::Object* support = file.ReadObject();
    Core::Object* owner = file.ReadObject();
    if (file.HasFailed() || (support != nullptr && dynamic_cast<GameObject*>(support) == nullptr) ||
        (owner != nullptr && dynamic_cast<Layer*>(owner) == nullptr))
        return false;
    // The relation is kept only where both sides agree, so that no object points at a support that does not list it
    // (which would dangle once that support is freed), nor is listed by one it does not point at (whose entry would
    // dangle once this object is freed): a support links its mounts when its own record is complete, which for this
    // object is a support read
    // inside its load (one read before it was made cannot list it). That link stands, as does the one an object read
    // again in place had; the support the record names adds nothing. Entries that would give a child two supports or
    // close a cycle are dropped.
    LinkReadMounts(readMounts);
    // Likewise the layer: it links the objects it holds when its record is complete; an object read after
    // its layer keeps it only when the layer holds it. Only a layer read inside this load can hold this object: one
    // read before is not searched, so a long map is searched by the objects nested in it at most, not by every object
    // that names it.
    auto* readLayer = static_cast<Layer*>(owner);
    layer = readLayer != nullptr && file.MadeSince(readLayer, objectsBefore) && readLayer->Holds(this) ? readLayer
                                                                                                       : nullptr;
    file >> name;
    file.ReadFloat(scaleX);
    file.ReadFloat(scaleY);
    file.ReadFloat(opacity);
    file.ReadFloat(modulationColor.r);
    file.ReadFloat(modulationColor.g);
    file.ReadFloat(modulationColor.b);
    file.ReadFloat(modulationColor.a);
    node->SetVisible(ReadFlag(file), true);
    file.ReadFloat(lifeTime);
    file.ReadFloat(age);
    file.ReadFloat(zOrder);
    file.ReadUInt32(uniqueId);
    file.ReadUInt32(collisionId);
    file.ReadUInt32(physicsId);
    destroyed = ReadFlag(file);
    destroyRequested = ReadFlag(file);
    transformEnabled = ReadFlag(file);
    released = ReadFlag(file);
    scriptEnabled = ReadFlag(file);
    file >> scriptFile;
    scriptIsClone = ReadFlag(file);
    scriptLoaded = ReadFlag(file);
    if (file.HasFailed())
        return false;
    return LoadScriptData(file);
}

}  // namespace Zantra
