#pragma once
// Row operations of the engine's script method tables that hand one number argument to an object (a setter,
// or an operation taking a step or a time) or push one number it answers.
#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"

#include <lua.hpp>

#include <cstdint>

namespace Core {

// How most operations open: false when the operation ends there, result then 0 (fewer than needed
// arguments) or ScriptRaise (one of arguments 1 to numbers is no finite number, after its error).
inline bool CheckScriptArguments(lua_State* state, int needed, int numbers, int& result)
{
    result = 0;
    if (ScriptArgumentCount(state) < needed)
        return false;
    for (int index = 1; index <= numbers; ++index) {
        if (!CheckNumberArgument(state, index)) {
            result = ScriptRaise;
            return false;
        }
    }
    return true;
}

// A setter given no argument does nothing; a value that is not a number, or a number the object cannot
// hold, raises the argument error (the number rule of Core_ScriptArguments.h).
template <class T, auto Set>
int SetScriptNumberRow(lua_State* state, T& object)
{
    if (ScriptArgumentCount(state) < 1)
        return 0;
    float value = 0.0f;
    if (!NumberArgument(state, 1, value))
        return ScriptRaise;
    static_cast<void>((object.*Set)(value));
    return 0;
}

// The number as its low 32 bits (truncated): a setter given no argument does nothing; a value that is not a
// finite number raises the argument error.
template <class T, void (*Apply)(T&, std::uint32_t)>
int SetScriptLowBitsRow(lua_State* state, T& object)
{
    if (ScriptArgumentCount(state) < 1)
        return 0;
    std::uint32_t value = 0;
    if (!LowBitsArgument(state, 1, value))
        return ScriptRaise;
    Apply(object, value);
    return 0;
}

template <class T, auto Get>
int GetScriptNumberRow(lua_State* state, T& object)
{
    lua_pushnumber(state, static_cast<lua_Number>((object.*Get)()));
    return 1;
}

}  // namespace Core
