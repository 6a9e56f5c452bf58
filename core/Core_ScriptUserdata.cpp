#include "core/Core_ScriptUserdata.h"

#include "core/Core_HandleTable.h"

#include <lua.hpp>

namespace {

using Core::HandleTable;

// Sets className's registered metatable on the userdata on top of the stack (none when not registered).
void SetClassMetatable(lua_State* state, const char* className)
{
    lua_getfield(state, LUA_REGISTRYINDEX, className);
    if (lua_istable(state, -1))
        lua_setmetatable(state, -2);
    else
        lua_pop(state, 1);
}

// The userdata at index when it holds exactly bytes and carries className's metatable; null otherwise.
// Uses no Lua call that can raise an error.
void* CheckedUserdata(lua_State* state, int index, std::size_t bytes, const char* className)
{
    void* storage = lua_touserdata(state, index);
    if (storage == nullptr || lua_type(state, index) != LUA_TUSERDATA || lua_objlen(state, index) != bytes)
        return nullptr;
    if (lua_getmetatable(state, index) == 0)
        return nullptr;
    lua_getfield(state, LUA_REGISTRYINDEX, className);
    const bool matches = lua_istable(state, -1) && lua_rawequal(state, -1, -2);
    lua_pop(state, 2);
    return matches ? storage : nullptr;
}

}  // namespace

int Core::PushHandle(lua_State* state, Object* object, const char* className)
{
    if (object == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    const HandleTable::Handle handle = HandleTable::Acquire(*object);
    auto* storage = static_cast<HandleTable::Handle*>(lua_newuserdata(state, sizeof(HandleTable::Handle)));
    *storage = handle;
    SetClassMetatable(state, className);
    return 1;
}

Core::Object* Core::ResolveObject(lua_State* state, int index, const char* className)
{
    const void* storage = CheckedUserdata(state, index, sizeof(HandleTable::Handle), className);
    if (storage == nullptr)
        return nullptr;
    return HandleTable::Resolve(*static_cast<const HandleTable::Handle*>(storage));
}

void* Core::PushValueStorage(lua_State* state, std::size_t bytes, const char* className)
{
    void* storage = lua_newuserdata(state, bytes);
    SetClassMetatable(state, className);
    return storage;
}

void* Core::ResolveValueStorage(lua_State* state, int index, std::size_t bytes, const char* className)
{
    return CheckedUserdata(state, index, bytes, className);
}
