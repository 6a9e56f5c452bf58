#pragma once

#include "collision/Collision_FlipVariant.h"
#include "collision/Collision_ScriptAnchor.h"
#include "core/Core_Base.h"
#include "math/Math_LineSegment2D.h"

#include <cstdint>

namespace Core {
class File;
}

namespace Collision2D {

// A line segment of a collision frame in the sprite's local coordinates, held once per flip variant. The
// mirrored variants exchange the end points, so a mirrored segment keeps its normal (the left perpendicular
// of A to B) on the mirrored side.
class DynamicCollisionLineSegment : public Core::Base {
public:
    DynamicCollisionLineSegment() = default;
    // NoFlip is a to b; the other variants are mirrored from it, or exact copies when buildMirrored is false.
    DynamicCollisionLineSegment(const Math::Vector2D& a, const Math::Vector2D& b, std::int32_t shapeUserId,
                                bool buildMirrored);
    ~DynamicCollisionLineSegment() override = default;

    Math::LineSegment2D& Variant(FlipVariant variant) { return variants[variant]; }
    [[nodiscard]] const Math::LineSegment2D& Variant(FlipVariant variant) const { return variants[variant]; }

    std::int32_t userId = 0;  // copied into contact records so game code can tell which shape touched

    // The four variants (A.x, A.y, B.x, B.y each) then the user id: 68 bytes.
    void Save(Core::File& file) const;
    [[nodiscard]] bool Load(Core::File& file);

    // A weak handle to the object's script anchor with the metatable "DynamicCollisionLineSegment".
    int PushToLua(lua_State* state) override;

private:
    Math::LineSegment2D variants[FlipVariantCount];
    ScriptAnchorSlot scriptAnchor;
};

}  // namespace Collision2D
