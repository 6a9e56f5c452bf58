/*
 * Creates an object's script anchor on its first push and reuses it later, so its handles share
 * one anchor.
 */
#include "collision/Collision_ScriptAnchor.h"

#include "core/Core_ScriptUserdata.h"

Collision2D::ScriptAnchorSlot::~ScriptAnchorSlot() = default;

int Collision2D::ScriptAnchorSlot::PushAnchor(lua_State* state, void* target, const void* type, const char* className)
{
    if (!anchor)
        anchor = Core::Ptr<ScriptAnchor>(new ScriptAnchor(target, type));
    return Core::PushHandle(state, anchor.Get(), className);
}
