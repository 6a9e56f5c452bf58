// The "RadioButton" table: its "UpdatePosition", checking, and the control's rows.

#include "gui/Gui_RadioButton.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"

#include <lua.hpp>

namespace GUI {

namespace {

int SetChecked(lua_State* L, RadioButton& radio)
{
    // Without an argument nothing changes. With one, Lua's own truth rule applies: only false and
    // nil uncheck, while the number 0 checks.
    if (Core::ScriptArgumentCount(L) >= 1)
        radio.SetChecked(lua_toboolean(L, 1) != 0);
    return 0;
}

int GetChecked(lua_State* L, RadioButton& radio)
{
    lua_pushboolean(L, radio.GetChecked());
    return 1;
}

const Core::ScriptMethodRow radioRows[] = {
    {"UpdatePosition", Core::ScriptMethod<Control, ScriptUpdatePosition>},
    {"SetChecked", Core::ScriptMethod<RadioButton, SetChecked>},
    {"GetChecked", Core::ScriptMethod<RadioButton, GetChecked>},
};

// The name is the one RadioButton::PushToLua gives with its handle, so change both together.
const Core::ScriptTable radioTable(Core::ScriptTableKind::Methods, "RadioButton", Core::ScriptClassOf<RadioButton>(),
                                   radioRows, ControlScriptRows);

}  // namespace

}  // namespace GUI
