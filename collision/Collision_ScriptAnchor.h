#pragma once

#include "core/Core_Object.h"
#include "core/Core_Ptr.h"

struct lua_State;

namespace Collision2D {

// How scripts hold collision objects. The collision classes are not counted: their layer, frame, tile map or
// the game's asset list deletes them. A script holds a weak handle (Core::PushHandle) to a small counted
// stand-in, the anchor, that an object makes the first time it is pushed and destroys with itself; from
// then on every script value naming it resolves to nothing, so a script that keeps a collision object past
// the engine's Clear or the release of the assets gets a clean error instead of freed memory.
//
// The anchor records the class it stands for, so a binding never reinterprets an object of another class.
class ScriptAnchor : public Core::Object {
public:
    template <class T>
    static constexpr char TypeTag = 0;  // its address names class T

    ScriptAnchor(void* target, const void* type) : target(target), type(type) {}

    template <class T>
    [[nodiscard]] T* Get() const
    {
        return type == &TypeTag<T> ? static_cast<T*>(target) : nullptr;
    }

    // Marks the object as taken into a list that deletes it (a frame into an animation, an animation into an
    // actor); false when a script gave it to one before, so no object is deleted twice.
    [[nodiscard]] bool Claim()
    {
        const bool first = !claimed;
        claimed = true;
        return first;
    }

private:
    void* target;
    const void* type;
    bool claimed = false;
};

// The member through which an object owns its anchor. A copy of the object is another object: it starts
// without an anchor of its own.
class ScriptAnchorSlot {
public:
    ScriptAnchorSlot() = default;
    ScriptAnchorSlot(const ScriptAnchorSlot&) noexcept {}
    ScriptAnchorSlot& operator=(const ScriptAnchorSlot&) noexcept { return *this; }
    ~ScriptAnchorSlot();

    // Pushes a weak handle to target's anchor with className's metatable; returns 1.
    template <class T>
    int Push(lua_State* state, T& target, const char* className)
    {
        return PushAnchor(state, &target, &ScriptAnchor::TypeTag<T>, className);
    }

private:
    int PushAnchor(lua_State* state, void* target, const void* type, const char* className);

    Core::Ptr<ScriptAnchor> anchor;
};

}  // namespace Collision2D
