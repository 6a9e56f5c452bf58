#pragma once

#include "collision/Collision_ObjectId.h"
#include "collision/Collision_ScriptAnchor.h"
#include "core/Core_Base.h"

#include <cstdint>

namespace Core {
class File;
}

namespace Zantra {
class GameObject;
}

namespace Collision2D {

// The common part of every collision object: its kind (KindDynamicObject, KindStaticCircle,
// KindStaticLineSegment, KindTileMap; KindNone after default construction) and the game object that owns it.
// The engine receives objects through this part and converts them to their class by the kind.
class MainCollisionObject : public Core::Base {
public:
    MainCollisionObject() = default;
    MainCollisionObject(const MainCollisionObject&) = default;
    MainCollisionObject& operator=(const MainCollisionObject&) = default;
    ~MainCollisionObject() override = default;

    [[nodiscard]] std::int32_t GetKind() const { return kind; }
    void SetOwner(Zantra::GameObject* newOwner) { owner = newOwner; }
    [[nodiscard]] Zantra::GameObject* GetOwner() const { return owner; }

    // The kind as int32 (4 bytes).
    void Save(Core::File& file) const;
    // Reads the kind and clears the owner (owners are re-linked by the framework after a load). False when the
    // stream ran short.
    [[nodiscard]] bool Load(Core::File& file);

protected:
    explicit MainCollisionObject(std::int32_t objectKind) : kind(objectKind) {}

    std::int32_t kind = KindNone;
    Zantra::GameObject* owner = nullptr;
    ScriptAnchorSlot scriptAnchor;  // what scripts hold of the object (pushed by each concrete class)
};

}  // namespace Collision2D
