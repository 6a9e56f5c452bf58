// The "ZanBroadcast" table: an announced session as a script holds it, a copy with no parts of its own.

#include "framework/Zantra_NetBroadcast.h"

#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"

#include <lua.hpp>

namespace {

// Wraps a function that takes the script's value by reference as a table entry, so the functions
// below get the session without reading it from the stack.
template <class T, int (*Function)(lua_State*, T&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<T, Function>;

using Zantra::ZanBroadcastValue;

int BroadcastNetworkId(lua_State* state, ZanBroadcastValue& session)
{
    // lua_pushstring copies the text up to its zero byte, so the script's string does not depend
    // on the session value staying alive.
    lua_pushstring(state, session.networkId);
    return 1;
}

int BroadcastHostName(lua_State* state, ZanBroadcastValue& session)
{
    lua_pushstring(state, session.sessionName);
    return 1;
}

int BroadcastMaxPlayers(lua_State* state, ZanBroadcastValue& session)
{
    lua_pushnumber(state, session.maxPlayers);
    return 1;
}

int BroadcastPlayers(lua_State* state, ZanBroadcastValue& session)
{
    lua_pushnumber(state, session.players);
    return 1;
}

int BroadcastPassword(lua_State* state, ZanBroadcastValue& session)
{
    // Pushed as a boolean, because Lua takes the number 0 for true.
    lua_pushboolean(state, session.passwordProtected ? 1 : 0);
    return 1;
}

// The address and port have no row here, so this table gives a script no way to read them.
const Core::ScriptMethodRow broadcastRows[] = {
    {"GetNetworkID", Row<ZanBroadcastValue, BroadcastNetworkId>},
    {"GetHostName", Row<ZanBroadcastValue, BroadcastHostName>},
    {"GetSessionMaxPlayers", Row<ZanBroadcastValue, BroadcastMaxPlayers>},
    {"GetSessionPlayersNumber", Row<ZanBroadcastValue, BroadcastPlayers>},
    {"IsPasswordProtected", Row<ZanBroadcastValue, BroadcastPassword>},
};

const Core::ScriptTable broadcastTable(Core::ScriptTableKind::Functions, "ZanBroadcast",
                                       Core::ScriptClassOf<ZanBroadcastValue>(), broadcastRows);

}  // namespace
