// The "KeyboardImp" method table. A query without its key code, or with a value that is not a code,
// returns nothing.

#include "input/Internal_Keyboard.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"

#include <lua.hpp>

#include <cstdint>

namespace {

using Input::Keyboard;

template <bool (Keyboard::*Query)(int) const>
int KeyQuery(lua_State* state, Keyboard& keyboard)
{
    int32_t code = 0;
    if (!Core::ReadScriptInteger(state, 1, code))
        return 0;
    lua_pushboolean(state, (keyboard.*Query)(code));
    return 1;
}

int AnyKey(lua_State* state, Keyboard& keyboard)
{
    lua_pushboolean(state, keyboard.AnyKey());
    return 1;
}

template <bool (Keyboard::*Find)(int&) const>
int FindKey(lua_State* state, Keyboard& keyboard)
{
    int code = 0;
    if (!(keyboard.*Find)(code))
        return 0;
    lua_pushinteger(state, code);
    return 1;
}

int GetKeyAsChar(lua_State* state, Keyboard& keyboard)
{
    int32_t code = 0;
    if (!Core::ReadScriptInteger(state, 1, code))
        return 0;
    lua_pushinteger(state, static_cast<unsigned char>(keyboard.GetKeyAsChar(code)));
    return 1;
}

template <int (*Function)(lua_State*, Keyboard&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<Keyboard, Function>;

const Core::ScriptMethodRow rows[] = {
    {"IsPressed", Row<KeyQuery<&Keyboard::IsPressed>>},
    {"IsTriggered", Row<KeyQuery<&Keyboard::IsTriggered>>},
    {"IsDown", Row<KeyQuery<&Keyboard::IsDown>>},
    {"IsUp", Row<KeyQuery<&Keyboard::IsUp>>},
    {"AnyKey", Row<AnyKey>},
    {"GetPressed", Row<FindKey<&Keyboard::GetPressed>>},
    {"GetTriggered", Row<FindKey<&Keyboard::GetTriggered>>},
    {"GetKeyAsChar", Row<GetKeyAsChar>},
};

const Core::ScriptTable table(Core::ScriptTableKind::Methods, "KeyboardImp", Core::ScriptClassOf<Keyboard>(), rows);

}  // namespace
