#pragma once
// Row operations shared by the framework's script method tables: plain accessors of one number, flag, name
// or action. A setter given no argument does nothing; a setter given a value of the wrong type raises the
// argument error; a getter pushes one value.
#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_String.h"

#include <lua.hpp>

#include <cstdint>

namespace Zantra::ScriptRows {

template <class T, auto Set>
int SetNumber(lua_State* state, T& object)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    float value = 0.0f;
    if (!Core::ReadScriptNumber(state, 1, value))
        return Core::ScriptTypeError(state, 1, "number");
    (object.*Set)(value);
    return 0;
}

template <class T, auto Get>
int GetNumber(lua_State* state, T& object)
{
    lua_pushnumber(state, static_cast<lua_Number>((object.*Get)()));
    return 1;
}

// Any value is accepted: nil and false are false.
template <class T, auto Set>
int SetFlag(lua_State* state, T& object)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    (object.*Set)(lua_toboolean(state, 1) != 0);
    return 0;
}

template <class T, auto Get>
int GetFlag(lua_State* state, T& object)
{
    lua_pushboolean(state, (object.*Get)() ? 1 : 0);
    return 1;
}

template <class T, auto Set>
int SetName(lua_State* state, T& object)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    std::size_t length = 0;
    const char* text = Core::ReadScriptString(state, 1, length);
    if (text == nullptr) {
        if (!lua_isnumber(state, 1))
            return Core::ScriptTypeError(state, 1, "string");
        text = lua_tolstring(state, 1, &length);  // a number reads as its text, as the interpreter's check does
    }
    (object.*Set)(Core::String(text, length));
    return 0;
}

template <class T, auto Get>
int GetName(lua_State* state, T& object)
{
    const Core::String& name = (object.*Get)();
    lua_pushlstring(state, name.data(), name.size());
    return 1;
}

template <class T, auto Do>
int Action(lua_State*, T& object)
{
    (object.*Do)();
    return 0;
}

// A row bound to nothing: takes any arguments, returns no result.
inline int Nothing(lua_State*, void*)
{
    return 0;
}

template <class T, int (*Function)(lua_State*, T&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<T, Function>;

}  // namespace Zantra::ScriptRows
