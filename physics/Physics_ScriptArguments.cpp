#include "physics/Physics_ScriptArguments.h"

#include "core/Core_ScriptArguments.h"

#include <lua.hpp>

#include <cmath>

namespace {

constexpr double Int64Limit = 9223372036854775808.0;  // 2^63: the first value outside int64

}  // namespace

bool Physics2D::ScriptArguments::CheckNumber(lua_State* state, int index)
{
    if (lua_isnumber(state, index) != 0)
        return true;
    Core::ScriptTypeError(state, index, "number");
    return false;
}

std::uint32_t Physics2D::ScriptArguments::ToId(lua_State* state, int index)
{
    const double number = std::trunc(lua_tonumber(state, index));
    if (!std::isfinite(number) || number >= Int64Limit || number < -Int64Limit)
        return 0;
    return static_cast<std::uint32_t>(static_cast<std::uint64_t>(static_cast<std::int64_t>(number)));
}

int Physics2D::ScriptArguments::PushFlag(lua_State* state, bool value)
{
    lua_pushnumber(state, value ? 1 : 0);
    return 1;
}
