// The "Game" method table: the game's settings, paths, level navigation and the application's frame-rate,
// vertical-sync and full-screen switches. A method given fewer arguments than it needs, or a value of the
// wrong type, does nothing and returns nothing.

#include "framework/Zantra_Game.h"

#include "app/Engine_Application.h"
#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"
#include "framework/Zantra_ContactBridge.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_NetworkStandIn.h"
#include "input/Internal_Keyboard.h"
#include "input/Internal_Mouse.h"

#include <lua.hpp>

#include <cstdint>
#include <string_view>

namespace Zantra {

namespace {

int PushString(lua_State* state, const char* text)
{
    lua_pushstring(state, text);
    return 1;
}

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

template <void (Game::*Setter)(const char*)>
int SetText(lua_State* state, Game& game)
{
    std::size_t length = 0;
    const char* text = Core::ReadScriptString(state, 1, length);
    if (text == nullptr)
        return 0;
    (game.*Setter)(text);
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
    const Core::String name = Game::GetExecutableNameNoExtension();
    lua_pushlstring(state, name.c_str(), name.size());
    return 1;
}

int GetCurrentLevel(lua_State* state, Game& game)
{
    Level* level = game.GetCurrentLevel();
    return level != nullptr ? Core::PushHandle(state, level, "Level") : 0;
}

int GetCurrentLevelIndex(lua_State* state, Game& game)
{
    lua_pushnumber(state, game.GetCurrentLevelIndex());
    return 1;
}

int GetLevelsCount(lua_State* state, Game& game)
{
    lua_pushnumber(state, game.GetLevelsCount());
    return 1;
}

// An index (a number) or a level name (a string).
int GoToLevel(lua_State* state, Game& game)
{
    if (Core::ScriptArgumentCount(state) < 1)
        return 0;
    if (lua_type(state, 1) == LUA_TSTRING) {
        std::size_t length = 0;
        const char* name = lua_tolstring(state, 1, &length);
        game.GoToLevel(Core::String(std::string_view(name, length)));
        return 0;
    }
    std::int32_t index = 0;
    if (Core::ReadScriptInteger(state, 1, index) && index >= 0)
        game.GoToLevel(static_cast<std::uint32_t>(index));
    return 0;
}

template <void (Game::*Request)()>
int LevelRequest(lua_State*, Game& game)
{
    (game.*Request)();
    return 0;
}

int Nothing(lua_State*, Game&)
{
    return 0;
}

int SetMasterVolume(lua_State* state, Game& game)
{
    float volume = 0.0f;
    if (Core::ScriptArgumentCount(state) >= 1 && Core::ReadScriptNumber(state, 1, volume))
        game.SetMasterVolume(volume);
    return 0;
}

int GetMasterVolume(lua_State* state, Game& game)
{
    lua_pushnumber(state, game.GetMasterVolume());
    return 1;
}

int GetResolutionWidth(lua_State* state, Game& game)
{
    lua_pushnumber(state, game.GetResolutionWidth());
    return 1;
}

int GetResolutionHeight(lua_State* state, Game& game)
{
    lua_pushnumber(state, game.GetResolutionHeight());
    return 1;
}

int NetworkShutdown(lua_State* state, Game& game)
{
    ZanNet* network = game.GetNetworkEngine();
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

int SetDesiredFrameRate(lua_State* state, Game& game)
{
    double rate = 0.0;
    if (Core::ScriptArgumentCount(state) >= 1 && Core::ReadScriptNumber(state, 1, rate))
        game.SetDesiredFrameRate(rate);
    return 0;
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

int GetDesiredFrameRate(lua_State* state, Game& game)
{
    lua_pushnumber(state, game.GetDesiredFrameRate());
    return 1;
}

int GetCurrentFrameRate(lua_State* state, Game& game)
{
    lua_pushnumber(state, game.GetCurrentFrameRate());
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

int SetOneWayCollision(lua_State* state, Game&)
{
    bool oneWay = false;
    if (ReadBoolean(state, 1, oneWay))
        ContactBridge::SetOneWayCollision(oneWay);
    return 0;
}

template <int (*Function)(lua_State*, Game&)>
constexpr Core::ScriptOperation Row = Core::ScriptMethod<Game, Function>;

const Core::ScriptMethodRow rows[] = {
    {"ObjectFunction", Row<ObjectFunction>},
    {"SetTitle", Row<SetText<&Game::SetTitle>>},
    {"GetTitle", Row<GetTitle>},
    {"SetIcon", Row<SetText<&Game::SetIcon>>},
    {"GetIcon", Row<GetIcon>},
    {"GetDirectory", Row<GetDirectory>},
    {"GetExecutableName", Row<GetExecutableName>},
    {"GetExecutableNameNoExtension", Row<GetExecutableNameNoExtension>},
    {"GetCurrentLevel", Row<GetCurrentLevel>},
    {"GetCurrentLevelIndex", Row<GetCurrentLevelIndex>},
    {"GetLevelsCount", Row<GetLevelsCount>},
    {"GoToLevel", Row<GoToLevel>},
    {"GoToNextLevel", Row<LevelRequest<&Game::GoToNextLevel>>},
    {"GoToPreviousLevel", Row<LevelRequest<&Game::GoToPreviousLevel>>},
    {"GoToLastLevel", Row<LevelRequest<&Game::GoToLastLevel>>},
    {"GoToFirstLevel", Row<LevelRequest<&Game::GoToFirstLevel>>},
    {"GoToStartingLevel", Row<LevelRequest<&Game::GoToStartingLevel>>},
    {"RestartLevel", Row<LevelRequest<&Game::RestartLevel>>},
    {"GetSoundEngine", Row<Nothing>},
    {"GetSceneGraph", Row<Nothing>},
    {"SetMasterVolume", Row<SetMasterVolume>},
    {"GetMasterVolume", Row<GetMasterVolume>},
    {"GetResolutionWidth", Row<GetResolutionWidth>},
    {"GetResolutionHeight", Row<GetResolutionHeight>},
    {"NetworkShutdown", Row<NetworkShutdown>},
    {"IsNetworkGame", Row<IsNetworkGame>},
    {"IsServer", Row<IsServer>},
    {"SetDesiredFrameRate", Row<SetDesiredFrameRate>},
    {"LockFrameRate", Row<LockFrameRate>},
    {"IsFrameRateLocked", Row<IsFrameRateLocked>},
    {"GetDesiredFrameRate", Row<GetDesiredFrameRate>},
    {"GetCurrentFrameRate", Row<GetCurrentFrameRate>},
    {"GetKeyboard", Row<GetKeyboard>},
    {"GetMouse", Row<GetMouse>},
    {"SetVSync", Row<SetVSync>},
    {"IsVSync", Row<IsVSync>},
    {"ToggleFullScreen", Row<ToggleFullScreen>},
    {"IsFullScreen", Row<IsFullScreen>},
    {"AutoToggleFullScreen", Row<AutoToggleFullScreen>},
    {"Exit", Row<Exit>},
    {"SetOneWayCollision", Row<SetOneWayCollision>},
};

const Core::ScriptTable table(Core::ScriptTableKind::Methods, "Game", Core::ScriptClassOf<Game>(), rows);

}  // namespace

int Game::PushToLua(lua_State* state)
{
    return Core::PushHandle(state, this, "Game");
}

}  // namespace Zantra
