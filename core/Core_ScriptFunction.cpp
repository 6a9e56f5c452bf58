#include "core/Core_ScriptFunction.h"

#include "core/Core_ScriptArguments.h"

#include <lua.hpp>

#include <cstring>
#include <new>
#include <utility>

struct Core::ScriptFunction::Interpreter {
    lua_State* caller = nullptr;  // the record's own thread, anchored in the registry
    bool open = true;
};

namespace {

using Core::ScriptFunction;
using Shared = std::shared_ptr<ScriptFunction::Interpreter>;

// Registry keys (light userdata): the record's userdata and its thread.
const char interpreterKey = 0;
const char callerKey = 0;

int nestedCalls = 0;

// Slots a call needs on the record's thread beyond its arguments: the protected call's function and context.
constexpr int CallSlots = 4;

// The record's userdata holds a counted reference to it; lua_close runs this finaliser.
int CloseInterpreter(lua_State* state)
{
    auto* held = static_cast<Shared*>(lua_touserdata(state, 1));
    if (held == nullptr)
        return 0;
    if (*held != nullptr) {
        (*held)->open = false;
        (*held)->caller = nullptr;
    }
    // Emptied rather than destroyed: the storage stays a valid (empty) reference until the interpreter frees it.
    held->reset();
    return 0;
}

// The counted reference in the state's record userdata; null when the state has no record. Raises nothing.
Shared* FindRecord(lua_State* state)
{
    lua_pushlightuserdata(state, const_cast<char*>(&interpreterKey));
    lua_rawget(state, LUA_REGISTRYINDEX);
    auto* held = static_cast<Shared*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return held != nullptr && *held != nullptr ? held : nullptr;
}

// Makes the state's record: finaliser first, so the userdata is never without it; the record's storage is built
// before the counted reference is (a failed allocation leaves an empty one, which the finaliser accepts).
// May raise the interpreter's memory error; holds no owning object while it can.
Shared* MakeRecord(lua_State* state)
{
    lua_newtable(state);
    lua_pushcfunction(state, CloseInterpreter);
    lua_setfield(state, -2, "__gc");
    auto* held = new (lua_newuserdata(state, sizeof(Shared))) Shared();
    lua_insert(state, -2);
    lua_setmetatable(state, -2);
    bool made = true;
    try {
        *held = std::make_shared<ScriptFunction::Interpreter>();
    } catch (const std::bad_alloc&) {
        made = false;
    }
    if (!made) {
        lua_pop(state, 1);
        return nullptr;
    }
    lua_State* caller = lua_newthread(state);
    lua_pushlightuserdata(state, const_cast<char*>(&callerKey));
    lua_insert(state, -2);
    lua_rawset(state, LUA_REGISTRYINDEX);
    (*held)->caller = caller;
    lua_pushlightuserdata(state, const_cast<char*>(&interpreterKey));
    lua_insert(state, -2);
    lua_rawset(state, LUA_REGISTRYINDEX);
    return held;
}

struct CallFrame {
    int reference;
    ScriptFunction::PushArguments push;
    const void* context;
};

// Runs inside lua_cpcall on the record's thread: a failure anywhere leaves its message on top.
int RunCall(lua_State* thread)
{
    const auto* frame = static_cast<const CallFrame*>(lua_touserdata(thread, 1));
    lua_rawgeti(thread, LUA_REGISTRYINDEX, frame->reference);
    const int count = frame->push != nullptr ? frame->push(thread, frame->context) : 0;
    if (Core::ScriptProtectedCall(thread, count, 0) != 0)
        return lua_error(thread);
    return 0;
}

int Release(lua_State* thread)
{
    luaL_unref(thread, LUA_REGISTRYINDEX, *static_cast<const int*>(lua_touserdata(thread, 1)));
    return 0;
}

void CopyMessage(const char* message, char* error, std::size_t errorBytes)
{
    if (error == nullptr || errorBytes == 0)
        return;
    if (message == nullptr)
        message = "(error object is not a string)";
    const std::size_t length = std::strlen(message) < errorBytes - 1 ? std::strlen(message) : errorBytes - 1;
    std::memcpy(error, message, length);
    error[length] = '\0';
}

}  // namespace

Core::ScriptFunction::ScriptFunction(std::shared_ptr<Interpreter> owner, int ref, const void* function)
    : interpreter(std::move(owner)), reference(ref), key{interpreter.get(), function}
{}

std::unique_ptr<ScriptFunction> Core::ScriptFunction::Create(lua_State* state, int index)
{
    if (state == nullptr || lua_type(state, index) != LUA_TFUNCTION)
        return nullptr;
    if (index < 0 && index > LUA_REGISTRYINDEX)
        index = lua_gettop(state) + index + 1;
    Shared* held = FindRecord(state);
    if (held == nullptr)
        held = MakeRecord(state);
    if (held == nullptr)
        return nullptr;
    lua_pushvalue(state, index);
    const int ref = luaL_ref(state, LUA_REGISTRYINDEX);
    const void* function = lua_topointer(state, index);
    ScriptFunction* made = nullptr;
    try {
        made = new ScriptFunction(*held, ref, function);
    } catch (const std::bad_alloc&) {
    }
    if (made == nullptr) {
        luaL_unref(state, LUA_REGISTRYINDEX, ref);
        return nullptr;
    }
    return std::unique_ptr<ScriptFunction>(made);
}

Core::ScriptFunctionKey Core::ScriptFunction::KeyOf(lua_State* state, int index)
{
    if (state == nullptr || lua_type(state, index) != LUA_TFUNCTION)
        return ScriptFunctionKey{};
    const Shared* held = FindRecord(state);
    return ScriptFunctionKey{held != nullptr ? held->get() : nullptr, lua_topointer(state, index)};
}

Core::ScriptFunction::~ScriptFunction()
{
    if (!IsAlive())
        return;
    // Unreferencing may grow the registry's free list: protected, so a failure costs one registry slot, not the
    // program.
    lua_State* thread = interpreter->caller;
    if (lua_checkstack(thread, CallSlots) == 0)
        return;
    if (Core::ScriptProtectedCCall(thread, Release, &reference) != 0)
        lua_pop(thread, 1);
}

bool Core::ScriptFunction::IsAlive() const
{
    return interpreter->open && interpreter->caller != nullptr;
}

bool Core::ScriptFunction::Call(PushArguments push, const void* context, char* error, std::size_t errorBytes)
{
    if (!IsAlive())
        return false;
    if (nestedCalls >= MaxNestedCalls) {
        CopyMessage("script event handlers nested too deeply", error, errorBytes);
        return false;
    }
    lua_State* thread = interpreter->caller;
    if (lua_checkstack(thread, CallSlots) == 0) {
        CopyMessage("no stack left for the call", error, errorBytes);
        return false;
    }
    const int base = lua_gettop(thread);
    CallFrame frame{reference, push, context};
    // Nothing of this object is used once the call starts: the function may be unsubscribed while it runs.
    ++nestedCalls;
    const int status = Core::ScriptProtectedCCall(thread, RunCall, &frame);
    --nestedCalls;
    if (status != 0)
        CopyMessage(lua_tostring(thread, -1), error, errorBytes);
    lua_settop(thread, base);
    return status == 0;
}
