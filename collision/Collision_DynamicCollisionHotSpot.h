#pragma once

#include "collision/Collision_FlipVariant.h"
#include "collision/Collision_ScriptAnchor.h"
#include "core/Core_Base.h"
#include "math/Math_Vector2D.h"

namespace Core {
class File;
}

namespace Collision2D {

// A probe point of a collision frame, held once per flip variant; tile maps test an object by its hot spots
// when its rectangle checking is switched off. A hot spot has no user id.
class DynamicCollisionHotSpot : public Core::Base {
public:
    DynamicCollisionHotSpot() = default;
    DynamicCollisionHotSpot(const Math::Vector2D& point, bool buildMirrored);
    ~DynamicCollisionHotSpot() override = default;

    Math::Vector2D& Variant(FlipVariant variant) { return variants[variant]; }
    [[nodiscard]] const Math::Vector2D& Variant(FlipVariant variant) const { return variants[variant]; }

    // The four variants (x, y each): 32 bytes.
    void Save(Core::File& file) const;
    [[nodiscard]] bool Load(Core::File& file);

    // A weak handle to the object's script anchor with the metatable "DynamicCollisionHotSpot".
    int PushToLua(lua_State* state) override;

private:
    Math::Vector2D variants[FlipVariantCount];
    ScriptAnchorSlot scriptAnchor;
};

}  // namespace Collision2D
