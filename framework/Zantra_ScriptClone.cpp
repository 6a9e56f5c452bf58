#include "framework/Zantra_ScriptClone.h"

#include "core/Core_Object.h"
#include "framework/Zantra_GameObject.h"

#include <lua.hpp>

namespace {

const char* const OwnerMetatable = "Zantra.ScriptCopyOwner";

int ReleaseOwned(lua_State* state)
{
    auto* owned = static_cast<Core::Object**>(lua_touserdata(state, 1));
    if (owned != nullptr && *owned != nullptr) {
        Core::Object* object = *owned;
        *owned = nullptr;
        object->Release();
    }
    return 0;
}

// Takes copy into a new owner userdata pushed on the stack; returns its position. Every interpreter allocation
// the owner needs comes before the copy is handed over, so a failed allocation cannot lose it.
int Own(lua_State* state, Core::Object* copy)
{
    auto** owned = static_cast<Core::Object**>(lua_newuserdata(state, sizeof(Core::Object*)));
    *owned = nullptr;
    if (luaL_newmetatable(state, OwnerMetatable) != 0) {
        lua_pushcfunction(state, ReleaseOwned);
        lua_setfield(state, -2, "__gc");
    }
    lua_setmetatable(state, -2);
    copy->AddRef();
    *owned = copy;
    return lua_gettop(state);
}

// Replaces the owner at index with the copy's handle, which anchors the owner in its environment; nil for a
// copy that destroyed itself meanwhile (the owner then lets it go at the next collection).
int PushOwned(lua_State* state, Core::Object* copy, int owner)
{
    const auto* gameObject = dynamic_cast<const Zantra::GameObject*>(copy);
    if (gameObject != nullptr && gameObject->IsDestroyed()) {
        lua_settop(state, owner - 1);
        lua_pushnil(state);
        return 1;
    }
    copy->PushToLua(state);
    lua_createtable(state, 1, 0);
    lua_pushvalue(state, owner);
    lua_rawseti(state, -2, 1);
    lua_setfenv(state, -2);
    lua_remove(state, owner);
    return 1;
}

}  // namespace

int Zantra::PushScriptCopy(lua_State* state, Core::Object* copy)
{
    if (copy == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    return PushOwned(state, copy, Own(state, copy));
}

int Zantra::ScriptClone(lua_State* state, GameObject& object)
{
    GameObject* copy = object.Clone();
    if (copy == nullptr) {
        lua_pushnil(state);
        return 1;
    }
    // Owned first: the copy's script may do anything, including dropping every other hold on it.
    const int owner = Own(state, copy);
    copy->StartClonedScript(object);
    return PushOwned(state, copy, owner);
}
