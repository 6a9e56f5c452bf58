#pragma once
// Row operations shared by the framework's script method tables: plain accessors of one number, flag, name
// or action. A setter given no argument does nothing; a setter given a value of the wrong type raises the
// argument error; a getter pushes one value.
#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_String.h"
#include "math/Math_Color.h"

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

// Reads a finite number in the int32 range, truncated toward zero. False after pushing the argument error:
// a type error for a value that is no number, a range error for one the destination cannot hold.
[[nodiscard]] inline bool IntegerArgument(lua_State* state, int index, std::int32_t& value)
{
    if (Core::ReadScriptInteger(state, index, value))
        return true;
    if (!lua_isnumber(state, index))
        Core::ScriptTypeError(state, index, "number");
    else
        Core::ScriptArgumentError(state, index, "integer out of range");
    return false;
}

// As IntegerArgument, for an unsigned 32-bit value.
[[nodiscard]] inline bool UnsignedArgument(lua_State* state, int index, std::uint32_t& value)
{
    double number = 0.0;
    if (!Core::ReadScriptNumber(state, index, number)) {
        if (!lua_isnumber(state, index))
            Core::ScriptTypeError(state, index, "number");
        else
            Core::ScriptArgumentError(state, index, "finite number expected");
        return false;
    }
    if (number < 0.0 || number >= 4294967296.0) {
        Core::ScriptArgumentError(state, index, "unsigned integer out of range");
        return false;
    }
    value = static_cast<std::uint32_t>(number);
    return true;
}

// As IntegerArgument, for a finite float.
[[nodiscard]] inline bool NumberArgument(lua_State* state, int index, float& value)
{
    if (Core::ReadScriptNumber(state, index, value))
        return true;
    if (!lua_isnumber(state, index))
        Core::ScriptTypeError(state, index, "number");
    else
        Core::ScriptArgumentError(state, index, "finite number expected");
    return false;
}

template <class T, auto Set>
int SetInteger(lua_State* state, T& object)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    std::int32_t value = 0;
    if (!IntegerArgument(state, 1, value))
        return Core::ScriptRaise;
    (object.*Set)(value);
    return 0;
}

template <class T, auto Get>
int GetInteger(lua_State* state, T& object)
{
    lua_pushinteger(state, static_cast<lua_Integer>((object.*Get)()));
    return 1;
}

// A text argument: a string, or a number read as its text (as the interpreter's string check does). Null
// after pushing the type error.
[[nodiscard]] inline const char* TextArgument(lua_State* state, int index, std::size_t& length)
{
    const char* text = Core::ReadScriptString(state, index, length);
    if (text != nullptr)
        return text;
    if (lua_type(state, index) == LUA_TNUMBER)
        return lua_tolstring(state, index, &length);
    Core::ScriptTypeError(state, index, "string");
    return nullptr;
}

// Colour tables ("R", "G", "B", "A").
inline constexpr const char* ColorFields[] = {"R", "G", "B", "A"};

enum class TableArgument {
    Read,      // the table's fields were read
    NotTable,  // the value is no table; the output is untouched
    Raise      // a field is missing or no finite number: the argument error is pushed
};

[[nodiscard]] inline TableArgument ColorArgument(lua_State* state, int index, Math::Color& color)
{
    float values[4] = {color.r, color.g, color.b, color.a};
    switch (Core::ReadValueTable(state, index, ColorFields, 4, values)) {
    case Core::ValueTableRead::Read:
        color = Math::Color(values[0], values[1], values[2], values[3]);
        return TableArgument::Read;
    case Core::ValueTableRead::NotTable:
        return TableArgument::NotTable;
    case Core::ValueTableRead::BadField:
        break;
    }
    Core::ValueFieldError(state, index, index, ColorFields, 4);
    return TableArgument::Raise;
}

// Pushes a colour table made by "CreateColor"; returns 1.
inline int PushColor(lua_State* state, const Math::Color& color)
{
    const float values[4] = {color.r, color.g, color.b, color.a};
    Core::PushValueTable(state, "CreateColor", "Color", ColorFields, 4, values);
    return 1;
}

// Pushes a vector table made by "CreateVector"; returns 1.
inline int PushVector(lua_State* state, float x, float y)
{
    Core::PushScriptVector(state, x, y);
    return 1;
}

enum class ObjectArgument {
    Object,  // a live object of the wanted class
    Nil,     // nil: no object
    Raise    // anything else (another class, a destroyed object, a value of another type): the error is pushed
};

// The engine object of class T held by the userdata at index. A userdata of another class or of an object
// already destroyed is an argument error, so no script can hand a freed or foreign object to C++.
template <class T>
[[nodiscard]] ObjectArgument ReadObjectArgument(lua_State* state, int index, const char* expected, T*& object)
{
    object = nullptr;
    if (lua_isnoneornil(state, index))
        return ObjectArgument::Nil;
    if (const Core::ScriptTable* table = Core::ScriptTableOf(state, index)) {
        Core::Object* held = Core::ResolveAnyObject(state, index);
        if (held == nullptr && !table->HoldsValues()) {
            Core::ScriptArgumentError(state, index, "object already destroyed");
            return ObjectArgument::Raise;
        }
        object = dynamic_cast<T*>(held);
        if (object != nullptr)
            return ObjectArgument::Object;
    }
    Core::ScriptTypeError(state, index, expected);
    return ObjectArgument::Raise;
}

}  // namespace Zantra::ScriptRows
