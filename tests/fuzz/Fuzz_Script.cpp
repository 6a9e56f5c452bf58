// Drives scripts against live framework objects: a level with two layers, plain and scripted game objects and
// sprites. An input is either Lua text run beside the objects (first byte with the high bit set) or a list of
// method calls on them with arguments drawn from a pool of values (objects, a destroyed object's userdata,
// numbers, strings, value tables, functions), mixed with frame steps and collections.
//
// Every script runs under a budget and with a capped interpreter heap, so endless loops and huge allocations
// end as script errors. The budget counts instructions, the library's loops in C that the engine charges to
// the budget's hook (pattern matching, table shifts and sorts, string.rep), and the bytes the interpreter
// allocates, which stand for the C work that builds strings and tables (upper, reverse, sub, "..", %q, gsub
// with many "%0", table.concat). What a single instruction does on a heap of megabytes without allocating
// (comparing long strings, a full collection, compiling a long chunk) is bounded by the heap cap for each
// instruction and by a limit on the input's running time for all of them, looked at before every instruction.
// Whatever the input, nothing may crash, and once the world and the script engine are gone no object may be
// left behind.

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"
#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptUserdata.h"
#include "framework/Zantra_GameObject.h"
#include "framework/Zantra_Layer.h"
#include "framework/Zantra_Level.h"
#include "framework/Zantra_Sprite.h"
#include "platform/PAL_Paths.h"
#include "script/Lua_LuaScript.h"
#include "script/Lua_ScriptEngine.h"
#include "window/PAL_Messages.h"
#include "window/PAL_TestBackend.h"

#include <lua.hpp>

#include <time.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

constexpr long InstructionBudget = 2000000;               // per input, over all threads
constexpr int HookInterval = 1;                           // every instruction: one may work through megabytes
constexpr std::size_t AllocatedBytesPerInstruction = 16;  // allocation charged to the budget
// Far above what a budget of instructions takes (a few tenths of a second); a loaded machine stops fewer
// inputs by the budget and more by the clock, which changes only where they stop.
constexpr std::int64_t RunningTimeLimitMilliseconds = 1000;
constexpr std::size_t HeapCap = 16u << 20;  // interpreter bytes a script may add
// Small blocks (closures, handles, short strings) the engine needs outside any protected call get this much
// beyond the cap, so that a script that filled the heap ends with an error and never takes the engine down.
constexpr std::size_t SmallBlock = 256;
constexpr std::size_t SmallReserve = 32u << 20;
constexpr int MaxArguments = 5;

long instructions = 0;
std::size_t allocatedBytes = 0;    // every growth since the input started, freed or not
std::int64_t runningDeadline = 0;  // NowMilliseconds() when the input has run too long
std::size_t heapUsed = 0;
std::size_t heapLimit = 0;

void* CappedAllocate(void*, void* block, std::size_t oldSize, std::size_t newSize)
{
    if (newSize == 0) {
        heapUsed -= std::min(oldSize, heapUsed);
        std::free(block);
        return nullptr;
    }
    if (newSize > oldSize) {
        const std::size_t grown = heapUsed + (newSize - oldSize);
        const std::size_t limit = newSize <= SmallBlock ? heapLimit + SmallReserve : heapLimit;
        if (grown > limit)
            return nullptr;
    }
    void* moved = std::realloc(block, newSize);
    if (moved != nullptr) {
        heapUsed = heapUsed - std::min(oldSize, heapUsed) + newSize;
        if (newSize > oldSize)
            allocatedBytes += newSize - oldSize;
    }
    return moved;
}

// The monotonic clock as the kernel last ticked it: a few nanoseconds to read, as it is read before every
// instruction, and fine enough for a limit of a second.
std::int64_t NowMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1000000;
}

// Looked at before every instruction: once the budget is spent every instruction fails, so no loop around a
// pcall goes on.
void CountInstructions(lua_State* state, lua_Debug*)
{
    instructions += HookInterval;
    if (instructions + static_cast<long>(allocatedBytes / AllocatedBytesPerInstruction) > InstructionBudget)
        luaL_error(state, "instruction budget spent");
    if (NowMilliseconds() > runningDeadline)
        luaL_error(state, "running time spent");
}

const char* const ObjectScript = R"(
count = 0
function Constructor() count = count + 1 end
function OnStart() count = count + 1 end
function OnEnd() count = count + 1 end
function Destroy() count = count + 1 end
function Update(dt) count = count + dt; if count > 3 then self:SetPositionX(count) end end
function Save() end
function Load() end
function Poke(a, b) return a, b, self end
function Relay(target, ...) if target then return target:ObjectFunction("Relay", 1, ...) end end
function Spin() while true do end end
function Hog() local t = {} while true do t[#t + 1] = { t } end end
function Twin() local copy = self:Clone(); return copy end
)";

const char* const LevelScript = R"(
frames = 0
function Constructor() frames = 0 end
function OnStart() end
function OnEnd() end
function Update(dt) frames = frames + 1 end
function Save() end
function Load() end
function Objects() return self:GetGameObjects() end
)";

// The values calls draw their arguments from; the last index of the pool stands for nil.
const char* const PoolSetUp = R"(
pool = { g0, g1, g2, g3, g4, s0, s1, s2, level, layer, dead, 0, -1, 1.5, 1e300, 0/0, 2^31, "", "1", "x",
         "fuzz_object.lua", "fuzz_broken.lua", "../fuzz_object.lua", "Poke", "Relay", "Spin", "Hog", "Twin", true, false, { X = 1, Y = 2 }, {},
         { R = 1, G = 0, B = 0, A = 1 }, { X = "a" }, CreatePoint(), CreateColor(), function() end,
         coroutine.create(function() end) }
)";

struct World {
    Core::Ptr<Zantra::Level> level;
    Core::Ptr<Zantra::Layer> layers[2];
    std::vector<Core::Ptr<Zantra::GameObject>> objects;
};

void Build(World& world)
{
    world.level = new Zantra::Level();
    for (Core::Ptr<Zantra::Layer>& layer : world.layers) {
        layer = new Zantra::Layer();
        world.level->AddLayer(layer.Get());
    }
    for (int i = 0; i < 5; ++i)
        world.objects.emplace_back(new Zantra::GameObject());
    for (int i = 0; i < 3; ++i)
        world.objects.emplace_back(new Zantra::Sprite());
    for (std::size_t i = 0; i < world.objects.size(); ++i)
        world.objects[i]->SetName(i % 2 == 0 ? "even" : "odd");
    world.layers[0]->AddGameObject(world.objects[0].Get());
    world.layers[0]->AddGameObject(world.objects[1].Get());
    world.layers[1]->AddGameObject(world.objects[2].Get());
    world.layers[0]->AddGameObject(world.objects[5].Get());
    world.layers[1]->AddGameObject(world.objects[7].Get());
    for (std::size_t scripted : {std::size_t{4}, std::size_t{7}}) {
        world.objects[scripted]->SetScriptFile("fuzz_object.lua");
        world.objects[scripted]->SetScriptEnabled(true);
        world.objects[scripted]->LoadScript(false);
    }
    world.level->SetScriptFile("fuzz_level.lua");
    world.level->RunScript();
    world.level->UpdateLayers(0.0f);
}

void SetGlobal(lua_State* thread, const char* name, Core::Base& object)
{
    object.PushToLua(thread);
    lua_setglobal(thread, name);
}

// The sorted method names of the class of the userdata at index; empty for anything else.
std::vector<std::string> MethodNames(lua_State* thread, int index)
{
    std::vector<std::string> names;
    if (lua_type(thread, index) != LUA_TUSERDATA || lua_getmetatable(thread, index) == 0)
        return names;
    lua_pushliteral(thread, "__index");
    lua_rawget(thread, -2);
    if (lua_istable(thread, -1)) {
        lua_pushnil(thread);
        while (lua_next(thread, -2) != 0) {
            if (lua_type(thread, -2) == LUA_TSTRING)
                names.emplace_back(lua_tostring(thread, -2));
            lua_pop(thread, 1);
        }
    }
    lua_pop(thread, 2);
    std::sort(names.begin(), names.end());
    return names;
}

class Reader {
public:
    Reader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}
    [[nodiscard]] bool More() const { return position < size; }
    std::uint8_t Next() { return position < size ? data[position++] : 0; }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t position = 0;
};

// Pushes pool value number index (the pool's size stands for nil).
void PushPoolValue(lua_State* thread, int pool, int poolSize, int index)
{
    const int chosen = index % (poolSize + 1);
    if (chosen == poolSize)
        lua_pushnil(thread);
    else
        lua_rawgeti(thread, pool, chosen + 1);
}

void Call(lua_State* thread, Reader& input, std::map<std::string, std::vector<std::string>>& methodCache)
{
    const int base = lua_gettop(thread);
    lua_getglobal(thread, "pool");
    const int pool = lua_gettop(thread);
    if (!lua_istable(thread, pool)) {
        lua_settop(thread, base);
        return;
    }
    const int poolSize = static_cast<int>(lua_objlen(thread, pool));
    PushPoolValue(thread, pool, poolSize, input.Next());
    const int target = lua_gettop(thread);
    const std::uint8_t method = input.Next();
    const std::uint8_t shape = input.Next();
    if (lua_getmetatable(thread, target) == 0) {
        lua_settop(thread, base);
        return;
    }
    lua_pushliteral(thread, "__metatable");
    lua_rawget(thread, -2);
    const std::string className = lua_isstring(thread, -1) ? lua_tostring(thread, -1) : "";
    lua_pop(thread, 2);
    std::vector<std::string>& names = methodCache[className];
    if (names.empty())
        names = MethodNames(thread, target);
    if (names.empty()) {
        lua_settop(thread, base);
        return;
    }
    const std::string& name = names[method % names.size()];
    lua_getmetatable(thread, target);
    lua_pushliteral(thread, "__index");
    lua_rawget(thread, -2);
    lua_pushstring(thread, name.c_str());
    lua_rawget(thread, -2);
    lua_replace(thread, target + 1);
    lua_settop(thread, target + 1);
    // Now the method sits above its object: the object, or another pool value standing in for it.
    if ((shape & 0x80) != 0)
        PushPoolValue(thread, pool, poolSize, input.Next());
    else
        lua_pushvalue(thread, target);
    const int arguments = (shape & 0x7f) % (MaxArguments + 1);
    for (int i = 0; i < arguments; ++i)
        PushPoolValue(thread, pool, poolSize, input.Next());
    if (Core::ScriptProtectedCall(thread, arguments + 1, 0) != 0)
        lua_pop(thread, 1);
    lua_settop(thread, base);
}

void RunText(lua_State* thread, const std::uint8_t* text, std::size_t size)
{
    const int base = lua_gettop(thread);
    if (size > 0 && text[0] == LUA_SIGNATURE[0])
        return;  // the engine refuses binary chunks everywhere; this harness loads text only
    if (luaL_loadbuffer(thread, reinterpret_cast<const char*>(text), size, "=fuzz") == 0)
        Core::ScriptProtectedCall(thread, 0, 0);
    lua_settop(thread, base);
}

void Step(World& world)
{
    world.level->UpdateLayers(1.0f / 60.0f);
    world.level->PostUpdateObjects(1.0f / 60.0f);
    world.level->PrePhysicsUpdateObjects(1.0f / 60.0f);
    world.level->UpdateTransforms();
}

void WriteScripts()
{
    const std::filesystem::path folder = std::filesystem::path(PAL::GetExecutableDirectory()) / "Resources/Scripts";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "fuzz_object.lua", std::ios::binary | std::ios::trunc) << ObjectScript;
    std::ofstream(folder / "fuzz_level.lua", std::ios::binary | std::ios::trunc) << LevelScript;
    std::ofstream(folder / "fuzz_broken.lua", std::ios::binary | std::ios::trunc) << "function (";
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WriteScripts();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::int32_t liveBefore = Core::Object::GetLiveCount();
    {
        PAL::TestBackend backend;
        backend.Install();
        Check(ScriptEngine::Open());
        lua_State* shared = LuaScript::SharedState;
        heapUsed = static_cast<std::size_t>(lua_gc(shared, LUA_GCCOUNT, 0)) * 1024u +
                   static_cast<std::size_t>(lua_gc(shared, LUA_GCCOUNTB, 0));
        heapLimit = heapUsed + HeapCap;
        lua_setallocf(shared, CappedAllocate, nullptr);
        instructions = 0;
        allocatedBytes = 0;
        runningDeadline = NowMilliseconds() + RunningTimeLimitMilliseconds;
        lua_sethook(shared, CountInstructions, LUA_MASKCOUNT, HookInterval);  // script threads inherit it
        {
            World world;
            Build(world);
            Core::Ptr<LuaScript> driver = LuaScript::Create();
            Check(driver != nullptr);
            lua_State* thread = driver->GetThread();
            static const char* const names[] = {"g0", "g1", "g2", "g3", "g4", "s0", "s1", "s2"};
            for (std::size_t i = 0; i < world.objects.size(); ++i)
                SetGlobal(thread, names[i], *world.objects[i]);
            SetGlobal(thread, "level", *world.level);
            Core::PushHandle(thread, world.layers[0].Get(), "Layer");
            lua_setglobal(thread, "layer");
            {
                Core::Ptr<Zantra::GameObject> gone = new Zantra::GameObject();
                SetGlobal(thread, "dead", *gone);
            }
            RunText(thread, reinterpret_cast<const std::uint8_t*>(PoolSetUp), sizeof(PoolSetUp) - 1);

            if (size > 0 && (data[0] & 0x80) != 0) {
                RunText(thread, data + 1, size - 1);
                Step(world);
            } else {
                Reader input(data, size);
                std::map<std::string, std::vector<std::string>> methodCache;
                input.Next();
                while (input.More()) {
                    const std::uint8_t operation = input.Next();
                    if (operation % 8 == 6)
                        Step(world);
                    else if (operation % 8 == 7)
                        lua_gc(thread, LUA_GCCOLLECT, 0);
                    else
                        Call(thread, input, methodCache);
                }
            }
            driver = nullptr;
            world.level->Unload();
        }
        ScriptEngine::Close();
        while (!PAL::PumpMessages()) {
        }
    }
    Check(Core::Object::GetLiveCount() == liveBefore);
    return 0;
}
