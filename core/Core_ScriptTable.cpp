/*
 * Links script tables into one list as they are constructed, and turns userdata on a Lua stack
 * back into C++ storage. A userdata holds either the value itself or a handle that HandleTable
 * resolves; HoldsValues tells which. Its class is known by its metatable, compared with a given
 * one or read from the mark that MarkScriptClassMetatable must have set before ScriptTableOf and
 * ResolveAnyObject can recognise it.
 */
#include "core/Core_ScriptTable.h"

#include "core/Core_HandleTable.h"
#include "core/Core_ScriptUserdata.h"

#include <lua.hpp>

namespace {

// Constant-initialised, so tables constructed during static initialisation in any order find it ready.
const Core::ScriptTable* firstTable = nullptr;

// The key of the class mark in a metatable: a light userdata with this address. Scripts cannot make light
// userdata, so they can neither read nor forge the mark.
const char classMarkKey = 0;

}  // namespace

Core::ScriptTable::ScriptTable(ScriptTableKind kind, const char* className, ScriptClassInfo info,
                               const ScriptMethodRow* methods, std::size_t methodCount,
                               const ScriptPropertyRow* properties, std::size_t propertyCount, const ScriptTable* base)
    : kind(kind), className(className), info(info), methods(methods), methodCount(methodCount), properties(properties),
      propertyCount(propertyCount), base(base), next(firstTable)
{
    // The newest table becomes the head, so the list runs in reverse order of construction. It
    // links the objects themselves, so a table must stay at its address while the list is walked.
    firstTable = this;
}

const Core::ScriptTable* Core::ScriptTable::First()
{
    return firstTable;
}

void* Core::ScriptTable::ResolveSelf(lua_State* state, int index) const
{
    if (HoldsValues())
        return ResolveValueStorage(state, index, info.valueBytes, className);
    return ResolveObject(state, index, className);
}

void* Core::ScriptTable::ResolveSelf(lua_State* state, int index, int metatable) const
{
    if (lua_type(state, index) != LUA_TUSERDATA || lua_getmetatable(state, index) == 0)
        return nullptr;
    // The userdata's own metatable is on top here, so metatable must not be relative to the top:
    // -1 would compare it with itself and always match.
    const bool matches = lua_rawequal(state, -1, metatable) != 0;
    lua_pop(state, 1);
    const std::size_t bytes = HoldsValues() ? info.valueBytes : sizeof(HandleTable::Handle);
    if (!matches || lua_objlen(state, index) != bytes)
        return nullptr;
    void* storage = lua_touserdata(state, index);
    if (HoldsValues())
        return storage;
    return HandleTable::Resolve(*static_cast<const HandleTable::Handle*>(storage));
}

void Core::MarkScriptClassMetatable(lua_State* state, int metatableIndex, const ScriptTable& table)
{
    // The two pushes below shift relative indices: with five slots in use, -1 becomes 5.
    // Pseudo-indices do not shift and are kept.
    const int metatable = metatableIndex > 0 || metatableIndex <= LUA_REGISTRYINDEX
                              ? metatableIndex
                              : lua_gettop(state) + metatableIndex + 1;
    lua_pushlightuserdata(state, const_cast<char*>(&classMarkKey));
    lua_pushlightuserdata(state, const_cast<ScriptTable*>(&table));
    lua_rawset(state, metatable);
}

const Core::ScriptTable* Core::ScriptTableOf(lua_State* state, int index)
{
    if (lua_type(state, index) != LUA_TUSERDATA || lua_getmetatable(state, index) == 0)
        return nullptr;
    lua_pushlightuserdata(state, const_cast<char*>(&classMarkKey));
    lua_rawget(state, -2);
    // Without a mark the raw read gives nil, which becomes a null table.
    const auto* table = static_cast<const ScriptTable*>(lua_touserdata(state, -1));
    lua_pop(state, 2);
    return table;
}

Core::Object* Core::ResolveAnyObject(lua_State* state, int index)
{
    const ScriptTable* table = ScriptTableOf(state, index);
    // A value can be as large as a handle, so the size alone would not keep its bytes from being
    // read as one.
    if (table == nullptr || table->HoldsValues() || lua_objlen(state, index) != sizeof(HandleTable::Handle))
        return nullptr;
    const auto* handle = static_cast<const HandleTable::Handle*>(lua_touserdata(state, index));
    return HandleTable::Resolve(*handle);
}
