#pragma once

#include "collision/Collision_MainCollisionObject.h"

#include <cstdint>
#include <memory>

namespace Core {
class File;
}

namespace Collision2D {

// The part shared by the static shapes of a collision layer (StaticCollisionCircle, StaticCollisionLineSegment):
// the owned shape, the ids, the collision group, the tested flag and the stored record. Each instantiation keeps
// its own class-wide id counter (1 at start, reset by the engine's Clear).
//
// Stored form: kind int32; the shape's fields (float32 each); the class id counter at the time of saving, the id
// (int32); the user id (uint32); the collision group, the tested flag (uint8).
template <class Derived, class Shape, std::int32_t ShapeKind, std::int32_t EntryBase>
class StaticCollisionShape : public MainCollisionObject {
public:
    StaticCollisionShape();
    // A new id; group, user id, tested flag and owner copied; an own copy of the shape.
    StaticCollisionShape(const StaticCollisionShape& source);
    StaticCollisionShape& operator=(const StaticCollisionShape&) = delete;
    ~StaticCollisionShape() override;

    [[nodiscard]] Derived* Clone() const;

    void SetZCollision(std::uint8_t group) { collisionGroup = group; }
    [[nodiscard]] std::uint8_t GetZCollision() const { return collisionGroup; }
    // Takes ownership of the shape (null clears it).
    void SetShape(Shape* newShape) { shape.reset(newShape); }
    [[nodiscard]] const Shape* GetShape() const { return shape.get(); }
    Shape* GetShape() { return shape.get(); }
    [[nodiscard]] std::int32_t GetId() const { return id; }
    void SetUserId(std::uint32_t value) { userId = value; }
    [[nodiscard]] std::uint32_t GetUserId() const { return userId; }
    void SetTested(bool value) { tested = value ? 1 : 0; }
    [[nodiscard]] bool IsTested() const { return tested != 0; }

    // The entry the shape occupies in its layer (set by the layer; 0 outside one).
    void SetLayerEntry(std::int32_t entry) { layerEntry = entry; }
    [[nodiscard]] std::int32_t GetLayerEntry() const { return layerEntry; }
    // The packed id that names this shape in contact records and in the engine.
    [[nodiscard]] CollisionObjectId GetPackedId(std::uint8_t layerId) const
    {
        return PackObjectId(static_cast<std::uint32_t>(layerEntry + EntryBase), layerId, collisionGroup);
    }

    void Save(Core::File& file) const;
    // Reads into a freshly constructed object; the class id counter takes the stored value. On failure the
    // object keeps its own values, the counter is unchanged and false is returned.
    [[nodiscard]] bool Load(Core::File& file);

    static void ResetIdCounter();
    [[nodiscard]] static std::int32_t GetIdCounter();
    // Puts back a value GetIdCounter gave (a saved game's reader restores it); values below 1 become 1.
    static void SetIdCounter(std::int32_t value);

private:
    static std::int32_t TakeId();

    // Read and written only on the game's update thread.
    static std::int32_t idCounter;

    std::unique_ptr<Shape> shape;
    std::int32_t id = 0;
    std::uint32_t userId = 0;
    std::uint8_t collisionGroup = 0;
    std::uint8_t tested = 0;
    std::int32_t layerEntry = 0;
};

}  // namespace Collision2D
