/*
 * Converts between Lua stack values and the ids, bodies and flags used by the physics method
 * tables.
 */
#include "physics/Physics_ScriptArguments.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptUserdata.h"
#include "physics/Physics_RigidBody.h"

#include <lua.hpp>

std::uint32_t Physics2D::ScriptArguments::ToId(lua_State* state, int index)
{
    // A numeric string passes lua_isnumber, so "3" gives 3, while -1 gives 4294967295.
    return lua_isnumber(state, index) != 0 ? Core::LowBitsOf(lua_tonumber(state, index)) : 0;
}

Physics2D::RigidBody* Physics2D::ScriptArguments::ResolveBody(lua_State* state, int index)
{
    return Core::ResolveHandle<RigidBody>(state, index, "RigidBody");
}

int Physics2D::ScriptArguments::PushFlag(lua_State* state, bool value)
{
    lua_pushnumber(state, value ? 1 : 0);
    return 1;
}
