// Script call costs: a hook call per scripted object per frame, and method calls from Lua into C++, each
// read against a bare protected call of an empty Lua function in the same run; and pattern searches through
// the engine's matcher, each read against the same search by the stock library on a plain state.

#include "core/Core_Ptr.h"
#include "core/Core_ScriptArguments.h"
#include "framework/Zantra_GameObject.h"
#include "input/Internal_Keyboard.h"
#include "platform/PAL_Paths.h"
#include "script/Lua_LuaScript.h"
#include "script/Lua_ScriptEngine.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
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

// Searches that backtrack over whole subjects: the argument picks one. Subjects are made outside the timed loop.
struct PatternSearch {
    const char* subject;  // an expression
    const char* search;   // an expression of the global subject s
};
const PatternSearch PatternSearches[] = {
    {"'x' .. (' '):rep(2000) .. 'x'", "s:match('^%s*(.-)%s*$')"},
    {"('a'):rep(6000)", "s:match('(.*)x')"},
    {"('a'):rep(10000)", "s:find('.-y')"},
    {"('a'):rep(3000)", "s:find('(.*)%d')"},
    {"('a'):rep(3000)", "s:find('[%w_]*%.')"},
    {"('a'):rep(5000)", "s:find('(.*)%1x')"},
};

// Times the search the benchmark's argument picks on thread; a search that fails ends the benchmark with its
// message.
void TimePatternSearch(benchmark::State& state, lua_State* thread)
{
    const PatternSearch& search = PatternSearches[state.range(0)];
    const std::string text =
        std::string("s = ") + search.subject + " function Search() return " + search.search + " end";
    if (luaL_loadstring(thread, text.c_str()) != 0 || lua_pcall(thread, 0, 0, 0) != 0) {
        state.SkipWithError(lua_tostring(thread, -1));
        return;
    }
    for (auto _ : state) {
        lua_getglobal(thread, "Search");
        if (lua_pcall(thread, 0, 1, 0) != 0) {
            state.SkipWithError(lua_tostring(thread, -1));
            break;
        }
        lua_pop(thread, 1);
    }
}

void BM_PatternSearchStock(benchmark::State& state)
{
    lua_State* stock = luaL_newstate();
    luaL_openlibs(stock);
    TimePatternSearch(state, stock);
    lua_close(stock);
}
BENCHMARK(BM_PatternSearchStock)->DenseRange(0, std::size(PatternSearches) - 1)->Unit(benchmark::kMillisecond);

void BM_PatternSearchEngine(benchmark::State& state)
{
    ScriptEngine::Open();
    const Core::Ptr<LuaScript> script = LuaScript::Create();
    TimePatternSearch(state, script->GetThread());
    ScriptEngine::Close();
}
BENCHMARK(BM_PatternSearchEngine)->DenseRange(0, std::size(PatternSearches) - 1)->Unit(benchmark::kMillisecond);

// A search that would backtrack for ages, with no count hook to keep a budget: the time the matcher takes to
// give up ("pattern too complex" is the expected result).
void BM_HostilePatternWithoutHook(benchmark::State& state)
{
    ScriptEngine::Open();
    const Core::Ptr<LuaScript> script = LuaScript::Create();
    lua_State* thread = script->GetThread();
    Define(*script, "s = ('a'):rep(3000) p = ('a*'):rep(30) .. 'b'");
    for (auto _ : state) {
        lua_getglobal(thread, "string");
        lua_getfield(thread, -1, "find");
        lua_getglobal(thread, "s");
        lua_getglobal(thread, "p");
        if (lua_pcall(thread, 2, 1, 0) == 0 || std::strstr(lua_tostring(thread, -1), "pattern too complex") == nullptr)
            state.SkipWithError("the search was not refused");
        lua_pop(thread, 2);
    }
    ScriptEngine::Close();
}
BENCHMARK(BM_HostilePatternWithoutHook)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
