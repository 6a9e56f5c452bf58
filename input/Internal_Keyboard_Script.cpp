// The "KeyboardImp" method table. A query without its key code, or with a value that is not a code,
// returns nothing; a number that is not finite is the argument error of the number rule
// (Core_ScriptArguments.h).

#include "input/Internal_Keyboard.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"

#include <lua.hpp>

#include <cstdint>

namespace {

using Input::Keyboard;

// The key code at argument 1: 1 when read; otherwise the row's result, no result or Core::ScriptRaise.
int ReadCode(lua_State* state, int32_t& code)
{
    double number = 0.0;
    if (const Core::ArgumentRead read = Core::ReadNumberArgument(state, 1, number); read != Core::ArgumentRead::Read)
        return Core::UnreadArgumentResult(read);
    return Core::TruncateToInt32(number, code) ? 1 : 0;
}

template <bool (Keyboard::*Query)(int) const>
int KeyQuery(lua_State* state, Keyboard& keyboard)
{
    int32_t code = 0;
    if (const int read = ReadCode(state, code); read != 1)
        return read;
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
    if (const int read = ReadCode(state, code); read != 1)
        return read;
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
