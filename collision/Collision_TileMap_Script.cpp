// The "CollisionTileMap" method table. A method given fewer arguments than it reads returns nothing; numbers
// follow the number rule (Core_ScriptArguments.h); a column or row outside the map names no cell.

#include "collision/Collision_TileMap.h"

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_ScriptBinding.h"
#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptNumberRows.h"
#include "core/Core_ScriptPath.h"
#include "math/Math_ScriptValues.h"

#include <lua.hpp>

#include <cstdint>
#include <string_view>
#include <vector>

namespace {

using Collision2D::TileMap;

// The folder of the tile-map files a script may read: the program's resources.
constexpr Core::ScriptFolder TileMapFiles{"\\Resources\\", true};

// A file that cannot be read changes nothing.
int ReadInformation(lua_State* state, TileMap& map)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    std::size_t length = 0;
    const char* text = Core::ReadScriptString(state, 1, length);
    if (text == nullptr)
        return Core::ScriptTypeError(state, 1, "string");
    std::string_view relative;
    if (!Core::CheckScriptPath(state, 1, TileMapFiles, std::string_view(text, length), relative))
        return Core::ScriptRaise;
    static_cast<void>(map.ReadInformation(Core::ScriptFolderPath(TileMapFiles, relative).c_str()));
    return 0;
}

// An argument that is not a table is ignored.
int SetPosition(lua_State* state, TileMap& map)
{
    if (!lua_istable(state, 1))
        return 0;
    Math::Vector2D point;
    if (!Math::ReadPointArgument(state, 1, 1, point))
        return Core::ScriptRaise;
    map.SetPosition(point);
    return 0;
}

int SetZCollision(lua_State* state, TileMap& map)
{
    std::uint32_t z = 0;
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    if (!Core::LowBitsArgument(state, 1, z))
        return Core::ScriptRaise;
    map.SetZCollision(static_cast<std::uint8_t>(z));
    return 0;
}

template <auto Getter>
constexpr auto GetNumber = Core::GetScriptNumberRow<TileMap, Getter>;

// Top, left, right and bottom; all four are needed.
int SetBoundingRectangle(lua_State* state, TileMap& map)
{
    if (Core::ScriptArgumentCount(state) < 4)
        return 0;
    float sides[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (!Core::NumberArgument(state, i + 1, sides[i]))
            return Core::ScriptRaise;
    }
    map.SetBoundingRectangle(Collision2D::ZanRect(sides[0], sides[1], sides[2], sides[3]));
    return 0;
}

int GetBoundingRectangle(lua_State* state, TileMap& map)
{
    return map.GetBoundingRectangle().PushToLua(state);
}

int GetCurrentBoundingRectangle(lua_State* state, TileMap& map)
{
    return map.GetCurrentBoundingRectangle().PushToLua(state);
}

// Reads a column and a row (arguments 1 and 2); a number outside the int32 range gives -1, which is outside
// every map. False when the operation ends there: result is then 0 (fewer than two arguments) or
// Core::ScriptRaise (after the argument error).
bool ReadCell(lua_State* state, std::int32_t& column, std::int32_t& row, int& result)
{
    result = 0;
    if (Core::ScriptArgumentCount(state) < 2)
        return false;
    double numbers[2] = {};
    if (!Core::NumberArgument(state, 1, numbers[0]) || !Core::NumberArgument(state, 2, numbers[1])) {
        result = Core::ScriptRaise;
        return false;
    }
    if (!Core::TruncateToInt32(numbers[0], column))
        column = -1;
    if (!Core::TruncateToInt32(numbers[1], row))
        row = -1;
    return true;
}

int GetCell(lua_State* state, TileMap& map)
{
    std::int32_t column = 0;
    std::int32_t row = 0;
    if (int result = 0; !ReadCell(state, column, row, result))
        return result;
    if (!map.IsInside(column, row))
        return 0;
    return map.TakeCell(column, row).PushToLua(state);
}

int GetCellUsed(lua_State* state, TileMap& map)
{
    std::int32_t column = 0;
    std::int32_t row = 0;
    if (int result = 0; !ReadCell(state, column, row, result))
        return result;
    lua_pushboolean(state, map.IsCellUsed(column, row));
    return 1;
}

// A direction outside the eight names none (0).
bool ReadDirection(lua_State* state, int index, std::int32_t& direction)
{
    double number = 0.0;
    if (!Core::NumberArgument(state, index, number))
        return false;
    if (!Core::TruncateToInt32(number, direction))
        direction = 0;
    return true;
}

// A point that is not a table reads as (0, 0).
int GetCollidedCellId(lua_State* state, TileMap& map)
{
    if (Core::ScriptArgumentCount(state) < 2)
        return 0;
    Math::Vector2D point;
    std::int32_t direction = 0;
    if (!Math::ReadPointArgument(state, 1, 1, point) || !ReadDirection(state, 2, direction))
        return Core::ScriptRaise;
    lua_pushnumber(state, map.GetNeighbourCellId(point, direction));
    return 1;
}

template <void (TileMap::*Collect)(const Collision2D::DynamicObject&, std::int32_t, std::vector<std::uint8_t>&) const>
int CollectCellIds(lua_State* state, TileMap& map)
{
    if (Core::ScriptArgumentCount(state) < 2)
        return 0;
    std::int32_t direction = 0;
    if (!ReadDirection(state, 2, direction))
        return Core::ScriptRaise;
    const auto* object =
        Collision2D::ScriptBinding::ResolveArgument<Collision2D::DynamicObject>(state, 1, "DynamicObject");
    if (object == nullptr)
        return 0;
    std::vector<std::uint8_t> ids;
    (map.*Collect)(*object, direction, ids);
    lua_createtable(state, static_cast<int>(ids.size()), 0);
    for (std::size_t i = 0; i < ids.size(); ++i) {
        lua_pushnumber(state, ids[i]);
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
    return 1;
}

template <int (*Function)(lua_State*, TileMap&)>
constexpr Core::ScriptOperation Row = Collision2D::ScriptBinding::Method<TileMap, Function>;

const Core::ScriptMethodRow rows[] = {
    {"ReadInformation", Row<ReadInformation>},
    {"SetPosition", Row<SetPosition>},
    {"SetZCollision", Row<SetZCollision>},
    {"Dimension", Row<GetNumber<&TileMap::GetDimension>>},
    {"Width", Row<GetNumber<&TileMap::GetWidth>>},
    {"Height", Row<GetNumber<&TileMap::GetHeight>>},
    {"NumberOfRows", Row<GetNumber<&TileMap::GetRows>>},
    {"NumberOfColumns", Row<GetNumber<&TileMap::GetColumns>>},
    {"SetBoundingRectangle", Row<SetBoundingRectangle>},
    {"GetBoundingRectangle", Row<GetBoundingRectangle>},
    {"GetCell", Row<GetCell>},
    {"GetCellUsed", Row<GetCellUsed>},
    {"GetCollidedCellId", Row<GetCollidedCellId>},
    {"GetCollidedCellsIDWithBoundingRectangle", Row<CollectCellIds<&TileMap::CollectCellsAlongSide>>},
    {"GetCollidedCellsIDWithHotSpots", Row<CollectCellIds<&TileMap::CollectCellsAtHotSpots>>},
    {"GetCurrentBoundingRectangle", Row<GetCurrentBoundingRectangle>},
};

const Core::ScriptTable table(Core::ScriptTableKind::Functions, "CollisionTileMap",
                              Collision2D::ScriptBinding::AnchoredClass, rows);

}  // namespace

int Collision2D::TileMap::PushToLua(lua_State* state)
{
    return scriptAnchor.Push(state, *this, "CollisionTileMap");
}
