// The "CollisionFrame" method table. Points are read field by field ("X" then "Y"); a point argument that
// is not a table is the script's error, and numbers follow the number rule (Core_ScriptArguments.h).

#include "collision/Collision_Frame.h"

#include "collision/Collision_ScriptBinding.h"
#include "core/Core_ScriptArguments.h"
#include "math/Math_ScriptValues.h"

#include <lua.hpp>

namespace {

using Collision2D::CollisionFrame;

// Point argument index; false after pushing the argument error.
bool ReadPoint(lua_State* state, int index, Math::Vector2D& point)
{
    if (!lua_istable(state, index)) {
        Core::ScriptTypeError(state, index, "table");
        return false;
    }
    return Math::ReadPointArgument(state, index, index, point);
}

bool ReadUserId(lua_State* state, int index, std::int32_t& userId)
{
    std::uint32_t bits = 0;
    if (!Core::LowBitsArgument(state, index, bits))
        return false;
    userId = static_cast<std::int32_t>(bits);
    return true;
}

// A frame holds at most MaxShapesPerKind shapes of each kind (what a stored frame may hold).
bool HasRoom(std::size_t count)
{
    return count < static_cast<std::size_t>(CollisionFrame::MaxShapesPerKind);
}

// Two arguments: a hot spot. Four: a line segment (argument 2 a point) or a circle (argument 2 its radius).
int AddCollisionData(lua_State* state, CollisionFrame& frame)
{
    const int count = Core::ScriptArgumentCount(state);
    Math::Vector2D first;
    if (count != 2 && count != 4)
        return 0;
    if (!ReadPoint(state, 1, first))
        return Core::ScriptRaise;
    if (count == 2) {
        if (HasRoom(frame.GetHotSpotCount()))
            frame.AddHotSpot(first, lua_toboolean(state, 2) != 0);
        return 0;
    }
    std::int32_t userId = 0;
    const bool mirrored = lua_toboolean(state, 4) != 0;
    if (lua_istable(state, 2)) {
        Math::Vector2D second;
        if (!ReadPoint(state, 2, second) || !ReadUserId(state, 3, userId))
            return Core::ScriptRaise;
        if (HasRoom(frame.GetLineSegmentCount()))
            frame.AddLineSegment(first, second, userId, mirrored);
        return 0;
    }
    float radius = 0.0f;
    if (!Core::NumberArgument(state, 2, radius) || !ReadUserId(state, 3, userId))
        return Core::ScriptRaise;
    if (HasRoom(frame.GetCircleCount()))
        frame.AddCircle(first, radius, userId, mirrored);
    return 0;
}

// The rectangle (1) and whether to build its mirrored variants (2; true when absent).
int SetBoundingRectangle(lua_State* state, CollisionFrame& frame)
{
    const int count = Core::ScriptArgumentCount(state);
    const auto* rectangle = Core::ResolveValue<Collision2D::ZanRect>(state, 1, "ZanRect");
    if (rectangle == nullptr || count > 2)
        return 0;
    frame.SetBoundingRectangle(*rectangle, count < 2 || lua_toboolean(state, 2) != 0);
    return 0;
}

template <int (*Function)(lua_State*, CollisionFrame&)>
constexpr Core::ScriptOperation Row = Collision2D::ScriptBinding::Method<CollisionFrame, Function>;

const Core::ScriptMethodRow rows[] = {
    {"AddCollisionData", Row<AddCollisionData>},
    {"SetBoundingRectangle", Row<SetBoundingRectangle>},
};

const Core::ScriptTable table(Core::ScriptTableKind::Functions, "CollisionFrame",
                              Collision2D::ScriptBinding::AnchoredClass, rows);

}  // namespace

int Collision2D::CollisionFrame::PushToLua(lua_State* state)
{
    return scriptAnchor.Push(state, *this, "CollisionFrame");
}
