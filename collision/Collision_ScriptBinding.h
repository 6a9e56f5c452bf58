#pragma once

#include "collision/Collision_ScriptAnchor.h"
#include "core/Core_ScriptTable.h"
#include "core/Core_ScriptUserdata.h"

// The binding helpers of the collision tables: rows and properties of anchored classes (Collision_ScriptAnchor.h)
// and the collision object behind a script argument. Header-only templates; no Lua header needed.
namespace Collision2D::ScriptBinding {

// The object of class T that the resolved self of a row stands for; null for any other class.
template <class T>
[[nodiscard]] T* AnchoredSelf(void* self)
{
    auto* anchor = Core::ScriptSelf<ScriptAnchor>(self);
    return anchor != nullptr ? anchor->Get<T>() : nullptr;
}

// A row operation from a function taking the anchored object by reference.
template <class T, int (*Function)(lua_State*, T&)>
int Method(lua_State* state, void* self)
{
    T* object = AnchoredSelf<T>(self);
    return object != nullptr ? Function(state, *object) : 0;
}

// A property row's field of an anchored object: Field<Tile, bool, &Tile::isActivated>.
template <class T, class F, F T::*Member>
void* Field(void* self)
{
    T* object = AnchoredSelf<T>(self);
    return object != nullptr ? static_cast<void*>(&(object->*Member)) : nullptr;
}

// The anchor of the live object of className at index; null for anything else.
[[nodiscard]] inline ScriptAnchor* ResolveAnchor(lua_State* state, int index, const char* className)
{
    return Core::ResolveHandle<ScriptAnchor>(state, index, className);
}

// The live object of class T held by the script value at index with className's metatable; null otherwise
// (another class, a destroyed object, not an object at all).
template <class T>
[[nodiscard]] T* ResolveArgument(lua_State* state, int index, const char* className)
{
    ScriptAnchor* anchor = ResolveAnchor(state, index, className);
    return anchor != nullptr ? anchor->Get<T>() : nullptr;
}

// The class information of every anchored table: a weak handle.
inline constexpr Core::ScriptClassInfo AnchoredClass = Core::ScriptClassOf<ScriptAnchor>();

}  // namespace Collision2D::ScriptBinding
