#pragma once

#include "collision/Collision_ObjectId.h"
#include "collision/Collision_ScriptAnchor.h"
#include "core/Core_Base.h"

#include <cstdint>

namespace Core {
class File;
}

namespace Collision2D {

class CollisionOwner;

// The common part of every collision object: its kind (KindDynamicObject, KindStaticCircle,
// KindStaticLineSegment, KindTileMap; KindNone after default construction) and its owner (the layer above's
// object that placed it).
// The engine receives objects through this part and converts them to their class by the kind.
class MainCollisionObject : public Core::Base {
public:
    MainCollisionObject() = default;
    MainCollisionObject(const MainCollisionObject&) = default;
    MainCollisionObject& operator=(const MainCollisionObject&) = default;
    ~MainCollisionObject() override = default;

    [[nodiscard]] std::int32_t GetKind() const { return kind; }
    void SetOwner(CollisionOwner* newOwner) { owner = newOwner; }
    [[nodiscard]] CollisionOwner* GetOwner() const { return owner; }

    // The kind as int32 (4 bytes).
    void Save(Core::File& file) const;
    // Reads the kind and clears the owner (owners are re-linked by the framework after a load). False when the
    // stream ran short.
    [[nodiscard]] bool Load(Core::File& file);

protected:
    explicit MainCollisionObject(std::int32_t objectKind) : kind(objectKind) {}

    std::int32_t kind = KindNone;
    CollisionOwner* owner = nullptr;
    ScriptAnchorSlot scriptAnchor;  // what scripts hold of the object (pushed by each concrete class)
};

}  // namespace Collision2D
