// Script call costs: a hook call per scripted object per frame, and method calls from Lua into C++, each
// read against a bare protected call of an empty Lua function in the same run.

#include "core/Core_Ptr.h"
#include "core/Core_ScriptArguments.h"
#include "framework/Zantra_GameObject.h"
#include "input/Internal_Keyboard.h"
#include "platform/PAL_Paths.h"
#include "script/Lua_LuaScript.h"
#include "script/Lua_ScriptEngine.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <filesystem>
#include <fstream>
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
    const Core::Ptr<LuaScript> script = LuaScript::Create();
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
    std::vector<Core::Ptr<LuaScript>> scripts;
    for (int64_t i = 0; i < state.range(0); ++i) {
        scripts.push_back(LuaScript::Create());
        Define(*scripts.back(), "age = 0; function Update(dt) age = age + dt end");
    }
    for (auto _ : state) {
        for (const Core::Ptr<LuaScript>& script : scripts) {
            lua_pushnumber(script->GetThread(), 1.0 / 60.0);
            benchmark::DoNotOptimize(script->Call("Update", 1, 0));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    ScriptEngine::Close();
}
BENCHMARK(BM_HookPerObjectFrame)->Arg(1000);

// Times the script's Loop(n), n the benchmark's argument; items are the calls made inside it.
void TimeLoop(benchmark::State& state, LuaScript& script)
{
    lua_State* thread = script.GetThread();
    const int64_t calls = state.range(0);
    for (auto _ : state) {
        lua_getglobal(thread, "Loop");
        lua_pushinteger(thread, calls);
        benchmark::DoNotOptimize(Core::ScriptProtectedCall(thread, 1, 0));
    }
    state.SetItemsProcessed(state.iterations() * calls);
}

// Calls made inside one Lua loop: an empty Lua function, then a keyboard method that crosses into C++.
void RunLoop(benchmark::State& state, const char* loop)
{
    ScriptEngine::Open();
    Core::Ptr<Input::Keyboard> keyboard = Input::CreateRemoteKeyboard();
    const Core::Ptr<LuaScript> script = LuaScript::Create();
    script->SetGlobalObject("kb", *keyboard);
    Define(*script, loop);
    TimeLoop(state, *script);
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

// The framework's own path: 1,000 game objects sharing one script file (compiled once), each frame every
// object's Update reaching its script's "Update".
void BM_GameObjectHookPerFrame(benchmark::State& state)
{
    const std::filesystem::path folder = std::filesystem::path(PAL::GetExecutableDirectory()) / "Resources/Scripts";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "bench_hook.lua", std::ios::binary | std::ios::trunc)
        << "age = 0; function Update(dt) age = age + dt end";
    ScriptEngine::Open();
    std::vector<Core::Ptr<Zantra::GameObject>> objects;
    for (int64_t i = 0; i < state.range(0); ++i) {
        objects.emplace_back(new Zantra::GameObject());
        objects.back()->SetScriptFile("bench_hook.lua");
        objects.back()->SetScriptEnabled(true);
        objects.back()->LoadScript(false);
    }
    for (auto _ : state) {
        for (const Core::Ptr<Zantra::GameObject>& object : objects)
            object->Update(1.0f / 60.0f);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    objects.clear();
    ScriptEngine::Close();
}
BENCHMARK(BM_GameObjectHookPerFrame)->Arg(1000);

// A game-object method called from Lua: the dispatcher resolves the handle, checks the class and reads the
// argument before the member runs.
void BM_LuaCallsGameObjectMethod(benchmark::State& state)
{
    ScriptEngine::Open();
    Core::Ptr<Zantra::GameObject> object = new Zantra::GameObject();
    const Core::Ptr<LuaScript> script = LuaScript::Create();
    script->SetGlobalObject("obj", *object);
    Define(*script, "function Loop(n) local o = obj for i = 1, n do o:SetZOrder(i) end end");
    TimeLoop(state, *script);
    ScriptEngine::Close();
}
BENCHMARK(BM_LuaCallsGameObjectMethod)->Arg(1000000);

}  // namespace

BENCHMARK_MAIN();
