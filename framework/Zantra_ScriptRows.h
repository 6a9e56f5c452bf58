#pragma once
// Row operations shared by the framework's script method tables: plain accessors of one number, flag, name
// or action. A setter given no argument does nothing; a setter given a value of the wrong type raises the
// argument error, and numbers follow the number rule (Core_ScriptArguments.h); a getter pushes one value.
#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptNumberRows.h"
#include "core/Core_ScriptPath.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_String.h"
#include "math/Math_Color.h"
#include "math/Math_ScriptValues.h"
#include "math/Math_Vector2D.h"

#include <lua.hpp>

#include <cstdint>
#include <string_view>

namespace Zantra::ScriptRows {

template <class T, auto Set>
constexpr auto SetNumber = Core::SetScriptNumberRow<T, Set>;

template <class T, auto Get>
constexpr auto GetNumber = Core::GetScriptNumberRow<T, Get>;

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

// A string argument, or a number read as its text (as the interpreter's string check does); false for
// anything else. The view stays valid while the argument is on the stack.
inline bool ReadTextView(lua_State* state, int index, std::string_view& out)
{
    std::size_t length = 0;
    const char* text = Core::ReadScriptString(state, index, length);
    if (text == nullptr) {
        if (lua_type(state, index) != LUA_TNUMBER)
            return false;
        text = lua_tolstring(state, index, &length);
    }
    out = std::string_view(text, length);
    return true;
}

inline bool ReadText(lua_State* state, int index, Core::String& out)
{
    std::string_view text;
    if (!ReadTextView(state, index, text))
        return false;
    out = Core::String(text);
    return true;
}

// A file named by the text of argument index (ReadTextView), confined to folder (Core_ScriptPath.h): 1 with
// relative set; otherwise the row's result, Core::ScriptTypeError's for no text or Core::ScriptRaise after
// the path error.
[[nodiscard]] inline int ReadPath(lua_State* state, int index, const Core::ScriptFolder& folder,
                                  std::string_view& relative)
{
    std::string_view text;
    if (!ReadTextView(state, index, text))
        return Core::ScriptTypeError(state, index, "string");
    return Core::CheckScriptPath(state, index, folder, text, relative) ? 1 : Core::ScriptRaise;
}

template <class T, auto Set>
int SetName(lua_State* state, T& object)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    Core::String name;
    if (!ReadText(state, 1, name))
        return Core::ScriptTypeError(state, 1, "string");
    (object.*Set)(name);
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

template <class T, auto Set>
int SetInteger(lua_State* state, T& object)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    std::int32_t value = 0;
    if (!Core::IntegerArgument(state, 1, value))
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

// A point argument of the rows that need argument 1 to be a table and read the fields from the last argument
// passed (with one argument, the same table). False with result 0 when argument 1 is no table; false with
// result Core::ScriptRaise after the argument error for a table whose fields are not finite numbers.
[[nodiscard]] inline bool PointFromLastArgument(lua_State* state, Math::Vector2D& point, int& result)
{
    result = 0;
    const int count = Core::ScriptArgumentCount(state);
    if (count < 1 || !lua_istable(state, 1))
        return false;
    if (!Math::ReadPointArgument(state, count, count, point)) {
        result = Core::ScriptRaise;
        return false;
    }
    return true;
}

// The colour rows that need argument 1 to be a table and read "R", "G", "B" and "A" from the last argument
// passed: nothing when argument 1 is no table, the argument error for fields that are not finite numbers.
template <class T, auto Set>
int SetColorFromLast(lua_State* state, T& object)
{
    const int count = Core::ScriptArgumentCount(state);
    if (count < 1 || !lua_istable(state, 1))
        return 0;
    Math::Color color;
    if (!Math::ReadColorArgument(state, count, count, color))
        return Core::ScriptRaise;
    (object.*Set)(color);
    return 0;
}

template <class T, auto Get>
int GetColor(lua_State* state, T& object)
{
    return Math::PushScriptColor(state, (object.*Get)());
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

// An object argument: 1 with out set to the live object of class T at index; 0 (out null) when the value is
// not a userdata, which the row ignores; Core::ScriptRaise after pushing the argument error for an object that
// was destroyed or is not a T.
template <class T>
int ReadObject(lua_State* state, int index, T*& out)
{
    out = nullptr;
    if (lua_type(state, index) != LUA_TUSERDATA)
        return 0;
    Core::Object* object = Core::ResolveAnyObject(state, index);
    if (object == nullptr) {
        const Core::ScriptTable* table = Core::ScriptTableOf(state, index);
        return table != nullptr && !table->HoldsValues()
                   ? Core::ScriptArgumentError(state, index, "object was destroyed")
                   : Core::ScriptTypeError(state, index, "object");
    }
    out = dynamic_cast<T*>(object);
    if (out == nullptr)
        return Core::ScriptArgumentError(state, index, "object of another class");
    return 1;
}

// "AddManagedObject": an object and the name the script knows it by, handed over to the owner.
template <class T>
int AddManagedObject(lua_State* state, T& owner)
{
    if (Core::ScriptArgumentCount(state) < 2)
        return 0;
    Core::Object* managed = nullptr;
    if (const int read = ReadObject(state, 1, managed); read != 1)
        return read;
    Core::String managedName;
    if (!ReadText(state, 2, managedName))
        return Core::ScriptTypeError(state, 2, "string");
    owner.AddManagedObject(managed, managedName);
    return 0;
}

// A row that hands its one object argument, of class Arg, to the owner's operation Act.
template <class T, class Arg, auto Act>
int WithObject(lua_State* state, T& owner)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    Arg* object = nullptr;
    if (const int read = ReadObject(state, 1, object); read != 1)
        return read;
    (owner.*Act)(object);
    return 0;
}

}  // namespace Zantra::ScriptRows
