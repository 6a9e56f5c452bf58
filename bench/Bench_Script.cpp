// Script call costs: a hook call per scripted object per frame, and method calls from Lua into C++, each
// read against a bare protected call of an empty Lua function in the same run.

#include "core/Core_Ptr.h"
#include "core/Core_ScriptArguments.h"
#include "input/Internal_Keyboard.h"
#include "script/Lua_LuaScript.h"
#include "script/Lua_ScriptEngine.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <vector>

namespace {

// Runs text on the script's thread (set-up only, outside the timed loops).
void Define(LuaScript& script, const char* text)
{
    lua_State* thread = script.GetThread();
    if (luaL_loadstring(thread, text) != 0 || Core::ScriptProtectedCall(thread, 0, 0) != 0)
        lua_pop(thread, 1);
}

void BM_BareProtectedCall(benchmark::State& state)
{
    ScriptEngine::Open();
    LuaScript* script = LuaScript::Create();
    Define(*script, "function Empty() end");
    lua_State* thread = script->GetThread();
    for (auto _ : state) {
        lua_getglobal(thread, "Empty");
        benchmark::DoNotOptimize(lua_pcall(thread, 0, 0, 0));
    }
    ScriptEngine::Close();
}
BENCHMARK(BM_BareProtectedCall);

// One "Update" hook per object per frame, as the framework calls it.
void BM_HookPerObjectFrame(benchmark::State& state)
{
    ScriptEngine::Open();
    std::vector<LuaScript*> scripts;
    for (int64_t i = 0; i < state.range(0); ++i) {
        scripts.push_back(LuaScript::Create());
        Define(*scripts.back(), "age = 0; function Update(dt) age = age + dt end");
    }
    for (auto _ : state) {
        for (LuaScript* script : scripts) {
            lua_pushnumber(script->GetThread(), 1.0 / 60.0);
            benchmark::DoNotOptimize(script->Call("Update", 1, 0));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ScriptEngine::Close();
}
BENCHMARK(BM_HookPerObjectFrame)->Arg(1000);

// Calls made inside one Lua loop: an empty Lua function, then a keyboard method that crosses into C++.
void RunLoop(benchmark::State& state, const char* loop)
{
    ScriptEngine::Open();
    Core::Ptr<Input::Keyboard> keyboard = Input::CreateRemoteKeyboard();
    LuaScript* script = LuaScript::Create();
    script->SetGlobalObject("kb", *keyboard);
    Define(*script, loop);
    lua_State* thread = script->GetThread();
    const int64_t calls = state.range(0);
    for (auto _ : state) {
        lua_getglobal(thread, "Loop");
        lua_pushinteger(thread, calls);
        benchmark::DoNotOptimize(Core::ScriptProtectedCall(thread, 1, 0));
    }
    state.SetItemsProcessed(state.iterations() * calls);
    ScriptEngine::Close();
}

void BM_LuaCallsEmptyLuaFunction(benchmark::State& state)
{
    RunLoop(state, "local function Empty() end function Loop(n) for i = 1, n do Empty(53) end end");
}
BENCHMARK(BM_LuaCallsEmptyLuaFunction)->Arg(1000000);

void BM_LuaCallsKeyboardMethod(benchmark::State& state)
{
    RunLoop(state, "function Loop(n) local k = kb for i = 1, n do k:IsPressed(53) end end");
}
BENCHMARK(BM_LuaCallsKeyboardMethod)->Arg(1000000);

}  // namespace

BENCHMARK_MAIN();
