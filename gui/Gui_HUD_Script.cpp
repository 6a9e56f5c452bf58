// The "HUD" table: the default-cursor switch, adding and finding top-level controls, the loading flag.

#include "gui/Gui_HUD.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"
#include "gui/Gui_Control.h"

#include <lua.hpp>

#include <cmath>

namespace GUI {

namespace {

// Used both to register the methods and to push the handle; the two must agree for a pushed handle
// to find them.
constexpr const char* HudClass = "HUD";

int ShowCursor(lua_State* L, HudScriptFace& face)
{
    // The HUD is null once its root has been destroyed, and the call then does nothing.
    if (Core::ScriptArgumentCount(L) < 1 || face.GetHud() == nullptr)
        return 0;
    // By Lua's rules only nil and false switch the cursor off; 0 and an empty string switch it on.
    face.GetHud()->SetShowDefaultCursor(lua_toboolean(L, 1) != 0);
    return 0;
}

// Reports the default-cursor switch, not whether a cursor is on screen. Without a root it returns
// no value rather than false.
int IsCursorVisible(lua_State* L, HudScriptFace& face)
{
    if (face.GetHud() == nullptr)
        return 0;
    lua_pushboolean(L, face.GetHud()->GetShowDefaultCursor());
    return 1;
}

int AddForm(lua_State* L, HudScriptFace& face)
{
    if (Core::ScriptArgumentCount(L) < 1 || face.GetHud() == nullptr)
        return 0;
    // A refused form is dropped silently, so the script gets no result either way.
    if (Control* form = Core::ResolveObjectArgument<Control>(L, 1))
        (void)face.GetHud()->AddForm(Core::Ptr<Control>(form));
    return 0;
}

// A number is an index from 0 at the front (its fraction dropped), a string the name of a top-level control.
int GetForm(lua_State* L, HudScriptFace& face)
{
    HUD* hud = face.GetHud();
    if (Core::ScriptArgumentCount(L) < 1 || hud == nullptr)
        return 0;
    Control* found = nullptr;
    // Tests the actual type, because lua_isnumber would also accept the string "2", which is a
    // name here.
    if (lua_type(L, 1) == LUA_TNUMBER) {
        const double index = std::trunc(lua_tonumber(L, 1));
        const auto& controls = hud->GetTopLevelControls();
        // Compared as doubles before the cast, since converting an out-of-range double is
        // undefined. 1.9 gives 1, -1 and NaN find nothing, and -0.5 truncates to negative zero and
        // gives 0.
        if (index >= 0.0 && index < static_cast<double>(controls.size()))
            found = controls[static_cast<std::size_t>(index)].Get();
    } else if (lua_type(L, 1) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* name = lua_tolstring(L, 1, &length);
        found = hud->FindTopLevel(Core::String(std::string_view(name, length)));
    }
    return found != nullptr ? found->PushToLua(L) : 0;
}

int IsLoading(lua_State* L, HudScriptFace& face)
{
    if (face.GetHud() == nullptr)
        return 0;
    lua_pushboolean(L, face.GetHud()->IsLoading());
    return 1;
}

template <int (*Function)(lua_State*, HudScriptFace&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<HudScriptFace, Function>;

const Core::ScriptMethodRow hudRows[] = {
    {"ShowCursor", Row<ShowCursor>}, {"IsCursorVisible", Row<IsCursorVisible>},
    {"AddForm", Row<AddForm>},       {"GetForm", Row<GetForm>},
    {"IsLoading", Row<IsLoading>},
};

const Core::ScriptTable hudTable(Core::ScriptTableKind::Methods, HudClass, Core::ScriptClassOf<HudScriptFace>(),
                                 hudRows);

}  // namespace

// Scripts receive the handle object instead of the HUD itself, so the destructor can cut them off
// by detaching it.
int HUD::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, scriptFace.Get(), HudClass);
}

}  // namespace GUI
