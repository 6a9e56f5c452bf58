#pragma once

#include "collision/Collision_FlipVariant.h"
#include "collision/Collision_ScriptAnchor.h"
#include "core/Core_Base.h"
#include "math/Math_Circle2D.h"

#include <cstdint>

namespace Core {
class File;
}

namespace Collision2D {

// A circle of a collision frame in the sprite's local coordinates, held once per flip variant (the centre
// mirrored, the radius kept).
class DynamicCollisionCircle : public Core::Base {
public:
    DynamicCollisionCircle() = default;
    DynamicCollisionCircle(const Math::Vector2D& center, float radius, std::int32_t shapeUserId, bool buildMirrored);
    ~DynamicCollisionCircle() override = default;

    Math::Circle2D& Variant(FlipVariant variant) { return variants[variant]; }
    [[nodiscard]] const Math::Circle2D& Variant(FlipVariant variant) const { return variants[variant]; }

    std::int32_t userId = 0;

    // The four variants (centre x, centre y, radius each) then the user id: 52 bytes.
    void Save(Core::File& file) const;
    [[nodiscard]] bool Load(Core::File& file);

    // A weak handle to the object's script anchor with the metatable "DynamicCollisionCircle".
    int PushToLua(lua_State* state) override;

private:
    Math::Circle2D variants[FlipVariantCount];
    ScriptAnchorSlot scriptAnchor;
};

}  // namespace Collision2D
