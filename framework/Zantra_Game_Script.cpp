// The "Game" method table: the game's settings, paths, engines, level navigation, saved games and replays,
// the network game, the application's frame-rate, vertical-sync and full-screen switches, and the objects a
// script hands to the game. A method given fewer arguments than it needs, or a value of the wrong type, does
// nothing and returns nothing; a number that breaks the number rule (Core_ScriptArguments.h) raises its
// argument error.

#include "framework/Zantra_Game.h"

#include "app/Engine_Application.h"
#include "collision/Collision_Actor.h"
#include "collision/Collision_Engine.h"
#include "collision/Collision_ScriptBinding.h"
#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptPath.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"
#include "framework/Zantra_ContactBridge.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_NetObject.h"
#include "framework/Zantra_ScriptRows.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"
#include "physics/Physics_Engine.h"

#include <lua.hpp>

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace Zantra {

namespace {

// Lua copies the characters, so the c_str() of a temporary string may be passed. The returned 1 is
// the number of values the script receives.
int PushString(lua_State* state, const char* text)
{
    lua_pushstring(state, text);
    return 1;
}

// Accepts a real Lua boolean and nothing else: SetVSync(1) changes nothing, although Lua itself
// treats 1 as true. On false the caller's value is left as it was.
bool ReadBoolean(lua_State* state, int index, bool& value)
{
    if (Core::ScriptArgumentCount(state) < index || !lua_isboolean(state, index))
        return false;
    value = lua_toboolean(state, index) != 0;
    return true;
}

// The game has no script unless a game supplies one, so there is never a function to call.
int ObjectFunction(lua_State*, Game&)
{
    return 0;
}

int SetTitle(lua_State* state, Game& game)
{
    std::size_t length = 0;
    const char* text = Core::ReadScriptString(state, 1, length);
    if (text == nullptr)
        return 0;
    game.SetTitle(text);
    return 0;
}

// The folder of the window icons a script may set.
constexpr Core::ScriptFolder IconFiles{"\\Resources\\GameIcon\\", true};

int SetIcon(lua_State* state, Game& game)
{
    std::size_t length = 0;
    const char* text = Core::ReadScriptString(state, 1, length);
    if (text == nullptr)
        return 0;
    std::string_view relative;
    // A refused path is reported by returning ScriptRaise rather than by calling lua_error in this
    // function, so the C++ locals are destroyed by an ordinary return. The icon has not been
    // touched at that point.
    if (!Core::CheckScriptPath(state, 1, IconFiles, std::string_view(text, length), relative))
        return Core::ScriptRaise;
    game.SetIcon(Core::ScriptFolderPath(IconFiles, relative).c_str());
    return 0;
}

int GetTitle(lua_State* state, Game& game)
{
    return PushString(state, game.GetTitle().c_str());
}

int GetIcon(lua_State* state, Game& game)
{
    return PushString(state, game.GetIcon().c_str());
}

int GetDirectory(lua_State* state, Game&)
{
    return PushString(state, Game::GetDirectory());
}

int GetExecutableName(lua_State* state, Game&)
{
    return PushString(state, Game::GetExecutableName());
}

int GetExecutableNameNoExtension(lua_State* state, Game&)
{
    // Held in a local because the characters and the length are read in two calls and must come
    // from the same string.
    const Core::String name = Game::GetExecutableNameNoExtension();
    lua_pushlstring(state, name.c_str(), name.size());
    return 1;
}

int GetCurrentLevel(lua_State* state, Game& game)
{
    // Without a level the script gets no value at all rather than a nil: an assignment still
    // yields nil, but select('#', game:GetCurrentLevel()) gives 0. The engine getters further down
    // push an explicit nil instead.
    Level* level = game.GetCurrentLevel();
    return level != nullptr ? Core::PushHandle(state, level, "Level") : 0;
}

// An index (a number) or a level name (a string).
int GoToLevel(lua_State* state, Game& game)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    // lua_type is asked instead of lua_isstring because the latter is also true for numbers. So
    // GoToLevel("2") looks for a level named 2, while GoToLevel(2) goes to index 2.
    if (lua_type(state, 1) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* name = lua_tolstring(state, 1, &length);
        game.GoToLevel(Core::String(std::string_view(name, length)));
        return 0;
    }
    double number = 0.0;
    if (const Core::ArgumentRead read = Core::ReadNumberArgument(state, 1, number); read != Core::ArgumentRead::Read)
        return Core::UnreadArgumentResult(read);
    // The fraction is dropped first, so 2.9 goes to index 2. The sign is tested before the cast to
    // unsigned: without that test -1 would turn into 4294967295.
    std::int32_t index = 0;
    if (Core::TruncateToInt32(number, index) && index >= 0)
        game.GoToLevel(static_cast<std::uint32_t>(index));
    return 0;
}

// The member to call is a template argument, so each use becomes a plain function with the
// signature that Row expects. Arguments from the script are not looked at.
template <void (Game::*Request)()>
int Action(lua_State*, Game& game)
{
    (game.*Request)();
    return 0;
}

// Gives GetSoundEngine and GetSceneGraph a row, so a script can call them and gets no value back.
int Nothing(lua_State*, Game&)
{
    return 0;
}

// A number setter: nothing without a number.
template <class Number, auto Set>
int SetNumber(lua_State* state, Game& game)
{
    // Number is chosen per row to suit the setter: float for SetMasterVolume, double for
    // SetDesiredFrameRate. The value is passed on without a range check here.
    Number value = 0;
    if (const Core::ArgumentRead read = Core::ReadNumberArgument(state, 1, value); read != Core::ArgumentRead::Read)
        return Core::UnreadArgumentResult(read);
    (game.*Set)(value);
    return 0;
}

int NetworkShutdown(lua_State* state, Game& game)
{
    NetworkEngine* network = game.GetNetworkEngine();
    // The null test comes first, so without a network engine the script gets false and no shutdown
    // is tried.
    lua_pushboolean(state, network != nullptr && network->NetworkShutdown());
    return 1;
}

int IsNetworkGame(lua_State* state, Game& game)
{
    lua_pushboolean(state, game.IsNetworkGame());
    return 1;
}

int IsServer(lua_State* state, Game& game)
{
    lua_pushboolean(state, game.IsServer());
    return 1;
}

int LockFrameRate(lua_State* state, Game& game)
{
    bool locked = false;
    if (ReadBoolean(state, 1, locked))
        game.LockFrameRate(locked);
    return 0;
}

int IsFrameRateLocked(lua_State* state, Game& game)
{
    lua_pushboolean(state, game.IsFrameRateLocked());
    return 1;
}

int GetKeyboard(lua_State* state, Game& game)
{
    return Core::PushHandle(state, game.GetKeyboard().Get(), "KeyboardImp");
}

int GetMouse(lua_State* state, Game& game)
{
    return Core::PushHandle(state, game.GetMouse().Get(), "MouseImp");
}

int SetVSync(lua_State* state, Game& game)
{
    bool on = false;
    if (ReadBoolean(state, 1, on))
        game.SetVSync(on ? 1 : 0);
    return 0;
}

int IsVSync(lua_State* state, Game& game)
{
    lua_pushboolean(state, game.IsVSync());
    return 1;
}

// Needs a boolean despite its name: called without one it changes nothing. AutoToggleFullScreen is
// the variant that takes no argument.
int ToggleFullScreen(lua_State* state, Game& game)
{
    bool fullScreen = false;
    if (ReadBoolean(state, 1, fullScreen))
        game.ToggleFullScreen(fullScreen);
    return 0;
}

int IsFullScreen(lua_State* state, Game& game)
{
    lua_pushboolean(state, game.IsFullScreen());
    return 1;
}

int AutoToggleFullScreen(lua_State*, Game& game)
{
    game.AutoToggleFullScreen();
    return 0;
}

int Exit(lua_State*, Game&)
{
    Engine::QuitApplication();
    return 0;
}

// The switch belongs to ContactBridge, so it is not tied to the game object the script called it
// on.
int SetOneWayCollision(lua_State* state, Game&)
{
    bool oneWay = false;
    if (ReadBoolean(state, 1, oneWay))
        ContactBridge::SetOneWayCollision(oneWay);
    return 0;
}

// A name argument (a string, or a number read as its text); false when there is none or it is neither.
bool ReadName(lua_State* state, Core::String& name)
{
    return Core::ScriptArgumentCount(state) >= 1 && ScriptRows::ReadText(state, 1, name);
}

// Saved games and replays: a plain file name of the saves folder.
template <void (Game::*Request)(const Core::String&)>
int NameRequest(lua_State* state, Game& game)
{
    std::string_view text;
    if (Core::ScriptArgumentCount(state) < 1 || !ScriptRows::ReadTextView(state, 1, text))
        return 0;
    std::string_view name;
    // Save, Load, ReplayRecordingStart and ReplayStart all pass through here, so this check stands
    // between a script's text and the file name the game receives. A refused name raises before
    // the member is called.
    if (!Core::CheckScriptPath(state, 1, Core::PlainFileName, text, name))
        return Core::ScriptRaise;
    (game.*Request)(Core::String(name));
    return 0;
}

// A table indexed from 1 of the names; nothing when there are none.
int PushNames(lua_State* state, const std::vector<Core::String>& names)
{
    // A script must test for nil before it takes the length, because an empty list gives no table.
    // GetCollisionAssets differs: it returns an empty table.
    if (names.empty())
        return 0;
    lua_createtable(state, static_cast<int>(names.size()), 0);
    for (std::size_t i = 0; i < names.size(); ++i) {
        lua_pushlstring(state, names[i].c_str(), names[i].size());
        // The table sits just below the name that was pushed, hence -2. lua_rawseti pops the name,
        // which puts the table back on top for the next turn. The name at i = 0 lands in slot 1.
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
    return 1;
}

template <void (Game::*List)(std::vector<Core::String>&) const>
int GetNames(lua_State* state, Game& game)
{
    std::vector<Core::String> names;
    (game.*List)(names);
    return PushNames(state, names);
}

int GetCollisionEngine(lua_State* state, Game& game)
{
    Collision2D::CollisionEngine* engine = game.GetCollisionEngine();
    if (engine == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return engine->PushToLua(state);
}

int GetPhysicsEngine(lua_State* state, Game& game)
{
    Physics2D::PhysicsEngine* engine = game.GetPhysicsEngine();
    if (engine == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return engine->PushToLua(state);
}

int GetNetworkEngine(lua_State* state, Game& game)
{
    NetworkEngine* network = game.GetNetworkEngine();
    if (network == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return network->PushToLua(state);
}

// The game deletes its collision assets, so an actor may join them once: one already listed, or one a script
// gave to another list, is refused.
int AddCollisionAssets(lua_State* state, Game& game)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    Collision2D::ScriptAnchor* anchor = Collision2D::ScriptBinding::ResolveAnchor(state, 1, "CollisionActor");
    auto* actor = anchor != nullptr ? anchor->Get<Collision2D::CollisionActor>() : nullptr;
    if (actor == nullptr)
        return 0;
    const std::vector<Collision2D::CollisionActor*>& assets = game.GetCollisionAssets();
    // Both refusals have to come before Claim. Claiming first and then finding the list full would
    // leave an actor marked as taken with no list to delete it.
    if (std::find(assets.begin(), assets.end(), actor) != assets.end() ||
        assets.size() >= static_cast<std::size_t>(Game::MaxCollisionAssets))
        return 0;
    if (anchor->Claim())
        game.AddCollisionAssets(actor);
    return 0;
}

int GetCollisionAssets(lua_State* state, Game& game)
{
    const std::vector<Collision2D::CollisionActor*>& assets = game.GetCollisionAssets();
    lua_createtable(state, static_cast<int>(assets.size()), 0);
    for (std::size_t i = 0; i < assets.size(); ++i) {
        // This relies on PushToLua leaving exactly one value on the stack: the next call stores
        // the top value and expects the table directly beneath it.
        assets[i]->PushToLua(state);
        lua_rawseti(state, -2, static_cast<int>(i + 1));
    }
    return 1;
}

// Shuts down a running network game, then starts this machine as a client that lists the sessions of the
// given network id.
int NetworkStart(lua_State* state, Game& game)
{
    Core::String networkId;
    if (!ReadName(state, networkId))
        return 0;
    (void)game.NetworkStart(networkId);
    return 0;
}

// session name, player name, password, maximum players. Hosting follows NetworkStart: the running (client)
// game is shut down and restarted as host.
int HostNetworkGame(lua_State* state, Game& game)
{
    // Too few arguments give no value, while four arguments with one of the wrong type give false.
    // A script that compares the result with false misses the first case.
    if (Core::ScriptArgumentCount(state) < 4)
        return 0;
    Core::String sessionName, playerName, password;
    std::int32_t maxPlayers = 0;
    // All four values are read before the game is touched, so a bad maximum does not shut down the
    // running game.
    if (!ScriptRows::ReadText(state, 1, sessionName) || !ScriptRows::ReadText(state, 2, playerName) ||
        !ScriptRows::ReadText(state, 3, password) || !Core::IntegerArgument(state, 4, maxPlayers)) {
        lua_pushboolean(state, 0);
        return 1;
    }
    lua_pushboolean(state, game.HostNetworkGame(sessionName, playerName, password, maxPlayers) ? 1 : 0);
    return 1;
}

// player name, session (a "ZanBroadcast"), password: joins the session at its announced address.
int JoinNetworkGame(lua_State* state, Game& game)
{
    if (Core::ScriptArgumentCount(state) < 3)
        return 0;
    Core::String playerName, password;
    const auto* session = Core::ResolveValue<Zantra::ZanBroadcastValue>(state, 2, "ZanBroadcast");
    // The chain stops at the first failure, so the join is tried only with a valid session and
    // both texts read. The script cannot tell the causes apart: each gives a plain false.
    const bool joined = session != nullptr && ScriptRows::ReadText(state, 1, playerName) &&
                        ScriptRows::ReadText(state, 3, password) &&
                        game.JoinNetworkGame(playerName, session->ToSession(), password);
    lua_pushboolean(state, joined ? 1 : 0);
    return 1;
}

int GetOnlineSessionsCount(lua_State* state, Game& game)
{
    lua_pushnumber(state, static_cast<lua_Number>(game.GetOnlineSessions().size()));
    return 1;
}

// A copy of an announced session; nothing when the index is not below the count.
int GetOnlineSession(lua_State* state, Game& game)
{
    // The index counts from 0, unlike the tables that other getters return: with two sessions
    // announced, 0 and 1 are valid and 2 gives nothing.
    std::uint32_t index = 0;
    if (Core::ScriptArgumentCount(state) < 1 || !Core::UnsignedArgument(state, 1, index) ||
        index >= game.GetOnlineSessions().size())
        return 0;
    return Core::PushValue(state, Zantra::ZanBroadcastValue::From(game.GetOnlineSessions()[index]), "ZanBroadcast");
}

// The handlers above read the script's first argument at stack index 1, so the wrapper has to
// supply the game separately. For game:SetTitle("A") the text is argument 1.
template <int (*Function)(lua_State*, Game&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<Game, Function>;

// The handlers have internal linkage, so a row here is what makes one callable; a new method needs
// both. The strings are the names scripts use, and changing one breaks the scripts that call it.
const Core::ScriptMethodRow rows[] = {
    {"ObjectFunction", Row<ObjectFunction>},
    {"SetTitle", Row<SetTitle>},
    {"GetTitle", Row<GetTitle>},
    {"SetIcon", Row<SetIcon>},
    {"GetIcon", Row<GetIcon>},
    {"GetDirectory", Row<GetDirectory>},
    {"GetExecutableName", Row<GetExecutableName>},
    {"GetExecutableNameNoExtension", Row<GetExecutableNameNoExtension>},
    {"GetCurrentLevel", Row<GetCurrentLevel>},
    {"GetCurrentLevelIndex", Row<ScriptRows::GetNumber<Game, &Game::GetCurrentLevelIndex>>},
    {"GetLevelsCount", Row<ScriptRows::GetNumber<Game, &Game::GetLevelsCount>>},
    {"GoToLevel", Row<GoToLevel>},
    {"GoToNextLevel", Row<Action<&Game::GoToNextLevel>>},
    {"GoToPreviousLevel", Row<Action<&Game::GoToPreviousLevel>>},
    {"GoToLastLevel", Row<Action<&Game::GoToLastLevel>>},
    {"GoToFirstLevel", Row<Action<&Game::GoToFirstLevel>>},
    {"GoToStartingLevel", Row<Action<&Game::GoToStartingLevel>>},
    {"RestartLevel", Row<Action<&Game::RestartLevel>>},
    {"Save", Row<NameRequest<&Game::RequestSave>>},
    {"Load", Row<NameRequest<&Game::RequestLoad>>},
    {"GetCollisionEngine", Row<GetCollisionEngine>},
    {"GetPhysicsEngine", Row<GetPhysicsEngine>},
    {"GetSoundEngine", Row<Nothing>},
    {"GetNetworkEngine", Row<GetNetworkEngine>},
    {"GetSceneGraph", Row<Nothing>},
    {"SetMasterVolume", Row<SetNumber<float, &Game::SetMasterVolume>>},
    {"GetMasterVolume", Row<ScriptRows::GetNumber<Game, &Game::GetMasterVolume>>},
    {"GetResolutionWidth", Row<ScriptRows::GetNumber<Game, &Game::GetResolutionWidth>>},
    {"GetResolutionHeight", Row<ScriptRows::GetNumber<Game, &Game::GetResolutionHeight>>},
    {"AddCollisionAssets", Row<AddCollisionAssets>},
    {"GetCollisionAssets", Row<GetCollisionAssets>},
    {"NetworkStart", Row<NetworkStart>},
    {"NetworkShutdown", Row<NetworkShutdown>},
    {"HostNetworkGame", Row<HostNetworkGame>},
    {"JoinNetworkGame", Row<JoinNetworkGame>},
    {"IsNetworkGame", Row<IsNetworkGame>},
    {"IsServer", Row<IsServer>},
    {"GetOnlineSessionsCount", Row<GetOnlineSessionsCount>},
    {"GetOnlineSession", Row<GetOnlineSession>},
    {"ReplayRecordingStart", Row<NameRequest<&Game::ReplayRecordingStart>>},
    {"ReplayRecordingStop", Row<Action<&Game::ReplayRecordingStop>>},
    {"ReplayStart", Row<NameRequest<&Game::ReplayStart>>},
    {"ReplayStop", Row<Action<&Game::ReplayStop>>},
    {"SetDesiredFrameRate", Row<SetNumber<double, &Game::SetDesiredFrameRate>>},
    {"LockFrameRate", Row<LockFrameRate>},
    {"IsFrameRateLocked", Row<IsFrameRateLocked>},
    {"GetDesiredFrameRate", Row<ScriptRows::GetNumber<Game, &Game::GetDesiredFrameRate>>},
    {"GetCurrentFrameRate", Row<ScriptRows::GetNumber<Game, &Game::GetCurrentFrameRate>>},
    {"GetKeyboard", Row<GetKeyboard>},
    {"GetMouse", Row<GetMouse>},
    {"SetVSync", Row<SetVSync>},
    {"IsVSync", Row<IsVSync>},
    {"ToggleFullScreen", Row<ToggleFullScreen>},
    {"IsFullScreen", Row<IsFullScreen>},
    {"AutoToggleFullScreen", Row<AutoToggleFullScreen>},
    {"Exit", Row<Exit>},
    {"GetReplayFiles", Row<GetNames<&Game::GetReplayFiles>>},
    {"GetSavedGames", Row<GetNames<&Game::GetSavedGames>>},
    {"SetOneWayCollision", Row<SetOneWayCollision>},
    {"AddManagedObject", Row<ScriptRows::AddManagedObject<Game>>},
};

// A namespace-scope object, so its constructor runs during static initialisation without a call
// from the game. It has to follow rows, which it takes as an argument.
const Core::ScriptTable table(Core::ScriptTableKind::Methods, "Game", Core::ScriptClassOf<Game>(), rows);

}  // namespace

// Hands out a handle to this game, not a copy. The type name is the same "Game" that the method
// table is declared with; keep the two equal.
int Game::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, "Game");
}

// False means the object was not stored: it was null, came after ReleaseManagedObjects, or is the
// application itself. The dynamic_cast is needed because the application can arrive behind a plain
// Core::Object pointer.
bool Game::AddManagedObject(Core::Object* object, const Core::String& managedName)
{
    if (object == nullptr || managedReleased || dynamic_cast<Engine::Application*>(object) != nullptr)
        return false;
    managed.Add(object, managedName);
    return true;
}

void Game::ReleaseManagedObjects()
{
    // Set before the list is cleared: an object destroyed by Clear may run code that calls
    // AddManagedObject, and such a call must fail instead of growing the list while it is being
    // emptied.
    managedReleased = true;
    managed.Clear();
}

}  // namespace Zantra
