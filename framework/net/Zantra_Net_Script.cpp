// The "ZanNet", "ZanPlayer" and "ZanGroup" tables. Players and groups reach scripts as weak handles: a player
// that has left and been released reads as nil.

#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_ScriptRows.h"
#include "framework/net/Zantra_Net.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"

#include <lua.hpp>

#include <cstdint>
#include <iterator>

namespace {

using Zantra::ZanGroup;
using Zantra::ZanNet;
using Zantra::ZanPlayer;

// Adapts a function taking the Lua state and a typed object to the form the method tables store.
// The functions below therefore get their object as a reference and number their arguments from 1
// without counting it.
template <class T, int (*Function)(lua_State*, T&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<T, Function>;

// Turns a script argument back into a player. The result can be null, so callers here either test
// it or hand it to a method that takes the decision.
ZanPlayer* PlayerArgument(lua_State* state, int index)
{
    return Core::ResolveHandle<ZanPlayer>(state, index, "ZanPlayer");
}

// The type name must match the one PushToLua and QueryGroup use when they push a group.
ZanGroup* GroupArgument(lua_State* state, int index)
{
    return Core::ResolveHandle<ZanGroup>(state, index, "ZanGroup");
}

int PushPlayer(lua_State* state, ZanPlayer* player)
{
    return Core::PushHandle(state, player, "ZanPlayer");
}

// The player of a group by id (a number, truncated toward zero) or by name; nil for anything else.
ZanPlayer* FindIn(lua_State* state, const ZanGroup& group, int index)
{
    // The test is on the Lua type, not on convertibility: the number 12.9 looks up id 12, while
    // the string "12" looks up a player named 12.
    if (lua_type(state, index) == LUA_TNUMBER) {
        std::int32_t id = 0;
        // A number that does not convert to a 32-bit id finds nobody.
        return Core::TruncateToInt32(lua_tonumber(state, index), id) ? group.FindPlayer(id) : nullptr;
    }
    std::size_t length = 0;
    const char* name = lua_type(state, index) == LUA_TSTRING ? Core::ReadScriptString(state, index, length) : nullptr;
    return name != nullptr ? group.FindPlayer(Core::String(std::string_view(name, length))) : nullptr;
}

// Accepts real strings only; a number is refused although Lua could convert it. The length is
// carried along, so embedded zero bytes do not cut the text short. On failure the output is left
// as it was.
bool ReadText(lua_State* state, int index, Core::String& out)
{
    std::size_t length = 0;
    const char* text = lua_type(state, index) == LUA_TSTRING ? Core::ReadScriptString(state, index, length) : nullptr;
    if (text == nullptr)
        return false;
    out = Core::String(std::string_view(text, length));
    return true;
}

// ---- ZanNet ----

int CreateGroup(lua_State* state, ZanNet& net)
{
    // Too few arguments return no value at all, which a script can tell apart from the false of a
    // failed call. Most rows here follow this pattern.
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    lua_pushboolean(state, net.CreateGroup(GroupArgument(state, 1)) ? 1 : 0);
    return 1;
}

int DestroyGroup(lua_State* state, ZanNet& net)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    ZanGroup* group = GroupArgument(state, 1);
    // A group that no longer resolves gives false and does not reach the network object.
    lua_pushboolean(state, group != nullptr && net.DestroyGroup(group) ? 1 : 0);
    return 1;
}

// reliable, text; then notify self, or a group and notify self.
int SendTextMessage(lua_State* state, ZanNet& net)
{
    const int count = Core::ScriptArgumentCount(state);
    if (count < 2)
        return 0;
    const bool reliable = lua_toboolean(state, 1) != 0;
    Core::String text;
    bool sent = false;
    if (ReadText(state, 2, text)) {
        // The number of arguments picks the form. With exactly three, the third is the notify
        // flag, so a group passed there without a fourth argument just counts as true and the text
        // goes out by the form without a group.
        if (count >= 4) {
            ZanGroup* group = GroupArgument(state, 3);
            sent = group != nullptr && net.SendTextMessage(reliable, text, group, lua_toboolean(state, 4) != 0);
        } else {
            sent = net.SendTextMessage(reliable, text, count >= 3 && lua_toboolean(state, 3) != 0);
        }
    }
    // Text that is not a string also ends here with false, rather than raising an error.
    lua_pushboolean(state, sent ? 1 : 0);
    return 1;
}

// The arguments are reliable, text, player and an optional notify self, which is false when left
// out.
int SendTextMessageToPlayer(lua_State* state, ZanNet& net)
{
    const int count = Core::ScriptArgumentCount(state);
    if (count < 3)
        return 0;
    Core::String text;
    ZanPlayer* player = PlayerArgument(state, 3);
    // The conditions run left to right, so nothing is sent unless the text was read and the player
    // was resolved.
    const bool sent = ReadText(state, 2, text) && player != nullptr &&
                      net.SendTextMessageToPlayer(lua_toboolean(state, 1) != 0, text, player,
                                                  count >= 4 && lua_toboolean(state, 4) != 0);
    lua_pushboolean(state, sent ? 1 : 0);
    return 1;
}

// Data messages have no sender in this system: the rows accept any arguments and do nothing.
int SendNothing(lua_State*, ZanNet&)
{
    return 0;
}

int QueryPlayer(lua_State* state, ZanNet& net)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    // The search runs over the group of all players, so it takes an id or a name just as a group's
    // own QueryPlayer does.
    return PushPlayer(state, FindIn(state, *net.GetAllPlayers(), 1));
}

// Takes an id or a name, and optionally the owner. The owner matters because two players may each
// have a group with the same id.
int QueryGroup(lua_State* state, ZanNet& net)
{
    const int count = Core::ScriptArgumentCount(state);
    if (count < 1)
        return 0;
    // An owner that was not given and one that no longer resolves both reach FindGroup as null.
    ZanPlayer* owner = count >= 2 ? PlayerArgument(state, 2) : nullptr;
    ZanGroup* group = nullptr;
    if (lua_type(state, 1) == LUA_TNUMBER) {
        std::int32_t id = 0;
        // If the number does not fit an id, the group stays null and no search is made.
        if (Core::TruncateToInt32(lua_tonumber(state, 1), id))
            group = net.FindGroup(id, owner);
    } else if (Core::String name; ReadText(state, 1, name)) {
        group = net.FindGroup(name, owner);
    }
    return Core::PushHandle(state, group, "ZanGroup");
}

int GetSessionPlayers(lua_State* state, ZanNet& net)
{
    // Copying the list holds a reference to each player while the table is built, so the entries
    // stay valid even if the session's list changes.
    const std::vector<Core::Ptr<ZanPlayer>> players = net.GetAllPlayers()->GetPlayers();
    // An empty session gives nil, not an empty table, so scripts must test the result before
    // looping over it.
    if (players.empty()) {
        lua_pushnil(state);
        return 1;
    }
    lua_createtable(state, static_cast<int>(players.size()), 0);
    for (std::size_t i = 0; i < players.size(); ++i) {
        PushPlayer(state, players[i].Get());
        // Lua arrays start at 1, so player 0 of the vector goes to index 1. The call takes the
        // pushed handle off the stack, leaving the table on top for the next round.
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
    return 1;
}

int GetSessionPlayersNumber(lua_State* state, ZanNet& net)
{
    // Unlike GetSessionPlayers, this gives a plain 0 for an empty session.
    lua_pushnumber(state, static_cast<lua_Number>(net.GetAllPlayers()->GetPlayerCount()));
    return 1;
}

int GetLocalPlayer(lua_State* state, ZanNet& net)
{
    return PushPlayer(state, net.GetLocalPlayer());
}

int GetBroadcastTimeOut(lua_State* state, ZanNet& net)
{
    lua_pushnumber(state, net.GetAnnouncementTimeOut());
    return 1;
}

// object, network type name: registers the object as the prototype of that name.
int AddBaseNetObject(lua_State* state, ZanNet& net)
{
    if (Core::ScriptArgumentCount(state) < 2)
        return 0;
    Zantra::GameObject* object = nullptr;
    // Any result but 1 means there is no object to register, and it is passed straight back as
    // this function's own result.
    if (const int read = Zantra::ScriptRows::ReadObject(state, 1, object); read != 1)
        return read;
    Core::String typeName;
    // A wrong name type is reported as a type error here, while a name the network object refuses
    // gives false.
    if (!ReadText(state, 2, typeName))
        return Core::ScriptTypeError(state, 2, "string");
    lua_pushboolean(state, net.AddBaseNetObject(object, typeName) ? 1 : 0);
    return 1;
}

int RemoveNetObjectsControlledBy(lua_State* state, ZanNet& net)
{
    // A player that no longer resolves is passed on as null, which the method ignores.
    if (Core::ScriptArgumentCount(state) >= 1)
        net.RemoveNetObjectsControlledBy(PlayerArgument(state, 1));
    return 0;
}

// The text in each row is the name scripts call. Both data message names share one function, so
// scripts that use them still run.
const Core::ScriptMethodRow netRows[] = {
    {"AddBaseNetObject", Row<ZanNet, AddBaseNetObject>},
    {"RemoveNetObjectsControlledBy", Row<ZanNet, RemoveNetObjectsControlledBy>},
    {"CreateGroup", Row<ZanNet, CreateGroup>},
    {"DestroyGroup", Row<ZanNet, DestroyGroup>},
    {"SendTextMessage", Row<ZanNet, SendTextMessage>},
    {"SendTextMessageToPlayer", Row<ZanNet, SendTextMessageToPlayer>},
    {"SendDataMessage", Row<ZanNet, SendNothing>},
    {"SendDataMessageToPlayer", Row<ZanNet, SendNothing>},
    {"QueryPlayer", Row<ZanNet, QueryPlayer>},
    {"QueryGroup", Row<ZanNet, QueryGroup>},
    {"GetSessionPlayers", Row<ZanNet, GetSessionPlayers>},
    {"GetSessionPlayersNumber", Row<ZanNet, GetSessionPlayersNumber>},
    {"GetLocalPlayer", Row<ZanNet, GetLocalPlayer>},
    {"GetBroadcastTimeOut", Row<ZanNet, GetBroadcastTimeOut>},
};

const Core::ScriptTable netTable(Core::ScriptTableKind::Methods, "ZanNet", Core::ScriptClassOf<ZanNet>(), netRows);

int GroupName(lua_State* state, ZanGroup& group)
{
    // Pushed with its length, so a name containing zero bytes arrives whole.
    lua_pushlstring(state, group.GetName().data(), group.GetName().size());
    return 1;
}

int GroupId(lua_State* state, ZanGroup& group)
{
    lua_pushnumber(state, group.GetID());
    return 1;
}

int GroupOwner(lua_State* state, ZanGroup& group)
{
    return PushPlayer(state, group.GetOwner());
}

int GroupAddPlayer(lua_State* state, ZanGroup& group)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    lua_pushboolean(state, group.AddPlayer(PlayerArgument(state, 1)) ? 1 : 0);
    return 1;
}

int GroupRemovePlayer(lua_State* state, ZanGroup& group)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    // The player is looked up inside this group first, by id or name, so somebody who is not a
    // member gives false. The removal itself then goes by id.
    ZanPlayer* player = FindIn(state, group, 1);
    lua_pushboolean(state, player != nullptr && group.RemovePlayer(player->GetID()) ? 1 : 0);
    return 1;
}

int GroupQueryPlayer(lua_State* state, ZanGroup& group)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    return PushPlayer(state, FindIn(state, group, 1));
}

int GroupSize(lua_State* state, ZanGroup& group)
{
    lua_pushnumber(state, static_cast<lua_Number>(group.GetPlayerCount()));
    return 1;
}

// These rows act on the group object alone. Creating or destroying a group for the session goes
// through the rows of ZanNet.
const Core::ScriptMethodRow groupRows[] = {
    {"GetName", Row<ZanGroup, GroupName>},
    {"GetID", Row<ZanGroup, GroupId>},
    {"GetOwner", Row<ZanGroup, GroupOwner>},
    {"AddPlayer", Row<ZanGroup, GroupAddPlayer>},
    {"RemovePlayer", Row<ZanGroup, GroupRemovePlayer>},
    {"QueryPlayer", Row<ZanGroup, GroupQueryPlayer>},
    {"GetSize", Row<ZanGroup, GroupSize>},
};

const Core::ScriptTable groupTable(Core::ScriptTableKind::Methods, "ZanGroup", Core::ScriptClassOf<ZanGroup>(),
                                   groupRows);

}  // namespace

// The handle refers to this object under the same class name its method table is registered with.
int Zantra::ZanNet::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, "ZanNet");
}

int Zantra::ZanGroup::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, "ZanGroup");
}
