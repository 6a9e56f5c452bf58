// The "CollisionTileMap" method table. A method given fewer arguments than it reads returns nothing; a
// non-number where a number is read is the script's error; a column or row outside the map names no cell.

#include "collision/Collision_TileMap.h"

#include "collision/Collision_DynamicObject.h"
#include "collision/Collision_ScriptBinding.h"
#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptNumberRows.h"
#include "math/Math_ScriptValues.h"
#include "platform/PAL_Paths.h"

#include <lua.hpp>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Collision2D::TileMap;

// A path named by a script stays inside the program's folder: it may not climb out with "..", and unless it
// already starts with the executable's directory it is taken relative to it (as the engine's path literals
// are).
bool StaysInProgramFolder(std::string_view path)
{
    if (path.find('\0') != std::string_view::npos)
        return false;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = path.find_first_of("/\\", start);
        if (path.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start) == "..")
            return false;
        if (end == std::string_view::npos)
            return true;
        start = end + 1;
    }
}

std::string ProgramPath(const std::string& path)
{
    const std::string_view directory = PAL::GetExecutableDirectory();
    const bool inside =
        !directory.empty() && path.compare(0, directory.size(), directory) == 0 &&
        (path.size() == directory.size() || path[directory.size()] == '/' || path[directory.size()] == '\\');
    return inside ? path : PAL::NativePath(path.c_str());
}

int ReadInformation(lua_State* state, TileMap& map)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    std::size_t length = 0;
    const char* path = Core::ReadScriptString(state, 1, length);
    if (path == nullptr)
        return Core::ScriptTypeError(state, 1, "string");
    const std::string_view name(path, length);
    if (StaysInProgramFolder(name))
        static_cast<void>(map.ReadInformation(ProgramPath(std::string(name)).c_str()));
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
    if (int result = 0; !Core::CheckScriptArguments(state, 1, 1, result))
        return result;
    static_cast<void>(Core::ReadScriptLowBits(state, 1, z));
    map.SetZCollision(static_cast<std::uint8_t>(z));
    return 0;
}

template <auto Getter>
constexpr auto GetNumber = Core::GetScriptNumberRow<TileMap, Getter>;

// Top, left, right and bottom; all four are needed. Numbers that are not finite change nothing.
int SetBoundingRectangle(lua_State* state, TileMap& map)
{
    if (Core::ScriptArgumentCount(state) < 4)
        return 0;
    float sides[4] = {};
    for (int i = 0; i < 4; ++i) {
        if (!Core::CheckScriptNumber(state, i + 1))
            return Core::ScriptRaise;
    }
    for (int i = 0; i < 4; ++i) {
        if (!Core::ReadScriptNumber(state, i + 1, sides[i]))
            return 0;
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
// Core::ScriptRaise (a non-number, after its error).
bool ReadCell(lua_State* state, std::int32_t& column, std::int32_t& row, int& result)
{
    result = 0;
    if (Core::ScriptArgumentCount(state) < 2)
        return false;
    if (!Core::CheckScriptNumber(state, 1) || !Core::CheckScriptNumber(state, 2)) {
        result = Core::ScriptRaise;
        return false;
    }
    if (!Core::ReadScriptInteger(state, 1, column))
        column = -1;
    if (!Core::ReadScriptInteger(state, 2, row))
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
    return map.CellAt(column, row).PushToLua(state);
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
    if (!Core::CheckScriptNumber(state, index))
        return false;
    if (!Core::ReadScriptInteger(state, index, direction))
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
