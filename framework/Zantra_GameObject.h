#pragma once
// The base of everything a layer holds. It carries the object's pose (position, centre, rotation in degrees,
// scale, z-order), its look (opacity, modulation colour), an optional lifetime, a name, a unique number, the
// scene node under which a derived class hangs its drawable, the ids of its collision object and rigid body,
// and the mount relation through which objects move together.
//
// Pose setters pass the change on to the collision object and rigid body (id 0 reaches nothing) and to the
// mounted objects, which move by the support's displacement and turn about the support's position by its
// change of angle, at any depth. Mounts must form chains without cycles.
//
// Lifecycle: a layer adds the object (OnStart), updates it each frame (PreUpdate), and removes it at its next
// update after Destroy (OnEnd, then ReleaseObject, which detaches the object from everything once).
//
// Stored form (little-endian, floats IEEE 32-bit, strings int32 length + bytes):
//   position (2 floats), centre (2 floats), angle; int32 n + n mounted-object references; references to the
//   support and the layer; name; scaleX, scaleY, opacity; colour r, g, b, a; uint8 visible; lifeTime, age,
//   zOrder; uniqueId, collisionId, physicsId (int32 each); uint8 destroyed, destroyRequested,
//   transformEnabled, released; uint8 scriptEnabled; scriptFile; uint8 scriptIsClone; uint8 scriptLoaded.
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "math/Math_Color.h"
#include "math/Math_Vector2D.h"

#include <cstdint>
#include <vector>

namespace Engine {
class TransformationGroup;
}

namespace Zantra {

class Layer;

class GameObject : public Core::Object {
public:
    // Degrees to radians and back, as every angle interface converts them.
    static constexpr float DegreesToRadians = 0.017453292f;
    static constexpr float RadiansToDegrees = 57.29578f;

    GameObject();
    GameObject(const GameObject& source);
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    GameObject* Clone() const override;
    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;
    // Pushes a weak handle with the class's script metatable ("GameObject" here).
    int PushToLua(lua_State* state) override;

    // Asks the owning layer to remove the object at its next update; only the first call does anything.
    virtual void Destroy();
    virtual void OnStart() {}
    virtual void OnEnd() {}
    // The per-frame operation the layer calls: lifetime, then Update and ApplyColor.
    virtual void PreUpdate(float dt);
    // The object's own per-frame logic.
    virtual void Update(float) {}
    // Detaches the object from its layer, mounts, collision object and rigid body; runs once.
    virtual void ReleaseObject();
    virtual void PostUpdate(float) {}
    virtual void PrePhysicsUpdate(float) {}
    // Hands opacity and modulation colour to the drawable node.
    virtual void ApplyColor(float) {}

    void SetPosition(const Math::Vector2D& position);
    void SetPosition(float x, float y) { SetPosition(Math::Vector2D(x, y)); }
    void SetPositionX(float x) { SetPosition(Math::Vector2D(x, position.y)); }
    void SetPositionY(float y) { SetPosition(Math::Vector2D(position.x, y)); }
    // As SetPosition, but the collision object only learns its previous position, where its next sweep starts.
    void SetOldPosition(const Math::Vector2D& position);
    void SetRotationAngle(float degrees);
    void SetOldRotationAngle(float degrees);
    void SetDirection(float x, float y);
    void SetDirectionX(float x);
    void SetDirectionY(float y);
    [[nodiscard]] Math::Vector2D GetDirection() const;
    void SetCenter(const Math::Vector2D& center);
    void SetScale(float x, float y);
    void SetZOrder(float value) { zOrder = value; }
    void SetOpacity(float value) { opacity = value; }
    void SetModulationColor(const Math::Color& color) { modulationColor = color; }
    void SetLifeTime(float seconds) { lifeTime = seconds; }
    void ResetAge() { age = 0.0f; }
    void SetVisible(bool visible);
    [[nodiscard]] bool GetVisible() const;
    // Tells the owning layer first, so that its name index follows; the same name changes nothing.
    void SetName(const Core::String& newName);

    [[nodiscard]] const Math::Vector2D& GetPosition() const { return position; }
    [[nodiscard]] float GetPositionX() const { return position.x; }
    [[nodiscard]] float GetPositionY() const { return position.y; }
    [[nodiscard]] const Math::Vector2D& GetCenter() const { return center; }
    [[nodiscard]] float GetRotationAngle() const { return angle; }
    [[nodiscard]] float GetScaleX() const { return scaleX; }
    [[nodiscard]] float GetScaleY() const { return scaleY; }
    [[nodiscard]] float GetZOrder() const { return zOrder; }
    [[nodiscard]] float GetOpacity() const { return opacity; }
    [[nodiscard]] const Math::Color& GetModulationColor() const { return modulationColor; }
    [[nodiscard]] float GetLifeTime() const { return lifeTime; }
    [[nodiscard]] float GetAge() const { return age; }
    [[nodiscard]] const Core::String& GetName() const { return name; }
    [[nodiscard]] std::uint32_t GetID() const { return uniqueId; }
    [[nodiscard]] Layer* GetLayer() const { return layer; }
    [[nodiscard]] bool IsDestroyed() const { return destroyed; }
    [[nodiscard]] bool IsDestroyRequested() const { return destroyRequested; }
    [[nodiscard]] bool IsReleased() const { return released; }
    [[nodiscard]] Engine::TransformationGroup* GetNode() const { return node.Get(); }

    [[nodiscard]] std::uint32_t GetCollisionId() const { return collisionId; }
    void SetCollisionId(std::uint32_t id) { collisionId = id; }
    [[nodiscard]] std::uint32_t GetPhysicsId() const { return physicsId; }
    void SetPhysicsId(std::uint32_t id) { physicsId = id; }

    // Appends child to the mounted objects; the child's support becomes this. A child has one support (it
    // leaves its old one) and is listed once; this object itself and a child that carries it are refused.
    void Mount(GameObject* child);
    // Removes child's first entry and clears its support.
    void UnMount(GameObject* child);
    [[nodiscard]] const std::vector<GameObject*>& GetMounts() const { return mounts; }
    [[nodiscard]] GameObject* GetMountSupport() const { return mountSupport; }

    // Rebuilds the node's local transformation from centre, scale, angle, position and z-order.
    void UpdateTransform();

    // Set by the layer that takes the object.
    void SetLayer(Layer* owner) { layer = owner; }

    // The process-wide id counter: each construction takes the next value.
    static std::uint32_t NextUniqueId;

private:
    void DetachMounts();
    [[nodiscard]] bool CanMount(const GameObject* child) const;
    void LinkMount(GameObject* child);
    void FollowSupport(const Math::Vector2D& pivot, const Math::Vector2D& offset, float angleChange);
    void MovePose(const Math::Vector2D& newPosition, bool oldPosition);
    void TurnPose(float degrees, bool oldOrientation);

    Core::String scriptFile;
    Core::Ptr<Engine::TransformationGroup> node;
    Math::Vector2D position;
    Math::Vector2D center;
    float angle = 0.0f;
    std::vector<GameObject*> mounts;
    GameObject* mountSupport = nullptr;
    Layer* layer = nullptr;
    Core::String name;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float opacity = 1.0f;
    Math::Color modulationColor{1.0f, 1.0f, 1.0f, 1.0f};
    float lifeTime = 0.0f;  // seconds; 0 or less: unlimited
    float age = 0.0f;       // seconds, advanced only while a lifetime is set
    float zOrder = 0.0f;
    std::uint32_t uniqueId = 0;
    std::uint32_t collisionId = 0;  // packed collision id, 0 = none
    std::uint32_t physicsId = 0;    // 1-based rigid-body id, 0 = none
    bool destroyed = false;
    bool destroyRequested = false;
    bool transformEnabled = true;
    bool released = false;
    bool scriptEnabled = false;
    bool scriptIsClone = false;
    bool scriptLoaded = false;
};

}  // namespace Zantra
