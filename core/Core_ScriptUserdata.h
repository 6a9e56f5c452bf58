#pragma once

#include <cstddef>
#include <new>

struct lua_State;

namespace Core {

class Object;

// How engine values reach scripts as userdata, and how bindings get them back.
//
// An engine object is pushed as a weak handle (see Core::HandleTable): the userdata adds no reference, and
// once the object is destroyed the userdata resolves to null. A value type (a shape, a vector) is pushed as
// a copy owned by the script; its destructor has no effect, so the userdata needs no finaliser.
//
// Each userdata carries the metatable registered under its script class name (none when the registry has no
// such entry); resolving checks that metatable, so a userdata of another class is never reinterpreted.

// Pushes a handle to object with className's metatable, or nil for a null object; returns 1.
int PushHandle(lua_State* state, Object* object, const char* className);
// The live object behind the handle userdata at index, when its metatable is className's; null otherwise
// (not a userdata, another class, a destroyed object).
[[nodiscard]] Object* ResolveObject(lua_State* state, int index, const char* className);

template <class T>
[[nodiscard]] T* ResolveHandle(lua_State* state, int index, const char* className)
{
    return dynamic_cast<T*>(ResolveObject(state, index, className));
}

// Pushes a userdata of bytes with className's metatable and returns its storage, where the caller builds
// the copy.
[[nodiscard]] void* PushValueStorage(lua_State* state, std::size_t bytes, const char* className);
// The storage of the userdata at index when it holds exactly bytes and its metatable is className's; null
// otherwise.
[[nodiscard]] void* ResolveValueStorage(lua_State* state, int index, std::size_t bytes, const char* className);

template <class T>
int PushValue(lua_State* state, const T& value, const char* className)
{
    new (PushValueStorage(state, sizeof(T), className)) T(value);
    return 1;
}

template <class T>
[[nodiscard]] T* ResolveValue(lua_State* state, int index, const char* className)
{
    return static_cast<T*>(ResolveValueStorage(state, index, sizeof(T), className));
}

}  // namespace Core
