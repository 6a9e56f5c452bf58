#include "script/Lua_ScriptDispatch.h"

#include "core/Core_ScriptArguments.h"
#include "core/Core_ScriptTable.h"

#include <lua.hpp>

#include <cstring>
#include <new>

namespace {

using Core::ScriptTable;

constexpr int OutOfMemoryResult = -2;  // an operation ended by an out-of-memory exception

// The private slot of a class metatable holding its property rows (name -> light userdata of the row).
const char propertiesKey = 0;

// Runs an operation; C++ exceptions (only out-of-memory exists) never cross into the interpreter.
int Invoke(Core::ScriptOperation operation, lua_State* state, void* self)
{
    try {
        return operation(state, self);
    } catch (const std::bad_alloc&) {
        return OutOfMemoryResult;
    }
}

int InvokeAccessor(Core::ScriptAccessor accessor, lua_State* state, void* field)
{
    try {
        return accessor(state, field);
    } catch (const std::bad_alloc&) {
        return OutOfMemoryResult;
    }
}

// Turns an operation's result into the closure's: raises what the operation asked for, now that its frame
// is gone.
int Finish(lua_State* state, int results)
{
    if (results == Core::ScriptRaise)
        return lua_error(state);
    if (results == OutOfMemoryResult) {
        lua_pushliteral(state, "not enough memory");
        return lua_error(state);
    }
    if (results < 0)
        return 0;
    const int height = lua_gettop(state);
    return results > height ? height : results;
}

// The clean error for a call whose object is not a live object of the table's class.
int BadSelf(lua_State* state, const ScriptTable& table, const char* name)
{
    const ScriptTable* held = Core::ScriptTableOf(state, 1);
    luaL_where(state, 1);
    if (held != nullptr && std::strcmp(held->GetClassName(), table.GetClassName()) == 0)
        lua_pushfstring(state, "calling '%s' on a destroyed %s object", name, table.GetClassName());
    else
        lua_pushfstring(state, "calling '%s' on bad self (%s expected, got %s)", name, table.GetClassName(),
                        held != nullptr ? held->GetClassName() : luaL_typename(state, 1));
    lua_concat(state, 2);
    return lua_error(state);
}

// Upvalues: the table and the row, as light userdata, and the class metatable.
int CallMethod(lua_State* state)
{
    const auto* table = static_cast<const ScriptTable*>(lua_touserdata(state, lua_upvalueindex(1)));
    const auto* row = static_cast<const Core::ScriptMethodRow*>(lua_touserdata(state, lua_upvalueindex(2)));
    void* self = table->ResolveSelf(state, 1, lua_upvalueindex(3));
    if (self == nullptr)
        return BadSelf(state, *table, row->name);
    // A value lives in its userdata, which the call's stack slot alone may hold: anchored while the
    // operation runs, since any allocation may run the collector.
    int anchor = LUA_NOREF;
    if (table->HoldsValues()) {
        lua_pushvalue(state, 1);
        anchor = luaL_ref(state, LUA_REGISTRYINDEX);
    }
    lua_remove(state, 1);
    const int results = Invoke(row->operation, state, self);
    if (anchor != LUA_NOREF)
        luaL_unref(state, LUA_REGISTRYINDEX, anchor);
    return Finish(state, results);
}

// The property row named by the key at stack position 2 in the property rows at index; null when none.
const Core::ScriptPropertyRow* FindProperty(lua_State* state, int properties)
{
    lua_pushvalue(state, 2);
    lua_rawget(state, properties);
    const auto* row = static_cast<const Core::ScriptPropertyRow*>(lua_touserdata(state, -1));
    lua_pop(state, 1);
    return row;
}

// __index of a class with properties. Upvalues: the methods, the property rows, the table.
int IndexWithProperties(lua_State* state)
{
    lua_settop(state, 2);
    lua_pushvalue(state, 2);
    lua_rawget(state, lua_upvalueindex(1));
    if (!lua_isnil(state, -1))
        return 1;
    lua_pop(state, 1);
    const Core::ScriptPropertyRow* row = FindProperty(state, lua_upvalueindex(2));
    if (row == nullptr || row->getter == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    const auto* table = static_cast<const ScriptTable*>(lua_touserdata(state, lua_upvalueindex(3)));
    void* self = table->ResolveSelf(state, 1);
    if (self == nullptr)
        return BadSelf(state, *table, row->name);
    void* field = row->field(self);
    if (field == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return Finish(state, InvokeAccessor(row->getter, state, field));
}

// __newindex of a class with properties. Upvalues: the property rows, the table.
int NewIndexWithProperties(lua_State* state)
{
    lua_settop(state, 3);
    const Core::ScriptPropertyRow* row = FindProperty(state, lua_upvalueindex(1));
    if (row == nullptr || row->setter == nullptr) {
        luaL_where(state, 1);
        lua_pushfstring(state, "cannot assign '%s'", lua_type(state, 2) == LUA_TSTRING ? lua_tostring(state, 2) : "?");
        lua_concat(state, 2);
        return lua_error(state);
    }
    const auto* table = static_cast<const ScriptTable*>(lua_touserdata(state, lua_upvalueindex(2)));
    void* self = table->ResolveSelf(state, 1);
    if (self == nullptr)
        return BadSelf(state, *table, row->name);
    void* field = row->field(self);
    if (field == nullptr)
        return 0;
    const int results = InvokeAccessor(row->setter, state, field);
    Finish(state, results);
    return 0;
}

// Pushes the class metatable of table, creating and marking it on first use.
void PushClassMetatable(lua_State* state, const ScriptTable& table)
{
    if (luaL_newmetatable(state, table.GetClassName()) == 0)
        return;
    const int metatable = lua_gettop(state);
    Core::MarkScriptClassMetatable(state, metatable, table);
    lua_pushstring(state, table.GetClassName());
    lua_setfield(state, metatable, "__metatable");
    lua_newtable(state);
    lua_setfield(state, metatable, "__index");
}

// Adds the rows of rows to the methods table at index, as calls on objects of table's class; a name
// already present keeps its operation (a name listed twice, or a base row the class replaces).
void AddRows(lua_State* state, const ScriptTable& table, const ScriptTable& rows, int methods, int metatable)
{
    for (std::size_t i = 0; i < rows.GetMethodCount(); ++i) {
        const Core::ScriptMethodRow& row = rows.GetMethods()[i];
        lua_getfield(state, methods, row.name);
        const bool present = !lua_isnil(state, -1);
        lua_pop(state, 1);
        if (present)
            continue;
        lua_pushlightuserdata(state, const_cast<ScriptTable*>(&table));
        lua_pushlightuserdata(state, const_cast<Core::ScriptMethodRow*>(&row));
        lua_pushvalue(state, metatable);
        lua_pushcclosure(state, CallMethod, 3);
        lua_setfield(state, methods, row.name);
    }
}

void AddMethods(lua_State* state, const ScriptTable& table)
{
    PushClassMetatable(state, table);
    const int metatable = lua_gettop(state);
    lua_getfield(state, metatable, "__index");
    const int methods = lua_gettop(state);
    for (const ScriptTable* rows = &table; rows != nullptr; rows = rows->GetBase())
        AddRows(state, table, *rows, methods, metatable);
    lua_pop(state, 2);
}

// Runs after every method table is in place, so "__index" is the class's methods table.
void AddProperties(lua_State* state, const ScriptTable& table)
{
    PushClassMetatable(state, table);
    const int metatable = lua_gettop(state);
    lua_pushlightuserdata(state, const_cast<char*>(&propertiesKey));
    lua_rawget(state, metatable);
    const bool first = lua_isnil(state, -1);
    if (first) {
        lua_pop(state, 1);
        lua_newtable(state);
        lua_pushlightuserdata(state, const_cast<char*>(&propertiesKey));
        lua_pushvalue(state, -2);
        lua_rawset(state, metatable);
    }
    const int properties = lua_gettop(state);
    for (std::size_t i = 0; i < table.GetPropertyCount(); ++i) {
        const Core::ScriptPropertyRow& row = table.GetProperties()[i];
        lua_pushlightuserdata(state, const_cast<Core::ScriptPropertyRow*>(&row));
        lua_setfield(state, properties, row.name);
    }
    if (first) {
        lua_getfield(state, metatable, "__index");
        lua_pushvalue(state, properties);
        lua_pushlightuserdata(state, const_cast<ScriptTable*>(&table));
        lua_pushcclosure(state, IndexWithProperties, 3);
        lua_setfield(state, metatable, "__index");
        lua_pushvalue(state, properties);
        lua_pushlightuserdata(state, const_cast<ScriptTable*>(&table));
        lua_pushcclosure(state, NewIndexWithProperties, 2);
        lua_setfield(state, metatable, "__newindex");
    }
    lua_pop(state, 2);
}

}  // namespace

void RegisterScriptTables(lua_State* state)
{
    for (const ScriptTable* table = ScriptTable::First(); table != nullptr; table = table->Next()) {
        if (table->GetClassName() != nullptr && table->GetKind() != Core::ScriptTableKind::Properties)
            AddMethods(state, *table);
    }
    for (const ScriptTable* table = ScriptTable::First(); table != nullptr; table = table->Next()) {
        if (table->GetClassName() != nullptr && table->GetKind() == Core::ScriptTableKind::Properties)
            AddProperties(state, *table);
    }
}
