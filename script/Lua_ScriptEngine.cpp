#include "script/Lua_ScriptEngine.h"

#include "core/Core_ScriptArguments.h"
#include "script/Lua_LibraryGuards.h"
#include "script/Lua_LuaScript.h"
#include "script/Lua_ScriptDispatch.h"

#include <lua.hpp>

#include <cstdio>

namespace {

// The constructors the engine calls to hand values to scripts: points, vectors, colours and matrices (the
// engine sets the coordinate fields itself), the collision result records and the GUI's sizes (the engine
// sets their fields), and the array fillers that store their values as elements 1 to n of the given table.
const char Prelude[] = R"(
function CreatePoint() return { className = "Point2D" } end
function CreateVector() return { className = "Vector2D" } end
function CreateColor() return { className = "Color" } end
function CreateMatrix() return { className = "Matrix3x3" } end

function CreateBRECT_C() return {} end
function CreateCIR_C() return {} end
function CreateLNS_C() return {} end
function CreateDGEO_C() return {} end
function CreateTMAP_C() return {} end
function CreateTMAP_DATA() return {} end
function CreateTMAP_DATA_BASE() return {} end
function CreateSize() return {} end

function CreateArrayTable(array, ...)
    local count, values = select("#", ...), { ... }
    for i = 1, count do array[i] = values[i] end
end
CreateArrayTableVar = CreateArrayTable
)";

int Panic(lua_State* state)
{
    const char* message = lua_tostring(state, -1);
    std::fprintf(stderr, "Script engine panic: %s\n", message != nullptr ? message : "(no message)");
    return 0;
}

// loadstring for text only.
int LoadText(lua_State* state)
{
    std::size_t length = 0;
    const char* text = luaL_checklstring(state, 1, &length);
    const char* chunkName = luaL_optstring(state, 2, text);
    if (length > 0 && text[0] == LUA_SIGNATURE[0]) {
        lua_pushnil(state);
        lua_pushliteral(state, "binary chunks are not accepted");
        return 2;
    }
    if (luaL_loadbuffer(state, text, length, chunkName) == 0)
        return 1;
    lua_pushnil(state);
    lua_insert(state, -2);
    return 2;
}

void OpenLibrary(lua_State* state, lua_CFunction opener, const char* name)
{
    lua_pushcfunction(state, opener);
    lua_pushstring(state, name);
    if (Core::ScriptProtectedCall(state, 1, 0) != 0)
        lua_error(state);
}

// Runs inside lua_cpcall: any failure ends the set-up with an error result.
int SetUp(lua_State* state)
{
    OpenLibrary(state, luaopen_base, "");
    OpenLibrary(state, luaopen_table, LUA_TABLIBNAME);
    OpenLibrary(state, luaopen_string, LUA_STRLIBNAME);
    OpenLibrary(state, luaopen_math, LUA_MATHLIBNAME);
    for (const char* removed : {"dofile", "loadfile", "load"}) {
        lua_pushnil(state);
        lua_setfield(state, LUA_GLOBALSINDEX, removed);
    }
    lua_pushcfunction(state, LoadText);
    lua_setfield(state, LUA_GLOBALSINDEX, "loadstring");
    OpenLibraryGuards(state);

    RegisterScriptTables(state);

    if (luaL_loadbuffer(state, Prelude, sizeof(Prelude) - 1, "=prelude") != 0 ||
        Core::ScriptProtectedCall(state, 0, 0) != 0)
        lua_error(state);
    return 0;
}

}  // namespace

bool ScriptEngine::Open()
{
    if (LuaScript::SharedState != nullptr)
        return true;
    lua_State* state = luaL_newstate();
    if (state == nullptr)
        return false;
    lua_atpanic(state, Panic);
    if (Core::ScriptProtectedCCall(state, SetUp, nullptr) != 0) {
        const char* message = lua_tostring(state, -1);
        std::fprintf(stderr, "Script engine set-up failed: %s\n", message != nullptr ? message : "(no message)");
        lua_close(state);
        return false;
    }
    LuaScript::SharedState = state;
    return true;
}

void ScriptEngine::Close()
{
    if (LuaScript::SharedState == nullptr)
        return;
    LuaScript::DetachAll();
    lua_close(LuaScript::SharedState);
    LuaScript::SharedState = nullptr;
}
