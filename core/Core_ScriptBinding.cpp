/*
 * Moves one field between engine memory and the Lua stack. Each getter copies the field's bytes
 * into a local and pushes that; each setter converts the assigned value into a local and writes
 * the field last, so a refused value leaves the field as it was.
 */
#include "core/Core_ScriptBinding.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"

#include <lua.hpp>

#include <cstdint>
#include <cstring>

namespace {

constexpr int AssignedValue = 3;  // __newindex receives the object, the key and the value

}  // namespace

int Core::ScriptBinding::GetFloatField(lua_State* state, void* field)
{
    float value = 0.0f;
    std::memcpy(&value, field, sizeof(value));
    lua_pushnumber(state, value);
    return 1;
}

int Core::ScriptBinding::SetFloatField(lua_State* state, void* field)
{
    float value = 0.0f;
    if (!NumberArgument(state, AssignedValue, value))
        return ScriptRaise;
    std::memcpy(field, &value, sizeof(value));
    return 0;
}

int Core::ScriptBinding::GetBoolField(lua_State* state, void* field)
{
    uint8_t value = 0;
    // Read as a byte rather than a bool, so a stored 2 also pushes true.
    std::memcpy(&value, field, sizeof(value));
    lua_pushboolean(state, value != 0);
    return 1;
}

int Core::ScriptBinding::SetBoolField(lua_State* state, void* field)
{
    // Stored as 0 or 1: the field may be a bool, for which any other byte would be undefined.
    const uint8_t value = lua_toboolean(state, AssignedValue) != 0 ? 1 : 0;
    std::memcpy(field, &value, sizeof(value));
    return 0;
}

int Core::ScriptBinding::GetIntField(lua_State* state, void* field)
{
    int32_t value = 0;
    std::memcpy(&value, field, sizeof(value));
    lua_pushinteger(state, value);
    return 1;
}

int Core::ScriptBinding::SetIntField(lua_State* state, void* field)
{
    int32_t value = 0;
    // Assigning 2.9 stores 2 and -2.9 stores -2, while 2^31 is one past the largest int32 and is
    // refused.
    if (!IntegerArgument(state, AssignedValue, value))
        return ScriptRaise;
    std::memcpy(field, &value, sizeof(value));
    return 0;
}
