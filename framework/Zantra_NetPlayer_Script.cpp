// The "ZanPlayer" table: a player reaches scripts as a weak handle, nil once it has left and been released.

#include "framework/Zantra_NetPlayer.h"

#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"

#include <lua.hpp>

namespace {

// Fixes the object type and function at compile time, so the functions below receive a ZanPlayer
// reference and none of them unpacks a handle.
template <class T, int (*Function)(lua_State*, T&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<T, Function>;

using Zantra::ZanPlayer;

int PlayerName(lua_State* state, ZanPlayer& player)
{
    // The explicit length keeps a name with an embedded zero byte whole.
    lua_pushlstring(state, player.GetName().data(), player.GetName().size());
    return 1;
}

int PlayerIsLocal(lua_State* state, ZanPlayer& player)
{
    lua_pushboolean(state, player.IsLocal() ? 1 : 0);
    return 1;
}

int PlayerIsHost(lua_State* state, ZanPlayer& player)
{
    // Read afresh on each call, because SetHost can change the answer while a script still holds
    // the player.
    lua_pushboolean(state, player.IsHost() ? 1 : 0);
    return 1;
}

int PlayerId(lua_State* state, ZanPlayer& player)
{
    lua_pushnumber(state, player.GetID());
    return 1;
}

int PlayerPing(lua_State* state, ZanPlayer& player)
{
    // Milliseconds, as given to SetPingTime.
    lua_pushnumber(state, player.GetPingTime());
    return 1;
}

const Core::ScriptMethodRow playerRows[] = {
    {"GetName", Row<ZanPlayer, PlayerName>},     {"IsLocal", Row<ZanPlayer, PlayerIsLocal>},
    {"IsHost", Row<ZanPlayer, PlayerIsHost>},    {"GetID", Row<ZanPlayer, PlayerId>},
    {"GetPingTime", Row<ZanPlayer, PlayerPing>},
};

// PushToLua passes this same table name, so a rename has to change both places.
const Core::ScriptTable playerTable(Core::ScriptTableKind::Methods, "ZanPlayer", Core::ScriptClassOf<ZanPlayer>(),
                                    playerRows);

}  // namespace

int Zantra::ZanPlayer::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, "ZanPlayer");
}
