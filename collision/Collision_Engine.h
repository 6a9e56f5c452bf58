#pragma once

#include "collision/Collision_ObjectId.h"
#include "collision/Collision_ScriptAnchor.h"
#include "collision/Collision_ZanRect.h"
#include "core/Core_Base.h"
#include "math/Math_Vector2D.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Core {
class File;
}

namespace Collision2D {

class CollisionLayer;
class CollisionOwner;
class CollisionResults;
class MainCollisionObject;

// The collision world of a running game: one CollisionLayer per layer of the level (a layer's id is its
// index). Everything outside the subsystem names collision objects by their packed id (Collision_ObjectId.h);
// ids that name no object (slot values 0 to 534, the reserved ranges, entry 0, an entry not yet used or
// emptied, a layer byte not below the layer count) make setters do nothing and getters return null, false or
// a rectangle of zeros.
//
// A removed dynamic object's entry is given to the next dynamic object added to its layer, so an old id would
// then name the new object: RemoveObject clears the caller's id, and NamesObjectOf lets a holder check that
// an id still names its own object.
//
// Frame order: the game calls Update once per frame after the physics step; the tests write their contacts
// into each dynamic object's CollisionResults, read until the next Update.
//
// Stored form: int32 layer count, then each layer's record (CollisionLayer) in index order.
class CollisionEngine : public Core::Base {
public:
    static constexpr std::int32_t MaxLayers = 256;

    CollisionEngine();
    ~CollisionEngine() override;
    CollisionEngine(const CollisionEngine&) = delete;
    CollisionEngine& operator=(const CollisionEngine&) = delete;

    // Appends a layer and returns its index; -1 when all 256 layer ids are in use.
    std::int32_t AddLayer();
    [[nodiscard]] CollisionLayer* GetLayer(std::uint8_t index) const;
    [[nodiscard]] std::int32_t GetLayerCount() const { return static_cast<std::int32_t>(layers.size()); }

    void Update(float frameTime);
    // Re-initialises a layer's grid: cells of at least 50 units, width / cell + 1 columns and height / cell + 1
    // rows. Nothing for an index not below the layer count or a refused grid.
    void SetLayerGrid(std::uint32_t layerIndex, const Math::Vector2D& origin, std::int32_t width, std::int32_t height,
                      std::int32_t cellSize);

    // Takes ownership of the object, whatever the outcome, and returns its id; 0, with the object deleted, for
    // an index not below the layer count or an object the layer refuses.
    CollisionObjectId AddObject(MainCollisionObject* object, std::uint8_t layerIndex, const Math::Vector2D& position);
    // A copy of the object named by id in the same layer; 0 when the id names none.
    CollisionObjectId CloneObject(CollisionObjectId id, const Math::Vector2D& position, CollisionOwner* owner);
    // Deletes the object and sets id to 0.
    void RemoveObject(CollisionObjectId& id);
    // Deletes every static circle and line segment of the layer.
    void ClearStaticGeometry(std::uint8_t layerIndex);

    // True when id names an object whose owner is owner (a stale id whose entry was reused does not).
    [[nodiscard]] bool NamesObjectOf(CollisionObjectId id, const CollisionOwner* owner) const;
    [[nodiscard]] MainCollisionObject* GetObject(CollisionObjectId id) const;
    // The results of a dynamic object; null for other kinds.
    [[nodiscard]] CollisionResults* GetCollisionResults(CollisionObjectId id) const;
    [[nodiscard]] bool ObjectInCollision(CollisionObjectId id) const;

    // Dynamic objects and tile maps.
    void SetObjectPosition(CollisionObjectId id, const Math::Vector2D& position);
    void SetObjectCenter(CollisionObjectId id, const Math::Vector2D& center);
    // Dynamic objects only.
    void SetObjectOldPosition(CollisionObjectId id, const Math::Vector2D& position);
    void SetObjectOrientation(CollisionObjectId id, float degrees);
    void SetObjectOldOrientation(CollisionObjectId id, float degrees);
    // Sets the collision group (a dynamic object stores 255 as 254) and returns the group stored, or -1 when
    // the id names no object. Ids handed out before keep their old group bits.
    std::int32_t SetObjectZCollision(CollisionObjectId id, std::uint8_t z);
    void SetObjectBoundingRectangle(CollisionObjectId id, const ZanRect& rectangle);
    // A dynamic object's local rectangle or a tile map's; zeros otherwise.
    [[nodiscard]] ZanRect GetObjectBoundingRectangle(CollisionObjectId id) const;
    // A dynamic object's or tile map's current world rectangle; zeros otherwise.
    [[nodiscard]] ZanRect GetCurrentObjectBoundingRectangle(CollisionObjectId id) const;

    void Save(Core::File& file) const;
    // Clears the engine, then reads a stored engine. Every count and index is checked and every layer's id
    // must equal its index; on failure the engine is left cleared and false returned.
    [[nodiscard]] bool Load(Core::File& file);
    // Deletes every layer with everything it owns; the layer id counter goes back to 0 and the static circle,
    // static line segment and tile-map id counters to 1.
    void Clear();

    // A weak handle to the object's script anchor with the metatable "CollisionEngine".
    int PushToLua(lua_State* state) override;

private:
    struct Named {
        CollisionLayer* layer = nullptr;
        std::int32_t kind = KindNone;
        std::int32_t entry = 0;
    };
    [[nodiscard]] Named Resolve(CollisionObjectId id) const;

    std::vector<std::unique_ptr<CollisionLayer>> layers;
    ScriptAnchorSlot scriptAnchor;
};

}  // namespace Collision2D
