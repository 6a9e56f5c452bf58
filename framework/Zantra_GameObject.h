#pragma once
// The base of everything a layer holds. It carries the object's pose (position, centre, rotation in degrees,
// scale, z-order), its look (opacity, modulation colour), an optional lifetime, a name, a unique number, the
// scene node under which a derived class hangs its drawable, the ids of its collision object and rigid body,
// and the mount relation through which objects move together. It reaches the engines through the record it
// holds (Zantra_Engines.h), and is the owner of its collision object.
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
#include "collision/Collision_Owner.h"
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "framework/Zantra_Engines.h"
#include "framework/Zantra_ScriptHost.h"
#include "math/Math_Color.h"
#include "math/Math_Matrix4x4.h"
#include "math/Math_Vector2D.h"

#include <cstdint>
#include <vector>

namespace Engine {
class TransformationGroup;
}
namespace Input {
class Keyboard;
class Mouse;
}  // namespace Input

// Collision and physics bridge.
namespace Collision2D {
class DynamicObject;
class TileMap;
}  // namespace Collision2D
namespace Physics2D {
class Force;
class MassProperties;
class RigidBody;
}  // namespace Physics2D
class LuaScript;

namespace Zantra {

class Layer;
class NetObjectID;
class ZanComponentManager;
class ZanPlayer;
// Collision and physics bridge.
class CollisionData;
class Level;

class GameObject : public Core::Object, public Collision2D::CollisionOwner {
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
    virtual void OnStart();
    virtual void OnEnd();
    // The per-frame operation the layer calls: lifetime, then Update and ApplyColor.
    virtual void PreUpdate(float dt);
    // The object's own per-frame logic; here the script's "Update".
    virtual void Update(float dt);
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

    // The engines the object works with: the running game's when it was made, its source's for a copy, its
    // layer's once a layer takes it.
    [[nodiscard]] const Engines& GetEngines() const { return *engines; }
    // Handed down by the layer that takes the object; null changes nothing.
    void SetEngines(Engines* record);
    // The game object a collision owner is: the framework gives collision objects no other owners.
    [[nodiscard]] static GameObject* FromCollisionOwner(Collision2D::CollisionOwner* owner)
    {
        return static_cast<GameObject*>(owner);
    }

    // The process-wide id counter: each construction takes the next value.
    static std::uint32_t NextUniqueId;

    // ---- Collision and physics bridge (Zantra_GameObject_Collision.cpp) ----
    // The object names its collision object and rigid body by their ids in the game's engines. Without a game,
    // a collision object or a rigid body, queries answer 0, false or null and setters false.

    // Takes ownership of object, makes this object its owner and adds it to the collision layer at layerIndex at
    // the object's position; returns the packed id (0, with object deleted, when there is no engine or it
    // refuses the object).
    std::uint32_t AddCollision(Collision2D::DynamicObject* object, std::int32_t layerIndex);
    // The collision object the id names, by kind: a dynamic object, or a tile map.
    [[nodiscard]] Collision2D::DynamicObject* GetCollisionObject() const;
    [[nodiscard]] Collision2D::TileMap* GetTileMapCollisionObject() const;
    // Deletes the collision object from its engine; the id becomes 0, so that a freed entry given to another
    // object is not answered for.
    void RemoveCollision();
    // The results of this frame's collision pass (a null handle without a dynamic object).
    [[nodiscard]] CollisionData GetCollisionData() const;
    [[nodiscard]] bool ObjectInCollision() const;

    // False when the object already has a rigid body. Otherwise a body with the properties and integrator
    // (1 Heun, 2 Runge-Kutta, 3 none, else Euler), placed at the object's pose, carrying its motion back to
    // the object through the update and correction callbacks.
    bool AddPhysicalProperties(const Physics2D::MassProperties& properties, std::int32_t integrator);
    bool RemovePhysicalProperties();
    bool SetMassProperties(const Physics2D::MassProperties& properties);
    bool GetMassProperties(Physics2D::MassProperties& out) const;
    // Velocities in the units of the game (the engine applies its global scale).
    bool SetVelocity(const Math::Vector2D& velocity);
    bool GetVelocity(Math::Vector2D& out) const;
    bool SetAngularVelocity(float degreesPerSecond);
    bool GetAngularVelocity(float& out) const;
    // The velocity's direction times speed (a body at rest gets the zero vector).
    bool SetSpeed(float speed);
    bool GetSpeed(float& out) const;
    // The current speed in the given direction (a body at rest keeps a zero velocity).
    bool SetVelocityDirection(const Math::Vector2D& direction);
    bool GetVelocityDirection(Math::Vector2D& out) const;
    bool AddForce(const Core::Ptr<Physics2D::Force>& force);
    // A constant force for that many seconds without a force object of its own (see RigidBody::Push).
    bool Push(const Math::Vector2D& force, float seconds);
    bool RemoveAllForces();
    // Drops the rigid body's contacts of the last pass; for a move that is not a motion (see
    // PhysicsEngine::RemoveRigidBodyContacts).
    bool RemoveContacts();
    // Gives every listed body the callbacks that move its owner; stored bodies carry none.
    static void InstallRigidBodyCallbacks(const std::vector<Core::Ptr<Physics2D::RigidBody>>& bodies);

    // Collision partners across a stored level: per bounding-rectangle sprite contact, then per geometric one,
    // the partner's unique id (int32), MissingPartnerId for a contact without one. No count is written: the
    // reader takes the counts from the collision results restored before it.
    static constexpr std::uint32_t MissingPartnerId = 0xFFFFFFFFu;
    void SaveCollisionPartners(Core::File& file) const;
    // Links each contact to the sprite with the stored id (rectangle partners searched in every layer of
    // level, geometric ones in this object's layer); unknown ids link nothing. False when the stream holds
    // fewer ids than the contacts.
    bool LoadCollisionPartners(Core::File& file, const Level* level);
    // Script attachment (Zantra_GameObject_Script.cpp). The object's script runs the file scriptFile of the
    // scripts folder with the global "self" naming the object; a file another script already compiled runs
    // from that script's bytecode. The hooks "OnStart", "OnEnd", "Update", "Save" and "Load" run only while
    // scripts are enabled; "Destroy" and the functions called through "ObjectFunction" need only a running
    // script. Managed objects, handed over by the script, are held until the object is released. The stored
    // form ends, while scripts are enabled and the script runs, with each managed object's data and then what
    // the script's "Save" writes; loading runs the script again (with "Constructor") before reading them.
    Core::Object* GetScript() override;
    [[nodiscard]] LuaScript* GetLuaScript() const { return script.Get(); }
    void SetScriptFile(const Core::String& file) { scriptFile = file; }
    [[nodiscard]] const Core::String& GetScriptFile() const { return scriptFile; }
    void SetScriptEnabled(bool enabled) { scriptEnabled = enabled; }
    [[nodiscard]] bool IsScriptEnabled() const { return scriptEnabled; }
    [[nodiscard]] bool IsScriptLoaded() const { return scriptLoaded; }
    [[nodiscard]] bool IsScriptClone() const { return scriptIsClone; }
    // Makes the script when there is none, sets "self", runs the file (a name that would leave the scripts
    // folder runs nothing) and, unless skipConstructor, calls "Constructor".
    void LoadScript(bool skipConstructor);
    // Refused for null, this object, a level or layer, and an object that manages this one at any depth.
    bool AddManagedObject(Core::Object* object, const Core::String& managedName);
    [[nodiscard]] std::size_t GetManagedObjectsCount() const { return script.GetManagedCount(); }
    [[nodiscard]] Core::Object* GetManagedObject(std::size_t index) const;
    // Starts the script a copy got from source (Clone): "self" is the copy, the chunk a copy of source's
    // script; "Constructor" is not called.
    void StartClonedScript(GameObject& source);
    // For a copy whose script came from source's: calls the script's "OnClone" with source. The copy's chunk
    // has not run yet, so only an "OnClone" of the shared globals is found.
    void CallCloneHook(GameObject& source);

private:
    [[nodiscard]] bool ScriptRuns() const;
    [[nodiscard]] bool Manages(const Core::Object* object, int depth) const;
    void CopyScriptFrom(const GameObject& source);
    void ReleaseScript();
    void SaveScriptData(Core::File& file);
    [[nodiscard]] bool LoadScriptData(Core::File& file);

    ScriptHost script;

private:
    void DetachMounts();
    [[nodiscard]] bool CanMount(const GameObject* child) const;
    void LinkMount(GameObject* child);
    void LinkReadMounts(const std::vector<GameObject*>& readMounts);
    void FollowSupport(const Math::Vector2D& pivot, const Math::Vector2D& offset, float angleChange);
    void MovePose(const Math::Vector2D& newPosition, bool oldPosition);
    void TurnPose(float degrees, bool oldOrientation);

    // The pose a transformation was last built from, bit for bit, and the matrix built: while both the pose and
    // the node's matrix are unchanged, rebuilding would write the same bytes again.
    struct TransformInputs {
        float x, y, centerX, centerY, z, degrees, scaleX, scaleY;
    };
    [[nodiscard]] TransformInputs CurrentTransformInputs() const;

    Core::Ptr<Engines> engines;  // never null
    Core::String scriptFile;
    Core::Ptr<Engine::TransformationGroup> node;
    TransformInputs builtInputs{};
    Math::Matrix4x4 builtTransformation;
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
    bool transformBuilt = false;  // builtInputs and builtTransformation hold a pair
    bool released = false;
    bool scriptEnabled = false;
    bool scriptIsClone = false;
    bool scriptLoaded = false;

    // ---- Network synchronisation (Zantra_GameObject_Network.cpp) ----
    //
    // Snapshot (NetworkSave / NetworkLoad), little-endian, strings int32 length + bytes: name; position,
    // centre (2 floats each); angle; scaleX, scaleY; uint8 visible; lifeTime, age, zOrder; colour r, g, b, a;
    // two int32 0 (ignored); uint8 has identity, then owner id and object id (int32 each) when 1; uint8
    // scriptEnabled; scriptFile; uint8 scriptIsClone; uint8 scriptLoaded.
    // Update (NetworkSyncSend / NetworkSyncReceive): name; position; centre; angle; scaleX, scaleY; uint8
    // visible; colour; uint8 scriptEnabled; uint8 scriptLoaded; scriptFile only when both flags are 1.
    //
    // Messages come from peers: a reader takes the whole part before applying any of it, and rejects (false,
    // object unchanged) negative or oversized string lengths, a short part and a script name that is not a plain
    // file name. A string of length 0 leaves the field as it is.
public:
    // Longest name or script file name a message may carry.
    static constexpr std::int32_t MaxNetworkStringBytes = 4096;

    virtual void NetworkSave(Core::File& file);
    virtual bool NetworkLoad(Core::File& file);
    virtual void NetworkSyncSend(Core::File& file);
    virtual bool NetworkSyncReceive(Core::File& file);

    // A new, empty component manager; true on the server of a network game.
    bool CreateComponentManager();
    [[nodiscard]] ZanComponentManager* GetComponentManager() const;
    [[nodiscard]] bool HasNetworkID() const;
    [[nodiscard]] NetObjectID* GetNetworkId() const;
    // Set by the network object when it registers the object; null drops the identity.
    void SetNetworkId(NetObjectID* identity);
    // The object follows received state instead of running its own logic: a network game, an identity, and
    // this machine is not the server.
    [[nodiscard]] bool IsRemoteControlled() const;
    // On the server, the owning player's input devices for an object owned by a known player other than 0;
    // the application's own devices otherwise.
    [[nodiscard]] Input::Keyboard* GetNetworkKeyboard() const;
    [[nodiscard]] Input::Mouse* GetNetworkMouse() const;
    // Null without identity or when the network object knows no player of the owner id.
    [[nodiscard]] ZanPlayer* GetNetworkOwner() const;
    // A null player means the local player. False without identity or without a player to own it.
    bool ChangeNetworkOwner(ZanPlayer* player);
    // The network type name the network layer writes with each snapshot; "0" by default.
    void SetNetworkOwnerName(const Core::String& owner) { networkOwner = owner; }
    [[nodiscard]] const Core::String& GetNetworkOwnerName() const { return networkOwner; }
    // The stream of the network call in progress (null outside one), for the script's own message data.
    void SetNetworkFile(Core::File* file) { networkFile = file; }
    [[nodiscard]] Core::File* GetNetworkFile() const { return networkFile; }
    [[nodiscard]] const Math::Vector2D& GetNetTargetPosition() const { return netTargetPosition; }
    [[nodiscard]] float GetNetTargetAngle() const { return netTargetAngle; }
    // A string of a message (see above): false for a length that is negative, above MaxNetworkStringBytes or
    // beyond the bytes left; a length of 0 leaves text as it is.
    [[nodiscard]] static bool ReadNetworkString(Core::File& file, Core::String& text);

protected:
    // The update's game-object part, as read from a message.
    struct NetworkSyncPart {
        Core::String name;
        Math::Vector2D position;
        Math::Vector2D center;
        float angle = 0.0f;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        bool visible = true;
        Math::Color color;
        bool scriptEnabled = false;
        bool scriptLoaded = false;
        Core::String scriptFile;
    };
    void WriteNetworkSyncPart(Core::File& file);
    [[nodiscard]] bool ReadNetworkSyncPart(Core::File& file, NetworkSyncPart& part) const;
    void ApplyNetworkSyncPart(const NetworkSyncPart& part);
    // The snapshot's game-object part, read whole before it is applied.
    struct NetworkSnapshotPart {
        Core::String name;
        Math::Vector2D position;
        Math::Vector2D center;
        float angle = 0.0f;
        float scaleX = 1.0f;
        float scaleY = 1.0f;
        bool visible = true;
        float lifeTime = 0.0f;
        float age = 0.0f;
        float zOrder = 0.0f;
        Math::Color color;
        bool hasIdentity = false;
        std::int32_t ownerId = 0;
        std::int32_t objectId = 0;
        bool scriptEnabled = false;
        Core::String scriptFile;
        bool scriptIsClone = false;
        bool scriptLoaded = false;
    };
    void WriteNetworkSnapshotPart(Core::File& file);
    [[nodiscard]] bool ReadNetworkSnapshotPart(Core::File& file, NetworkSnapshotPart& part) const;
    void ApplyNetworkSnapshotPart(const NetworkSnapshotPart& part);
    // The network step of PreUpdate: half the way to the received position and angle. True when the object is
    // remote controlled (its own logic must not run).
    bool FollowNetworkState();
    // The script's part of a message, at the point of the call: the script function hook ("NetworkSave",
    // "NetworkSyncSend") runs with file as the network file, so that its "SaveNetworkData" writes there. Runs
    // only while scripts are enabled, the script was loaded and it runs.
    void SendNetworkScriptData(Core::File& file, const char* hook);
    // On reception, after the object's part was applied: loads the script the message names when the sender's
    // was loaded (running "Constructor" for a snapshot, not for an update of an object whose script is already
    // loaded), then runs hook ("NetworkLoad", "NetworkSyncReceive") reading from file.
    void ReceiveNetworkScriptData(Core::File& file, const char* hook, bool senderLoaded, bool snapshot);
    // The receiving side of an update or a snapshot whose class part follows the object's part: readOwn reads
    // the class part (false for a corrupt one) without applying it. Without script values the whole message is
    // read before the object's part is applied; with them the object's part is applied first, since the script
    // reads its values itself. False for a corrupt message.
    template <class ReadOwn>
    bool ReceiveNetworkUpdate(Core::File& file, ReadOwn readOwn)
    {
        return ReceiveNetworkMessage(file, &GameObject::ReadNetworkSyncPart, &GameObject::ApplyNetworkSyncPart,
                                     "NetworkSyncReceive", false, readOwn);
    }
    template <class ReadOwn>
    bool ReceiveNetworkSnapshot(Core::File& file, ReadOwn readOwn)
    {
        return ReceiveNetworkMessage(file, &GameObject::ReadNetworkSnapshotPart, &GameObject::ApplyNetworkSnapshotPart,
                                     "NetworkLoad", true, readOwn);
    }

private:
    template <class Part, class ReadOwn>
    bool ReceiveNetworkMessage(Core::File& file, bool (GameObject::*read)(Core::File&, Part&) const,
                               void (GameObject::*apply)(const Part&), const char* hook, bool snapshot, ReadOwn readOwn)
    {
        Part part;
        if (!(this->*read)(file, part))
            return false;
        const bool scripted = part.scriptEnabled && part.scriptLoaded;
        if (!scripted && !readOwn())
            return false;
        (this->*apply)(part);
        if (!scripted)
            return true;
        ReceiveNetworkScriptData(file, hook, true, snapshot);
        return readOwn();
    }

    Core::Ptr<NetObjectID> networkId;
    Core::Ptr<ZanComponentManager> componentManager;
    Core::File* networkFile = nullptr;  // not owned
    Core::String networkOwner{"0"};
    Math::Vector2D netTargetPosition;
    float netTargetAngle = 0.0f;  // degrees
    bool netFirstUpdate = false;  // the next update jumps to the received pose instead of smoothing
};

}  // namespace Zantra
