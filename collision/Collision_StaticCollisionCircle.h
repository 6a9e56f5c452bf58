#pragma once

#include "collision/Collision_StaticCollisionShape.h"
#include "math/Math_Circle2D.h"

#include <cstdint>

namespace Collision2D {

// A static circle of a collision layer in world coordinates, read from the layer's collision file and owned by its
// layer. The layer registers it in the grid cells it touches and tests the moving objects of those cells
// against it.
//
// Contact records name the shape by its layer entry, the same number the engine's id for it holds, so a
// record id always finds the shape; the user id is the game-facing tag.
//
// Stored form (30 bytes): the shape's fields are centre x, centre y, radius.
class StaticCollisionCircle final
    : public StaticCollisionShape<StaticCollisionCircle, Math::Circle2D, KindStaticCircle, StaticCircleBase> {
public:
    static constexpr std::uint32_t RecordBytes = 30;

    // A weak handle to the shape's script anchor with the metatable "StaticCollisionCircle".
    int PushToLua(lua_State* state) override;
};

}  // namespace Collision2D
