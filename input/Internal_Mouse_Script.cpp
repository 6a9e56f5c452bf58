// The "MouseImp" method table. A button query without its button number, or with a value that is not a
// number, returns nothing; a number that is not finite is the argument error of the number rule
// (Core_ScriptArguments.h).

#include "input/Internal_Mouse.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"
#include "math/Math_ScriptValues.h"
#include "math/Math_Vector2D.h"

#include <lua.hpp>

#include <cstdint>

namespace {

using Input::Mouse;

// Mouse overloads GetPosition, so this handler picks the Vector2D form by the type of its
// argument; the two coordinate getters have one form each and can go through GetCoordinate.
int GetPosition(lua_State* state, Mouse& mouse)
{
    Math::Vector2D point;
    mouse.GetPosition(point);
    Math::PushScriptPoint(state, point);
    return 1;
}

// The getter is a template argument, not a parameter, so each instantiation is a plain function
// with the signature that Row takes.
template <int (Mouse::*Coordinate)() const>
int GetCoordinate(lua_State* state, Mouse& mouse)
{
    lua_pushinteger(state, (mouse.*Coordinate)());
    return 1;
}

template <bool (Mouse::*Flag)() const>
int GetFlag(lua_State* state, Mouse& mouse)
{
    lua_pushboolean(state, (mouse.*Flag)());
    return 1;
}

template <bool (Mouse::*Query)(int) const>
int ButtonQuery(lua_State* state, Mouse& mouse)
{
    double number = 0.0;
    if (const Core::ArgumentRead read = Core::ReadNumberArgument(state, 1, number); read != Core::ArgumentRead::Read)
        return Core::UnreadArgumentResult(read);
    int32_t button = 0;
    // Casting a double outside the int32 range would be undefined behaviour in C++, so the
    // conversion can refuse, and a refusal gives the script no results.
    if (!Core::TruncateToInt32(number, button))
        return 0;
    // The number is not compared with 0 to 2 here; any int32 goes on to the mouse.
    lua_pushboolean(state, (mouse.*Query)(button));
    return 1;
}

template <int (*Function)(lua_State*, Mouse&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<Mouse, Function>;

// Only queries have a row: SetPosition, ShowCursor, Reset and the state setters cannot be called
// through this table.
const Core::ScriptMethodRow rows[] = {
    {"GetPosition", Row<GetPosition>},
    {"GetPositionX", Row<GetCoordinate<&Mouse::GetPositionX>>},
    {"GetPositionY", Row<GetCoordinate<&Mouse::GetPositionY>>},
    {"IsInWindow", Row<GetFlag<&Mouse::IsInWindow>>},
    {"IsMoved", Row<GetFlag<&Mouse::IsMoved>>},
    {"IsPressed", Row<ButtonQuery<&Mouse::IsPressed>>},
    {"IsTriggered", Row<ButtonQuery<&Mouse::IsTriggered>>},
    {"IsDown", Row<ButtonQuery<&Mouse::IsDown>>},
    {"IsUp", Row<ButtonQuery<&Mouse::IsUp>>},
    {"IsCursorVisible", Row<GetFlag<&Mouse::IsCursorVisible>>},
};

const Core::ScriptTable table(Core::ScriptTableKind::Methods, "MouseImp", Core::ScriptClassOf<Mouse>(), rows);

}  // namespace
