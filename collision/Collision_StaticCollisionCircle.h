#pragma once

#include "collision/Collision_MainCollisionObject.h"
#include "math/Math_Circle2D.h"

#include <cstdint>
#include <memory>

namespace Core {
class File;
}

namespace Collision2D {

// A static circle of a collision layer in world coordinates, read from the layer's collision file and owned
// by its layer. The layer registers it in the grid cells it touches and tests the moving objects of those
// cells against it.
//
// Its id comes from a class-wide counter (1 at start, reset by the engine's Clear). Contact records name the
// shape by its layer entry, the same number the engine's id for it holds, so a record id always finds the
// shape; the user id is the game-facing tag.
//
// Stored form (30 bytes): kind int32; centre x, centre y, radius (float32 each); the class id counter at the time of
// saving, the id (int32); the user id (uint32); the collision group, the tested flag (uint8).
class StaticCollisionCircle : public MainCollisionObject {
public:
    static constexpr std::uint32_t RecordBytes = 30;

    StaticCollisionCircle();
    // A new id; group, user id, tested flag and owner copied; an own copy of the shape.
    StaticCollisionCircle(const StaticCollisionCircle& source);
    StaticCollisionCircle& operator=(const StaticCollisionCircle&) = delete;
    ~StaticCollisionCircle() override;

    [[nodiscard]] StaticCollisionCircle* Clone() const;

    void SetZCollision(std::uint8_t group) { collisionGroup = group; }
    [[nodiscard]] std::uint8_t GetZCollision() const { return collisionGroup; }
    // Takes ownership of the shape (null clears it).
    void SetShape(Math::Circle2D* newShape) { shape.reset(newShape); }
    [[nodiscard]] const Math::Circle2D* GetShape() const { return shape.get(); }
    Math::Circle2D* GetShape() { return shape.get(); }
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
        return PackObjectId(static_cast<std::uint32_t>(layerEntry + StaticCircleBase), layerId, collisionGroup);
    }

    void Save(Core::File& file) const;
    // Reads into a freshly constructed object; the class id counter takes the stored value. On failure the
    // object keeps its own values, the counter is unchanged and false is returned.
    [[nodiscard]] bool Load(Core::File& file);

    static void ResetIdCounter();
    [[nodiscard]] static std::int32_t GetIdCounter();

private:
    std::unique_ptr<Math::Circle2D> shape;
    std::int32_t id = 0;
    std::uint32_t userId = 0;
    std::uint8_t collisionGroup = 0;
    std::uint8_t tested = 0;
    std::int32_t layerEntry = 0;
};

}  // namespace Collision2D
