#include "script/Lua_LibraryGuards.h"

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

}  // namespace

void OpenLibraryGuards(lua_State* state)
{
    lua_pushcfunction(state, Unpack);
    lua_setfield(state, LUA_GLOBALSINDEX, "unpack");
    lua_pushnil(state);
    lua_setfield(state, LUA_GLOBALSINDEX, "newproxy");
}
