#include "script/Lua_WorkCharge.h"

#include <lua.hpp>

WorkCharge::WorkCharge(lua_State* thread) : state(thread)
{
    ReadHook();
}

void WorkCharge::ReadHook()
{
    hook = lua_gethook(state);
    const int count = lua_gethookcount(state);
    interval = hook != nullptr && (lua_gethookmask(state) & LUA_MASKCOUNT) != 0 && count > 0
                   ? static_cast<std::uint64_t>(count)
                   : UINT64_MAX;
}

void WorkCharge::Flush()
{
    while (pending >= interval) {
        pending -= interval;
        // The running C function's own record, as the interpreter hands one to a hook.
        lua_Debug record;
        if (lua_getstack(state, 0, &record) == 0 || lua_checkstack(state, LUA_MINSTACK) == 0) {
            interval = UINT64_MAX;
            return;
        }
        record.event = LUA_HOOKCOUNT;
        hook(state, &record);
        ReadHook();  // the hook may have changed its count or removed itself
    }
}
