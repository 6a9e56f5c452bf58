#pragma once
// One depth layer of a level. It owns the game objects placed on it, hangs their scene nodes under its own
// group (whose local matrix is T(0, 0, z-order) * Rz(rotation) * S(scale x, scale y, 1)), gives them their
// per-frame update, and owns one collision layer of its collision engine with the level's static geometry. It
// reaches the engines through the record it holds (Zantra_Engines.h) and hands that record to the objects it
// takes.
//
// Objects join and leave at the next Update, never in the middle of one: AddGameObject puts an object in the
// name index at once and in the id map (GetGameObjects) at the next Update, which calls its OnStart;
// RemoveGameObject takes it out of the name index at once and at the next Update ends and releases it.
//
// Its static geometry may come from a collision-layer file (Zantra_CollisionLayerFile.h), whose whole text is
// checked before anything is added.
//
// Stored form: name; z-order, scale x, scale y, rotation (floats); uint32 index; uint8 unloaded; uint8 collision
// layer id; int32 names + per name (name, int32 count, references); int32 objects + per object (int32 unique id,
// reference); int32 + pending additions; int32 + pending removals; uint8 collision data visible; uint8
// partition visible; collision-data colour and partition colour (4 floats each); grid origin (2 floats); int32
// grid width, height, cell size.
#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_String.h"
#include "framework/Zantra_Engines.h"
#include "math/Math_Color.h"
#include "math/Math_Vector2D.h"

#include <cstdint>
#include <functional>
#include <map>
#include <string_view>
#include <vector>

namespace Engine {
class TransformationGroup;
}

namespace Zantra {

class GameObject;
class ZanPlayer;
struct CollisionLayerFile;

class Layer : public Core::Object {
public:
    // A layer of the registry's making: no collision layer until Load restores its id.
    Layer();
    // A layer with a new collision layer in the collision engine of the running game's record.
    explicit Layer(float zOrder);
    ~Layer() override;
    Layer(const Layer&) = delete;
    Layer& operator=(const Layer&) = delete;

    void Save(Core::File& file) override;
    bool Load(Core::File& file) override;
    const char* GetTypeName() const override;
    std::size_t GetSize() const override;

    void SetName(const Core::String& newName) { name = newName; }
    [[nodiscard]] const Core::String& GetName() const { return name; }
    void SetZOrder(float value);
    [[nodiscard]] float GetZOrder() const { return zOrder; }
    void SetScale(float x, float y);
    [[nodiscard]] float GetScaleX() const { return scaleX; }
    [[nodiscard]] float GetScaleY() const { return scaleY; }
    void SetRotation(float degrees);
    [[nodiscard]] float GetRotation() const { return rotation; }
    void SetIndex(std::uint32_t value) { index = value; }
    [[nodiscard]] std::uint32_t GetIndex() const { return index; }
    [[nodiscard]] std::uint8_t GetCollisionId() const { return collisionLayerId; }
    [[nodiscard]] Engine::TransformationGroup* GetGroup() const { return group.Get(); }
    [[nodiscard]] bool IsUnloaded() const { return unloaded; }
    // The engines the layer works with: the running game's when it was made, its level's once a level takes it.
    [[nodiscard]] const Engines& GetEngines() const { return *engines; }
    // Handed down by the level that takes the layer; null changes nothing. Objects taken later get the record.
    void SetEngines(Engines* record);

    // Re-initialises the collision layer's grid and keeps the four values.
    void SetCollisionProperties(const Math::Vector2D& origin, std::int32_t width, std::int32_t height,
                                std::int32_t cellSize);

    // Refused (nothing happens) for null, an object already in a layer or a destroyed one. The object takes the
    // layer's engines.
    void AddGameObject(GameObject* object);
    // Refused for null, an object of another layer or a destroyed one.
    void RemoveGameObject(GameObject* object);
    void InsertGameObject(GameObject* object);
    void DetachGameObject(GameObject* object);
    void RenameGameObject(GameObject* object, const Core::String& oldName, const Core::String& newName);
    // Appends every object in ascending id order.
    void GetGameObjects(std::vector<GameObject*>& out) const;
    // Appends the objects of that name in order of addition.
    void GetGameObjectsByName(const Core::String& searched, std::vector<GameObject*>& out) const;
    // The name index's list for that name (objects in order of addition, destroyed ones gone at once); null
    // when no object of the layer bears it. Valid until the layer's objects or their names change.
    [[nodiscard]] const std::vector<Core::Ptr<GameObject>>* FindInNameIndex(std::string_view searched) const;
    [[nodiscard]] std::size_t GetGameObjectsCount() const { return objects.size(); }
    // True when the object is in the id map or waits to be added.
    [[nodiscard]] bool Holds(const GameObject* object) const;
    // The object of the id map with that unique id; null when there is none.
    [[nodiscard]] GameObject* FindGameObject(std::uint32_t uniqueId) const;

    // Static geometry in the collision layer; each returns the packed collision id (0 when refused).
    std::uint32_t AddStaticLineSegment(const Math::Vector2D& a, const Math::Vector2D& b, std::uint8_t z,
                                       std::uint32_t userId);
    std::uint32_t AddStaticCircle(const Math::Vector2D& centre, float radius, std::uint8_t z, std::uint32_t userId);
    // Reads a collision-layer file named by an engine path; false, with nothing added and the failure reported to
    // the load-failure log (Core_LoadFailureLog.h), when it cannot be read or is malformed or truncated.
    bool ReadInformation_StaticCollision(const char* path);
    // The same for the text of such a file.
    bool ReadStaticCollisionText(const std::uint8_t* bytes, std::size_t size);

    // On: shows every static circle and segment not yet shown as a circle or line object of the collision-data
    // colour, added to this layer (shown twice, nothing is duplicated). Off: destroys the display objects.
    void SetVisibleCollisionData(bool visible);
    [[nodiscard]] bool GetVisibleCollisionData() const { return collisionDataVisible; }
    void SetCollisionDataColor(const Math::Color& color);
    [[nodiscard]] const Math::Color& GetCollisionDataColor() const { return collisionDataColor; }
    [[nodiscard]] std::size_t GetCollisionDisplayCount() const { return lineDisplays.size() + circleDisplays.size(); }

    // Scripts (Zantra_Layer_Script.cpp): the "Layer" table.
    int PushToLua(lua_State* state) override;
    // Stores the colour of the partition display, which nothing fills yet.
    void SetLayerPartitionColor(const Math::Color& color) { partitionColor = color; }
    [[nodiscard]] const Math::Color& GetLayerPartitionColor() const { return partitionColor; }
    // False for a layer of the registry's making until Load restores its collision layer.
    [[nodiscard]] bool HasCollisionLayer() const { return hasCollisionLayer; }

    // Starts pending additions, ends and releases pending removals, then updates every object.
    virtual void Update(float dt);
    // Releases every object and clears the static geometry; runs once.
    virtual void Unload();

private:
    using ObjectList = std::vector<Core::Ptr<GameObject>>;
    // Transparent, so a lookup by a string view builds no string.
    using NameIndex = std::map<Core::String, ObjectList, std::less<>>;

    void RebuildTransformation();
    // Adds the file's segments, then its circles, in file order.
    void AddStaticGeometry(const CollisionLayerFile& file);
    void RemoveFromNameIndex(GameObject* object, const Core::String& objectName);

    Core::Ptr<Engines> engines;  // never null
    Core::Ptr<Engine::TransformationGroup> group;
    ObjectList pendingAdditions;
    ObjectList pendingRemovals;
    // Update's working lists, empty between updates and kept for their capacity.
    ObjectList starting;
    ObjectList ending;
    ObjectList updating;
    std::map<std::uint32_t, Core::Ptr<GameObject>> objects;
    NameIndex nameIndex;
    Core::String name;
    float zOrder = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float rotation = 0.0f;  // degrees
    std::uint32_t index = 0;
    bool unloaded = false;
    std::uint8_t collisionLayerId = 0;
    bool hasCollisionLayer = false;  // a registry-made layer has none until Load
    std::vector<Core::Ptr<GameObject>> lineDisplays;
    std::vector<Core::Ptr<GameObject>> circleDisplays;
    bool collisionDataVisible = false;
    bool partitionVisible = false;
    Math::Color collisionDataColor{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Color partitionColor{0.0f, 0.0f, 0.0f, 1.0f};
    Math::Vector2D gridOrigin;
    std::int32_t gridWidth = 1;
    std::int32_t gridHeight = 1;
    std::int32_t cellSize = 1;

    // ---- Networked objects and saved games (Zantra_Layer_Network.cpp) ----
public:
    // As AddGameObject; a networked object is first registered with the network object (on the server of a
    // network game, owned by owner or the local player) and not added when the registration is refused.
    void AddGameObject(GameObject* object, bool networked, ZanPlayer* owner);
    // Appends every object the layer holds: those of the id map in ascending id order, then those waiting to
    // be added, in order.
    void GetHeldGameObjects(std::vector<GameObject*>& out) const;
};

}  // namespace Zantra
