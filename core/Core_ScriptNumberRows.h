#pragma once
// Row operations of the engine's script method tables that set or get one number of an object through a
// member function.
#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"

#include <lua.hpp>

namespace Core {

// A setter given no argument does nothing; a value that is not a number raises the argument error; a number
// the object cannot hold (not finite) changes nothing.
template <class T, auto Set>
int SetScriptNumberRow(lua_State* state, T& object)
{
    if (ScriptArgumentCount(state) < 1)
        return 0;
    if (!CheckScriptNumber(state, 1))
        return ScriptRaise;
    float value = 0.0f;
    if (ReadScriptNumber(state, 1, value))
        (object.*Set)(value);
    return 0;
}

template <class T, auto Get>
int GetScriptNumberRow(lua_State* state, T& object)
{
    lua_pushnumber(state, static_cast<lua_Number>((object.*Get)()));
    return 1;
}

}  // namespace Core
