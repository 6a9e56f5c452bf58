#include "script/Lua_LibraryGuards.h"

#include "script/Lua_Patterns.h"
#include "script/Lua_WorkCharge.h"

#include <lua.hpp>

#include <cstdint>

namespace {

// unpack (table [, first [, last]]): the values table[first] to table[last], first defaulting to 1 and last
// to the table's length.
int Unpack(lua_State* state)
{
    luaL_checktype(state, 1, LUA_TTABLE);
    const int first = luaL_optint(state, 2, 1);
    const int last = luaL_opt(state, luaL_checkint, 3, static_cast<int>(lua_objlen(state, 1)));
    if (first > last)
        return 0;
    const std::int64_t count = std::int64_t{last} - first + 1;
    if (count >= INT32_MAX || lua_checkstack(state, static_cast<int>(count)) == 0)
        return luaL_error(state, "too many results to unpack");
    for (std::int64_t index = first; index <= last; ++index)
        lua_rawgeti(state, 1, static_cast<int>(index));
    return static_cast<int>(count);
}

std::uint64_t Product(std::uint64_t a, std::uint64_t b)
{
    return b != 0 && a > UINT64_MAX / b ? UINT64_MAX : a * b;
}

// The library function a guard runs once it has charged its work: the guard's upvalue, called on the
// guard's own frame, so its argument errors name the function as the script called it.
int RunLibraryFunction(lua_State* state)
{
    const lua_CFunction library = lua_tocfunction(state, lua_upvalueindex(1));
    return library(state);
}

// The table's length as the table functions read it; 0 when the first argument is no table.
std::int64_t TableLength(lua_State* state)
{
    return lua_type(state, 1) == LUA_TTABLE ? static_cast<std::int64_t>(static_cast<int>(lua_objlen(state, 1))) : 0;
}

// The int a number argument gives the library (as luaL_checkint reads it).
std::int64_t IntArgument(lua_State* state, int index)
{
    return static_cast<int>(lua_tointeger(state, index));
}

// table.insert (table, [position,] value) moves the elements from position to the end up by one.
int Insert(lua_State* state)
{
    if (lua_gettop(state) == 3 && lua_isnumber(state, 2) != 0) {
        const std::int64_t end = TableLength(state) + 1;
        const std::int64_t position = IntArgument(state, 2);
        if (end > position)
            WorkCharge(state).Add(static_cast<std::uint64_t>(end - position));
    }
    return RunLibraryFunction(state);
}

// table.remove (table [, position]) moves the elements after position down by one.
int Remove(lua_State* state)
{
    const std::int64_t end = TableLength(state);
    if (lua_isnumber(state, 2) != 0) {
        const std::int64_t position = IntArgument(state, 2);
        if (1 <= position && position < end)
            WorkCharge(state).Add(static_cast<std::uint64_t>(end - position));
    }
    return RunLibraryFunction(state);
}

// table.sort (table [, less]): about n log2 n comparisons, each of which may be a C function that runs no
// instruction.
int Sort(lua_State* state)
{
    const auto length = static_cast<std::uint64_t>(TableLength(state));
    std::uint64_t bits = 1;
    while (bits < 64 && (std::uint64_t{1} << bits) <= length)
        ++bits;
    WorkCharge(state).Add(Product(length, bits));
    return RunLibraryFunction(state);
}

// table.foreachi (table, function) calls function once for each of the first n elements.
int ForEachIndex(lua_State* state)
{
    WorkCharge(state).Add(static_cast<std::uint64_t>(TableLength(state)));
    return RunLibraryFunction(state);
}

// string.rep (text, count): count copies, each of which the library makes byte by byte.
int Repeat(lua_State* state)
{
    std::size_t length = 0;
    luaL_checklstring(state, 1, &length);
    const int count = luaL_checkint(state, 2);
    if (length == 0 || count <= 0) {
        lua_pushliteral(state, "");
        return 1;
    }
    WorkCharge(state).Add(Product(static_cast<std::uint64_t>(count), length + 1));
    return RunLibraryFunction(state);
}

// Replaces library.name with guard, which runs the library's function as its upvalue.
void Guard(lua_State* state, const char* library, const char* name, lua_CFunction guard)
{
    lua_getfield(state, LUA_GLOBALSINDEX, library);
    if (lua_istable(state, -1)) {
        lua_getfield(state, -1, name);
        if (lua_tocfunction(state, -1) != nullptr) {
            lua_pushcclosure(state, guard, 1);
            lua_setfield(state, -2, name);
        } else {
            lua_pop(state, 1);
        }
    }
    lua_pop(state, 1);
}

}  // namespace

void OpenLibraryGuards(lua_State* state)
{
    lua_pushcfunction(state, Unpack);
    lua_setfield(state, LUA_GLOBALSINDEX, "unpack");
    lua_pushnil(state);
    lua_setfield(state, LUA_GLOBALSINDEX, "newproxy");
    Guard(state, LUA_TABLIBNAME, "insert", Insert);
    Guard(state, LUA_TABLIBNAME, "remove", Remove);
    Guard(state, LUA_TABLIBNAME, "sort", Sort);
    Guard(state, LUA_TABLIBNAME, "foreachi", ForEachIndex);
    Guard(state, LUA_STRLIBNAME, "rep", Repeat);
    OpenBoundedPatterns(state);
}
